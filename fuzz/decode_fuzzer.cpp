// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary input through both notations, held to the rules restated one by
// one (oracle/): the input as typed text through both decoders, and as bytes
// through both renderings, whole and appended onto a text already there, and
// its first byte or two through the per-byte functions. Decoding a rendering
// must also give its bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "oracle/NotationOracle.h"

namespace {

using Decode = std::string (*)(std::u32string_view);
using Render = std::string (*)(std::string_view);
using Append = void (*)(std::string&, std::string_view);

struct View {
  Decode decode;
  Decode oracle_decode;
  Render render;
  Append append;
  Render oracle_render;
};

void Require(bool holds) {
  if (!holds) std::abort();
}

std::u32string Typed(std::string_view text) {
  std::u32string typed;
  for (const char c : text) typed.push_back(static_cast<unsigned char>(c));
  return typed;
}

// The fuzzer's bytes as typed characters: each byte its Latin-1 character,
// except the top sixteen, which stand for characters beyond Latin-1 so that
// those reach the decoders too: each length of UTF-8, lone surrogates, and
// one past U+10FFFF, which no window gives but the decoders must take.
std::u32string TextOf(const std::uint8_t* data, std::size_t size) {
  constexpr char32_t kWide[16] = {0x100,  0x110000, 0x2014, 0x20AC, 0x2028,  0x3000,  0xD800,  0xDFFF,
                                  0xE000, 0xFEFF,   0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x2FFFF, 0x10FFFF};
  std::u32string text(size, U'\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = data[i] >= 0xF0 ? kWide[data[i] - 0xF0] : data[i];
  return text;
}

void CheckRendering(const View& view, std::string_view bytes) {
  const std::string rendering = view.render(bytes);
  Require(rendering == view.oracle_render(bytes));
  std::string appended = "A";
  view.append(appended, bytes);
  Require(appended == "A" + rendering);
  Require(view.decode(Typed(rendering)) == bytes);
}

void Check(const View& view, std::u32string_view text, std::string_view raw) {
  const std::string bytes = view.decode(text);
  Require(bytes == view.oracle_decode(text));
  CheckRendering(view, bytes);
  CheckRendering(view, raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u32string text = TextOf(data, size);
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  Check({notation::DecodeEscaped, oracle::DecodeEscaped, notation::RenderEscaped, notation::AppendEscaped,
         oracle::RenderEscaped},
        text, raw);
  Check({notation::DecodeHex, oracle::DecodeHex, notation::RenderHex, notation::AppendHex, oracle::RenderHex}, text,
        raw);
  if (!raw.empty()) {
    Require(notation::EscapeChar(data[0]) == oracle::RenderEscaped(raw.substr(0, 1)));
    Require(" " + notation::HexByte(data[0]) == oracle::RenderHex(raw.substr(0, 1)));
  }
  const std::string_view digit = raw.substr(0, size % 3);  // none, one or two characters
  Require(notation::HexChar(digit) == oracle::HexChar(digit));
  return 0;
}
