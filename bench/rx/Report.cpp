// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace rx {
namespace {

constexpr double kMB = 1 << 20;

// A quantity of one run in one view (0 ASCII, 1 hex).
using Quantity = std::function<double(const Run&, int)>;
using Target = std::function<bool(double)>;

struct Pair {
  double ascii = 0;
  double hex = 0;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

Pair Over(const std::vector<Run>& runs, const Quantity& quantity,
          const std::function<double(std::vector<double>)>& combine) {
  Pair pair;
  for (const int view : {0, 1}) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(quantity(run, view));
    (view == 0 ? pair.ascii : pair.hex) = combine(values);
  }
  return pair;
}

Pair MedianOf(const std::vector<Run>& runs, const Quantity& quantity) { return Over(runs, quantity, Median); }

Pair WorstOf(const std::vector<Run>& runs, const Quantity& quantity) {
  return Over(runs, quantity,
              [](std::vector<double> values) { return *std::max_element(values.begin(), values.end()); });
}

// The first run's ASCII stream is the only one whose buffers grow from
// nothing: every later stream refills memory that an earlier one left behind.
Pair FirstOf(const std::vector<Run>& runs, const Quantity& quantity) {
  return {quantity(runs.front(), 0), quantity(runs.front(), 1)};
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string YesNo(bool yes) { return yes ? "yes" : "NO"; }

class Table {
 public:
  explicit Table(std::ostream& out) : out_(out) {}

  void heading(const std::string& title) { out_ << '\n' << line({title, "ASCII", "hex", "target"}) << '\n'; }
  void row(const std::string& label, const std::string& ascii, const std::string& hex, const std::string& target = "",
           const std::string& verdict = "") {
    out_ << line({label, ascii, hex, target, verdict}) << '\n';
  }
  // With a target, the verdict says whether both views meet it.
  void values(const std::string& label, Pair pair, int decimals, const std::string& target = "",
              const Target& meets = {}) {
    const std::string verdict = !meets ? "" : meets(pair.ascii) && meets(pair.hex) ? "ok" : "MISS";
    row(label, Fixed(pair.ascii, decimals), Fixed(pair.hex, decimals), target, verdict);
  }

 private:
  static std::string line(const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::size_t width = i == 0 ? 42 : 10;
      text += cells[i] + std::string(cells[i].size() < width ? width - cells[i].size() : 1, ' ');
    }
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  std::ostream& out_;
};

void PrintSpeeds(Table& table, const Workload& workload, const std::vector<Run>& runs) {
  const double n = static_cast<double>(workload.bytes);
  const auto intake = [&](const Run& r, int v) {
    const double seconds = r.views[v].stream.seconds;
    return seconds > 0 ? n / kMB / seconds : 0;
  };
  const auto plain = [&](const Run& r, int) { return n / kMB / r.plainSeconds; };
  const auto ratio = [&](const Run& r, int v) { return intake(r, v) / plain(r, v); };
  const auto stall = [](const Run& r, int v) { return r.views[v].stream.longestGapMs; };
  const auto peak = [&](const Run& r, int v) { return static_cast<double>(r.views[v].stream.peakBytes) / n; };
  const auto held = [&](const Run& r, int v) { return static_cast<double>(r.views[v].held.residentAfterStream) / n; };
  const auto switched = [&](const Run& r, int v) {
    return static_cast<double>(r.views[v].held.residentAfterSwitch) / n;
  };
  const auto switchCpu = [](const Run& r, int v) { return r.views[v].held.switchCpuSeconds; };
  const auto switchWall = [](const Run& r, int v) { return 1000 * r.views[v].held.switchSeconds; };
  const Target fourFifths = [](double x) { return x >= 0.8; };
  const Target oneFrame = [](double ms) { return ms <= 16; };
  const Target aboutOneByte = [](double perByte) { return perByte <= 1.2; };
  const Target cheapSwitch = [](double seconds) { return seconds <= 0.02; };
  const std::string size = Fixed(n / kMB, 0) + " MB";

  table.heading("measure (median of runs)");
  table.values("intake (MB/s)", MedianOf(runs, intake), 1);
  table.values("  first run", FirstOf(runs, intake), 1);
  table.values("plain reader, same run (MB/s)", MedianOf(runs, plain), 1);
  table.values("intake / plain reader", MedianOf(runs, ratio), 2, ">= 0.8", fourFifths);
  table.values("  first run", FirstOf(runs, ratio), 2, ">= 0.8", fourFifths);
  table.values("longest event-loop stall (ms)", MedianOf(runs, stall), 1, "<= 16", oneFrame);
  table.values("  worst run", WorstOf(runs, stall), 1, "<= 16", oneFrame);
  table.values("memory growth per byte, after the stream (B)", MedianOf(runs, held), 2, "<= 1.2", aboutOneByte);
  table.values("  after a switch to the other view (B)", MedianOf(runs, switched), 2, "<= 1.2", aboutOneByte);
  table.values("  peak during the stream (B)", MedianOf(runs, peak), 2);
  table.values("switch from this view at " + size + ", CPU (s)", MedianOf(runs, switchCpu), 4, "<= 0.02", cheapSwitch);
  table.values("  wall, until painted (ms)", MedianOf(runs, switchWall), 1);
}

// Taking the bytes out, measured in the ASCII view only (the longer text).
void PrintTakeOut(std::ostream& out, const Workload& workload, const std::vector<Run>& runs) {
  const auto median = [&](const std::function<double(const TakeOut&)>& of, TakeOut TakeOutResult::*which) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(of(run.takeOut.*which));
    return Median(values);
  };
  const auto row = [&](const char* label, TakeOut TakeOutResult::*which) {
    const double seconds = median([](const TakeOut& t) { return t.seconds; }, which);
    const double peak = median([](const TakeOut& t) { return static_cast<double>(t.peakBytes); }, which);
    out << label << std::string(42 - std::string(label).size(), ' ') << Fixed(seconds, 3) << " s, peak "
        << Fixed(peak / kMB, 0) << " MB above before\n";
  };
  out << "\ntaking out " << Fixed(static_cast<double>(workload.bytes) / kMB, 0) << " MB held, ASCII view ("
      << Fixed(static_cast<double>(workload.renderedLength[0]) / kMB, 0) << " MB of text), median\n";
  row("Ctrl+A, Ctrl+C", &TakeOutResult::selectAllCopy);
  row("Copy All Received", &TakeOutResult::copyAll);
  row("Save Received Bytes (without the dialog)", &TakeOutResult::save);
}

bool EveryRun(const std::vector<Run>& runs, const std::function<bool(const Run&)>& holds) {
  return std::all_of(runs.begin(), runs.end(), holds);
}

void PrintIntegrity(Table& table, const Workload& workload, const std::vector<Run>& runs) {
  const auto lost = [&](const Run& r, int v) {
    return static_cast<double>(workload.bytes - std::min(workload.bytes, r.views[v].stream.held));
  };
  const Pair worstLoss = WorstOf(runs, lost);
  table.row("bytes lost (worst run)", Fixed(worstLoss.ascii, 0), Fixed(worstLoss.hex, 0), "0",
            worstLoss.ascii == 0 && worstLoss.hex == 0 ? "ok" : "FAIL");

  const auto both = [&](const std::string& label, const std::function<bool(const Run&, int)>& holds) {
    const bool ascii = EveryRun(runs, [&](const Run& r) { return holds(r, 0); });
    const bool hex = EveryRun(runs, [&](const Run& r) { return holds(r, 1); });
    table.row(label, YesNo(ascii), YesNo(hex), "yes", ascii && hex ? "ok" : "FAIL");
  };
  both("checksum of strReceived = sent (all runs)", [](const Run& r, int v) { return r.views[v].checksumMatches; });
  both("line = rendering at 200 random places, both views",
       [](const Run& r, int v) { return r.views[v].held.samplesMatch; });
  both("whole line = whole rendering at " + Fixed(static_cast<double>(workload.switchBytes) / kMB, 0) + " MB",
       [](const Run& r, int) { return r.viewSwitch.rendersRight; });
  both("copies = rendering, saved file = bytes",
       [](const Run& r, int) { return r.takeOut.copiesMatch && r.takeOut.fileMatches; });
}

void PrintBreakdown(Table& table, const std::vector<Run>& runs) {
  const auto stream = [](const Run& r, int v) -> const StreamResult& { return r.views[v].stream; };
  const auto share = [&](double StreamResult::*part) {
    return [&stream, part](const Run& r, int v) {
      const StreamResult& s = stream(r, v);
      return s.seconds > 0 ? 100 * (s.*part) / s.seconds : 0;
    };
  };
  const auto chunks = [&](const Run& r, int v) { return stream(r, v).chunks; };
  table.heading("where the event loop's time goes (median)");
  table.values("receives (OnComm with data)",
               MedianOf(runs, [&](const Run& r, int v) { return static_cast<double>(chunks(r, v).size()); }), 0);
  table.values("median chunk (bytes)",
               MedianOf(runs,
                        [&](const Run& r, int v) {
                          const std::vector<std::size_t> sizes = chunks(r, v);
                          return Median(std::vector<double>(sizes.begin(), sizes.end()));
                        }),
               0);
  table.values("largest chunk (bytes)",
               MedianOf(runs,
                        [&](const Run& r, int v) {
                          const std::vector<std::size_t> sizes = chunks(r, v);
                          return sizes.empty() ? 0.0
                                               : static_cast<double>(*std::max_element(sizes.begin(), sizes.end()));
                        }),
               0);
  table.values("receive handler (% of wall time)", MedianOf(runs, share(&StreamResult::handlerSeconds)), 1);
  table.values("paints of the response line",
               MedianOf(runs, [&](const Run& r, int v) { return static_cast<double>(stream(r, v).paints); }), 0);
  table.values("painting it (% of wall time)", MedianOf(runs, share(&StreamResult::paintSeconds)), 1);
  table.values("event-loop thread on CPU (% of wall time)", MedianOf(runs, share(&StreamResult::mainCpuSeconds)), 1);
}

std::string Percents(const std::vector<CpuShare>& shares) {
  std::string text;
  // Appended piece by piece: "" + Fixed(...) trips GCC 12's false -Wrestrict at -O3.
  for (const CpuShare& share : shares) {
    if (!text.empty()) text += ' ';
    text += Fixed(share.percent(), 2);
  }
  return text;
}

}  // namespace

