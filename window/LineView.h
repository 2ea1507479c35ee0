#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace window {

// Advance in pixels of each of the 256 byte values. Every entry is at least 1,
// so that a walk over the text ends after at most one view width of steps
// however long the text is.
using CharWidths = std::array<int, 256>;

// Which part of a one-line text is in view: the character at `first` starts
// `x` pixels from the left edge of the view. x is above zero only when the
// whole text is narrower than the view; it then sits at the right edge.
struct LineView {
  std::size_t first = 0;
  int x = 0;

  friend bool operator==(const LineView&, const LineView&) = default;
};

// Every function below costs O(view width), never O(text length).

// The view that keeps `caret` visible with the least scrolling from
// `current`: the whole text right-aligned when it fits; otherwise `current`
// moved just far enough that the caret is inside [0, width] and no gap is
// left after the end of the text. E.g. with every width 10, text "abcdef" in
// a view of 30 and the caret at 6: first 3, x 0 ("def" shown).
LineView ScrollToCaret(std::string_view text, const CharWidths& widths, int width, std::size_t caret,
                       LineView current);

// The x of the boundary before text[pos] (pos may be text.size()) when it is
// inside [0, width]; a value below 0 or above width when it is out of view.
int BoundaryX(std::string_view text, const CharWidths& widths, int width, LineView view, std::size_t pos);

// The boundary nearest to the point x, which may lie outside the view.
std::size_t PositionAt(std::string_view text, const CharWidths& widths, LineView view, int x);

// One past the last character that is at least partly visible.
std::size_t VisibleEnd(std::string_view text, const CharWidths& widths, int width, LineView view);

}  // namespace window
