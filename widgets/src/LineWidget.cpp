// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/LineWidget.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "ClipboardOffer.h"
#include "LineAccessible.h"
#include "LineFrame.h"
#include "LineGlyphs.h"
#include "MenuText.h"
#include "Texts.h"

namespace widgets {
namespace {

using line::Step;

struct KeyStep {
  QKeySequence::StandardKey key;
  Step step;
  bool extend;
};

constexpr KeyStep kKeySteps[] = {
    {QKeySequence::MoveToPreviousChar, Step::PreviousChar, false},
    {QKeySequence::SelectPreviousChar, Step::PreviousChar, true},
    {QKeySequence::MoveToNextChar, Step::NextChar, false},
    {QKeySequence::SelectNextChar, Step::NextChar, true},
    {QKeySequence::MoveToPreviousWord, Step::PreviousWord, false},
    {QKeySequence::SelectPreviousWord, Step::PreviousWord, true},
    {QKeySequence::MoveToNextWord, Step::NextWord, false},
    {QKeySequence::SelectNextWord, Step::NextWord, true},
    {QKeySequence::MoveToStartOfLine, Step::Start, false},
    {QKeySequence::SelectStartOfLine, Step::Start, true},
    {QKeySequence::MoveToStartOfDocument, Step::Start, false},
    {QKeySequence::SelectStartOfDocument, Step::Start, true},
    {QKeySequence::MoveToEndOfLine, Step::End, false},
    {QKeySequence::SelectEndOfLine, Step::End, true},
    {QKeySequence::MoveToEndOfDocument, Step::End, false},
    {QKeySequence::SelectEndOfDocument, Step::End, true},
};

// What a line that is gone answers for its text's generation: no offer
// was made for it.
constexpr std::size_t kGone = ~std::size_t{0};

const KeyStep* StepFor(const QKeyEvent* event) {
  for (const KeyStep& keyStep : kKeySteps) {
    if (event->matches(keyStep.key)) return &keyStep;
  }
  return nullptr;
}

}  // namespace

LineWidget::LineWidget(bool readOnly, QWidget* parent, pacing::Rate rate, pacing::Clock clock)
    : QWidget(parent),
      readOnly_(readOnly),
      glyphs_(std::make_unique<LineGlyphs>()),
      pacer_([this](const QRect& part) { repaintPart(part); }, rate, std::move(clock)) {
  SetUpLine(*this);
}

void LineWidget::attach(line::LineEngine& engine) {
  engine_ = &engine;
  fontChanged();
}

LineWidget::~LineWidget() = default;

// The controller puts the caret at the end after every receive: where it
// stands already when the user has not moved it.
void LineWidget::setCursorPosition(std::size_t pos) {
  if (engine_->SetCaret(pos)) changed();
}

void LineWidget::setSelection(std::size_t start, std::size_t length) {
  engine_->Select(start, length);
  changed();
}

void LineWidget::selectAll() {
  engine_->SelectAll();
  changed();
}

void LineWidget::copy() {
  if (hasSelectedText()) copyRange(engine_->SelectionStart(), engine_->SelectionEnd());
}

// Copying the selection on every Shift+arrow cost a copy of all of it per
// key (a third of a second with 300 MB selected).
void LineWidget::offerSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!hasSelectedText() || !clipboard->supportsSelection()) return;
  const std::size_t from = engine_->SelectionStart();
  const std::size_t to = engine_->SelectionEnd();
  const bool standing = offer_ && clipboard->mimeData(QClipboard::Selection) == offer_;
  if (standing && offer_->current()) {
    offer_->setRange(from, to);
    return;
  }
  // The offer may outlive the line: the clipboard owns it.
  const QPointer<LineWidget> line(this);
  ClipboardOffer::Line source{
      [line](std::size_t start, std::size_t end) { return line ? line->textFor(start, end) : QByteArray(); },
      [line] { return line ? line->textGeneration() : kGone; },
      [line](std::size_t characters) {
        if (!line) return;
        QMetaObject::invokeMethod(
            line, [line, characters] { emit line->copyFailed(texts::PasteOutOfMemory(characters)); },
            Qt::QueuedConnection);
      },
  };
  offer_ = new ClipboardOffer(std::move(source), from, to);
  clipboard->setMimeData(offer_, QClipboard::Selection);
}

// A copy of a long text needs memory of its size (580 MB for 100 MB of
// random bytes in the ASCII view); when there is none, the clipboard keeps
// what it had and nothing else is lost.
void LineWidget::copyRange(std::size_t from, std::size_t to) {
  try {
    QGuiApplication::clipboard()->setMimeData(new ClipboardOffer(textFor(from, to)));
  } catch (const std::bad_alloc&) {
    emit copyFailed(texts::CopyOutOfMemory(to - from));
  }
}

