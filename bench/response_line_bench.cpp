// SPDX-License-Identifier: GPL-3.0-or-later
// What a receive costs the response line as the bytes it shows grow: one
// append of a typical chunk to the log, the line told, the caret moved to the
// end as the controller does, and the paint that shows it. And what showing
// the same bytes in the other view costs (a view switch). And what a screen
// reader's question for the extents of the whole text costs.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cstdint>
#include <string>

#include "bytes/ByteLog.h"
#include "support/Random.h"
#include "widgets/Accessibility.h"
#include "widgets/LineLook.h"
#include "widgets/RangeExtents.h"
#include "widgets/ResponseLine.h"

namespace {

constexpr std::size_t kChunk = 4096;  // median chunk per read from the port

std::string RandomBytes(std::size_t length) { return bench_support::RandomBytes(length, 7); }

// A response line as the window shows it, on screen so that paints happen.
class ShownLine {
 public:
  ShownLine() {
    line_.setFont(widgets::LineFont());
    line_.resize(widgets::kLineWidth, line_.sizeHint().height());
    line_.show();
    QApplication::processEvents();
  }
  widgets::ResponseLine& operator*() { return line_; }
  widgets::ResponseLine* operator->() { return &line_; }

 private:
  widgets::ResponseLine line_;
};

// Arguments: bytes held, view (1 ASCII, 0 hex).
void BM_AppendChunkAndPaint(benchmark::State& state) {
  const auto held = static_cast<std::size_t>(state.range(0));
  const notation::View view = state.range(1) != 0 ? notation::View::Ascii : notation::View::Hex;
  const std::string start = RandomBytes(held);
  const std::string chunk = RandomBytes(kChunk);
  // Growth is cut back now and then (untimed) so the log stays near its size.
  const std::size_t limit = held + std::max(held / 10, 16 * kChunk);
  bytes::ByteLog log;
  log.append(start);
  ShownLine line;
  line->showBytes(log, view);
  for (auto _ : state) {
    log.append(chunk);
    line->bytesChanged();
    line->setCursorPosition(line->length());
    line->repaint();
    if (log.size() > limit) {
      state.PauseTiming();
      log.clear();
      log.append(start);
      line->bytesChanged();
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}
BENCHMARK(BM_AppendChunkAndPaint)
    ->ArgsProduct({{10 << 10, 1 << 20, 10 << 20, 100 << 20}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// A view switch: the same bytes shown in the other view, and painted.
void BM_SwitchViewAndPaint(benchmark::State& state) {
  bytes::ByteLog log;
  log.append(RandomBytes(static_cast<std::size_t>(state.range(0))));
  ShownLine line;
  notation::View view = notation::View::Ascii;
  for (auto _ : state) {
    view = view == notation::View::Ascii ? notation::View::Hex : notation::View::Ascii;
    line->showBytes(log, view);
    line->repaint();
  }
}
BENCHMARK(BM_SwitchViewAndPaint)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMicrosecond);

// GetRangeExtents(0, N) with the caret (and so the view) at the start, as
// Qt's AT-SPI bridge answers it on its own, the rectangle of every offset in
// the range united, one query each (argument 0), and as the lines answer it
// in its place (argument 1). Second argument: bytes held, in the ASCII view.
void BM_RangeExtentsOfAllTheText(benchmark::State& state) {
  bytes::ByteLog log;
  log.append(RandomBytes(static_cast<std::size_t>(state.range(1))));
  ShownLine line;
  line->showBytes(log, notation::View::Ascii);
  line->setCursorPosition(0);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&*line);
  QAccessibleTextInterface* text = accessible->textInterface();
  const int end = text->characterCount();
  const bool oneByOne = state.range(0) == 0;
  for (auto _ : state) {
    if (oneByOne) {
      QRect rect = text->characterRect(0);
      for (int i = 1; i <= end; ++i) rect |= text->characterRect(i);
      benchmark::DoNotOptimize(rect);
    } else {
      benchmark::DoNotOptimize(widgets::RangeExtents(accessible, {0, end, 0U}));
    }
  }
  state.counters["offsets"] = end;
}
BENCHMARK(BM_RangeExtentsOfAllTheText)
    ->ArgsProduct({{0, 1}, {1 << 20, 10 << 20, 100 << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const widgets::Accessibility accessibility;  // as the program's application has it
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
