// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracle/NotationOracle.h"

namespace oracle {
namespace {

// An uppercase hexadecimal digit of the value 0 to 15.
char Digit(unsigned value) { return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10)); }

std::string TwoDigits(unsigned char b) { return {Digit(b / 16), Digit(b % 16)}; }

// "Any other character counts as 0", a character beyond U+00FF included.
unsigned ValueOfDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return c - U'0';
  if (c >= U'a' && c <= U'f') return c - U'a' + 10;
  if (c >= U'A' && c <= U'F') return c - U'A' + 10;
  return 0;
}

// "Every other character is its own byte or bytes": Latin-1 up to U+00FF,
// UTF-8 beyond, a lone surrogate in its three-byte form, and a value past
// U+10FFFF as U+FFFD.
void AppendTyped(std::string& bytes, char32_t c) {
  if (c <= 0xFF) {
    bytes += static_cast<char>(c);
  } else if (c <= 0x7FF) {
    bytes += static_cast<char>(0xC0 + (c >> 6));
    bytes += static_cast<char>(0x80 + (c & 0x3F));
  } else if (c <= 0xFFFF) {
    bytes += static_cast<char>(0xE0 + (c >> 12));
    bytes += static_cast<char>(0x80 + ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 + (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    bytes += static_cast<char>(0xF0 + (c >> 18));
    bytes += static_cast<char>(0x80 + ((c >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 + ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 + (c & 0x3F));
  } else {
    AppendTyped(bytes, 0xFFFD);
  }
}

}  // namespace

int HexChar(std::string_view text) {
  return text.size() == 1 ? static_cast<int>(ValueOfDigit(static_cast<unsigned char>(text[0]))) : 0;
}

std::string RenderEscaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      text += "\\\\";
    } else if (b == 8) {
      text += "\\b";
    } else if (b == 9) {
      text += "\\t";
    } else if (b == 10) {
      text += "\\n";
    } else if (b == 13) {
      text += "\\r";
    } else if (b >= 32 && b <= 126) {
      text += c;
    } else {
      text += "\\x" + TwoDigits(b);
    }
  }
  return text;
}

std::string RenderHex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Two appends rather than `" " + TwoDigits(c)`: GCC 12 at -O3 reports a
    // false -Wrestrict inside libstdc++'s operator+ for that.
    text += ' ';
    text += TwoDigits(static_cast<unsigned char>(c));
  }
  return text;
}

std::string DecodeEscaped(std::u32string_view text) {
  std::string bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = text[i++];
    if (c != U'\\') {
      AppendTyped(bytes, c);
      continue;
    }
    if (i == text.size()) break;  // a backslash at the end is dropped
    const char32_t letter = text[i++];
    if (letter == U'x') {
      // The next two characters are digits, a missing one counting 0.
      unsigned value = 0;
      for (int k = 0; k < 2; ++k) value = value * 16 + (i < text.size() ? ValueOfDigit(text[i++]) : 0);
      bytes += static_cast<char>(value);
    } else if (letter == U'b') {
      bytes += '\b';
    } else if (letter == U't') {
      bytes += '\t';
    } else if (letter == U'n') {
      bytes += '\n';
    } else if (letter == U'r') {
      bytes += '\r';
    } else if (letter == U'\\') {
      bytes += '\\';
    }
    // Any other letter: the backslash and the letter are both dropped.
  }
  return bytes;
}

std::string DecodeHex(std::u32string_view text) {
  std::string bytes;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && text[i] == U' ') ++i;
    if (i == text.size()) return bytes;
    // A token: every character up to the next space is a digit; once a prefix
    // passes 255 the token is 00, whatever follows.
    unsigned value = 0;
    bool passed = false;
    for (; i < text.size() && text[i] != U' '; ++i) {
      if (passed) continue;
      value = value * 16 + ValueOfDigit(text[i]);
      passed = value > 255;
    }
    bytes += static_cast<char>(passed ? 0 : value);
  }
}

}  // namespace oracle
