// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The terminal's two notations for bytes, as pure functions.
//
// Byte strings are std::string, one char per byte. Renderings are ASCII
// text, one char per character. Typed text, which the decoders read, is
// std::u32string, one char32_t per character: a character up to U+00FF
// stands for the byte of the same value (Latin-1), one beyond it for its
// UTF-8 bytes. Nothing here keeps state.
//
// The ASCII view writes printable characters as themselves and every other
// byte as a backslash escape; the hex view writes each byte as a space and two
// uppercase digits. Both decoders accept any text: every malformed piece has
// a fixed meaning, so decoding never fails.

#include <cstddef>
#include <string>
#include <string_view>

namespace notation {

// The two views, for a caller that holds which one is shown.
enum class View { Ascii, Hex };

// The view a flag that is true for the ASCII view names.
constexpr View ViewOf(bool ascii) { return ascii ? View::Ascii : View::Hex; }

// The ASCII-view token of one byte: 32 to 126 stand for themselves except the
// backslash, which is "\\"; 8, 9, 10 and 13 are "\b", "\t", "\n" and "\r";
// every other byte is "\x" and its HexByte.
//   EscapeChar('A') == "A"   EscapeChar(13) == "\\r"   EscapeChar(27) == "\\x1B"
std::string EscapeChar(unsigned char b);

// The length of EscapeChar(b): 1, 2 or 4. Written with comparisons alone,
// so that a loop summing it over many bytes vectorises, where a lookup of
// the token per byte does not; the build checks it against every token.
//   EscapedSize('A') == 1   EscapedSize(13) == 2   EscapedSize(27) == 4
constexpr unsigned EscapedSize(unsigned char b) {
  const bool hex = static_cast<unsigned char>(b - 32) > 94;
  const bool letter = b == 8 || b == 9 || b == 10 || b == 13;
  return 1u + (hex ? 3u : 0u) - (letter ? 2u : 0u) + (b == 92 ? 1u : 0u);
}

// The length of every byte's hex-view token, a space and its HexByte: a
// position in the hex view is found by arithmetic.
//   RenderHex("Hi").size() == 2 * kHexTokenSize
inline constexpr std::size_t kHexTokenSize = 3;

// Two uppercase hexadecimal digits.
//   HexByte(10) == "0A"   HexByte(255) == "FF"
std::string HexByte(unsigned char b);

// The value 0 to 15 of one hexadecimal digit, either case; any other
// character, the empty text and a longer text count as 0, so it never signals
// an error.
//   HexChar("7") == 7   HexChar("f") == 15   HexChar("g") == 0   HexChar("") == 0
int HexChar(std::string_view strData);

// The ASCII view of a byte string: EscapeChar of each byte, concatenated.
//   RenderEscaped("Hi\r\n") == "Hi\\r\\n"
std::string RenderEscaped(std::string_view bytes);

// The hex view of a byte string: a space and HexByte for each byte, so a
// non-empty rendering starts with a space and never ends with one.
//   RenderHex("Hi\r") == " 48 69 0D"   RenderHex("") == ""
std::string RenderHex(std::string_view bytes);

// RenderEscaped and RenderHex appended onto out, for a caller that keeps
// growing one text (the receive path) and should not build a temporary.
//   out = "A"; AppendHex(out, "\n");  // out == "A 0A"
void AppendEscaped(std::string& out, std::string_view bytes);
void AppendHex(std::string& out, std::string_view bytes);

// RenderEscaped or RenderHex, AppendEscaped or AppendHex, as `view` says.
//   Render(View::Hex, "A") == " 41"
std::string Render(View view, std::string_view bytes);
void Append(View view, std::string& out, std::string_view bytes);

// Bytes of an ASCII-view text. "\b", "\t", "\n", "\r" and "\\" are one byte
// each; "\x" always takes the next two characters as digits by HexChar (a
// missing one counts 0); a backslash followed by any other character (the
// escapes are case-sensitive) drops both, and a backslash at the end is
// dropped. Every other character is its own byte or bytes. A character
// beyond U+00FF is one character: never an escape letter, a hex digit (it
// counts 0) or two characters.
//   DecodeEscaped(U"Hi\\r") == "Hi\r"   DecodeEscaped(U"\\x4G") == "\x40"
//   DecodeEscaped(U"\\qz") == "z"       DecodeEscaped(U"\\x") == std::string(1, '\0')
//   DecodeEscaped(U"\u20AC") == "\xE2\x82\xAC"   DecodeEscaped(U"\\\u20AC") == ""
std::string DecodeEscaped(std::u32string_view text);

// Bytes of a hex-view text. Tokens are separated by runs of spaces (only the
// space); every character of a token is a digit by HexChar. A token whose
// value passes 255 gives 00, and it does so as soon as any prefix of it passes
// 255, so no length of token can overflow. Leading and trailing spaces, and a
// text of spaces only, add nothing. A character beyond U+00FF is one digit
// of value 0.
//   DecodeHex(U" 41   42") == "AB"   DecodeHex(U"4G") == "\x40"
//   DecodeHex(U"0041") == "A"         DecodeHex(U"1FF") == std::string(1, '\0')
//   DecodeHex(U"41 42 ") == "AB"      DecodeHex(U"   ") == ""
//   DecodeHex(U"4\u20AC") == "\x40"
std::string DecodeHex(std::u32string_view text);

}  // namespace notation
