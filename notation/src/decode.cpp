// SPDX-License-Identifier: GPL-3.0-or-later
// The two decoders, one typed character at a time. They run once per
// committed output line, so they are written for reading, not for speed:
// a 10 MB line decodes in tens of milliseconds.
#include <array>

#include "notation/notation.h"
#include "tokens.h"

namespace notation {
namespace {

// The value of a character as a hex digit; every other character, the
// missing one past the end included (0), counts as 0.
unsigned Digit(char32_t c) { return c < 256 ? detail::kDigitValues[c] : 0; }

char32_t At(std::u32string_view text, std::size_t i) { return i < text.size() ? text[i] : 0; }

// The byte of each two-character escape by its letter, read off the token
// table so that decoding is the inverse of rendering by construction.
struct NamedEscape {
  char byte;
  bool known;
};

constexpr std::array<NamedEscape, 128> MakeNamedEscapes() {
  std::array<NamedEscape, 128> named{};
  for (unsigned b = 0; b < 256; ++b) {
    const detail::Token& token = detail::kEscapeTokens[b];
    if (token.size == 2) named[detail::Byte(token.text[1])] = {static_cast<char>(b), true};
  }
  return named;
}

constexpr std::array<NamedEscape, 128> kNamedEscapes = MakeNamedEscapes();

// A character typed as itself: up to U+00FF the byte of the same value,
// beyond it the character's UTF-8 bytes, so nothing typed is lost. A lone
// surrogate keeps its three-byte form; a value past U+10FFFF cannot come
// from a window text and is taken as U+FFFD.
void AppendCharacter(std::string& bytes, char32_t c) {
  if (c < 0x100) {
    bytes.push_back(static_cast<char>(c));
    return;
  }
  if (c > 0x10FFFF) c = 0xFFFD;
  const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  constexpr unsigned kLead[] = {0, 0xC0, 0xE0, 0xF0};
  bytes.push_back(static_cast<char>(kLead[continuations] | c >> (6 * continuations)));
  for (int k = continuations - 1; k >= 0; --k) bytes.push_back(static_cast<char>(0x80 | (c >> (6 * k) & 0x3F)));
}

}  // namespace

std::string DecodeEscaped(std::u32string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\\') {
      AppendCharacter(bytes, text[i]);
      continue;
    }
    const char32_t letter = At(text, ++i);
    if (letter == U'x') {
      bytes.push_back(static_cast<char>(Digit(At(text, i + 1)) * 16 + Digit(At(text, i + 2))));
      i += 2;
    } else if (letter < kNamedEscapes.size() && kNamedEscapes[letter].known) {
      bytes.push_back(kNamedEscapes[letter].byte);
    }
  }
  return bytes;
}

// Once a token passes 255 it gives 00 whatever follows, so accumulating
// stops there and no length of token can overflow.
std::string DecodeHex(std::u32string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 3 + 1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == U' ') ++pos;
    if (pos == text.size()) break;
    unsigned value = 0;
    for (; pos < text.size() && text[pos] != U' '; ++pos) {
      if (value <= 255) value = value * 16 + Digit(text[pos]);
    }
    bytes.push_back(static_cast<char>(value > 255 ? 0 : value));
  }
  return bytes;
}

}  // namespace notation
