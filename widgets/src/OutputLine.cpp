// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/OutputLine.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>
#include <memory>
#include <optional>

#include "MenuText.h"

namespace widgets {
namespace {

// How much text around the caret an input method is shown: enough for any
// composition to look back on, never the whole of a long line.
constexpr std::size_t kSurroundingChars = 1000;

using line::Step;

// What a key does to the text, in the order a line edit tries them; the
// caret and selection keys are the shared line's.
struct KeyAction {
  enum class Kind { Undo, Redo, Cut, Paste, Erase } kind;
  Step step = Step::NextChar;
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
    {QKeySequence::Paste, {Kind::Paste}},
    {QKeySequence::Delete, {Kind::Erase, Step::NextChar}},
    {QKeySequence::Backspace, {Kind::Erase, Step::PreviousChar}},
    {QKeySequence::DeleteStartOfWord, {Kind::Erase, Step::PreviousWord}},
    {QKeySequence::DeleteEndOfWord, {Kind::Erase, Step::NextWord}},
    {QKeySequence::DeleteEndOfLine, {Kind::Erase, Step::End}},
};

std::optional<KeyAction> EditFor(const QKeyEvent* event) {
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
  std::u32string chars = event->text().toStdU32String();
  const bool printable = !chars.empty() && std::ranges::all_of(chars, [](char32_t c) { return QChar::isPrint(c); });
  return printable ? chars : std::u32string();
}

QString TextOf(std::u32string_view chars) {
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

// The focus has moved on to another control of the window, not to the menu
// bar, a menu, a message box or nothing (another application).
bool EndsEditing(const QWidget* line, const QWidget* now) {
  return now != nullptr && now->window() == line->window() && !qobject_cast<const QMenuBar*>(now) &&
         !qobject_cast<const QMenu*>(now);
}

}  // namespace

OutputLine::OutputLine(QWidget* parent) : LineWidget(false, parent) {
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  connect(&blinkTimer_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    repaintCaret();
  });
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
  attach(model_.Engine());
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
template <typename SetModel>
void OutputLine::replaceWhole(SetModel set) {
  endComposition();
  const QString old = QAccessible::isActive() ? TextOf(model_.TextCopy()) : QString();
  set();
  announceTextChange(old);
  changed();
}

void OutputLine::setText(std::u32string_view text) {
  replaceWhole([&] { model_.SetText(text); });
}

void OutputLine::setLatin1Text(std::string_view text) {
  replaceWhole([&] { model_.SetLatin1Text(text); });
}

// A change that is not the input method's own ends its composition, on the
// screen and in the input method: one it still held would be committed at
// the next focus change, into a line that was cleared, and sent. The input
// method composes for the focused widget only.
void OutputLine::endComposition() {
  model_.SetPreedit({}, 0);
  if (hasFocus()) QGuiApplication::inputMethod()->reset();
}

void OutputLine::cut() {
  if (!hasSelectedText()) return;
  copy();
  removeSelection();
}

void OutputLine::removeSelection() {
  endComposition();
  model_.Insert({});
  changed();
}

void OutputLine::paste() { pasteFrom(QClipboard::Clipboard); }

void OutputLine::undo() {
  endComposition();
  model_.Undo();
  changed();
}

void OutputLine::redo() {
  endComposition();
  model_.Redo();
  changed();
}

void OutputLine::insert(const QString& text) {
  endComposition();
  model_.Insert(text.toStdU32String());
  changed();
}

void OutputLine::replace(std::size_t start, std::size_t end, const QString& text) {
  endComposition();
  const std::size_t from = std::min(start, end);
  model_.Replace(from, std::max(start, end) - from, text.toStdU32String());
  changed();
}

QString OutputLine::textIn(std::size_t from, std::size_t to) const {
  from = std::min(from, to);
  return TextOf(model_.Text().copy(from, to - from));
}

QByteArray OutputLine::textFor(std::size_t from, std::size_t to) const { return textIn(from, to).toUtf8(); }

void OutputLine::pasteFrom(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
  insert(clipboard->text(mode));
}

QMenu* OutputLine::createContextMenu() {
  auto* menu = new QMenu(this);
  const bool selected = hasSelectedText();
  const bool pasteable = !QGuiApplication::clipboard()->text().isEmpty();
  menu->addAction(MenuText("&Undo", QKeySequence::Undo), this, [this] { undo(); })->setEnabled(model_.CanUndo());
  menu->addAction(MenuText("&Redo", QKeySequence::Redo), this, [this] { redo(); })->setEnabled(model_.CanRedo());
  menu->addSeparator();
  menu->addAction(MenuText("Cu&t", QKeySequence::Cut), this, [this] { cut(); })->setEnabled(selected);
  addCopyAction(*menu);
  menu->addAction(MenuText("&Paste", QKeySequence::Paste), this, [this] { paste(); })->setEnabled(pasteable);
  menu->addAction(QStringLiteral("Delete"), this, [this] { removeSelection(); })->setEnabled(selected);
  menu->addSeparator();
  addSelectAllAction(*menu);
  return menu;
}

QVariant OutputLine::inputMethodQuery(Qt::InputMethodQuery query) const {
  const line::LineEngine& engine = model_.Engine();
  const std::size_t caret = engine.Caret();
  const std::size_t from = caret - std::min(caret, kSurroundingChars);
  const std::size_t to = std::min(model_.Length(), caret + kSurroundingChars);
  // Positions are UTF-16 offsets into the surrounding text.
  const auto offset = [&](std::size_t pos) { return static_cast<int>(textIn(from, pos).size()); };
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return cursorRect();
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return offset(caret);
    case Qt::ImAnchorPosition: return offset(std::clamp(engine.Anchor(), from, to));
    case Qt::ImSurroundingText: return textIn(from, to);
    case Qt::ImCurrentSelection: return TextOf(model_.SelectedText());
    case Qt::ImMaximumTextLength: return QVariant();  // no limit
    case Qt::ImHints: return static_cast<int>(Qt::ImhNone);
    default: return QWidget::inputMethodQuery(query);
  }
}

bool OutputLine::takesKey(const QKeyEvent* event) const {
  return LineWidget::takesKey(event) || EditFor(event) || !TypedBy(event).empty();
}

void OutputLine::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<KeyAction> edit = EditFor(event)) {
    switch (edit->kind) {
      case Kind::Undo: return undo();
      case Kind::Redo: return redo();
      case Kind::Cut: return cut();
      case Kind::Paste: return paste();
      case Kind::Erase: model_.Erase(edit->step); return changed();
    }
  }
  if (navigate(event)) return;
  const std::u32string typed = TypedBy(event);
  if (typed.empty()) return LineWidget::keyPressEvent(event);
  model_.Insert(typed, true);
  changed();
}

