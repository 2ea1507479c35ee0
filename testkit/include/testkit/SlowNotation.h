// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The renderings stated one token at a time, the way they are defined, as
// the yardstick for the library's bulk loops.
#include <string>
#include <string_view>

#include "notation/notation.h"

namespace slow {

inline std::string RenderEscaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += notation::EscapeChar(static_cast<unsigned char>(c));
  return text;
}

inline std::string RenderHex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Two appends rather than `" " + HexByte(c)`: GCC 12 at -O3 reports a false
    // -Wrestrict (an overlap of 2^63 bytes) inside libstdc++'s operator+ for that.
    text += ' ';
    text += notation::HexByte(static_cast<unsigned char>(c));
  }
  return text;
}

}  // namespace slow
