// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputLineAccessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <climits>
#include <mutex>
#include <tuple>
#include <utility>

#include "widgets/OutputLine.h"
#include "widgets/TypedText.h"

namespace window {
namespace {

// Offsets are characters of the line, as everywhere in it (a character beyond
// U+FFFF is one). Only what a client asks for is rendered into a QString.
class OutputLineAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit OutputLineAccessible(OutputLine* line) : QAccessibleWidget(line, QAccessible::EditableText) {}

  // Qt hands the result on as a void pointer and casts it back to the interface type, so each
  // branch first converts to that exact base: with several bases their addresses differ.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.focusable = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    // The value is the text itself; the name stays the label's.
    if (t == QAccessible::Value) return TextOf(line()->model().TextCopy());
    return QAccessibleWidget::text(t);
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // Both offsets are already 0, so a client that asks for another index, or when nothing is
    // selected, reads an empty range.
    if (selectionIndex != 0 || !line()->hasSelectedText()) return;
    *startOffset = Offset(model().SelectionStart());
    *endOffset = Offset(model().SelectionEnd());
  }
  int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    // Sets the caret where it already is, counting on the line to drop its selection when the
    // caret is set.
    if (selectionIndex == 0) line()->setCursorPosition(model().Caret());
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    // The ends may come in either order; sorting them keeps the unsigned length from wrapping.
    // Offsets 8 and 3 select 5 characters from 3.
    const std::size_t start = Pos(std::min(startOffset, endOffset));
    line()->setSelection(start, Pos(std::max(startOffset, endOffset)) - start);
  }
  int cursorPosition() const override { return Offset(model().Caret()); }
  void setCursorPosition(int position) override { line()->setCursorPosition(Pos(position)); }
  QString text(int startOffset, int endOffset) const override {
    const std::size_t start = Pos(startOffset);
    // An end before the start gives an empty string: for 7 and 3 the count is 3 - min(7, 3) = 0,
    // where 3 - 7 would wrap to a huge number.
    return TextOf(model().Text().copy(start, Pos(endOffset) - std::min(start, Pos(endOffset))));
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    return Around(offset, type, -1, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    return Around(offset, type, +1, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    return Around(offset, type, 0, startOffset, endOffset);
  }
  int characterCount() const override { return Offset(model().Length()); }
  QRect characterRect(int offset) const override {
    const std::size_t pos = model().ShownPos(Pos(offset));
    const QRect caret = line()->cursorRect();
    const int x = model().X(pos);
    const int next = model().X(pos + 1);
    // The caret ties the model's x to the widget's: its left edge less its own X is where the
    // text's x 0 falls. With the caret at 50 and its X at 30, a character whose X is 10 starts at
    // 30. The width is at least 1, so a position without any advance still has a rectangle.
    const QRect local(caret.left() - model().X(model().ShownCaret()) + x, caret.top(), std::max(next - x, 1),
                      caret.height());
    return QRect(line()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = line()->mapFromGlobal(point);
    // The same origin as in characterRect, taken off the point instead of added. The point's y
    // plays no part, so one above or below the line still gets an offset.
    const int origin = line()->cursorRect().left() - model().X(model().ShownCaret());
    return Offset(model().PositionAt(local.x() - origin));
  }
  void scrollToSubstring(int startIndex, int) override { line()->setCursorPosition(Pos(startIndex)); }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    // Replacing is selecting the range and inserting over it. deleteText comes here with an empty
    // string, insertText with an empty range that marks where the text goes.
    const std::size_t start = Pos(std::min(startOffset, endOffset));
    line()->setSelection(start, Pos(std::max(startOffset, endOffset)) - start);
    line()->insert(text);
  }

 private:
  OutputLine* line() const { return static_cast<OutputLine*>(widget()); }
  const OutputLineModel& model() const { return line()->model(); }
  // In a line of 10 characters, -3 becomes 0 and 25 becomes 10. The negative case must go first:
  // converted to std::size_t, it would be huge and end up at the length.
  std::size_t Pos(int offset) const { return std::min<std::size_t>(std::max(offset, 0), model().Length()); }
  static int Offset(std::size_t pos) { return static_cast<int>(std::min<std::size_t>(pos, INT_MAX)); }

  // The character or word at, before or after offset (direction 0, -1, +1);
  // the whole line for the line, sentence and paragraph boundaries.
  QString Around(int offset, QAccessible::TextBoundaryType type, int direction, int* startOffset,
                 int* endOffset) const {
    const std::size_t length = model().Length();
    std::size_t start = 0;
    std::size_t end = length;
    const std::size_t pos = Pos(offset);
    if (type == QAccessible::CharBoundary) {
      // From pos 3 the directions -1, 0 and +1 start at 2, 3 and 4. At the end of the line start
      // and end both stop at the length, which gives an empty string for 0 and +1.
      start = direction < 0 ? pos - std::min<std::size_t>(pos, 1) : std::min(pos + (direction > 0), length);
      end = std::min(start + 1, length);
    } else if (type == QAccessible::WordBoundary) {
      std::tie(start, end) = WordAt(pos, direction);
    } else if (direction != 0) {
      start = end = direction < 0 ? 0 : length;  // one line only: nothing before or after it
    }
    *startOffset = Offset(start);
    *endOffset = Offset(end);
    return TextOf(model().Text().copy(start, end - start));
  }

  // Only white space separates words, so punctuation belongs to the word it touches. In "ab cd",
  // pos 4 gives 3 to 5 for direction 0 and 0 to 2 for -1; pos 1 gives 3 to 5 for +1.
  std::pair<std::size_t, std::size_t> WordAt(std::size_t pos, int direction) const {
    const ChunkedText& text = model().Text();
    const auto isSpace = [&](std::size_t i) { return QChar::isSpace(text[i]); };
    const std::size_t length = text.size();
    // The test looks at the character before start, so a position just after a word, such as the
    // end of the line, still finds that word.
    std::size_t start = pos;
    while (start > 0 && !isSpace(start - 1)) --start;
    std::size_t end = pos;
    while (end < length && !isSpace(end)) ++end;
    if (direction > 0) {
      // Goes on from the end of the current word; when no other follows, start and end both stop
      // at the length.
      start = end;
      while (start < length && isSpace(start)) ++start;
      end = start;
      while (end < length && !isSpace(end)) ++end;
    } else if (direction < 0) {
      end = start;
      while (end > 0 && isSpace(end - 1)) --end;
      start = end;
      while (start > 0 && !isSpace(start - 1)) --start;
    }
    return {start, end};
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // Qt offers the names of the object's class and its bases in turn, and nullptr leaves the object
  // to other factories. The static_cast below rests on this name check.
  if (className != QLatin1String("window::OutputLine") || !object || !object->isWidgetType()) return nullptr;
  return new OutputLineAccessible(static_cast<OutputLine*>(object));
}

}  // namespace

void InstallOutputLineAccessible() {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(Factory); });
}

}  // namespace window
