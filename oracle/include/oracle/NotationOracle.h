// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two notations of notation/notation.h restated rule by rule, slowly and
// plainly, as the yardstick the tests and the fuzzer hold the library to. It
// shares nothing with the library (no token table, no digit table, no
// EscapeChar): each function reads as the header's sentence it stands for,
// so a slip in the library cannot hide by being repeated here.
#include <string>
#include <string_view>

namespace oracle {

int HexChar(std::string_view text);
std::string RenderEscaped(std::string_view bytes);
std::string RenderHex(std::string_view bytes);
std::string DecodeEscaped(std::u32string_view text);
std::string DecodeHex(std::u32string_view text);

}  // namespace oracle
