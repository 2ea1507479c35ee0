// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/OutputLine.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ClipboardCopy.h"
#include "OutputLineAccessible.h"
#include "widgets/LineFrame.h"
#include "widgets/TypedText.h"

namespace window {
namespace {

// How much text around the caret an input method is shown: enough for any
// composition to look back on, never the whole of a long line.
constexpr std::size_t kSurroundingChars = 1000;

using Step = OutputLineModel::Step;

// What a key does to the line, in the order a line edit tries them.
struct KeyAction {
  enum class Kind { Undo, Redo, Cut, Copy, Paste, SelectAll, Erase, Move } kind;
  Step step = Step::NextChar;
  bool extend = false;
};

struct KeyBinding {
  QKeySequence::StandardKey key;
  KeyAction action;
};

using Kind = KeyAction::Kind;

const KeyBinding kKeyBindings[] = {
    {QKeySequence::Undo, {Kind::Undo}},
    {QKeySequence::Redo, {Kind::Redo}},
    {QKeySequence::Cut, {Kind::Cut}},
    {QKeySequence::Copy, {Kind::Copy}},
    {QKeySequence::Paste, {Kind::Paste}},
    {QKeySequence::SelectAll, {Kind::SelectAll}},
    {QKeySequence::Delete, {Kind::Erase, Step::NextChar}},
    {QKeySequence::Backspace, {Kind::Erase, Step::PreviousChar}},
    {QKeySequence::DeleteStartOfWord, {Kind::Erase, Step::PreviousWord}},
    {QKeySequence::DeleteEndOfWord, {Kind::Erase, Step::NextWord}},
    {QKeySequence::DeleteEndOfLine, {Kind::Erase, Step::End}},
    {QKeySequence::MoveToPreviousChar, {Kind::Move, Step::PreviousChar, false}},
    {QKeySequence::SelectPreviousChar, {Kind::Move, Step::PreviousChar, true}},
    {QKeySequence::MoveToNextChar, {Kind::Move, Step::NextChar, false}},
    {QKeySequence::SelectNextChar, {Kind::Move, Step::NextChar, true}},
    {QKeySequence::MoveToPreviousWord, {Kind::Move, Step::PreviousWord, false}},
    {QKeySequence::SelectPreviousWord, {Kind::Move, Step::PreviousWord, true}},
    {QKeySequence::MoveToNextWord, {Kind::Move, Step::NextWord, false}},
    {QKeySequence::SelectNextWord, {Kind::Move, Step::NextWord, true}},
    {QKeySequence::MoveToStartOfLine, {Kind::Move, Step::Start, false}},
    {QKeySequence::SelectStartOfLine, {Kind::Move, Step::Start, true}},
    {QKeySequence::MoveToStartOfDocument, {Kind::Move, Step::Start, false}},
    {QKeySequence::SelectStartOfDocument, {Kind::Move, Step::Start, true}},
    {QKeySequence::MoveToEndOfLine, {Kind::Move, Step::End, false}},
    {QKeySequence::SelectEndOfLine, {Kind::Move, Step::End, true}},
    {QKeySequence::MoveToEndOfDocument, {Kind::Move, Step::End, false}},
    {QKeySequence::SelectEndOfDocument, {Kind::Move, Step::End, true}},
};

std::optional<KeyAction> ActionFor(const QKeyEvent* event) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (event->matches(binding.key)) return binding.action;
  }
  // Redo is Ctrl+Shift+Z on some systems and Ctrl+Y on others: take both.
  const auto combination = event->keyCombination();
  if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
      combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
    return KeyAction{Kind::Redo};
  }
  // Shift+Backspace is still Backspace.
  if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
    return KeyAction{Kind::Erase, Step::PreviousChar};
  }
  return std::nullopt;
}

// What a key types: its text when every character is printable and no
// command modifier is held (Alt+S opens a menu, it does not type "s").
std::u32string TypedBy(const QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  std::u32string chars = CharsOf(event->text());
  const bool printable = !chars.empty() && std::ranges::all_of(chars, [](char32_t c) { return QChar::isPrint(c); });
  return printable ? chars : std::u32string();
}

QString MenuText(const char* caption, QKeySequence::StandardKey key) {
  return QString::fromLatin1(caption) + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
}

// The focus has moved on to another control of the window, not to the menu
// bar, a menu, a message box or nothing (another application).
bool EndsEditing(const QWidget* line, const QWidget* now) {
  return now != nullptr && now->window() == line->window() && !qobject_cast<const QMenuBar*>(now) &&
         !qobject_cast<const QMenu*>(now);
}

}  // namespace

