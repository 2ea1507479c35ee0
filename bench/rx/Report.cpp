// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Report.h"

#include <algorithm>
#include <functional>
#include <string>

#include "support/Figures.h"

namespace rx {
namespace {

using bench_support::Figures;
using bench_support::Fixed;
using bench_support::Median;
using bench_support::Table;
using bench_support::Target;

// Turns raw measurements into printed tables and a pass or fail answer. Small lambdas each pull
// one quantity out of a run for one view; helpers reduce them over the runs to an ASCII and a hex
// number, which go both into a table row and into a shared list of figures. That list holds each
// value with its target, so its final state decides what the two print functions return.
// PrintReport covers the full-speed streams and PrintPaced the paced and idle ones. Each prints
// its tables first and the list last, once every figure has been added.
constexpr double kMB = 1 << 20;

// A quantity of one run in one view (0 ASCII, 1 hex).
using Quantity = std::function<double(const Run&, int)>;

struct Pair {
  double ascii = 0;
  double hex = 0;
};

// Asks `quantity` for each run's value in one view, then lets `combine` reduce those values to a
// single number, and does so for view 0 and view 1. Since a quantity is worked out inside one run,
// a ratio passed here is a median of per-run ratios, not a ratio of two medians.
Pair Over(const std::vector<Run>& runs, const Quantity& quantity,
          const std::function<double(std::vector<double>)>& combine) {
  Pair pair;
  for (const int view : {0, 1}) {
    std::vector<double> values;
    values.reserve(runs.size());
    for (const Run& run : runs) values.push_back(quantity(run, view));
    (view == 0 ? pair.ascii : pair.hex) = combine(values);
  }
  return pair;
}

Pair MedianOf(const std::vector<Run>& runs, const Quantity& quantity) { return Over(runs, quantity, Median); }

// Worst means largest, so this only suits quantities where more is worse, such as stalls or lost
// bytes: stalls of 4, 19 and 7 ms give 19. `runs` must not be empty, because max_element would
// then return the end iterator and it is dereferenced; PrintReport returns early in that case.
Pair WorstOf(const std::vector<Run>& runs, const Quantity& quantity) {
  return Over(runs, quantity,
              [](std::vector<double> values) { return *std::max_element(values.begin(), values.end()); });
}

// The first run's ASCII stream is the only one whose buffers grow from
// nothing: every later stream refills memory that an earlier one left behind.
Pair FirstOf(const std::vector<Run>& runs, const Quantity& quantity) {
  // front() needs at least one run, which PrintReport has checked before any table is filled.
  return {quantity(runs.front(), 0), quantity(runs.front(), 1)};
}

// One table of both views, each row also two figures (", ASCII" and ", hex").
class ViewTable {
 public:
  // Keeps a reference to `figures`, so the list must outlive the table. Several tables can feed
  // the same list, and a miss in one of them then counts for the whole report.
  ViewTable(Figures& figures, const std::string& title)
      : figures_(figures), table_({title, "ASCII", "hex", "target", ""}) {}

