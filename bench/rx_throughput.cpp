// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the whole receive path takes in a device that sends as fast as a
// pseudo-terminal carries bytes: the real window, controller and serial port,
// wired as the program wires them, against a bare reader of the same pty.
//
// Or a device that sends at a steady pace (or not at all), where what counts
// is the CPU the whole process takes, against cat reading the same pace.
// The modes and options are in rx::kUsage.
//
// Exits 1 when a byte was lost or arrived wrong or a figure missed its
// target, 2 on a bad argument.
#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/Application.h"
#include "pty/Pty.h"
#include "rx/Held.h"
#include "rx/Measures.h"
#include "rx/Options.h"
#include "rx/Paced.h"
#include "rx/Rendering.h"
#include "rx/Report.h"
#include "rx/WiredTerminal.h"
#include "support/Figures.h"
#include "support/Process.h"
#include "support/Random.h"

namespace {

constexpr std::size_t kMB = 1 << 20;
// The bytes each stream sends, with what they must come out as.
struct Sent {
  std::string_view bytes;
  std::uint64_t checksum = 0;
};

// Streams in one view, then measures what holding the bytes costs; after the
// ASCII stream also what taking them out costs.
rx::ViewRun StreamInView(rx::WiredTerminal& terminal, pty::Pty& device, const Sent& sent, int view,
                         std::size_t baseline, rx::TakeOutResult& takeOut) {
  terminal.ChooseView(view);
  rx::ViewRun result;
  result.stream = rx::StreamThrough(terminal, device, sent.bytes, baseline);
  result.checksumMatches = rx::Checksum(terminal.state().strReceived.bytes()) == sent.checksum;
  result.held = rx::MeasureHeld(terminal, view, baseline);
  if (view == 0) {
    terminal.ChooseView(0);
    takeOut = rx::MeasureTakeOut(terminal);
  }
  terminal.ClearResponse();
  return result;
}

rx::Run OneRun(rx::WiredTerminal& terminal, pty::Pty& device, const Sent& sent, std::size_t baseline) {
  rx::Run run;
  for (const int view : {0, 1}) run.views[view] = StreamInView(terminal, device, sent, view, baseline, run.takeOut);
  terminal.ChooseView(0);
  run.plainSeconds = rx::PlainReaderSeconds(sent.bytes);
  run.cat = rx::CatThrough(sent.bytes);
  if (!terminal.messages().empty()) throw std::runtime_error("the terminal showed " + terminal.messages());
  return run;
}

void PrintProgress(int index, const rx::Run& run, std::size_t bytes) {
  const auto rate = [&](double seconds) { return seconds > 0 ? static_cast<double>(bytes) / kMB / seconds : 0; };
  const auto view = [&](const char* name, const rx::StreamResult& stream) {
    std::fprintf(stderr, "  %s %.1f MB/s, stall %.1f ms, %.2f B/B;", name, rate(stream.seconds), stream.longestGapMs,
                 static_cast<double>(stream.peakBytes) / static_cast<double>(bytes));
  };
  std::fprintf(stderr, "run %d:", index);
  view("ASCII", run.views[0].stream);
  view("hex", run.views[1].stream);
  std::fprintf(stderr, "  plain reader %.1f MB/s, cat %.1f MB/s\n", rate(run.plainSeconds), rate(run.cat.seconds));
}

int Measure(const rx::Options& options) {
  const auto bytes = std::max<std::size_t>(1, static_cast<std::size_t>(options.megabytes * kMB));
  const std::string data = bench_support::RandomBytes(bytes, 20240601);
  const Sent sent{data, rx::Checksum(data)};
  const rx::Workload workload{
      bytes, {rx::RenderedLength(data, notation::View::Ascii), rx::RenderedLength(data, notation::View::Hex)}};

  pty::Pty device;
  rx::WiredTerminal terminal(device.SlavePath());
  terminal.Start();
  terminal.ShowNow();
  bench_support::ReturnFreeMemory();
  const std::size_t baseline = bench_support::ResidentBytes();

  std::vector<rx::Run> runs;
  for (int i = 1; i <= options.runs; ++i) {
    runs.push_back(OneRun(terminal, device, sent, baseline));
    PrintProgress(i, runs.back(), bytes);
  }
  const bool targetsMet = rx::PrintReport(std::cout, workload, runs);
  if (!rx::AllArrived(workload, runs)) {
    std::cerr << "rx-throughput: bytes were lost or arrived wrong\n";
    return 1;
  }
  if (targetsMet) return 0;
  std::cerr << "rx-throughput: a figure missed its target\n";
  return 1;
}

int MeasurePaced(const rx::Options& options) {
  pty::Pty device;
  rx::WiredTerminal terminal(device.SlavePath());
  terminal.Start();
  terminal.ShowNow();
  std::fprintf(stderr, "platform %s\n", qPrintable(QGuiApplication::platformName()));
  // A serial terminal's peer needs a window: on an X server only.
  const bool onX = bench_support::XServerPid().has_value();
  rx::PacedRuns runs;
  const auto shown = [](const rx::CpuShare& share) {
    return bench_support::Fixed(share.percent(), 2) +
           (share.xServerSeconds ? " (+" + bench_support::Fixed(*share.xServerPercent(), 2) + ")" : "");
  };
  for (int i = 1; i <= options.runs; ++i) {
    runs.corvane.push_back(rx::PacedTerminal(terminal, device, options.pace));
    runs.cat.push_back(rx::PacedReader(options.pace, rx::StartCat));
    if (onX) runs.picocom.push_back(rx::PacedReader(options.pace, rx::StartPicocomInXterm));
    std::fprintf(stderr, "run %d: Corvane %s %%, cat %s %%%s\n", i, shown(runs.corvane.back()).c_str(),
                 shown(runs.cat.back()).c_str(),
                 onX ? (", picocom in xterm " + shown(runs.picocom.back()) + " %").c_str() : "");
  }
  const bool targetsMet = rx::PrintPaced(std::cout, options.pace, runs);
  if (!terminal.messages().empty()) throw std::runtime_error("the terminal showed " + terminal.messages());
  if (!std::all_of(runs.corvane.begin(), runs.corvane.end(),
                   [](const rx::CpuShare& share) { return share.allArrived; })) {
    std::cerr << "rx-throughput: bytes were lost\n";
    return 1;
  }
  if (targetsMet) return 0;
  std::cerr << "rx-throughput: a figure missed its target\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<rx::Options> options = rx::ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "rx-throughput: " << error << '\n' << rx::kUsage;
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own application, so that it starts Qt as the program does.
  const auto application = app::Application::Start(argc, argv);
  if (!application) return 1;
  try {
    return options->mode == rx::Options::Mode::Intake ? Measure(*options) : MeasurePaced(*options);
  } catch (const std::exception& failure) {
    std::cerr << "rx-throughput: " << failure.what() << '\n';
    return 1;
  }
}
