// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency/LatencyTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "latency/DamageWatch.h"
#include "latency/Targets.h"
#include "latency/Trials.h"
#include "support/Figures.h"

namespace latency {
namespace {

using bench_support::Figures;
using bench_support::Fixed;
using bench_support::Max;
using bench_support::Median;
using bench_support::Table;
using Bound = bench_support::Target;

// What a user must get, in milliseconds.
const Bound kReplyTarget = Bound::AtMost(1.0);  // median, a reply after quiet
const Bound kKeyTarget = Bound::AtMost(2.0);    // every trial, a typed key
const Bound kTailTarget = Bound::AtMost(16.7);  // median of each phase, a burst's last bytes: one 60 Hz frame
constexpr double kKnownDelay = 50.0;
constexpr double kKnownDelaySlack = 3.0;  // how far the known delay may read off, above the floor
constexpr int kFirstBurstPieces = 20;

std::string Ms(double v) { return v >= kNever ? "never" : Fixed(v, 1) + " ms"; }

// The targets' windows, watched: each opened below the others.
struct Targets {
  std::unique_ptr<Target> corvane;
  std::unique_ptr<Target> picocom;
  std::unique_ptr<Target> floor;
  std::unique_ptr<Target> delayed;
};

// One measure's rows: Corvane against its target, the others beside it.
class Report {
 public:
  Report() : table_({"what", "Corvane", "picocom in xterm", "xterm running cat", "target", ""}) {}

  // A row and its figures: Corvane's value is held to `target`, the others'
  // are figures without one.
  void row(const std::string& what, double corvane, const std::string& corvaneText, double picocom, double floor,
           Bound target) {
    const std::string status = figures_.add(what + ", Corvane", corvane, "ms", target);
    if (picocom >= 0) figures_.add(what + ", picocom in xterm", picocom, "ms");
    figures_.add(what + ", xterm running cat", floor, "ms");
    table_.row({what, corvaneText, picocom >= 0 ? Ms(picocom) : "-", Ms(floor), target.text() + " ms",
                status == "MISSED" ? status : ""});
  }
  Figures& figures() { return figures_; }
  void print() {
    table_.print(std::cout);
    std::cout << '\n';
    figures_.print(std::cout);
  }

 private:
  Figures figures_;
  Table table_;
};

std::string MedianAndMax(const Trials& t) { return Ms(Median(t)) + " (max " + Ms(Max(t)) + ")"; }

// The first burst after connecting, each trial on a program just started:
// what was read before it is nothing.
Trials FirstBursts(DamageWatch& x, const std::function<std::unique_ptr<Target>()>& start, int trials) {
  Trials got;
  for (int trial = 0; trial < trials; ++trial) {
    const std::unique_ptr<Target> target = start();
    x.watch(target->window);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // past the window's first paints
    const Trials tail = EndOfBurst(x, *target, kFirstBurstPieces, 1);
    got.insert(got.end(), tail.begin(), tail.end());
  }
  return got;
}

}  // namespace

int MeasureAndReport(const std::string& self, int trials) {
  DamageWatch x;
  Targets t{StartCorvane(self), StartXterm(self, InXterm::Picocom), StartXterm(self, InXterm::Cat),
            StartXterm(self, InXterm::Delayed, static_cast<int>(kKnownDelay))};
  for (const Target* target : {t.corvane.get(), t.picocom.get(), t.floor.get(), t.delayed.get()}) {
    x.watch(target->window);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the windows' first paints
  std::printf("%d trials each; medians unless said otherwise.\n\n", trials);
  Report report;

  const Trials reply = ReplyAfterQuiet(x, *t.corvane, trials);
  const Trials replyPicocom = ReplyAfterQuiet(x, *t.picocom, trials);
  const Trials replyFloor = ReplyAfterQuiet(x, *t.floor, trials);
  const Trials replyDelayed = ReplyAfterQuiet(x, *t.delayed, trials);
  report.row("a reply after 1 s of quiet, write to pixels", Median(reply), MedianAndMax(reply), Median(replyPicocom),
             Median(replyFloor), kReplyTarget);

  // picocom sends a key to the device and draws nothing of it.
  const Trials key = TypedKey(x, *t.corvane, trials);
  const Trials keyFloor = TypedKey(x, *t.floor, trials);
  const auto over = std::count_if(key.begin(), key.end(), [](double v) { return !kKeyTarget.met(v); });
  report.row("a typed key to the letter shown, 0-18 ms after a blink, slowest", Max(key),
             Ms(Max(key)) + " (median " + Ms(Median(key)) + ", " + std::to_string(over) + " over)", -1, Max(keyFloor),
             kKeyTarget);

  for (const int pieces : {20, 12, 13, 16}) {
    const Trials tail = EndOfBurst(x, *t.corvane, pieces, trials);
    const Trials tailPicocom = EndOfBurst(x, *t.picocom, pieces, trials);
    const Trials tailFloor = EndOfBurst(x, *t.floor, pieces, trials);
    report.row("last bytes of 2,000 in " + std::to_string(pieces) + " pieces 10 ms apart (ends " +
                   std::to_string(10 * (pieces - 1)) + " ms in)",
               Median(tail), MedianAndMax(tail), Median(tailPicocom), Median(tailFloor), kTailTarget);
  }

  const int firstTrials = std::max(3, trials / 2);
  const Trials first = FirstBursts(
      x, [&] { return StartCorvane(self); }, firstTrials);
  const Trials firstPicocom = FirstBursts(
      x, [&] { return StartXterm(self, InXterm::Picocom); }, firstTrials);
  const Trials firstFloor = FirstBursts(
      x, [&] { return StartXterm(self, InXterm::Cat); }, firstTrials);
  report.row("last bytes of the first burst after connecting (" + std::to_string(kFirstBurstPieces) +
                 " pieces), slowest of " + std::to_string(firstTrials) + " starts",
             Max(first), Ms(Max(first)) + " (median " + Ms(Median(first)) + ")", Max(firstPicocom), Max(firstFloor),
             kTailTarget);

  std::string ended;
  const bool endedClean = EndCorvane(*t.corvane, ended);
  report.figures().add("Corvane ended by SIGTERM with status 0 and its lock file removed", endedClean ? 1 : 0, "",
                       Bound::AtLeast(1));
  report.print();
  std::printf("\nCorvane, sent SIGTERM as a session ends it: %s.\n", ended.c_str());

  const double known = Median(replyDelayed) - Median(replyFloor);
  const bool methodHolds = known >= kKnownDelay - kKnownDelaySlack && known <= kKnownDelay + kKnownDelaySlack;
  std::printf("The method: a known 50 ms delay reads %s above the floor (%s in all); %s.\n", Ms(known).c_str(),
              Ms(Median(replyDelayed)).c_str(), methodHolds ? "it holds" : "IT DOES NOT HOLD");
  if (!methodHolds) return 2;
  return report.figures().missed() ? 1 : 0;
}

}  // namespace latency
