// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/LineView.h"

namespace window {
namespace {

// The byte overloads' width function: a table lookup.
struct TableWidth {
  // Borrowed, not copied: the table has to outlive the call this wrapper is made for.
  const CharWidths& widths;
  // Where char is signed, byte 0xE9 would be a negative index; the cast makes it 233.
  int operator()(char c) const { return widths[static_cast<unsigned char>(c)]; }
};

}  // namespace

LineView ScrollToCaret(std::string_view text, const CharWidths& widths, int width, std::size_t caret,
                       LineView current) {
  // TableWidth is no CharWidths, so this picks the overload taking a width function instead of
  // calling itself.
  return ScrollToCaret(text, TableWidth{widths}, width, caret, current);
}

int BoundaryX(std::string_view text, const CharWidths& widths, int width, LineView view, std::size_t pos) {
  return BoundaryX(text, TableWidth{widths}, width, view, pos);
}

std::size_t PositionAt(std::string_view text, const CharWidths& widths, LineView view, int x) {
  return PositionAt(text, TableWidth{widths}, view, x);
}

std::size_t VisibleEnd(std::string_view text, const CharWidths& widths, int width, LineView view) {
  return VisibleEnd(text, TableWidth{widths}, width, view);
}

}  // namespace window
