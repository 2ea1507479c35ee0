// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QClipboard>
#include <QWidget>
#include <cstddef>
#include <string>
#include <string_view>

#include "line/ResponseLineModel.h"
#include "widgets/FramePacer.h"
#include "widgets/LineGlyphs.h"

class QMenu;

namespace window {

// A read-only, right-aligned single text line that looks and behaves like a
// line edit but whose cost does not grow with its text: it shows a byte log
// rendered in the ASCII or hex view, keeps no text of its own, renders,
// measures and paints only the characters in view, and repaints at most once
// per screen frame however often it changes. There is no length limit.
//
// The user moves the caret and selects with the keyboard (arrows, Home, End,
// Ctrl+arrows by word, with Shift to select) and the mouse (click, drag,
// double-click for a word), and copies through Ctrl+C or the context menu,
// which also copies the whole text and asks for the bytes to be saved.
class ResponseLine : public QWidget {
  Q_OBJECT

 public:
  explicit ResponseLine(QWidget* parent = nullptr);

  // Shows bytes in the ASCII view (ascii) or the hex view; the caret goes to
  // the end. The log must outlive the line or the next call.
  void showBytes(const bytes::ByteLog& bytes, bool ascii);
  // The log has grown or has been cleared. A caret at the old end with
  // nothing selected follows the new end; otherwise caret and selection stay.
  void bytesChanged();
  // The whole text, rendered now.
  std::string text() const;
  std::size_t length() const { return model_.Length(); }
  const ReceivedText& receivedText() const { return model_.Text(); }
  const ResponseLineModel& model() const { return model_; }

  // Positions beyond the end count as the end; nothing stays selected.
  void setCursorPosition(std::size_t pos);
  std::size_t cursorPosition() const { return model_.Caret(); }
  // Selects up to `length` characters from `start`; the caret goes after them.
  void setSelection(std::size_t start, std::size_t length);
  bool hasSelectedText() const { return model_.HasSelection(); }
  std::string selectedText() const;
  void selectAll();
  // Puts the selection on the clipboard; does nothing when none. A copy
  // that memory is too short for leaves the clipboard as it was and emits
  // copyFailed.
  void copy();
  // Puts the whole text on the clipboard, selected or not; as copy() when
  // memory is too short.
  void copyAll();

  // The character at the left edge of the view (partly cut off, maybe).
  std::size_t firstVisible() const { return model_.View().first; }
  // Where the caret is drawn, in widget coordinates.
  QRect cursorRect() const;
  // The character at pos, in widget coordinates; empty when out of view.
  QRect characterRect(std::size_t pos) const;
  // The position nearest to a point in widget coordinates.
  std::size_t positionAt(const QPointF& point) const;
  // The context menu: "Copy", "Copy All Received", "Select All", and after a
  // separator "Save Received Bytes...", which emits saveRequested. The caller
  // owns it.
  QMenu* createContextMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void saveRequested();
  // A copy failed for `reason`, a sentence for the user.
  void copyFailed(const QString& reason);

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void fontChanged();
  void layoutChanged();
  void changed();
  void paintText(QPainter& painter) const;
  void copyTo(QClipboard::Mode mode);
  void put(std::size_t from, std::size_t to, QClipboard::Mode mode);
  void caretMoved();

  ResponseLineModel model_;
  LineGlyphs glyphs_;
  FramePacer pacer_{*this};
  bool dragging_ = false;
  std::size_t announcedCaret_ = 0;  // last caret position told to accessibility clients
};

}  // namespace window
