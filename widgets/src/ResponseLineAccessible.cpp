// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResponseLineAccessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <climits>
#include <utility>

#include "widgets/ResponseLine.h"

namespace window {
namespace {

// A client asking for the whole line (line, paragraph, no boundary, or the
// value) gets it up to this length; beyond it, the part in view, because no
// screen reader can use hundreds of megabytes of text and every request
// would render all of it.
constexpr std::size_t kWholeTextLimit = 64 * 1024;
// How far a word is looked for on either side of an offset.
constexpr std::size_t kWordReach = 256;

bool IsWordChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int ToInt(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

// Limits only the negative side; the methods that look up a piece of text also clamp to length()
// themselves.
std::size_t ToPos(int n) { return static_cast<std::size_t>(std::max(n, 0)); }

// Each byte becomes one QString character, so offsets count the same in both.
QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Presents the received text as read-only: it adds a text interface but no editing one. The
// before, at and after queries find a piece with range() and pass it to answer(), which renders
// just that piece and reports its ends.
class ResponseLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ResponseLineAccessible(ResponseLine* line) : QAccessibleWidget(line, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Value) return QAccessibleWidget::text(type);
    const auto [from, to] = whole();
    return render(from, to);
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !line()->hasSelectedText()) return;
    *startOffset = ToInt(line()->model().SelectionStart());
    *endOffset = ToInt(line()->model().SelectionEnd());
  }
  int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  // Any index will do, as there is one selection at most. Setting the caret to its own position
  // counts on the line to drop the selection.
  void removeSelection(int) override { line()->setCursorPosition(line()->cursorPosition()); }
  void setSelection(int, int startOffset, int endOffset) override {
    // Sorted first, so the length cannot wrap: -4 and 6 select 6 characters from 0. An end past
    // the text goes to the line as it is.
    const std::size_t start = ToPos(std::min(startOffset, endOffset));
    line()->setSelection(start, ToPos(std::max(startOffset, endOffset)) - start);
  }
  int cursorPosition() const override { return ToInt(line()->cursorPosition()); }
  void setCursorPosition(int position) override { line()->setCursorPosition(ToPos(position)); }

  QString text(int startOffset, int endOffset) const override { return render(ToPos(startOffset), ToPos(endOffset)); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    const std::size_t at = std::min(ToPos(offset), length());
    // The piece before is the one around the character just ahead of this piece's start. For words
    // in "ab cd", offset 4 lies in 3 to 5, so position 2 is looked up and gives 0 to 2. A start of
    // 0 is answered with an empty range, since start - 1 would wrap.
    const std::size_t start = range(at, boundary).first;
    return answer(start == 0 ? std::pair<std::size_t, std::size_t>{0, 0} : range(start - 1, boundary), startOffset,
                  endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    const std::size_t end = range(std::min(ToPos(offset), length()), boundary).second;
    // When the piece reaches the end of the text, the answer is an empty range there.
    return answer(end >= length() ? std::pair{length(), length()} : range(end, boundary), startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return answer(range(std::min(ToPos(offset), length()), boundary), startOffset, endOffset);
  }
  int characterCount() const override { return ToInt(length()); }

  QRect characterRect(int offset) const override {
    const QRect rect = line()->characterRect(ToPos(offset));
    // An empty rectangle is returned as a plain QRect, without a screen position that a client
    // could take for a real place.
    return rect.isEmpty() ? QRect() : QRect(line()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = line()->mapFromGlobal(point);
    // A point outside the widget gets -1, not the nearest character.
    return line()->rect().contains(local) ? ToInt(line()->positionAt(local)) : -1;
  }
  void scrollToSubstring(int startIndex, int) override { line()->setCursorPosition(ToPos(startIndex)); }
  // There are no attributes to report, so the one run without any spans the whole text.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  ResponseLine* line() const { return static_cast<ResponseLine*>(widget()); }
  std::size_t length() const { return line()->length(); }
  QString render(std::size_t from, std::size_t to) const { return Latin1(line()->receivedText().Render(from, to)); }

  std::pair<std::size_t, std::size_t> whole() const {
    // At 65536 characters the whole text is still returned; from 65537 on, the range in view,
    // which changes as the line scrolls.
    if (length() <= kWholeTextLimit) return {0, length()};
    return {line()->firstVisible(), line()->model().VisibleEnd()};
  }

  // The piece of text of that kind around the character at pos.
  std::pair<std::size_t, std::size_t> range(std::size_t pos, QAccessible::TextBoundaryType boundary) const {
    // No character stands at the end, so it gets an empty range. This also guarantees word() a pos
    // inside the text.
    if (pos >= length()) return {length(), length()};
    switch (boundary) {
      case QAccessible::CharBoundary: return {pos, pos + 1};
      case QAccessible::WordBoundary: return word(pos);
      default: return whole();
    }
  }

  std::pair<std::size_t, std::size_t> word(std::size_t pos) const {
    // The subtraction stops at 0 near the start of the text. For pos 1000 the slice begins at 744
    // and pos is index 256 in it; for pos 100 it begins at 0 and the index is 100. A longer word
    // is cut at the slice's edges.
    const std::size_t from = pos - std::min(pos, kWordReach);
    const std::string chars = line()->receivedText().Render(from, pos + kWordReach);
    std::size_t start = pos - from;
    std::size_t end = start;
    while (start > 0 && IsWordChar(chars[start - 1])) --start;
    while (end < chars.size() && IsWordChar(chars[end])) ++end;
    // Neither the character at pos nor the one before it belongs to a word, so the character at
    // pos is a piece by itself: in "a, b", pos 2 gives 2 to 3.
    if (start == end) ++end;
    return {from + start, from + end};
  }

  // The offsets are capped at INT_MAX for the client, but the text is rendered from the full
  // positions.
  QString answer(std::pair<std::size_t, std::size_t> piece, int* startOffset, int* endOffset) const {
    *startOffset = ToInt(piece.first);
    *endOffset = ToInt(piece.second);
    return render(piece.first, piece.second);
  }
};

QAccessibleInterface* Factory(const QString& key, QObject* object) {
  // qobject_cast gives null for a null object as well as for one of another class, so one test
  // covers both.
  auto* line = qobject_cast<ResponseLine*>(object);
  if (line == nullptr || key != QLatin1String(ResponseLine::staticMetaObject.className())) return nullptr;
  return new ResponseLineAccessible(line);
}

}  // namespace

void InstallResponseLineAccessibility() {
  // The static's initializer runs once, even with several threads calling, and the value serves
  // only to trigger it.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace window
