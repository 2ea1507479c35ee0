// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text through both decoders. Rendering what a decoder gave and
// decoding that again must give the same bytes (a committed output line
// that is committed again does not change), and the rendering must be the
// tokens of its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "testkit/SlowNotation.h"

namespace {

using Decode = std::string (*)(std::u32string_view);
using Render = std::string (*)(std::string_view);

struct View {
  Decode decode;
  Render render;
  Render slow_render;
};

void Require(bool holds) {
  if (!holds) std::abort();
}

std::u32string Typed(std::string_view text) { return {text.begin(), text.end()}; }

// The fuzzer's bytes as typed characters: each byte its Latin-1 character,
// except the top sixteen, which stand for characters beyond Latin-1 so that
// those reach the decoders too.
std::u32string TextOf(const std::uint8_t* data, std::size_t size) {
  constexpr char32_t kWide[16] = {0x100,  0x17F,  0x2014, 0x20AC, 0x2028,  0x3000,  0xD800,  0xDFFF,
                                  0xE000, 0xFEFF, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x2FFFF, 0x10FFFF};
  std::u32string text(size, U'\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = data[i] >= 0xF0 ? kWide[data[i] - 0xF0] : data[i];
  return text;
}

void Check(const View& view, std::u32string_view text) {
  const std::string bytes = view.decode(text);
  const std::string canonical = view.render(bytes);
  Require(canonical == view.slow_render(bytes));
  Require(view.decode(Typed(canonical)) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u32string text = TextOf(data, size);
  Check({notation::DecodeEscaped, notation::RenderEscaped, slow::RenderEscaped}, text);
  Check({notation::DecodeHex, notation::RenderHex, slow::RenderHex}, text);
  return 0;
}
