// Arbitrary text through both decoders. Each must give what the
// character-by-character rules give, and rendering what it decoded and
// decoding that again must give the same bytes: a committed output line
// that is committed again does not change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "tests/notation/SlowNotation.h"

namespace {

using Convert = std::string (*)(std::string_view);

struct View {
  Convert decode;
  Convert render;
  Convert slow_decode;
  Convert slow_render;
};

void Require(bool holds) {
  if (!holds) std::abort();
}

void Check(const View& view, std::string_view text) {
  const std::string bytes = view.decode(text);
  Require(bytes == view.slow_decode(text));
  const std::string canonical = view.render(bytes);
  Require(canonical == view.slow_render(bytes));
  Require(view.decode(canonical) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check({notation::DecodeEscaped, notation::RenderEscaped, slow::DecodeEscaped, slow::RenderEscaped}, text);
  Check({notation::DecodeHex, notation::RenderHex, slow::DecodeHex, slow::RenderHex}, text);
  return 0;
}
