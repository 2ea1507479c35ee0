// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>

#include "line/TextSource.h"

namespace line {

// Which part of a one-line text is in view: the character at `first` starts
// `x` pixels from the left edge of the view. x is above zero only when the
// whole text is narrower than the view; it then sits at the right edge.
struct Scroll {
  std::size_t first = 0;
  int x = 0;

  friend bool operator==(const Scroll&, const Scroll&) = default;
};

// What the functions below walk: any TextSource (a string, the shown text of
// an engine), measured by a function from one of its characters to its
// advance, at least 1 for every character, so that a walk ends after at most
// one view width of steps however long the text is.
template <typename WidthOf, typename Text>
concept CharWidth = requires(const WidthOf& widthOf, const Text& text, std::size_t i) {
  { widthOf(text[i]) } -> std::convertible_to<int>;
};

// Every function below costs O(view width), never O(text length).

// The x of the boundary before text[pos] (pos may be text.size()) when it is
// inside [0, width]; a value below 0 or above width when it is out of view.
template <TextSource Text, CharWidth<Text> WidthOf>
int BoundaryX(const Text& text, const WidthOf& widthOf, int width, Scroll scroll, std::size_t pos) {
  if (pos < scroll.first) return -1;
  int x = scroll.x;
  for (std::size_t i = scroll.first; i < pos && x <= width; ++i) x += widthOf(text[i]);
  return x;
}

namespace detail {

// The width of the whole text when it is at most `width`; nothing when wider.
template <typename Text, typename WidthOf>
std::optional<int> WidthIfFits(const Text& text, const WidthOf& widthOf, int width) {
  int total = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    total += widthOf(text[i]);
    if (total > width) return std::nullopt;
  }
  return total;
}

// The view whose right edge is the boundary before text[pos]. When the text
// before pos is narrower than the view, it starts at the left edge instead,
// so that a text wider than the view never leaves a gap on the left.
// A width in pixels and a position in characters, in the order every walk
// here takes them.
template <typename Text, typename WidthOf>
Scroll EndingAt(const Text& text, const WidthOf& widthOf, int width, std::size_t pos) {
  int covered = 0;
  std::size_t i = pos;
  while (i > 0 && covered < width) covered += widthOf(text[--i]);
  if (covered < width) return {0, 0};
  return {i, width - covered};
}

}  // namespace detail

// The view that keeps `caret` visible with the least scrolling from
// `current`: the whole text right-aligned when it fits; otherwise `current`
// moved just far enough that the caret is inside [0, width] and no gap is
// left after the end of the text. E.g. with every width 10, text "abcdef" in
// a view of 30 and the caret at 6: first 3, x 0 ("def" shown).
template <TextSource Text, CharWidth<Text> WidthOf>
Scroll ScrollToCaret(const Text& text, const WidthOf& widthOf, int width, std::size_t caret, Scroll current) {
  using detail::EndingAt;
  // Every character is at least 1 wide, so a count of characters bounds a
  // width: a text, or a stretch from the view's start to the caret, with more
  // characters than the view has pixels is wider than the view, without a
  // walk over it. A received text is read in rendered pieces, and after each
  // receive those two walks had its first piece and the piece under the old
  // view rendered for nothing.
  const auto reach = static_cast<std::size_t>(std::max(width, 0));
  if (const auto total = text.size() <= reach ? detail::WidthIfFits(text, widthOf, width) : std::nullopt)
    return {0, width - *total};
  Scroll scroll{std::min<std::size_t>(current.first, text.size()), std::min(current.x, 0)};
  if (caret > scroll.first && caret - scroll.first > reach + static_cast<std::size_t>(-scroll.x)) {
    return EndingAt(text, widthOf, width, caret);
  }
  const int caretX = BoundaryX(text, widthOf, width, scroll, caret);
  if (caretX > width) return EndingAt(text, widthOf, width, caret);
  if (caretX < 0) scroll = {caret, 0};
  if (BoundaryX(text, widthOf, width, scroll, text.size()) < width) return EndingAt(text, widthOf, width, text.size());
  return scroll;
}

// The boundary nearest to the point x, which may lie outside the view.
template <TextSource Text, CharWidth<Text> WidthOf>
std::size_t PositionAt(const Text& text, const WidthOf& widthOf, Scroll scroll, int x) {
  std::size_t i = std::min<std::size_t>(scroll.first, text.size());
  int left = scroll.x;  // x of the boundary before text[i]
  while (i > 0 && x < left) {
    const int w = widthOf(text[i - 1]);
    if (x >= left - w / 2) return i;
    left -= w;
    --i;
  }
  for (; i < text.size(); ++i) {
    const int w = widthOf(text[i]);
    if (x < left + w / 2) return i;
    left += w;
  }
  return i;
}

// One past the last character that is at least partly visible.
template <TextSource Text, CharWidth<Text> WidthOf>
std::size_t VisibleEnd(const Text& text, const WidthOf& widthOf, int width, Scroll scroll) {
  std::size_t i = std::min<std::size_t>(scroll.first, text.size());
  for (int x = scroll.x; i < text.size() && x < width; ++i) x += widthOf(text[i]);
  return i;
}

}  // namespace line