  // `name` (and `unit`) is what the figures are called; the table shows
  // `label`, which is the name unless a row below another says less.
  void values(const std::string& label, const std::string& name, const std::string& unit, Pair pair, int decimals,
              Target target = {}) {
    // Each view is recorded as a figure of its own, and add() answers with its status, which the
    // verdict below reads.
    const std::string ascii = figures_.add(name + ", ASCII", pair.ascii, unit, target);
    const std::string hex = figures_.add(name + ", hex", pair.hex, unit, target);
    // One verdict covers the whole row: blank without a target, "ok" only when both views met it.
    // With a target of at least 0.8, an ASCII 0.85 beside a hex 0.75 shows MISS, while the list of
    // figures still tells which view fell short.
    const std::string verdict = !target.any() ? "" : ascii == "ok" && hex == "ok" ? "ok" : "MISS";
    table_.row({label, Fixed(pair.ascii, decimals), Fixed(pair.hex, decimals), target.text(), verdict});
  }
  // Shorthand for rows whose label can be built from the name: "intake" with the unit "MB/s"
  // becomes "intake (MB/s)", and an empty unit adds no brackets.
  void values(const std::string& name, const std::string& unit, Pair pair, int decimals, Target target = {}) {
    values(name + (unit.empty() ? "" : " (" + unit + ")"), name, unit, pair, decimals, target);
  }
  // Whether something held in every run, in each view; a figure of 1 or 0.
  void check(const std::string& name, bool ascii, bool hex) {
    const auto yesNo = [](bool yes) { return std::string(yes ? "yes" : "NO"); };
    // Recording the answer as 1 or 0 against "at least 1" lets a failed check count as a missed
    // figure, so it reaches the report's return value the same way a slow measurement does.
    figures_.add(name + ", ASCII", ascii ? 1 : 0, "", Target::AtLeast(1));
    figures_.add(name + ", hex", hex ? 1 : 0, "", Target::AtLeast(1));
    table_.row({name, yesNo(ascii), yesNo(hex), "yes", ascii && hex ? "ok" : "FAIL"});
  }
  void print(std::ostream& out) const {
    out << '\n';
    table_.print(out);
  }

