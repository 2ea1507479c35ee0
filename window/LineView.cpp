#include "window/LineView.h"

#include <algorithm>
#include <optional>

namespace window {
namespace {

int WidthOf(const CharWidths& widths, char c) { return widths[static_cast<unsigned char>(c)]; }

// The width of the whole text when it is at most `width`; nothing when wider.
std::optional<int> WidthIfFits(std::string_view text, const CharWidths& widths, int width) {
  int total = 0;
  for (const char c : text) {
    total += WidthOf(widths, c);
    if (total > width) return std::nullopt;
  }
  return total;
}

// The view whose right edge is the boundary before text[pos]. When the text
// before pos is narrower than the view, it starts at the left edge instead,
// so that a text wider than the view never leaves a gap on the left.
LineView EndingAt(std::string_view text, const CharWidths& widths, int width, std::size_t pos) {
  int covered = 0;
  std::size_t i = pos;
  while (i > 0 && covered < width) covered += WidthOf(widths, text[--i]);
  if (covered < width) return {0, 0};
  return {i, width - covered};
}

}  // namespace

LineView ScrollToCaret(std::string_view text, const CharWidths& widths, int width, std::size_t caret,
                       LineView current) {
  if (const auto total = WidthIfFits(text, widths, width)) return {0, width - *total};
  LineView view{std::min(current.first, text.size()), std::min(current.x, 0)};
  const int caretX = BoundaryX(text, widths, width, view, caret);
  if (caretX > width) return EndingAt(text, widths, width, caret);
  if (caretX < 0) view = {caret, 0};
  if (BoundaryX(text, widths, width, view, text.size()) < width) return EndingAt(text, widths, width, text.size());
  return view;
}

int BoundaryX(std::string_view text, const CharWidths& widths, int width, LineView view, std::size_t pos) {
  if (pos < view.first) return -1;
  int x = view.x;
  for (std::size_t i = view.first; i < pos && x <= width; ++i) x += WidthOf(widths, text[i]);
  return x;
}

std::size_t PositionAt(std::string_view text, const CharWidths& widths, LineView view, int x) {
  std::size_t i = std::min(view.first, text.size());
  int left = view.x;  // x of the boundary before text[i]
  while (i > 0 && x < left) {
    const int w = WidthOf(widths, text[i - 1]);
    if (x >= left - w / 2) return i;
    left -= w;
    --i;
  }
  for (; i < text.size(); ++i) {
    const int w = WidthOf(widths, text[i]);
    if (x < left + w / 2) return i;
    left += w;
  }
  return i;
}

std::size_t VisibleEnd(std::string_view text, const CharWidths& widths, int width, LineView view) {
  std::size_t i = std::min(view.first, text.size());
  for (int x = view.x; i < text.size() && x < width; ++i) x += WidthOf(widths, text[i]);
  return i;
}

}  // namespace window