OutputLine::OutputLine(QWidget* parent) : QWidget(parent) {
  InstallOutputLineAccessible();
  SetUpLine(*this);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  connect(&blinkTimer_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    update(cursorRect());
  });
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
  fontChanged();
}

// The focus leaves a widget while QWidget's destructor runs, after this
// class is gone: stop watching first.
OutputLine::~OutputLine() { disconnect(focusWatch_); }

void OutputLine::focusMoved(QWidget* now) {
  if (now == this && !editing_) {
    editing_ = true;
    emit gotFocus();
  } else if (now != this && editing_ && EndsEditing(this, now)) {
    editing_ = false;
    emit lostFocus();
  }
}

// Replacing the whole text keeps no copy of the old one, so the old text is
// read here, and only while assistive technology listens.
void OutputLine::setText(std::u32string_view text) {
  const QString old = QAccessible::isActive() ? TextOf(model_.TextCopy()) : QString();
  model_.SetText(text);
  announceTextChange(old);
  changed();
}

void OutputLine::setLatin1Text(std::string_view text) {
  const QString old = QAccessible::isActive() ? TextOf(model_.TextCopy()) : QString();
  model_.SetLatin1Text(text);
  announceTextChange(old);
  changed();
}

void OutputLine::setCursorPosition(std::size_t pos) {
  model_.SetCaret(pos);
  changed();
}

void OutputLine::setSelection(std::size_t start, std::size_t length) {
  model_.Select(start, length);
  changed();
}

void OutputLine::selectAll() {
  model_.SelectAll();
  changed();
}

void OutputLine::cut() {
  // A cut whose copy failed keeps the text: it would be gone from both places.
  if (hasSelectedText() && copyTo(QClipboard::Clipboard)) removeSelection();
}

void OutputLine::removeSelection() {
  model_.Insert({});
  changed();
}

void OutputLine::copy() { copyTo(QClipboard::Clipboard); }

void OutputLine::paste() { pasteFrom(QClipboard::Clipboard); }

void OutputLine::undo() {
  model_.Undo();
  changed();
}

void OutputLine::redo() {
  model_.Redo();
  changed();
}

void OutputLine::insert(const QString& text) {
  model_.Insert(CharsOf(text));
  changed();
}

bool OutputLine::copyTo(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!hasSelectedText() || (mode == QClipboard::Selection && !clipboard->supportsSelection())) return false;
  const QString failure = CopyToClipboard(model_.SelectionEnd() - model_.SelectionStart(),
                                          [&] { clipboard->setText(TextOf(model_.SelectedText()), mode); });
  if (failure.isEmpty()) return true;
  emit copyFailed(failure);
  return false;
}

void OutputLine::pasteFrom(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
  insert(clipboard->text(mode));
}

QRect OutputLine::cursorRect() const {
  const QRect band = LineBand(*this, false);
  return QRect(band.left() + model_.X(model_.ShownCaret()), band.top(), 1, band.height());
}

QMenu* OutputLine::createContextMenu() {
  auto* menu = new QMenu(this);
  const bool selected = hasSelectedText();
  const bool pasteable = !QGuiApplication::clipboard()->text().isEmpty();
  menu->addAction(MenuText("&Undo", QKeySequence::Undo), this, [this] { undo(); })->setEnabled(model_.CanUndo());
  menu->addAction(MenuText("&Redo", QKeySequence::Redo), this, [this] { redo(); })->setEnabled(model_.CanRedo());
  menu->addSeparator();
  menu->addAction(MenuText("Cu&t", QKeySequence::Cut), this, [this] { cut(); })->setEnabled(selected);
  menu->addAction(MenuText("&Copy", QKeySequence::Copy), this, [this] { copy(); })->setEnabled(selected);
  menu->addAction(MenuText("&Paste", QKeySequence::Paste), this, [this] { paste(); })->setEnabled(pasteable);
  menu->addAction(QStringLiteral("Delete"), this, [this] { removeSelection(); })->setEnabled(selected);
  menu->addSeparator();
  menu->addAction(MenuText("Select &All", QKeySequence::SelectAll), this, [this] { selectAll(); })
      ->setEnabled(length() > 0);
  return menu;
}

QSize OutputLine::sizeHint() const { return LineSizeHint(*this, false); }

QSize OutputLine::minimumSizeHint() const { return LineMinimumSizeHint(*this, false); }