 private:
  Figures& figures_;
  Table table_;
};

void AddSpeeds(ViewTable& table, const Workload& workload, const std::vector<Run>& runs) {
  // Held as a double so that the divisions below keep their fractions.
  const double n = static_cast<double>(workload.bytes);
  const auto intake = [&](const Run& r, int v) {
    const double seconds = r.views[v].stream.seconds;
    // 104857600 bytes in 0.5 s is 100 MB / 0.5 s = 200 MB/s. A stream without a measured time
    // counts as 0 rather than dividing by zero.
    return seconds > 0 ? n / kMB / seconds : 0;
  };
  // The view is ignored, as the plain reader runs once per run; both columns show the same number
  // and serve as the base for either view's ratio.
  const auto plain = [&](const Run& r, int) { return n / kMB / r.plainSeconds; };
  // Divides two speeds of the same run, so that a machine that is slower during one run affects
  // both sides of the ratio.
  const auto ratio = [&](const Run& r, int v) { return intake(r, v) / plain(r, v); };
  const auto stall = [](const Run& r, int v) { return r.views[v].stream.longestGapMs; };
  // Memory is given per streamed byte, so the result does not depend on the stream's size: 105 MB
  // of growth for 100 MB streamed is 1.05.
  const auto peak = [&](const Run& r, int v) { return static_cast<double>(r.views[v].stream.peakBytes) / n; };
  const auto held = [&](const Run& r, int v) { return static_cast<double>(r.views[v].held.residentAfterStream) / n; };
  const auto switched = [&](const Run& r, int v) {
    return static_cast<double>(r.views[v].held.residentAfterSwitch) / n;
  };
  const auto catRate = [&](const Run& r, int) { return r.cat.seconds > 0 ? n / kMB / r.cat.seconds : 0; };
  const auto overCat = [&](const Run& r, int v) { return intake(r, v) / catRate(r, v); };
  const auto cpuPerMB = [&](const Run& r, int v) { return r.views[v].stream.cpuSeconds / (n / kMB); };
  const auto catCpuPerMB = [&](const Run& r, int) { return r.cat.cpuSeconds / (n / kMB); };
  const auto cpuOverCat = [&](const Run& r, int v) { return cpuPerMB(r, v) / catCpuPerMB(r, v); };
  // A switch may leave a paint's pages behind (a tenth of a megabyte in 100),
  // never a copy of the text.
  const auto switchAdds = [&](const Run& r, int v) {
    // Both sides become doubles before the subtraction, so a process that holds less after the
    // switch gives a small negative number instead of wrapping around.
    return (static_cast<double>(r.views[v].held.residentAfterSwitch) -
            static_cast<double>(r.views[v].held.residentAfterStream)) /
           n;
  };
  const auto switchCpu = [](const Run& r, int v) { return r.views[v].held.switchCpuSeconds; };
  const auto switchWall = [](const Run& r, int v) { return 1000 * r.views[v].held.switchSeconds; };
  const Target fourFifths = Target::AtLeast(0.8);
  const Target oneFrame = Target::AtMost(16);
  const Target aboutOneByte = Target::AtMost(1.05);
  // Goes into a row's label only. The figure's own name leaves the size out and so stays the same
  // whatever amount was streamed.
  const std::string size = Fixed(n / kMB, 0) + " MB";

  table.values("intake", "MB/s", MedianOf(runs, intake), 1);
  // An indented label leans on the row above it, so the full name is passed separately; in the
  // list of figures each line has to make sense alone.
  table.values("  first run", "intake, first run", "MB/s", FirstOf(runs, intake), 1);
  table.values("plain reader, same run", "MB/s", MedianOf(runs, plain), 1);
  table.values("intake / plain reader", "", MedianOf(runs, ratio), 2, fourFifths);
  table.values("  first run", "intake / plain reader, first run", "", FirstOf(runs, ratio), 2, fourFifths);
  table.values("cat, same run", "MB/s", MedianOf(runs, catRate), 1);
  table.values("intake / cat", "", MedianOf(runs, overCat), 2, Target::AtLeast(0.95));
  table.values("CPU per MB, the whole process but the device", "s", MedianOf(runs, cpuPerMB), 4);
  table.values("cat's CPU per MB, same run", "s", MedianOf(runs, catCpuPerMB), 4);
  table.values("CPU per MB / cat's", "", MedianOf(runs, cpuOverCat), 2, Target::AtMost(1.15));
  table.values("longest event-loop stall", "ms", MedianOf(runs, stall), 1, oneFrame);
  table.values("  worst run", "longest event-loop stall, worst run", "ms", WorstOf(runs, stall), 1, oneFrame);
  table.values("memory growth per byte, after the stream (B)", "memory growth per byte, after the stream", "B",
               MedianOf(runs, held), 2, aboutOneByte);
  // Shown without a target; the limit on a switch is set on the difference in the next row.
  table.values("  after a switch to the other view (B)", "memory growth per byte, after a switch to the other view",
               "B", MedianOf(runs, switched), 2);
  table.values("  added by the switch (B)", "memory growth per byte, added by a switch to the other view", "B",
               MedianOf(runs, switchAdds), 3, Target::AtMost(0.001));
  table.values("  peak during the stream (B)", "memory growth per byte, peak during the stream", "B",
               MedianOf(runs, peak), 2);
  table.values("switch from this view at " + size + ", CPU (s)", "switch from this view, CPU", "s",
               MedianOf(runs, switchCpu), 4, Target::AtMost(0.02));
  table.values("  wall, until painted (ms)", "switch from this view, wall until painted", "ms",
               MedianOf(runs, switchWall), 1);
}

// True for an empty list, as std::all_of is.
bool EveryRun(const std::vector<Run>& runs, const std::function<bool(const Run&)>& holds) {
  return std::all_of(runs.begin(), runs.end(), holds);
}

// Adds its rows to the table that AddSpeeds has begun, so speed and integrity are printed
// together.
void AddIntegrity(ViewTable& table, const Workload& workload, const std::vector<Run>& runs) {
  const auto lost = [&](const Run& r, int v) {
    // Taking the smaller of the two keeps the unsigned subtraction from wrapping when more is held
    // than was sent: 100 sent and 103 held gives 0 lost. Surplus bytes therefore do not show in
    // this row; AllArrived compares the counts for equality.
    return static_cast<double>(workload.bytes - std::min(workload.bytes, r.views[v].stream.held));
  };
  table.values("bytes lost (worst run)", "bytes lost, worst run", "", WorstOf(runs, lost), 0, Target::AtMost(0));

  // Tests the condition over all runs for each view separately, so that the row shows which view
  // failed.
  const auto both = [&](const std::string& name, const std::function<bool(const Run&, int)>& holds) {
    table.check(name, EveryRun(runs, [&](const Run& r) { return holds(r, 0); }),
                EveryRun(runs, [&](const Run& r) { return holds(r, 1); }));
  };
  both("checksum of strReceived = sent (all runs)", [](const Run& r, int v) { return r.views[v].checksumMatches; });
}

// Taking the bytes out, measured in the ASCII view only (the longer text).
void PrintTakeOut(std::ostream& out, Figures& figures, const Workload& workload, const std::vector<Run>& runs) {
  Table table({"taking out " + Fixed(static_cast<double>(workload.bytes) / kMB, 0) + " MB held, ASCII view (" +
                   Fixed(static_cast<double>(workload.renderedLength[0]) / kMB, 0) + " MB of text), median",
               "s", "peak MB above before"});
  // `which` is a pointer to member that picks one of the three ways of taking the bytes out, so
  // one lambda can gather the same two medians for each. These figures have no target and cannot
  // make the report fail.
  const auto row = [&](const std::string& name, TakeOut TakeOutResult::*which) {
    std::vector<double> seconds;
    std::vector<double> peaks;
    for (const Run& run : runs) {
      seconds.push_back((run.takeOut.*which).seconds);
      peaks.push_back(static_cast<double>((run.takeOut.*which).peakBytes) / kMB);
    }
    figures.add(name + ", time", Median(seconds), "s");
    figures.add(name + ", peak above before", Median(peaks), "MB");
    table.row({name, Fixed(Median(seconds), 3), Fixed(Median(peaks), 0)});
  };
  row("Ctrl+A, Ctrl+C", &TakeOutResult::selectAllCopy);
  row("Copy All Received", &TakeOutResult::copyAll);
  row("Save Received Bytes (without the dialog)", &TakeOutResult::save);
  out << '\n';
  table.print(out);
}

void AddBreakdown(ViewTable& table, const std::vector<Run>& runs) {
  // The explicit return type matters: without it the lambda would return a copy of the whole
  // StreamResult, chunk list included, at every use.
  const auto stream = [](const Run& r, int v) -> const StreamResult& { return r.views[v].stream; };
  // Builds a quantity from a pointer to one of the stream's time fields, as a percentage of its
  // wall time: 0.2 s of a 0.5 s stream is 40. The returned lambda refers to the local `stream`, so
  // it must not be kept beyond this function.
  const auto share = [&](double StreamResult::*part) {
    return [&stream, part](const Run& r, int v) {
      const StreamResult& s = stream(r, v);
      return s.seconds > 0 ? 100 * (s.*part) / s.seconds : 0;
    };
  };
  const auto chunks = [&](const Run& r, int v) {
    // Copied into doubles because Median works on a vector of doubles.
    const std::vector<std::size_t>& sizes = stream(r, v).chunks;
    return std::vector<double>(sizes.begin(), sizes.end());
  };
  table.values("receives (OnComm with data)", "",
               MedianOf(runs, [&](const Run& r, int v) { return static_cast<double>(chunks(r, v).size()); }), 0);
  // A median of medians: first over the chunks of one stream, then over the runs.
  table.values("median chunk", "bytes", MedianOf(runs, [&](const Run& r, int v) { return Median(chunks(r, v)); }), 0);
  table.values("largest chunk", "bytes",
               MedianOf(runs,
                        [&](const Run& r, int v) {
                          const std::vector<double> sizes = chunks(r, v);
                          // A stream that received nothing has no largest element to dereference,
                          // so it reports 0.
                          return sizes.empty() ? 0.0 : *std::max_element(sizes.begin(), sizes.end());
                        }),
               0);
  table.values("receive handler", "% of wall time", MedianOf(runs, share(&StreamResult::handlerSeconds)), 1);
  table.values("paints of the response line", "",
               MedianOf(runs, [&](const Run& r, int v) { return static_cast<double>(stream(r, v).paints); }), 0);
  table.values("painting it", "% of wall time", MedianOf(runs, share(&StreamResult::paintSeconds)), 1);
  table.values("event-loop thread on CPU", "% of wall time", MedianOf(runs, share(&StreamResult::mainCpuSeconds)), 1);
}

std::vector<double> Percents(const std::vector<CpuShare>& shares, bool withXServer = false) {
  std::vector<double> percents;
  percents.reserve(shares.size());
  for (const CpuShare& share : shares) {
    // With the X server included, a share of 1.5 % beside a server at 0.5 % becomes 2.0 %. A run
    // without a server figure adds 0.
    percents.push_back(share.percent() + (withXServer ? share.xServerPercent().value_or(0) : 0));
  }
  return percents;
}

std::string Each(const std::vector<double>& values) {
  std::string each;
  for (const double value : values) {
    if (!each.empty()) each += ' ';
    each += Fixed(value, 2);
  }
  return each;
}

// Run by run, the first share over the second: the same runs' shares.
std::vector<double> Ratios(const std::vector<double>& over, const std::vector<double>& under) {
  std::vector<double> ratios;
  // Pairs runs by index, so both lists must be in run order; runs without a counterpart are left
  // out.
  for (std::size_t i = 0; i < over.size() && i < under.size(); ++i) {
    // A base of 0 gives a ratio of 0 instead of infinity: {3, 2} over {2, 0} becomes {1.5, 0}.
    ratios.push_back(under[i] > 0 ? over[i] / under[i] : 0);
  }
  return ratios;
}

// The paces held to a target against the peers: 256000 baud in 100 pieces a
// second within 2.5 times cat, and 9600 baud in 10 pieces a second (a slow
// trickle, where each piece is painted on its own) no dearer than picocom in
// xterm, the X server's share counted in both. Other paces are figures only.
struct PacedTarget {
  // Bytes, not baud: with ten bits on the line per byte, 256000 baud is 25600 bytes a second and
  // 9600 baud is 960. That makes pieces of 256 and 96 bytes at the two paces below.
  double bytesPerSecond;
  double piecesPerSecond;
  Target overCat;           // the terminal's share over cat's
  Target overPicocomWithX;  // the terminal's and the X server's over picocom in xterm's and the X server's
};
const PacedTarget kPacedTargets[] = {
    {25600, 100, Target::AtMost(2.5), Target()},
    {960, 10, Target(), Target::AtMost(1.0)},
};

PacedTarget TargetsAt(const Pace& pace) {
  for (const PacedTarget& target : kPacedTargets) {
    // Exact comparison of doubles works here because the table's paces are whole numbers, which a
    // double holds exactly. A pace that differs at all, in rate or in pieces, gets no target.
    if (target.bytesPerSecond == pace.bytesPerSecond && target.piecesPerSecond == pace.piecesPerSecond) return target;
  }
  return {pace.bytesPerSecond, pace.piecesPerSecond, Target(), Target()};
}

}  // namespace

// Only the ratios against the peers can carry a target. Idle runs, and paces that are not in
// kPacedTargets, just list their figures.
bool PrintPaced(std::ostream& out, const Pace& pace, const PacedRuns& runs) {
  out << "rx-throughput: ";
  if (pace.bytesPerSecond > 0) {
    out << Fixed(pace.bytesPerSecond, 0) << " bytes a second in " << Fixed(pace.piecesPerSecond, 0)
        << " pieces a second";
  } else {
    out << "idle, connected, the output line focused";
  }
  out << ", " << Fixed(pace.seconds, 1) << " s per run, " << runs.corvane.size() << " runs\n";
  // The first terminal run decides for the whole table whether the X server's columns are filled.
  const bool withX = !runs.corvane.empty() && runs.corvane.front().xServerSeconds.has_value();
  Figures figures;
  Table table({"CPU, % of one core", "median", "X server beside it", "together", "runs"});
  const auto row = [&](const std::string& reader, const std::vector<CpuShare>& shares) {
    // A peer that was not run gets neither a row nor figures.
    if (shares.empty()) return;
    const std::vector<double> percents = Percents(shares);
    // Added up run by run before the median is taken, so "together" need not equal the sum of the
    // two medians beside it.
    const std::vector<double> together = Percents(shares, true);
    std::vector<double> server;
    server.reserve(shares.size());
    for (const CpuShare& share : shares) server.push_back(share.xServerPercent().value_or(0));
    figures.add("CPU, " + reader, Median(percents), "% of one core");
    if (withX) {
      figures.add("CPU, the X server beside " + reader, Median(server), "% of one core");
      figures.add("CPU, " + reader + " and the X server", Median(together), "% of one core");
    }
    table.row({reader, Fixed(Median(percents), 2), withX ? Fixed(Median(server), 2) : "-",
               withX ? Fixed(Median(together), 2) : "-", Each(percents)});
  };
  row("cat", runs.cat);
  row("Corvane", runs.corvane);
  row("picocom in xterm", runs.picocom);
  table.print(out);

  const PacedTarget target = TargetsAt(pace);
  const auto ratio = [&](const std::string& name, const std::vector<double>& ratios, const Target& bound) {
    // Adding the figure also checks it against `bound`; the status is used here only to mark the
    // printed line.
    const std::string status = figures.add(name, Median(ratios), "", bound);
    out << name << ", median of the runs' ratios: " << Fixed(Median(ratios), 2) << ' ' << bound.text()
        << (status == "MISSED" ? " MISSED" : "") << '\n';
  };
  // Idle, the peers use next to nothing: there is no ratio to take.
  if (pace.bytesPerSecond > 0) {
    ratio("CPU, Corvane / cat, same runs", Ratios(Percents(runs.corvane), Percents(runs.cat)), target.overCat);
    // Needs both the server's CPU and picocom runs, as both sides of this ratio include the
    // server's share.
    if (withX && !runs.picocom.empty()) {
      ratio("CPU with the X server, Corvane / picocom in xterm, same runs",
            Ratios(Percents(runs.corvane, true), Percents(runs.picocom, true)), target.overPicocomWithX);
    } else if (target.overPicocomWithX.any()) {
      out << "(no X server here: the target against picocom in xterm is measured under one)\n";
    }
  }
  std::vector<double> paints;
  paints.reserve(runs.corvane.size());
  // Each run is divided by its own wall time, since a run lasts until the bytes have arrived and
  // not exactly the pace's length: 105 paints in 10.5 s is 10 a second.
  for (const CpuShare& share : runs.corvane) paints.push_back(static_cast<double>(share.paints) / share.wallSeconds);
  out << "response line paints a second, median " << Fixed(Median(paints), 1) << '\n';
  figures.add("response line paints a second", Median(paints), "");
  out << '\n';
  figures.print(out);
  return !figures.missed();
}

bool AllArrived(const Workload& workload, const std::vector<Run>& runs) {
  return EveryRun(runs, [&](const Run& run) {
    // The count and the checksum must both agree, in both views of every run. With no runs at all
    // the answer is true.
    const auto intact = [&](const ViewRun& v) { return v.stream.held == workload.bytes && v.checksumMatches; };
    return intact(run.views[0]) && intact(run.views[1]);
  });
}

bool PrintReport(std::ostream& out, const Workload& workload, const std::vector<Run>& runs) {
  // Must stay ahead of the tables: FirstOf and WorstOf read elements that an empty list does not
  // have. No runs means no missed target, hence true.
  if (runs.empty()) return true;
  out << "rx-throughput: " << Fixed(static_cast<double>(workload.bytes) / kMB, 1)
      << " MB of random bytes per stream (1 MB = 2^20 bytes), " << runs.size() << " runs\n";
  // Declared before the tables, which hold references to it, and shared by all of them so that one
  // missed() covers the whole report.
  Figures figures;
  ViewTable speeds(figures, "measure (median of runs)");
  AddSpeeds(speeds, workload, runs);
  AddIntegrity(speeds, workload, runs);
  speeds.print(out);
  PrintTakeOut(out, figures, workload, runs);
  out << "(first run: the process's first stream; Clear gives the buffers' memory back, so every stream\n"
         " fills fresh memory)\n";
  ViewTable breakdown(figures, "where the event loop's time goes (median)");
  AddBreakdown(breakdown, runs);
  breakdown.print(out);
  out << '\n';
  figures.print(out);
  return !figures.missed();
}

}  // namespace rx
