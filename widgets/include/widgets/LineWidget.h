// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

#include "line/LineEngine.h"
#include "widgets/FramePacer.h"

class QAction;
class QKeyEvent;
class QMenu;

namespace widgets {

class ClipboardOffer;
class LineGlyphs;

// What both text lines share, over the engine of each: a single text line
// that looks and behaves like a line edit but whose cost does not grow with
// its text. It measures and paints only the characters in view and repaints
// at most once per frame however often it changes; it moves the caret and
// selects by keyboard (arrows, Home, End, Ctrl+arrows by word, with Shift to
// select) and mouse (click, drag, double-click for a word), offers every
// selection as the primary selection where the system has one, copies, and
// tells assistive technology where the caret is. The two lines add what is
// theirs: OutputLine the editing, ResponseLine the received bytes.
class LineWidget : public QWidget {
  Q_OBJECT

 public:
  ~LineWidget() override;

  std::size_t length() const { return engine_->Length(); }
  // Positions beyond the end count as the end; nothing stays selected. A
  // caret put where it stands, with nothing selected, asks for no paint.
  void setCursorPosition(std::size_t pos);
  std::size_t cursorPosition() const { return engine_->Caret(); }
  // Selects up to `length` characters from `start`; the caret goes after them.
  void setSelection(std::size_t start, std::size_t length);
  bool hasSelectedText() const { return engine_->HasSelection(); }
  void selectAll();
  // Puts the selection on the clipboard; does nothing when none.
  void copy();

  const line::LineEngine& engine() const { return *engine_; }
  // Where the caret is drawn, in widget coordinates.
  QRect cursorRect() const;
  // The character at pos, in widget coordinates; empty when out of view.
  QRect characterRect(std::size_t pos) const;
  // The characters first to last, both included, as one rectangle: those in
  // view united, empty when none is. Walks no more than the view.
  QRect rangeRect(std::size_t first, std::size_t last) const;
  // The position nearest to a point in widget coordinates.
  std::size_t positionAt(const QPointF& point) const;
  // The characters [from, to) as a window text, clamped to the text.
  virtual QString textIn(std::size_t from, std::size_t to) const = 0;
  bool readOnly() const { return readOnly_; }
  // Replaces [start, end) as the user would, for assistive technology; a
  // read-only line leaves its text as it is.
  virtual void replace(std::size_t /*start*/, std::size_t /*end*/, const QString& /*text*/) {}
  // The context menu; the caller owns it.
  virtual QMenu* createContextMenu() = 0;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A copy found too little memory for the text: the clipboard was left as
  // it was, and `reason` says so in a sentence for the user. The same when
  // the primary selection could not be rendered for a paste (once an offer),
  // after the paste was answered with nothing.
  void copyFailed(const QString& reason);

 protected:
  // The line paints as a pacing::Pace at `rate` of `clock` says.
  LineWidget(bool readOnly, QWidget* parent, pacing::Rate rate = pacing::kTyping,
             pacing::Clock clock = pacing::SteadyClock());
  // The engine of the line, which the line's own class holds: called once,
  // from its constructor.
  void attach(line::LineEngine& engine);

  // The text [from, to) as the clipboard is to hold it, in UTF-8; may throw
  // std::bad_alloc, which copyRange turns into copyFailed.
  virtual QByteArray textFor(std::size_t from, std::size_t to) const = 0;
  // Puts [from, to) on the clipboard (never throws).
  void copyRange(std::size_t from, std::size_t to);
  // Offers the selection as the primary selection, where there is one. The
  // offer is made once and rendered when a program asks for it; while it
  // stands, a new selection only changes what it renders. Once the text
  // under it has changed (see textGeneration) it renders nothing, and the
  // next selection is offered anew.
  void offerSelection();
  // Counts the changes of the text that may change what a position holds
  // (an append at the end need not count).
  virtual std::size_t textGeneration() const = 0;
  // The menu entries both lines have.
  QAction* addCopyAction(QMenu& menu);
  QAction* addSelectAllAction(QMenu& menu);

  // After every change of text, caret or selection: tells assistive
  // technology where the caret went and asks for one repaint of the text
  // area per frame.
  virtual void changed();
  // The caret's next move, when it goes to pos, is not told to assistive
  // technology; any other move is.
  void keepCaretUntoldAt(std::size_t pos) { untoldCaret_ = pos; }
  // The keys the line takes from window shortcuts while it has the focus.
  virtual bool takesKey(const QKeyEvent* event) const;
  // A key that moves, selects, copies or selects all; false for any other.
  bool navigate(const QKeyEvent* event);
  // The state painting also shows: a blinking caret is hidden half the time.
  virtual bool caretShown() const { return hasFocus(); }
  // Paints the caret now, as a blink does.
  void repaintCaret();
  const LineGlyphs& glyphs() const { return *glyphs_; }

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
  void repaintPart(const QRect& part);
  void layoutChanged();
  void paintText(QPainter& painter) const;
  void tellCaret();

  line::LineEngine* engine_ = nullptr;
  const bool readOnly_;
  std::unique_ptr<LineGlyphs> glyphs_;
  FramePacer pacer_;
  bool dragging_ = false;
  std::size_t announcedCaret_ = 0;  // the caret last told to assistive technology
  // The primary selection while it is this line's offer (the clipboard owns it).
  QPointer<ClipboardOffer> offer_;
  std::optional<std::size_t> untoldCaret_;
  bool focusArriving_ = false;  // from a focus-in to the next pass of the event loop
  std::size_t lengthAtFocus_ = 0;
};

}  // namespace widgets
