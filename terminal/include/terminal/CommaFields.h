// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

namespace terminal {

// The fields of a comma-separated text, with spaces around each removed.
// Always at least one field:
//   SplitCommaFields(" a ,, b") -> {"a", "", "b"};  SplitCommaFields("") -> {""}
std::vector<std::string_view> SplitCommaFields(std::string_view text);

}  // namespace terminal
