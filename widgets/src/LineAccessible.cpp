// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineAccessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <utility>

#include "AccessibleFactories.h"
#include "line/Words.h"
#include "widgets/LineWidget.h"
#include "widgets/RangeExtents.h"

namespace widgets {
namespace {

// A client asking for a sentence, a paragraph or no boundary gets the whole
// text up to this length; beyond it, the piece of this length that holds the
// offset, pieces lying end to end from the start, so that reading on from one
// piece's end (say all) reaches every character at a bounded cost per
// request. No screen reader can use hundreds of megabytes in one answer, and
// every request would render all of it.
constexpr std::size_t kWholeTextLimit = std::size_t{64} * 1024;

// Lines break every this many characters, a terminal line's width: what a
// screen reader reads when the focus comes and what "where am I" reads is the
// line at the caret, and a user about to read on needs a line, not a
// screenful. A break moves back to the start of the word that crosses it,
// unless the word is as long as a line, so that no shorter word is read in
// two halves; a line is then longer by that word.
constexpr std::size_t kLineLength = 80;

using Range = std::pair<std::size_t, std::size_t>;

// Offsets are characters of the line, as everywhere in it (a character beyond
// U+FFFF is one).
class LineAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  // Both lines are text, the response line a read-only one, as a line edit
  // is: a screen reader presents a text by its label and role and then the
  // line at the caret. (A terminal it would present by its text alone, silent
  // when empty.)
  explicit LineAccessible(LineWidget* line) : QAccessibleWidget(line, QAccessible::EditableText), line_(line) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !line()->readOnly()) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = line()->readOnly();
    state.editable = !line()->readOnly();
    state.focusable = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text type) const override {
    // The value is the text itself, or the part in view of a long one; the
    // name stays the label's.
    if (type != QAccessible::Value) return QAccessibleWidget::text(type);
    if (length() <= kWholeTextLimit) return line()->textIn(0, length());
    return line()->textIn(engine().Scrolled().first, std::min(engine().VisibleEnd(), length()));
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !line()->hasSelectedText()) return;
    *startOffset = AccessibleOffset(engine().SelectionStart());
    *endOffset = AccessibleOffset(engine().SelectionEnd());
  }
  int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) line()->setCursorPosition(line()->cursorPosition());
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    const std::size_t start = pos(std::min(startOffset, endOffset));
    line()->setSelection(start, pos(std::max(startOffset, endOffset)) - start);
  }
  int cursorPosition() const override { return AccessibleOffset(line()->cursorPosition()); }
  void setCursorPosition(int position) override { line()->setCursorPosition(pos(position)); }
  QString text(int startOffset, int endOffset) const override {
    return line()->textIn(pos(startOffset), pos(endOffset));
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    const std::size_t start = range(pos(offset), boundary).first;
    return answer(start == 0 ? Range{0, 0} : range(start - 1, boundary), startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    const std::size_t end = range(pos(offset), boundary).second;
    return answer(end >= length() ? Range{length(), length()} : range(end, boundary), startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return answer(range(pos(offset), boundary), startOffset, endOffset);
  }
  int characterCount() const override { return AccessibleOffset(length()); }

  QRect characterRect(int offset) const override {
    if (offset < 0) return {};
    return onScreen(line()->characterRect(static_cast<std::size_t>(offset)));
  }
  QRect rangeRect(int first, int last) const {
    if (last < 0 || last < first) return {};
    return onScreen(line()->rangeRect(static_cast<std::size_t>(std::max(first, 0)), static_cast<std::size_t>(last)));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = line()->mapFromGlobal(point);
    return line()->rect().contains(local) ? AccessibleOffset(line()->positionAt(local)) : -1;
  }
  void scrollToSubstring(int startIndex, int) override { line()->setCursorPosition(pos(startIndex)); }
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  // QAccessibleEditableTextInterface, the output line's only
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    line()->replace(pos(startOffset), pos(endOffset), text);
  }

 private:
  // Held, not looked up through widget() (a qobject_cast): a bridge asks for
  // the rectangle of every offset of a range, one call each. Qt drops the
  // interface when the line goes.
  LineWidget* line() const { return line_; }
  const line::LineEngine& engine() const { return line()->engine(); }
  std::size_t length() const { return line()->length(); }
  QRect onScreen(const QRect& rect) const {
    return rect.isEmpty() ? QRect() : QRect(line()->mapToGlobal(rect.topLeft()), rect.size());
  }
  // An offset as a position in the text: a client's offsets may be anything.
  std::size_t pos(int offset) const { return std::min<std::size_t>(std::max(offset, 0), length()); }

  // The whole text, or the piece of a long one that holds pos.
  Range pieceHolding(std::size_t at) const {
    if (length() <= kWholeTextLimit) return {0, length()};
    const std::size_t start = std::min(at, length() - 1) / kWholeTextLimit * kWholeTextLimit;
    return {start, std::min(start + kWholeTextLimit, length())};
  }

  // Where line n starts: n line lengths in, or before the word that holds
  // that place, unless the word is as long as a line.
  std::size_t lineStart(std::size_t n) const {
    const std::size_t at = n * kLineLength;
    if (at == 0 || at >= length()) return std::min(at, length());
    const line::TextRef text = engine().Text();
    if (!line::IsWordChar(text[at])) return at;
    std::size_t start = at;
    while (start > at - kLineLength + 1 && line::IsWordChar(text[start - 1])) --start;
    return line::IsWordChar(text[start - 1]) ? at : start;
  }

  // The line that holds pos; a caret at the end stands on the last line.
  Range lineHolding(std::size_t at) const {
    const std::size_t pos = std::min(at, length() - 1);
    const std::size_t n = pos / kLineLength;
    const std::size_t next = lineStart(n + 1);
    return next <= pos ? Range{next, lineStart(n + 2)} : Range{lineStart(n), next};
  }

  // The piece of that kind holding the character at pos: the character, its
  // word (by the lines' one word rule; one character standing between words
  // is a piece of its own), the line, or the sentence (the text's piece). A
  // caret at the end stands on the last line as a line edit's does ("where
  // am I" reads it), on no character.
  Range range(std::size_t at, QAccessible::TextBoundaryType boundary) const {
    if (boundary == QAccessible::LineBoundary && length() > 0) return lineHolding(at);
    const bool byPiece = boundary != QAccessible::CharBoundary && boundary != QAccessible::WordBoundary;
    if (byPiece && length() > 0) return pieceHolding(at);
    if (at >= length()) return {length(), length()};
    if (boundary == QAccessible::CharBoundary) return {at, at + 1};
    return line::PieceHolding(engine().Text(), at);
  }

  QString answer(Range piece, int* startOffset, int* endOffset) const {
    *startOffset = AccessibleOffset(piece.first);
    *endOffset = AccessibleOffset(piece.second);
    return line()->textIn(piece.first, piece.second);
  }

  LineWidget* const line_;
};

}  // namespace

QAccessibleInterface* AccessibleLine(const QString& className, QObject* object) {
  // Asked for the object's own class first, then for each base class in turn.
  auto* line = qobject_cast<LineWidget*>(object);
  return line != nullptr && className == QLatin1String(object->metaObject()->className()) ? new LineAccessible(line)
                                                                                          : nullptr;
}

std::optional<QRect> LineRangeRect(QAccessibleInterface* accessible, int first, int last) {
  const auto* line = dynamic_cast<const LineAccessible*>(accessible);
  if (line == nullptr) return std::nullopt;
  return line->rangeRect(first, last);
}

}  // namespace widgets
