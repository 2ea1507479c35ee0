// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The per-byte token engine behind both notations: each byte's token in
// either view, and each character's value as a hex digit, as tables built
// at compile time. Nothing outside these tables decides how a byte is shown.
#include <array>
#include <cstdint>

#include "notation/notation.h"

namespace notation::detail {

// A token of up to four characters; the characters past `size` are zero.
// Bulk loops store all four and advance by `size`, so they need no branch
// per byte; the padding is overwritten by the next token or cut off.
struct Token {
  char text[4];
  std::uint32_t size;
};

inline constexpr char kDigits[] = "0123456789ABCDEF";

constexpr Token HexToken(unsigned b) {
  return {{' ', kDigits[b >> 4], kDigits[b & 15]}, static_cast<std::uint32_t>(kHexTokenSize)};
}

constexpr Token EscapeToken(unsigned b) {
  switch (b) {
    case 8: return {{'\\', 'b'}, 2};
    case 9: return {{'\\', 't'}, 2};
    case 10: return {{'\\', 'n'}, 2};
    case 13: return {{'\\', 'r'}, 2};
    case 92: return {{'\\', '\\'}, 2};
    default: break;
  }
  if (b >= 32 && b <= 126) return {{static_cast<char>(b)}, 1};
  const Token hex = HexToken(b);
  return {{'\\', 'x', hex.text[1], hex.text[2]}, 4};
}

template <Token (*Make)(unsigned)>
constexpr std::array<Token, 256> MakeTokens() {
  std::array<Token, 256> tokens{};
  for (unsigned b = 0; b < 256; ++b) tokens[b] = Make(b);
  return tokens;
}

inline constexpr std::array<Token, 256> kEscapeTokens = MakeTokens<EscapeToken>();
inline constexpr std::array<Token, 256> kHexTokens = MakeTokens<HexToken>();

// Digit values by character code; every non-hex character is 0.
constexpr std::array<std::uint8_t, 256> MakeDigitValues() {
  std::array<std::uint8_t, 256> values{};
  for (unsigned c = 0; c < 10; ++c) values['0' + c] = static_cast<std::uint8_t>(c);
  for (unsigned c = 0; c < 6; ++c) {
    values['a' + c] = static_cast<std::uint8_t>(10 + c);
    values['A' + c] = static_cast<std::uint8_t>(10 + c);
  }
  return values;
}

inline constexpr std::array<std::uint8_t, 256> kDigitValues = MakeDigitValues();

constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace notation::detail
