// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/CommaFields.h"

namespace terminal {
namespace {

// Cuts a text at its commas into views of the caller's buffer, which must outlive them; only
// spaces are trimmed, not tabs.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<std::string_view> SplitCommaFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const auto comma = text.find(',', start);
    fields.push_back(Trim(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) return fields;
    // After a trailing comma this equals text.size(), which substr accepts, yielding a final empty
    // field.
    start = comma + 1;
  }
}

}  // namespace terminal
