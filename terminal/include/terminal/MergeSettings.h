// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace terminal {

// Merges a partial settings text, in which only some of the four
// comma-separated fields are filled, into the current settings text. Each
// empty field of `partial` takes the field of `current` at the same position
// as its text stands (spaces, case and all); filled fields replace it:
//   MergeSettings("9600,N,8,1", ",E,,")     -> "9600,E,8,1"
//   MergeSettings("9600, n ,8,1", "19200,,,") -> "19200, n ,8,1"
// A text with fewer than four fields reads as empty fields past its end.
// The result always has exactly four fields.
std::string MergeSettings(std::string_view current, std::string_view partial);

}  // namespace terminal
