// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QClipboard>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <string>
#include <string_view>

#include "line/OutputLineModel.h"
#include "widgets/FramePacer.h"
#include "widgets/LineGlyphs.h"

class QMenu;

namespace window {

// The output line: an editable single text line that looks and edits like a
// line edit but whose cost does not grow with its text. It keeps the text as
// characters (4 bytes each), measures and paints only what is in view,
// repaints at most once per screen frame however often it changes, and has
// no length limit; a caret blink repaints the caret alone.
//
// Editing: typing and input-method composition; Backspace, Delete and their
// word forms; the caret and selection keys of the response line; the mouse
// (click, drag, double-click for a word, middle-click pastes the primary
// selection where the system has one); Cut, Copy, Paste, Select All, Undo and
// Redo by key and from the context menu; text dropped onto it.
//
// It reports an edit session rather than every focus change: gotFocus when
// the focus comes to it from elsewhere in the window, lostFocus when the focus
// goes on to another control of the window. Focus that leaves only for the
// menu bar, a menu, a message box or another application comes back without
// either report, so a line the user is editing is neither committed nor
// selected again behind their back.
class OutputLine : public QWidget {
  Q_OBJECT

 public:
  explicit OutputLine(QWidget* parent = nullptr);
  ~OutputLine() override;

  std::u32string text() const { return model_.TextCopy(); }
  std::size_t length() const { return model_.Length(); }
  // Replaces the text (not an edit: nothing to undo); the caret goes to the end.
  void setText(std::u32string_view text);
  // The same for Latin-1 text, one character per byte.
  void setLatin1Text(std::string_view text);

  // Positions beyond the end count as the end; nothing stays selected.
  void setCursorPosition(std::size_t pos);
  std::size_t cursorPosition() const { return model_.Caret(); }
  // Selects up to `length` characters from `start`; the caret goes after them.
  void setSelection(std::size_t start, std::size_t length);
  bool hasSelectedText() const { return model_.HasSelection(); }
  std::u32string selectedText() const { return model_.SelectedText(); }
  void selectAll();

  void cut();
  // A copy that memory is too short for leaves the clipboard as it was and
  // emits copyFailed.
  void copy();
  void paste();
  void undo();
  void redo();
  // Inserts as the user would, replacing the selection: one step to undo.
  void insert(const QString& text);

  const OutputLineModel& model() const { return model_; }
  // The whole shown text and the caret rectangle, in widget coordinates.
  QRect cursorRect() const;
  // The context menu; the caller owns it.
  QMenu* createContextMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void gotFocus();
  void lostFocus();
  // A copy failed for `reason`, a sentence for the user.
  void copyFailed(const QString& reason);

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void focusMoved(QWidget* now);
  std::size_t positionAt(const QPointF& point) const;
  void fontChanged();
  void layoutChanged();
  // After every change of text, caret or selection: one repaint per frame.
  void changed();
  void restartBlink();
  void announceTextChange(const QString& replaced = QString());
  void paintText(QPainter& painter) const;
  void removeSelection();
  // Whether the selection reached the clipboard.
  bool copyTo(QClipboard::Mode mode);
  void pasteFrom(QClipboard::Mode mode);

  OutputLineModel model_;
  WideGlyphs glyphs_;
  FramePacer pacer_{*this};
  QTimer blinkTimer_;
  bool caretShown_ = true;
  bool dragging_ = false;
  bool editing_ = false;       // between gotFocus and lostFocus
  std::size_t announced_ = 0;  // the model's change last told to assistive technology
  QMetaObject::Connection focusWatch_;
};

}  // namespace window
