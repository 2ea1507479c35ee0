#pragma once

// The notations stated one character at a time, the way they are defined,
// as the yardstick for the library's word-at-a-time and split loops.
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

// The character at `i` as a text, empty past the end.
inline std::string_view At(std::string_view text, std::size_t i) { return i < text.size() ? text.substr(i, 1) : ""; }

inline std::string DecodeEscaped(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    const std::string_view e = At(text, ++i);
    if (e == "b") bytes += '\b';
    if (e == "t") bytes += '\t';
    if (e == "n") bytes += '\n';
    if (e == "r") bytes += '\r';
    if (e == "\\") bytes += '\\';
    if (e == "x") {
      bytes += static_cast<char>(notation::HexChar(At(text, i + 1)) * 16 + notation::HexChar(At(text, i + 2)));
      i += 2;
    }
  }
  return bytes;
}

inline std::string DecodeHex(std::string_view text) {
  std::string bytes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (At(text, pos) == " ") ++pos;
    if (pos >= text.size()) break;
    long long value = 0;
    bool over = false;
    for (; pos < text.size() && text[pos] != ' '; ++pos) {
      if (!over) value = value * 16 + notation::HexChar(At(text, pos));
      over = over || value > 255;
    }
    bytes += static_cast<char>(over ? 0 : value);
  }
  return bytes;
}

}  // namespace slow