QVariant OutputLine::inputMethodQuery(Qt::InputMethodQuery query) const {
  const std::size_t caret = model_.Caret();
  const std::size_t from = caret - std::min(caret, kSurroundingChars);
  const std::size_t to = std::min(model_.Length(), caret + kSurroundingChars);
  // Positions are UTF-16 offsets into the surrounding text.
  const auto offset = [&](std::size_t pos) {
    return static_cast<int>(TextOf(model_.Text().copy(from, pos - from)).size());
  };
  const auto clampToWindow = [&](std::size_t pos) { return std::clamp(pos, from, to); };
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return cursorRect();
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return offset(caret);
    case Qt::ImAnchorPosition: return offset(clampToWindow(model_.Anchor()));
    case Qt::ImSurroundingText: return TextOf(model_.Text().copy(from, to - from));
    case Qt::ImCurrentSelection: return TextOf(model_.SelectedText());
    case Qt::ImMaximumTextLength: return QVariant();  // no limit
    case Qt::ImHints: return static_cast<int>(Qt::ImhNone);
    default: return QWidget::inputMethodQuery(query);
  }
}

bool OutputLine::event(QEvent* event) {
  // Keys the line uses win over window shortcuts while it has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (ActionFor(key) || !TypedBy(key).empty()) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void OutputLine::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) fontChanged();
  if (event->type() == QEvent::StyleChange) layoutChanged();
  QWidget::changeEvent(event);
}

void OutputLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChanged();
}

void OutputLine::paintEvent(QPaintEvent*) {
  pacer_.painted();
  QPainter painter(this);
  PaintLineFrame(painter, *this, false);
  painter.setClipRect(LineTextArea(*this, false));
  paintText(painter);
}

void OutputLine::paintText(QPainter& painter) const {
  const QRect band = LineBand(*this, false);
  const OutputLineModel::Shown shown = model_.ShownText();
  const std::size_t first = model_.View().first;
  const std::size_t end = model_.VisibleEnd();
  // Like a line edit, the selection shows only while the line has the focus.
  const bool showSelection = hasFocus() && model_.HasSelection();
  const std::size_t selectionStart =
      showSelection ? std::clamp(model_.ShownPos(model_.SelectionStart()), first, end) : first;
  const std::size_t selectionEnd =
      showSelection ? std::clamp(model_.ShownPos(model_.SelectionEnd()), first, end) : first;
  const auto xOf = [&](std::size_t pos) { return band.left() + model_.X(pos); };

  if (selectionStart < selectionEnd) {
    painter.fillRect(QRect(xOf(selectionStart), band.top(), xOf(selectionEnd) - xOf(selectionStart), band.height()),
                     palette().brush(QPalette::Highlight));
  }
  const int baseline = band.top() + fontMetrics().ascent();
  const auto draw = [&](std::size_t from, std::size_t to, QPalette::ColorRole role) {
    if (from >= to) return;
    std::u32string chars(to - from, U'\0');
    for (std::size_t i = from; i < to; ++i) chars[i - from] = shown[i];
    painter.setPen(palette().color(role));
    glyphs_.draw(painter, chars, QPointF(xOf(from), baseline));
  };
  draw(first, selectionStart, QPalette::Text);
  draw(selectionStart, selectionEnd, QPalette::HighlightedText);
  draw(selectionEnd, end, QPalette::Text);

  if (!model_.Preedit().empty()) {
    const std::size_t start = std::max(model_.Caret(), first);
    const std::size_t stop = std::min(model_.Caret() + model_.Preedit().size(), end);
    if (start < stop) {
      painter.setPen(palette().color(QPalette::Text));
      painter.drawLine(xOf(start), baseline + 1, xOf(stop) - 1, baseline + 1);
    }
  }
  if (hasFocus() && caretShown_) painter.fillRect(cursorRect(), palette().brush(QPalette::Text));
}

void OutputLine::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<KeyAction> action = ActionFor(event)) {
    switch (action->kind) {
      case Kind::Undo: return undo();
      case Kind::Redo: return redo();
      case Kind::Cut: return cut();
      case Kind::Copy: return copy();
      case Kind::Paste: return paste();
      case Kind::SelectAll: return selectAll();
      case Kind::Erase: model_.Erase(action->step); return changed();
      case Kind::Move:
        model_.Move(action->step, action->extend);
        if (action->extend) copyTo(QClipboard::Selection);
        return changed();
    }
  }
  const std::u32string typed = TypedBy(event);
  if (typed.empty()) return QWidget::keyPressEvent(event);
  model_.Insert(typed, true);
  changed();
}