// A commit inserts as typing does; the composition is then shown at the
// caret until the next event replaces or commits it.
void OutputLine::inputMethodEvent(QInputMethodEvent* event) {
  if (event->replacementLength() > 0 || event->replacementStart() != 0) {
    replaceAroundCaret(event->replacementStart(), event->replacementLength(), event->commitString().toStdU32String());
  } else if (!event->commitString().isEmpty()) {
    model_.Insert(event->commitString().toStdU32String(), true);
  }
  const std::u32string preedit = event->preeditString().toStdU32String();
  std::size_t cursor = preedit.size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      cursor = event->preeditString().left(attribute.start).toStdU32String().size();
    }
  }
  model_.SetPreedit(preedit, cursor);
  changed();
}

// As a line edit does it: a replacement that would run past the end removes
// nothing, and the caret goes after the commit or, when there is none, back
// by what was removed before it (after DeleteSurroundingText(-3, 1) it stays
// in front of the same characters).
void OutputLine::replaceAroundCaret(int start, int length, std::u32string_view commit) {
  const auto caret = static_cast<std::ptrdiff_t>(model_.Engine().Caret());
  const auto size = static_cast<std::ptrdiff_t>(model_.Length());
  const std::ptrdiff_t from = std::max<std::ptrdiff_t>(caret + start, 0);
  const std::ptrdiff_t removed = from + length <= size ? std::max(length, 0) : 0;
  model_.Replace(static_cast<std::size_t>(from), static_cast<std::size_t>(removed), commit);
  if (!commit.empty()) return;  // the caret is after it
  const std::ptrdiff_t back = start <= 0 ? std::min<std::ptrdiff_t>(-start, std::max(length, 0)) : 0;
  model_.Engine().SetCaret(static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(caret - back, 0, size - removed)));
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
  if (!model_.Engine().Preedit().empty() && event->reason() != Qt::PopupFocusReason) {
    if (QInputMethod* method = QGuiApplication::inputMethod()) method->commit();
    model_.SetPreedit({}, 0);
  }
  changed();
  QWidget::focusOutEvent(event);
}

void OutputLine::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton) return LineWidget::mousePressEvent(event);
  model_.Engine().SetCaret(positionAt(event->position()));
  pasteFrom(QClipboard::Selection);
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
  model_.Engine().SetCaret(positionAt(event->position()));
  insert(event->mimeData()->text());
  event->acceptProposedAction();
  setFocus(Qt::MouseFocusReason);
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
  const line::TypedLine::Change& change = model_.LastChange();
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
    QAccessibleTextInsertEvent event(this, pos, textIn(change.pos, change.pos + change.insertedLength));
    QAccessible::updateAccessibility(&event);
  }
}

void OutputLine::changed() {
  if (hasFocus()) restartBlink();
  announceTextChange();
  LineWidget::changed();
}

}  // namespace widgets