void PrintPaced(std::ostream& out, const Pace& pace, const std::vector<CpuShare>& terminal,
                const std::vector<CpuShare>& cat) {
  const auto median = [](const std::vector<CpuShare>& shares) {
    std::vector<double> percents;
    for (const CpuShare& share : shares) percents.push_back(share.percent());
    return Fixed(Median(percents), 2);
  };
  out << "rx-throughput: ";
  if (pace.bytesPerSecond > 0) {
    out << Fixed(pace.bytesPerSecond, 0) << " bytes a second in " << Fixed(pace.piecesPerSecond, 0)
        << " pieces a second";
  } else {
    out << "idle, connected, the output line focused";
  }
  out << ", " << Fixed(pace.seconds, 1) << " s per run, " << terminal.size() << " runs\n"
      << "CPU, % of one core    median   runs\n"
      << "cat                   " << median(cat) << "     " << Percents(cat) << '\n'
      << "Corvane               " << median(terminal) << "     " << Percents(terminal) << '\n';
  std::vector<double> paints;
  for (const CpuShare& share : terminal) paints.push_back(static_cast<double>(share.paints) / share.wallSeconds);
  out << "response line paints a second, median " << Fixed(Median(paints), 1) << '\n';
}

bool AllArrived(const Workload& workload, const std::vector<Run>& runs) {
  return EveryRun(runs, [&](const Run& run) {
    const auto intact = [&](const ViewRun& v) {
      return v.stream.held == workload.bytes && v.checksumMatches && v.held.samplesMatch;
    };
    return intact(run.views[0]) && intact(run.views[1]) && run.viewSwitch.held == workload.switchBytes &&
           run.viewSwitch.rendersRight && run.takeOut.copiesMatch && run.takeOut.fileMatches;
  });
}

void PrintReport(std::ostream& out, const Workload& workload, const std::vector<Run>& runs) {
  if (runs.empty()) return;
  out << "rx-throughput: " << Fixed(static_cast<double>(workload.bytes) / kMB, 1)
      << " MB of random bytes per stream (1 MB = 2^20 bytes), " << runs.size() << " runs\n";
  Table table(out);
  PrintSpeeds(table, workload, runs);
  PrintIntegrity(table, workload, runs);
  PrintTakeOut(out, workload, runs);
  out << "(first run: the process's first stream; Clear gives the buffers' memory back, so every stream\n"
         " fills fresh memory)\n";
  PrintBreakdown(table, runs);
}

}  // namespace rx
