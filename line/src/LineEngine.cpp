// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/LineEngine.h"

#include <algorithm>

#include "line/Words.h"

namespace line {

// The text with the preedit spliced in at the caret. With text "abcd", caret 2 and preedit "XY",
// indexes 2 and 3 read the preedit and index 4 reads text_[2].
char32_t LineEngine::Shown::operator[](std::size_t i) const {
  const std::size_t at = engine.caret_;
  const std::u32string& preedit = engine.preedit_;
  if (i < at) return engine.text_[i];
  if (i - at < preedit.size()) return preedit[i - at];
  return engine.text_[i - preedit.size()];
}

bool LineEngine::SetCaret(std::size_t pos, bool extend) {
  const std::size_t caret = std::min(pos, Length());
  const std::size_t anchor = extend ? anchor_ : caret;
  // Every receive puts the caret at the end just after the view has been
  // scrolled there; walking the view again was a share of the event loop
  // while streaming worth saving (docs/PERFORMANCE.md). The view always holds the caret, so an unmoved caret
  // needs no scroll.
  if (caret == caret_ && anchor == anchor_) return false;
  caret_ = caret;
  anchor_ = anchor;
  ++placements_;
  ScrollToCaret();
  return true;
}

// Unlike SetCaret, this counts a placement and scrolls even when neither end moves, which
// TextChanged needs: the text under an unmoved caret may have changed.
void LineEngine::Place(std::size_t caret, std::size_t anchor) {
  caret_ = std::min(caret, Length());
  anchor_ = std::min(anchor, Length());
  ++placements_;
  ScrollToCaret();
}

void LineEngine::Select(std::size_t start, std::size_t length) {
  const std::size_t anchor = std::min(start, Length());
  // The length is cut to what is left after the anchor before adding, so a huge length cannot
  // overflow the sum.
  Place(anchor + std::min(length, Length() - anchor), anchor);
}

void LineEngine::SelectWordAt(std::size_t pos) {
  const auto [start, end] = WordAt(text_, pos);
  Select(start, end - start);
}

std::size_t LineEngine::StepFrom(std::size_t pos, Step step) const {
  switch (step) {
    // Subtracting at most pos keeps a step back from 0 at 0 instead of wrapping round.
    case Step::PreviousChar: return pos - std::min<std::size_t>(pos, 1);
    case Step::NextChar: return std::min(pos + 1, Length());
    case Step::PreviousWord: return PreviousWordStart(text_, pos);
    case Step::NextWord: return NextWordStart(text_, pos);
    case Step::Start: return 0;
    case Step::End: return Length();
  }
  return pos;
}

void LineEngine::Move(Step step, bool extend) {
  // Only the character steps land on the selection's edge; the others start from the caret, and
  // SetCaret then drops the selection.
  const bool collapse = !extend && HasSelection();
  if (collapse && step == Step::PreviousChar) return Place(SelectionStart(), SelectionStart());
  if (collapse && step == Step::NextChar) return Place(SelectionEnd(), SelectionEnd());
  SetCaret(StepFrom(caret_, step), extend);
}

void LineEngine::Reset() {
  caret_ = anchor_ = length_ = Length();
  ++placements_;
  scroll_ = {};
  ScrollToCaret();
}

void LineEngine::TextChanged() {
  const std::size_t length = Length();
  // An equal length counts as grown, so a replacement of the same length is not noticed here.
  const bool grown = length >= length_;
  length_ = length;
  // Text added after a view it already filled moves nothing in view: the
  // caret and the anchor are where they were. This runs on every receive.
  if (grown && scroll_.x <= 0) return;
  // The old scroll may lie beyond the shorter text, so the view is worked out afresh; Place then
  // clamps the caret and the anchor.
  if (!grown) scroll_ = {};
  Place(caret_, anchor_);
}

void LineEngine::SetPreedit(std::u32string_view preedit, std::size_t cursor) {
  preedit_ = preedit;
  preeditCursor_ = std::min(cursor, preedit_.size());
  ScrollToCaret();
}

std::u32string LineEngine::ShownChars(std::size_t from, std::size_t to) const {
  const Shown shown{*this};
  to = std::min(to, shown.size());
  std::u32string chars;
  if (from >= to) return chars;
  chars.resize(to - from);
  for (std::size_t i = from; i < to; ++i) chars[i - from] = shown[i];
  return chars;
}

void LineEngine::SetWidthOf(WidthOf widthOf) {
  widthOf_ = std::move(widthOf);
  ScrollToCaret();
}

void LineEngine::SetVisibleWidth(int width) {
  visibleWidth_ = std::max(width, 0);
  ScrollToCaret();
}

int LineEngine::X(std::size_t shownPos) const {
  return BoundaryX(Shown{*this}, Measure{*this}, visibleWidth_, scroll_, shownPos);
}

std::size_t LineEngine::PositionAt(int x) const {
  // Bounds the walk to about one view width either side: in a view of 100, x stays within -100 to
  // 200.
  x = std::clamp(x, -visibleWidth_, 2 * visibleWidth_);
  const std::size_t shown = line::PositionAt(Shown{*this}, Measure{*this}, scroll_, x);
  if (shown <= caret_) return shown;
  // Maps a shown position back to the text; one inside the preedit counts as the caret. With caret
  // 2 and a preedit of 3, shown 4 gives 2 and shown 6 gives 3.
  return shown <= caret_ + preedit_.size() ? caret_ : shown - preedit_.size();
}

std::size_t LineEngine::VisibleEnd() const {
  return line::VisibleEnd(Shown{*this}, Measure{*this}, visibleWidth_, scroll_);
}

void LineEngine::ScrollToCaret() {
  scroll_ = line::ScrollToCaret(Shown{*this}, Measure{*this}, visibleWidth_, ShownCaret(), scroll_);
  // line::ScrollToCaret right-aligns a text that fits: 40 pixels of text in a view of 100 give x
  // 60, which left alignment brings back to 0. A negative x, a first character partly cut off, is
  // kept.
  if (align_ == Align::Left) scroll_.x = std::min(scroll_.x, 0);
}

}  // namespace line
