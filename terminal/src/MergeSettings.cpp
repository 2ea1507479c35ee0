// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/MergeSettings.h"

#include <algorithm>

namespace terminal {
namespace {

// End of the field starting at `start`: its comma, or the end of the text.
// Past the end of the text a field is empty and ends where it starts.
std::size_t FieldEnd(std::string_view text, std::size_t start) {
  const auto comma = text.find(',', start);
  return comma == std::string_view::npos ? std::max(start, text.size()) : comma;
}

std::string_view Slice(std::string_view text, std::size_t start, std::size_t end) {
  if (start >= text.size()) return {};
  return text.substr(start, end - start);
}

}  // namespace

std::string MergeSettings(std::string_view current, std::string_view partial) {
  std::string merged;
  std::size_t inPartial = 0;
  std::size_t inCurrent = 0;
  for (int field = 0; field < 4; ++field) {
    const auto partialEnd = FieldEnd(partial, inPartial);
    const auto currentEnd = FieldEnd(current, inCurrent);
    if (field > 0) merged += ',';
    merged += partialEnd == inPartial ? Slice(current, inCurrent, currentEnd) : Slice(partial, inPartial, partialEnd);
    inPartial = partialEnd + 1;
    inCurrent = currentEnd + 1;
  }
  return merged;
}

}  // namespace terminal