QAction* LineWidget::addCopyAction(QMenu& menu) {
  QAction* action = menu.addAction(MenuText("&Copy", QKeySequence::Copy), this, [this] { copy(); });
  action->setEnabled(hasSelectedText());
  return action;
}

QAction* LineWidget::addSelectAllAction(QMenu& menu) {
  QAction* action = menu.addAction(MenuText("Select &All", QKeySequence::SelectAll), this, [this] { selectAll(); });
  action->setEnabled(length() > 0);
  return action;
}

QRect LineWidget::cursorRect() const {
  const QRect band = LineBand(*this, readOnly_);
  return QRect(band.left() + engine_->X(engine_->ShownCaret()), band.top(), 1, band.height());
}

// Out of the text or out of view costs nothing: an accessibility bridge asks
// for every offset of a range it is given, however wide, one call each. Every
// character is at least a pixel wide, so one that stands a view width or more
// after the first in view is out of it without a walk of the view.
QRect LineWidget::characterRect(std::size_t pos) const {
  const std::size_t shown = engine_->ShownPos(pos);
  const line::Scroll scroll = engine_->Scrolled();
  const auto mostInView = static_cast<std::size_t>(std::max(engine_->VisibleWidth() - std::min(scroll.x, 0), 0));
  if (shown < scroll.first || shown - scroll.first >= mostInView) return {};
  if (pos >= length() || shown >= engine_->VisibleEnd()) return {};
  const int left = engine_->X(shown);
  const int right = engine_->X(shown + 1);
  const QRect band = LineBand(*this, readOnly_);
  return QRect(band.left() + left, band.top(), std::max(right - left, 1), band.height());
}

QRect LineWidget::rangeRect(std::size_t first, std::size_t last) const {
  // The first character shown at or after the view's start. The view holds
  // the caret, so one that starts past the caret starts in the composition
  // shown there, and the character after the caret is the first after it.
  const std::size_t viewStart = engine_->Scrolled().first;
  const std::size_t caret = engine_->Caret();
  const std::size_t inView = viewStart <= caret ? viewStart : caret + 1;
  QRect united;
  for (std::size_t pos = std::max(first, inView); pos <= last; ++pos) {
    const QRect rect = characterRect(pos);
    if (rect.isEmpty()) break;  // past the view or the text, as is all that follows
    united |= rect;
  }
  return united;
}

std::size_t LineWidget::positionAt(const QPointF& point) const {
  return engine_->PositionAt(static_cast<int>(std::floor(point.x())) - LineTextArea(*this, readOnly_).left());
}

QSize LineWidget::sizeHint() const { return LineSizeHint(*this, readOnly_); }

QSize LineWidget::minimumSizeHint() const { return LineMinimumSizeHint(*this, readOnly_); }

// The text area is painted edge to edge (paintEvent fills it with the base),
// so a repaint of it alone may tell Qt the line is opaque there: Qt then
// paints the line only, where otherwise it paints the window's background and
// every widget under the part first. A tenth of the program's CPU while a
// device streamed went to those. The frame's rounded corners show what is
// under them, so any other paint leaves the line as it is, not opaque.
void LineWidget::repaintPart(const QRect& part) {
  const bool opaque = LineTextArea(*this, readOnly_).contains(part);
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  repaint(part);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void LineWidget::changed() {
  if (engine_->Length() != lengthAtFocus_) focusArriving_ = false;
  tellCaret();
  pacer_.request(LineTextArea(*this, readOnly_));  // what changed: text, selection, caret
}

void LineWidget::tellCaret() {
  if (focusArriving_ || engine_->Caret() == announcedCaret_) return;
  announcedCaret_ = engine_->Caret();
  const bool untold = untoldCaret_ == announcedCaret_;
  untoldCaret_.reset();
  if (!untold && QAccessible::isActive()) {
    QAccessibleTextCursorEvent event(this, AccessibleOffset(announcedCaret_));
    QAccessible::updateAccessibility(&event);
  }
}

bool LineWidget::takesKey(const QKeyEvent* event) const {
  return StepFor(event) != nullptr || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll);
}

bool LineWidget::navigate(const QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (const KeyStep* keyStep = StepFor(event)) {
    engine_->Move(keyStep->step, keyStep->extend);
    if (keyStep->extend) offerSelection();
    changed();
  } else {
    return false;
  }
  return true;
}

