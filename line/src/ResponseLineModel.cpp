// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/ResponseLineModel.h"

#include <algorithm>

namespace window {
namespace {

// Characters rendered per step when a word step walks a long word.
constexpr std::size_t kWordSlice = 4096;

bool IsWordChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsOtherChar(char c) { return !IsWordChar(c); }

std::size_t Before(std::size_t pos, std::size_t n) { return pos - std::min(pos, n); }

}  // namespace

CharWidths ResponseLineModel::UnitWidths() {
  CharWidths widths;
  widths.fill(1);
  return widths;
}

void ResponseLineModel::Show(const bytes::ByteLog& bytes, bool ascii) {
  text_ = ReceivedText(bytes, ascii);
  length_ = text_.Length();
  caret_ = anchor_ = length_;
  view_ = {};
  DropSlice();
  ScrollToCaret();
}

void ResponseLineModel::Changed() {
  const std::size_t length = text_.Length();
  if (length < length_) {  // cleared
    caret_ = std::min(caret_, length);
    anchor_ = std::min(anchor_, length);
    view_ = {};
    DropSlice();
  } else if (!HasSelection() && caret_ == length_) {
    caret_ = anchor_ = length;
  }
  length_ = length;
  ScrollToCaret();
}

std::size_t ResponseLineModel::SelectionStart() const { return std::min(caret_, anchor_); }

std::size_t ResponseLineModel::SelectionEnd() const { return std::max(caret_, anchor_); }

std::string ResponseLineModel::SelectedText() const { return text_.Render(SelectionStart(), SelectionEnd()); }

void ResponseLineModel::SetCaret(std::size_t pos, bool extend) {
  const std::size_t caret = std::min(pos, length_);
  const std::size_t anchor = extend ? anchor_ : caret;
  // Every receive puts the caret at the end just after Changed() has
  // scrolled to it there; walking the view again cost about 7% of the event
  // loop while streaming. The view always holds the caret, so an unmoved
  // caret needs no scroll.
  if (caret == caret_ && anchor == anchor_) return;
  caret_ = caret;
  anchor_ = anchor;
  ScrollToCaret();
}

void ResponseLineModel::Select(std::size_t start, std::size_t length) {
  anchor_ = std::min(start, length_);
  caret_ = anchor_ + std::min(length, length_ - anchor_);
  ScrollToCaret();
}

void ResponseLineModel::SelectAll() { Select(0, length_); }

template <typename IsWord>
std::size_t ResponseLineModel::SkipForward(std::size_t pos, IsWord isWord) const {
  while (pos < length_) {
    const std::string chars = text_.Render(pos, pos + kWordSlice);
    const auto stop = std::find_if_not(chars.begin(), chars.end(), isWord);
    pos += static_cast<std::size_t>(stop - chars.begin());
    if (stop != chars.end()) break;
  }
  return pos;
}

template <typename IsWord>
std::size_t ResponseLineModel::SkipBackward(std::size_t pos, IsWord isWord) const {
  while (pos > 0) {
    const std::string chars = text_.Render(Before(pos, kWordSlice), pos);
    const auto stop = std::find_if_not(chars.rbegin(), chars.rend(), isWord);
    pos -= static_cast<std::size_t>(stop - chars.rbegin());
    if (stop != chars.rend()) break;
  }
  return pos;
}

void ResponseLineModel::SelectWordAt(std::size_t pos) {
  const std::size_t start = SkipBackward(std::min(pos, length_), IsWordChar);
  std::size_t end = SkipForward(std::min(pos, length_), IsWordChar);
  if (start == end && end < length_) ++end;
  Select(start, end - start);
}

void ResponseLineModel::Move(Step step, bool extend) {
  const bool collapse = !extend && HasSelection();
  switch (step) {
    case Step::PreviousChar: return SetCaret(collapse ? SelectionStart() : Before(caret_, 1), extend);
    case Step::NextChar: return SetCaret(collapse ? SelectionEnd() : caret_ + 1, extend);
    case Step::PreviousWord: return SetCaret(SkipBackward(SkipBackward(caret_, IsOtherChar), IsWordChar), extend);
    case Step::NextWord: return SetCaret(SkipForward(SkipForward(caret_, IsWordChar), IsOtherChar), extend);
    case Step::Start: return SetCaret(0, extend);
    case Step::End: return SetCaret(length_, extend);
  }
}

void ResponseLineModel::SetWidths(const CharWidths& widths) {
  std::ranges::transform(widths, widths_.begin(), [](int w) { return std::max(w, 1); });
  widest_ = *std::ranges::max_element(widths_);
  ScrollToCaret();
}

void ResponseLineModel::SetViewWidth(int width) {
  viewWidth_ = std::max(width, 0);
  ScrollToCaret();
}

// A walk starts at most one widest character left of the view's edge and
// stops once it has passed the width, so this many characters always take it
// past the edge.
std::size_t ResponseLineModel::Margin() const { return static_cast<std::size_t>(viewWidth_ + widest_) + 2; }

void ResponseLineModel::DropSlice() {
  slice_.clear();
  sliceStart_ = 0;
}

std::string_view ResponseLineModel::Chars(std::size_t from, std::size_t to) const {
  to = std::min(to, length_);
  from = std::min(from, to);
  if (from < sliceStart_ || to > sliceStart_ + slice_.size()) {
    // Room either side, so that small moves and the next receive reuse it.
    sliceStart_ = Before(from, Margin());
    slice_ = text_.Render(sliceStart_, to + Margin());
  }
  return std::string_view(slice_).substr(from - sliceStart_, to - from);
}

// LineView's ScrollToCaret on a slice that holds every character its walks
// reach: from a margin before the caret (walking back to find the view that
// ends at it) to a margin past the caret or the view's first character
// (walking forward to see where the view ends). A caret far from the view
// gives the same result as one from a view next to it, which keeps the slice
// short however far the caret jumps.
void ResponseLineModel::ScrollToCaret() {
  const std::size_t margin = Margin();
  if (length_ <= margin) {
    view_ = window::ScrollToCaret(Chars(0, length_), widths_, viewWidth_, caret_, view_);
    return;
  }
  LineView current{std::min(view_.first, length_), std::min(view_.x, 0)};
  if (caret_ < current.first) {
    current = {caret_ + 1, 0};
  } else if (caret_ - current.first > margin) {
    current = {caret_ - margin, 0};
  }
  const std::size_t from = Before(std::min(current.first, caret_), margin);
  const std::size_t to = std::max(current.first, caret_) + margin + 1;
  const std::string_view chars = Chars(from, to);
  const LineView local =
      window::ScrollToCaret(chars, widths_, viewWidth_, caret_ - from, {current.first - from, current.x});
  view_ = {local.first + from, local.x};
}

int ResponseLineModel::X(std::size_t pos) const {
  if (pos < view_.first) return -1;
  const std::size_t to = std::min({pos, length_, view_.first + Margin()});
  return BoundaryX(Chars(view_.first, to), widths_, viewWidth_, {0, view_.x}, to - view_.first);
}

std::size_t ResponseLineModel::PositionAt(int x) const {
  x = std::clamp(x, -viewWidth_, 2 * viewWidth_);
  const std::size_t from = Before(view_.first, Margin());
  const std::string_view chars = Chars(from, view_.first + 2 * Margin());
  return from + window::PositionAt(chars, widths_, {view_.first - from, view_.x}, x);
}

std::size_t ResponseLineModel::VisibleEnd() const {
  const std::string_view chars = Chars(view_.first, view_.first + Margin());
  return view_.first + window::VisibleEnd(chars, widths_, viewWidth_, {0, view_.x});
}

}  // namespace window