// A commit inserts as typing does; the composition is then shown at the
// caret until the next event replaces or commits it.
void OutputLine::inputMethodEvent(QInputMethodEvent* event) {
  if (event->replacementLength() > 0 || event->replacementStart() != 0) {
    const auto start = static_cast<std::ptrdiff_t>(model_.Caret()) + event->replacementStart();
    const std::size_t from = static_cast<std::size_t>(std::max<std::ptrdiff_t>(start, 0));
    model_.Replace(from, static_cast<std::size_t>(event->replacementLength()), CharsOf(event->commitString()));
  } else if (!event->commitString().isEmpty()) {
    model_.Insert(CharsOf(event->commitString()), true);
  }
  const std::u32string preedit = CharsOf(event->preeditString());
  std::size_t cursor = preedit.size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      cursor = CharsOf(event->preeditString().left(attribute.start)).size();
    }
  }
  model_.SetPreedit(preedit, cursor);
  changed();
}

void OutputLine::focusInEvent(QFocusEvent* event) {
  restartBlink();
  changed();
  QWidget::focusInEvent(event);
}

void OutputLine::focusOutEvent(QFocusEvent* event) {
  blinkTimer_.stop();
  // A composition is not carried across a focus change; the input method
  // gets a chance to commit it first.
  if (!model_.Preedit().empty() && event->reason() != Qt::PopupFocusReason) {
    if (QInputMethod* method = QGuiApplication::inputMethod()) method->commit();
    model_.SetPreedit({}, 0);
  }
  changed();
  QWidget::focusOutEvent(event);
}

void OutputLine::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    model_.SetCaret(positionAt(event->position()));
    pasteFrom(QClipboard::Selection);
    return;
  }
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  model_.SetCaret(positionAt(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
  changed();
}

void OutputLine::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  model_.SetCaret(positionAt(event->position()), true);
  changed();
}

void OutputLine::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  copyTo(QClipboard::Selection);  // where the system has one (X11's middle-button paste)
}

void OutputLine::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  model_.SelectWordAt(positionAt(event->position()));
  copyTo(QClipboard::Selection);
  changed();
}

void OutputLine::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void OutputLine::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void OutputLine::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText()) return event->ignore();
  event->acceptProposedAction();
}

void OutputLine::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) return event->ignore();
  model_.SetCaret(positionAt(event->position()));
  insert(event->mimeData()->text());
  event->acceptProposedAction();
  setFocus(Qt::MouseFocusReason);
}

std::size_t OutputLine::positionAt(const QPointF& point) const {
  return model_.PositionAt(static_cast<int>(std::floor(point.x())) - LineTextArea(*this, false).left());
}

void OutputLine::fontChanged() {
  glyphs_ = WideGlyphs(font());
  model_.SetWidthOf([this](char32_t c) { return glyphs_.width(c); });
  updateGeometry();
  layoutChanged();
}

void OutputLine::layoutChanged() {
  model_.SetViewWidth(LineTextArea(*this, false).width() - 1);  // the last pixel column holds the caret at the end
  changed();
}

void OutputLine::restartBlink() {
  caretShown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash >= 2 && hasFocus()) {
    blinkTimer_.start(flash / 2);
  } else {
    blinkTimer_.stop();
  }
}

// Tells assistive technology what the last change removed and inserted;
// `replaced` is the old text when the change replaced all of it.
void OutputLine::announceTextChange(const QString& replaced) {
  const OutputLineModel::Change& change = model_.LastChange();
  if (change.revision == announced_) return;
  announced_ = change.revision;
  if (!QAccessible::isActive()) return;
  const int pos = static_cast<int>(change.pos);
  const QString removed = change.removedLength > 0 && replaced.isEmpty() ? TextOf(model_.LastRemoved()) : replaced;
  if (!removed.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, pos, removed);
    QAccessible::updateAccessibility(&event);
  }
  if (change.insertedLength > 0) {
    QAccessibleTextInsertEvent event(this, pos, TextOf(model_.Text().copy(change.pos, change.insertedLength)));
    QAccessible::updateAccessibility(&event);
  }
}

void OutputLine::changed() {
  if (hasFocus()) restartBlink();
  announceTextChange();
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(model_.Caret()));
    QAccessible::updateAccessibility(&moved);
  }
  pacer_.request();
}

}  // namespace window