bool LineWidget::event(QEvent* event) {
  // Keys the line uses win over window shortcuts while it has the focus.
  if (event->type() == QEvent::ShortcutOverride && takesKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  // Qt tells assistive technology of the focus after the line has handled
  // it, and so after the caret and selection that handling (and the
  // controller's select-all) sets: a screen reader then takes the caret's
  // move for news of another object, and the line's label is never said.
  // The caret is told once Qt has told the focus: in the next pass of the
  // event loop, or with the first edit of the text, which comes after it.
  if (event->type() == QEvent::FocusIn && engine_ != nullptr) {
    focusArriving_ = true;
    lengthAtFocus_ = engine_->Length();
    QTimer::singleShot(0, this, [this] {
      focusArriving_ = false;
      tellCaret();
    });
  }
  return QWidget::event(event);
}

void LineWidget::changeEvent(QEvent* event) {
  if (engine_ != nullptr && event->type() == QEvent::FontChange) fontChanged();
  if (engine_ != nullptr && event->type() == QEvent::StyleChange) layoutChanged();
  QWidget::changeEvent(event);
}

void LineWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (engine_ != nullptr) layoutChanged();
}

void LineWidget::repaintCaret() { repaint(cursorRect()); }

void LineWidget::paintEvent(QPaintEvent* event) {
  pacer_.painted();
  QPainter painter(this);
  const QRect textArea = LineTextArea(*this, readOnly_);
  // The style's frame took two thirds of the instructions of a paint (its
  // rounded outline), and a change of the text leaves it as it stands: the
  // text area alone gets the base the frame shows there.
  if (textArea.contains(event->rect())) {
    painter.fillRect(textArea, palette().brush(QPalette::Base));
  } else {
    PaintLineFrame(painter, *this, readOnly_);
  }
  painter.setClipRect(textArea);
  paintText(painter);
}

void LineWidget::paintText(QPainter& painter) const {
  const QRect band = LineBand(*this, readOnly_);
  const std::size_t first = engine_->Scrolled().first;
  const std::size_t end = engine_->VisibleEnd();
  // Like a line edit, the selection shows only while the line has the focus.
  const bool showSelection = hasFocus() && engine_->HasSelection();
  const std::size_t selectionStart =
      showSelection ? std::clamp(engine_->ShownPos(engine_->SelectionStart()), first, end) : first;
  const std::size_t selectionEnd =
      showSelection ? std::clamp(engine_->ShownPos(engine_->SelectionEnd()), first, end) : first;
  const auto xOf = [&](std::size_t pos) { return band.left() + engine_->X(pos); };

  if (selectionStart < selectionEnd) {
    painter.fillRect(QRect(xOf(selectionStart), band.top(), xOf(selectionEnd) - xOf(selectionStart), band.height()),
                     palette().brush(QPalette::Highlight));
  }
  const int baseline = band.top() + fontMetrics().ascent();
  const std::u32string chars = engine_->ShownChars(first, end);
  const auto draw = [&](std::size_t from, std::size_t to, QPalette::ColorRole role) {
    if (from >= to) return;
    painter.setPen(palette().color(role));
    glyphs_->draw(painter, std::u32string_view(chars).substr(from - first, to - from), QPointF(xOf(from), baseline));
  };
  draw(first, selectionStart, QPalette::Text);
  draw(selectionStart, selectionEnd, QPalette::HighlightedText);
  draw(selectionEnd, end, QPalette::Text);

  // An input method's composition is underlined.
  if (!engine_->Preedit().empty()) {
    const std::size_t start = std::max(engine_->Caret(), first);
    const std::size_t stop = std::min(engine_->Caret() + engine_->Preedit().size(), end);
    if (start < stop) {
      painter.setPen(palette().color(QPalette::Text));
      painter.drawLine(xOf(start), baseline + 1, xOf(stop) - 1, baseline + 1);
    }
  }
  if (caretShown()) painter.fillRect(cursorRect(), palette().brush(QPalette::Text));
}

void LineWidget::keyPressEvent(QKeyEvent* event) {
  if (!navigate(event)) QWidget::keyPressEvent(event);
}

void LineWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  engine_->SetCaret(positionAt(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
  changed();
}

void LineWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  engine_->SetCaret(positionAt(event->position()), true);
  changed();
}

void LineWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  offerSelection();
}

void LineWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  engine_->SelectWordAt(positionAt(event->position()));
  offerSelection();
  changed();
}

void LineWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
  menu->popup(byKey ? mapToGlobal(cursorRect().center()) : event->globalPos());
}

void LineWidget::fontChanged() {
  *glyphs_ = LineGlyphs(font());
  engine_->SetWidthOf([glyphs = glyphs_.get()](char32_t c) { return glyphs->width(c); });
  updateGeometry();
  layoutChanged();
}

void LineWidget::layoutChanged() {
  engine_->SetVisibleWidth(LineTextArea(*this, readOnly_).width() -
                           1);  // the last pixel column holds the caret at the end
  changed();
}

}  // namespace widgets
