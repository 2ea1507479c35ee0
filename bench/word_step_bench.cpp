// SPDX-License-Identifier: GPL-3.0-or-later
// What a word step and a double-click cost in the longest word there can be:
// one letter received 300 MB long, and typed 10 M characters long. Every word
// walk stops after line::kWordReach characters, so the cost is that of the
// reach, not of the run (docs/PERFORMANCE.md has what it cost before the
// bound). The budget is 50 ms of CPU each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bytes/ByteLog.h"
#include "line/LineEngine.h"
#include "line/ReceivedText.h"
#include "line/TypedLine.h"

namespace {

constexpr std::size_t kReceived = std::size_t{300} << 20;
constexpr std::size_t kTyped = 10'000'000;

// The received run, made once for every benchmark that reads it.
struct Received {
  bytes::ByteLog log;
  line::ReceivedText text;
  line::LineEngine engine{line::TextRef(text), line::Align::Right};
  Received() {
    log.append(std::string(kReceived, 'A'));
    text = line::ReceivedText(log, notation::View::Ascii);
    engine.SetVisibleWidth(377);
    engine.Reset();
  }
};

Received& HeldReceived() {
  static const auto held = std::make_unique<Received>();
  return *held;
}

// Ctrl+Left from the end; putting the caret back there first is timed too
// (one view's walk).
void BM_ReceivedCtrlLeft(benchmark::State& state) {
  line::LineEngine& engine = HeldReceived().engine;
  for (auto _ : state) {
    engine.SetCaret(kReceived);
    engine.Move(line::Step::PreviousWord, false);
    benchmark::DoNotOptimize(engine.Caret());
  }
}
BENCHMARK(BM_ReceivedCtrlLeft)->Unit(benchmark::kMillisecond);

void BM_ReceivedDoubleClick(benchmark::State& state) {
  line::LineEngine& engine = HeldReceived().engine;
  for (auto _ : state) {
    engine.SelectWordAt(kReceived / 2);
    benchmark::DoNotOptimize(engine.SelectionStart());
  }
}
BENCHMARK(BM_ReceivedDoubleClick)->Unit(benchmark::kMillisecond);

line::TypedLine& HeldTyped() {
  static const auto held = [] {
    auto typed = std::make_unique<line::TypedLine>();
    typed->Engine().SetVisibleWidth(377);
    typed->SetText(std::u32string(kTyped, U'A'));
    return typed;
  }();
  return *held;
}

void BM_TypedCtrlLeft(benchmark::State& state) {
  line::LineEngine& engine = HeldTyped().Engine();
  for (auto _ : state) {
    engine.SetCaret(kTyped);
    engine.Move(line::Step::PreviousWord, false);
    benchmark::DoNotOptimize(engine.Caret());
  }
}
BENCHMARK(BM_TypedCtrlLeft)->Unit(benchmark::kMillisecond);

void BM_TypedDoubleClick(benchmark::State& state) {
  line::LineEngine& engine = HeldTyped().Engine();
  for (auto _ : state) {
    engine.SelectWordAt(kTyped / 2);
    benchmark::DoNotOptimize(engine.SelectionStart());
  }
}
BENCHMARK(BM_TypedDoubleClick)->Unit(benchmark::kMillisecond);

}  // namespace
