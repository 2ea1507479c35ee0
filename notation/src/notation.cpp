// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation/notation.h"

#include <cstdint>
#include <cstring>

#include "tokens.h"

namespace notation {
namespace {

using detail::Byte;
using detail::kEscapeTokens;
using detail::kHexTokens;
using detail::Token;

constexpr std::uint32_t kHexSize = kHexTokenSize;
// No token outgrows the four characters it is stored in.
constexpr std::size_t kLongestToken = sizeof(Token::text);

constexpr bool EscapedSizesAreTheTokens() {
  for (unsigned b = 0; b < 256; ++b) {
    if (EscapedSize(static_cast<unsigned char>(b)) != kEscapeTokens[b].size) return false;
  }
  return true;
}
static_assert(EscapedSizesAreTheTokens());

// kHexTokenSize, which the hex view's positions are reckoned with, is what
// every hex token writes: that many characters, and nothing after them.
constexpr bool HexTokensAreTheirSize() {
  for (const Token& token : kHexTokens) {
    for (std::size_t i = 0; i < sizeof token.text; ++i) {
      if ((token.text[i] != '\0') != (i < kHexTokenSize)) return false;
    }
  }
  return true;
}
static_assert(HexTokensAreTheirSize());

// Copies a token with its padding; the caller moves on by its size.
void PutToken(const Token& token, char* out) { std::memcpy(out, token.text, sizeof token.text); }

// Two tokens per step, placed from one running sum, which shortens the
// chain each step waits on; tokens are copied by value so that each is
// read with one load.
char* WriteEscaped(std::string_view bytes, char* out) {
  std::size_t i = 0;
  for (; i + 2 <= bytes.size(); i += 2) {
    const Token first = kEscapeTokens[Byte(bytes[i])];
    const Token second = kEscapeTokens[Byte(bytes[i + 1])];
    PutToken(first, out);
    PutToken(second, out + first.size);
    out += first.size + second.size;
  }
  if (i < bytes.size()) {
    const Token last = kEscapeTokens[Byte(bytes[i])];
    PutToken(last, out);
    out += last.size;
  }
  return out;
}

char* WriteHexToken(char c, char* out) {
  PutToken(kHexTokens[Byte(c)], out);
  return out + kHexSize;
}

// Four tokens per step: a one-token loop runs at half speed or full
// depending on how it happens to fall across instruction fetch lines.
char* WriteHex(std::string_view bytes, char* out) {
  std::size_t i = 0;
  for (; i + 4 <= bytes.size(); i += 4) {
    out = WriteHexToken(bytes[i], out);
    out = WriteHexToken(bytes[i + 1], out);
    out = WriteHexToken(bytes[i + 2], out);
    out = WriteHexToken(bytes[i + 3], out);
  }
  for (; i < bytes.size(); ++i) out = WriteHexToken(bytes[i], out);
  return out;
}

// Sizes `out` once for the longest rendering plus one token's padding,
// writes, and cuts it to what was written.
template <char* (*Write)(std::string_view, char*)>
void AppendRendering(std::string& out, std::size_t longest, std::string_view bytes) {
  if (bytes.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + longest * bytes.size() + kLongestToken);
  char* const end = Write(bytes, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

std::string EscapeChar(unsigned char b) { return std::string(kEscapeTokens[b].text, kEscapeTokens[b].size); }

std::string HexByte(unsigned char b) { return std::string(kHexTokens[b].text + 1, kHexSize - 1); }

int HexChar(std::string_view strData) { return strData.size() == 1 ? detail::kDigitValues[Byte(strData[0])] : 0; }

void AppendEscaped(std::string& out, std::string_view bytes) {
  AppendRendering<WriteEscaped>(out, kLongestToken, bytes);
}

void AppendHex(std::string& out, std::string_view bytes) { AppendRendering<WriteHex>(out, kHexSize, bytes); }

std::string RenderEscaped(std::string_view bytes) {
  std::string text;
  AppendEscaped(text, bytes);
  return text;
}

std::string RenderHex(std::string_view bytes) {
  std::string text;
  AppendHex(text, bytes);
  return text;
}

std::string Render(View view, std::string_view bytes) {
  return view == View::Ascii ? RenderEscaped(bytes) : RenderHex(bytes);
}

void Append(View view, std::string& out, std::string_view bytes) {
  if (view == View::Ascii) {
    AppendEscaped(out, bytes);
  } else {
    AppendHex(out, bytes);
  }
}

}  // namespace notation
