// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the two notations on the paths where they run in bulk: a
// large receive rendered for the response line, a view switch that renders
// the whole buffer, and a long output line decoded on commit. memcpy of the
// same size is the yardstick the others are read against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "support/Random.h"

namespace {

constexpr std::size_t kSize = 1 << 20;

std::string RandomBytes() { return bench_support::RandomBytes(kSize, 1); }

// What a device talking in lines sends: printable characters, CR LF at the
// end of each line.
std::string PrintableText() {
  std::mt19937 random(2);
  std::uniform_int_distribution<int> printable(' ', '~');
  std::string text(kSize, '\0');
  for (std::size_t i = 0; i < kSize; ++i) {
    const std::size_t column = i % 64;
    text[i] = column == 62 ? '\r' : column == 63 ? '\n' : static_cast<char>(printable(random));
  }
  return text;
}

// A rendering cut to the common size, so that every run moves the same
// number of input bytes; the decoders accept the cut token at the end.
std::string Cut(std::string text) {
  text.resize(kSize);
  return text;
}

// A rendering as the output line hands it to a decoder: one char32_t per character.
std::u32string Typed(const std::string& text) { return {text.begin(), text.end()}; }

std::u32string EscapedBytes() { return Typed(Cut(notation::RenderEscaped(RandomBytes()))); }
std::u32string EscapedText() { return Typed(Cut(notation::RenderEscaped(PrintableText()))); }
std::u32string HexBytes() { return Typed(Cut(notation::RenderHex(RandomBytes()))); }
std::u32string HexText() { return Typed(Cut(notation::RenderHex(PrintableText()))); }

// Bytes processed are input characters: bytes for a rendering, typed
// characters for a decoder.
template <typename Text>
void BM_Notation(benchmark::State& state, std::string (*convert)(std::basic_string_view<typename Text::value_type>),
                 Text (*input)()) {
  const Text in = input();
  for (auto _ : state) benchmark::DoNotOptimize(convert(in));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_Memcpy(benchmark::State& state) {
  const std::string from = RandomBytes();
  std::string to(from.size(), '\0');
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * from.size()));
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK_CAPTURE(BM_Notation, RenderEscaped / bytes, notation::RenderEscaped, RandomBytes);
BENCHMARK_CAPTURE(BM_Notation, RenderEscaped / text, notation::RenderEscaped, PrintableText);
BENCHMARK_CAPTURE(BM_Notation, RenderHex / bytes, notation::RenderHex, RandomBytes);
BENCHMARK_CAPTURE(BM_Notation, RenderHex / text, notation::RenderHex, PrintableText);
BENCHMARK_CAPTURE(BM_Notation, DecodeEscaped / bytes, notation::DecodeEscaped, EscapedBytes);
BENCHMARK_CAPTURE(BM_Notation, DecodeEscaped / text, notation::DecodeEscaped, EscapedText);
BENCHMARK_CAPTURE(BM_Notation, DecodeHex / bytes, notation::DecodeHex, HexBytes);
BENCHMARK_CAPTURE(BM_Notation, DecodeHex / text, notation::DecodeHex, HexText);
