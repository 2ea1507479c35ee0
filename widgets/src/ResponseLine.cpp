// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ResponseLine.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>

#include "ClipboardCopy.h"
#include "ResponseLineAccessible.h"
#include "widgets/LineFrame.h"

namespace window {
namespace {

// Text added at once up to this length is announced to accessibility clients
// with the text; a longer burst only moves their caret, as a screen reader
// would not read it out anyway.
constexpr std::size_t kAccessibleInsertLimit = 4096;

using Step = ResponseLineModel::Step;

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

// What a key does to the line: copy, select all, or a caret step.
struct KeyAction {
  enum class Kind { Copy, SelectAll, Move } kind;
  KeyStep move{};
};

std::optional<KeyAction> ActionFor(const QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return KeyAction{KeyAction::Kind::Copy};
  if (event->matches(QKeySequence::SelectAll)) return KeyAction{KeyAction::Kind::SelectAll};
  for (const KeyStep& keyStep : kKeySteps) {
    if (event->matches(keyStep.key)) return KeyAction{KeyAction::Kind::Move, keyStep};
  }
  return std::nullopt;
}

QString MenuText(const char* caption, QKeySequence::StandardKey key) {
  return QString::fromLatin1(caption) + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

ResponseLine::ResponseLine(QWidget* parent) : QWidget(parent) {
  SetUpLine(*this);
  InstallResponseLineAccessibility();
  fontChanged();
}

void ResponseLine::showBytes(const bytes::ByteLog& bytes, bool ascii) {
  model_.Show(bytes, ascii);
  changed();
}

void ResponseLine::bytesChanged() {
  const std::size_t before = model_.Length();
  model_.Changed();
  if (QAccessible::isActive() && model_.Length() > before && model_.Length() - before <= kAccessibleInsertLimit) {
    const std::string added = model_.Text().Render(before, model_.Length());
    QAccessibleTextInsertEvent event(this, static_cast<int>(std::min<std::size_t>(before, INT_MAX)),
                                     QString::fromLatin1(added.data(), static_cast<qsizetype>(added.size())));
    QAccessible::updateAccessibility(&event);
  }
  changed();
}

std::string ResponseLine::text() const { return model_.Text().Render(0, model_.Length()); }

void ResponseLine::setCursorPosition(std::size_t pos) {
  model_.SetCaret(pos);
  changed();
}

void ResponseLine::setSelection(std::size_t start, std::size_t length) {
  model_.Select(start, length);
  changed();
}

std::string ResponseLine::selectedText() const { return model_.SelectedText(); }

void ResponseLine::selectAll() {
  model_.SelectAll();
  changed();
}

void ResponseLine::copy() { copyTo(QClipboard::Clipboard); }

void ResponseLine::copyAll() { put(0, model_.Length(), QClipboard::Clipboard); }

void ResponseLine::copyTo(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!hasSelectedText() || (mode == QClipboard::Selection && !clipboard->supportsSelection())) return;
  put(model_.SelectionStart(), model_.SelectionEnd(), mode);
}

// The text goes on the clipboard as the bytes of "text/plain" (it is ASCII):
// a QString would hold it twice over in UTF-16, 580 MB for a copy of 100 MB
// of random bytes in the ASCII view. Rendered once, straight into the buffer
// the clipboard keeps.
void ResponseLine::put(std::size_t from, std::size_t to, QClipboard::Mode mode) {
  const QString failure = CopyToClipboard(to - from, [&] {
    QByteArray text(static_cast<qsizetype>(to - from), Qt::Uninitialized);
    model_.Text().Write(from, to, text.data());
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("text/plain"), text);
    QGuiApplication::clipboard()->setMimeData(mime.release(), mode);
  });
  if (!failure.isEmpty()) emit copyFailed(failure);
}

QRect ResponseLine::cursorRect() const {
  const QRect line = LineBand(*this, true);
  return QRect(line.left() + model_.X(model_.Caret()), line.top(), 1, line.height());
}

QRect ResponseLine::characterRect(std::size_t pos) const {
  if (pos >= model_.Length()) return {};
  const int left = model_.X(pos);
  const int right = model_.X(pos + 1);
  if (left < 0 || right > model_.ViewWidth() + 1) return {};
  const QRect line = LineBand(*this, true);
  return QRect(line.left() + left, line.top(), right - left, line.height());
}

QMenu* ResponseLine::createContextMenu() {
  auto* menu = new QMenu(this);
  menu->addAction(MenuText("&Copy", QKeySequence::Copy), this, [this] { copy(); })->setEnabled(hasSelectedText());
  menu->addAction(QStringLiteral("Copy All &Received"), this, [this] { copyAll(); })->setEnabled(length() > 0);
  menu->addAction(MenuText("Select &All", QKeySequence::SelectAll), this, [this] { selectAll(); })
      ->setEnabled(length() > 0);
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Save Received Bytes..."), this, [this] { emit saveRequested(); });
  return menu;
}

QSize ResponseLine::sizeHint() const { return LineSizeHint(*this, true); }

QSize ResponseLine::minimumSizeHint() const { return LineMinimumSizeHint(*this, true); }

bool ResponseLine::event(QEvent* event) {
  // Keys the line uses win over window shortcuts while it has the focus.
  if (event->type() == QEvent::ShortcutOverride && ActionFor(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void ResponseLine::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) fontChanged();
  if (event->type() == QEvent::StyleChange) layoutChanged();
  QWidget::changeEvent(event);
}

void ResponseLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChanged();
}

void ResponseLine::paintEvent(QPaintEvent*) {
  pacer_.painted();
  QPainter painter(this);
  PaintLineFrame(painter, *this, true);
  painter.setClipRect(LineTextArea(*this, true));
  paintText(painter);
}

void ResponseLine::paintText(QPainter& painter) const {
  const QRect line = LineBand(*this, true);
  const std::size_t first = model_.View().first;
  const std::size_t end = model_.VisibleEnd();
  // Like a line edit, the selection shows only while the line has the focus.
  const bool showSelection = hasFocus();
  const std::size_t selectionStart = showSelection ? std::clamp(model_.SelectionStart(), first, end) : first;
  const std::size_t selectionEnd = showSelection ? std::clamp(model_.SelectionEnd(), first, end) : first;
  const auto xOf = [&](std::size_t pos) { return line.left() + model_.X(pos); };

  if (selectionStart < selectionEnd) {
    const QRect selection(xOf(selectionStart), line.top(), xOf(selectionEnd) - xOf(selectionStart), line.height());
    painter.fillRect(selection, palette().brush(QPalette::Highlight));
  }
  const int baseline = line.top() + fontMetrics().ascent();
  const int startX = xOf(selectionStart);
  const int endX = xOf(selectionEnd);
  const int firstX = xOf(first);
  // Last: each call may replace the slice a previous one returned.
  const std::string_view text = model_.Chars(first, end);
  const auto draw = [&](std::size_t from, std::size_t to, int x, QPalette::ColorRole role) {
    painter.setPen(palette().color(role));
    DrawChars(painter, glyphs_, text.substr(from - first, to - from), QPointF(x, baseline));
  };
  draw(first, selectionStart, firstX, QPalette::Text);
  draw(selectionStart, selectionEnd, startX, QPalette::HighlightedText);
  draw(selectionEnd, end, endX, QPalette::Text);
  if (hasFocus()) painter.fillRect(cursorRect(), palette().brush(QPalette::Text));
}

void ResponseLine::keyPressEvent(QKeyEvent* event) {
  const std::optional<KeyAction> action = ActionFor(event);
  if (!action) return QWidget::keyPressEvent(event);
  switch (action->kind) {
    case KeyAction::Kind::Copy: return copy();
    case KeyAction::Kind::SelectAll: return selectAll();
    case KeyAction::Kind::Move: model_.Move(action->move.step, action->move.extend); return changed();
  }
}

void ResponseLine::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  model_.SetCaret(positionAt(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
  changed();
}

void ResponseLine::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  model_.SetCaret(positionAt(event->position()), true);
  changed();
}

void ResponseLine::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  copyTo(QClipboard::Selection);  // where the system has one (X11's middle-button paste)
}

void ResponseLine::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  model_.SelectWordAt(positionAt(event->position()));
  changed();
}

void ResponseLine::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
  menu->popup(byKey ? mapToGlobal(cursorRect().center()) : event->globalPos());
}

std::size_t ResponseLine::positionAt(const QPointF& point) const {
  return model_.PositionAt(static_cast<int>(std::floor(point.x())) - LineTextArea(*this, true).left());
}

void ResponseLine::fontChanged() {
  glyphs_ = GlyphsOf(font());
  model_.SetWidths(glyphs_.widths);
  updateGeometry();
  layoutChanged();
}

void ResponseLine::layoutChanged() {
  model_.SetViewWidth(LineTextArea(*this, true).width() - 1);  // the last pixel column holds the caret at the end
  changed();
}

void ResponseLine::changed() {
  if (QAccessible::isActive() && model_.Caret() != announcedCaret_) {
    announcedCaret_ = model_.Caret();
    QAccessibleTextCursorEvent event(this, static_cast<int>(std::min<std::size_t>(announcedCaret_, INT_MAX)));
    QAccessible::updateAccessibility(&event);
  }
  pacer_.request();
}

}  // namespace window
