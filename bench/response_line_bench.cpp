// What a receive costs the response line as its text grows: one append of a
// typical chunk, the caret moved to the end as the controller does, and the
// paint that shows it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cstdint>
#include <string>

#include "window/ResponseLine.h"

namespace {

constexpr std::size_t kChunk = 4096;  // median chunk per read from the port

std::string Printable(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(' ' + (i * 7) % 95);
  return text;
}

// A response line as the window shows it, on screen so that paints happen.
class ShownLine {
 public:
  ShownLine() {
    line_.setFont(QFont(QStringLiteral("Times New Roman"), 9));
    line_.resize(377, line_.sizeHint().height());
    line_.show();
    QApplication::processEvents();
  }
  window::ResponseLine& operator*() { return line_; }
  window::ResponseLine* operator->() { return &line_; }

 private:
  window::ResponseLine line_;
};

void BM_AppendChunkAndPaint(benchmark::State& state) {
  const auto held = static_cast<std::size_t>(state.range(0));
  const std::string start = Printable(held);
  const std::string chunk = Printable(kChunk);
  // Growth is cut back now and then (untimed) so the line stays near its size.
  const std::size_t limit = held + std::max(held / 10, 16 * kChunk);
  ShownLine line;
  line->setText(start);
  for (auto _ : state) {
    line->append(chunk);
    line->setCursorPosition(line->length());
    line->repaint();
    if (line->length() > limit) {
      state.PauseTiming();
      line->setText(start);
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}
BENCHMARK(BM_AppendChunkAndPaint)
    ->Arg(10 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMicrosecond);

void BM_SetTextAndPaint(benchmark::State& state) {
  const std::string text = Printable(static_cast<std::size_t>(state.range(0)));
  ShownLine line;
  for (auto _ : state) {
    line->setText(text);
    line->repaint();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SetTextAndPaint)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
