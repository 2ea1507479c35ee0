// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency/LatencyTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "latency/DamageWatch.h"
#include "latency/Targets.h"
#include "latency/Trials.h"

namespace latency {
namespace {

// What a user must get, in milliseconds.
constexpr double kReplyTarget = 2.0;  // median, a reply after quiet
constexpr double kKeyTarget = 2.0;    // every trial, a typed key
constexpr double kTailTarget = 20.0;  // median of each phase, a burst's last bytes
constexpr double kKnownDelay = 50.0;
constexpr int kFreshStarts = 3;           // programs started for the first burst after connecting
constexpr double kKnownDelaySlack = 3.0;  // how far the known delay may read off, above the floor

double Median(Trials t) {
  std::sort(t.begin(), t.end());
  if (t.empty()) return kNever;
  const std::size_t n = t.size();
  return n % 2 == 1 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
}
double Max(const Trials& t) { return t.empty() ? kNever : *std::max_element(t.begin(), t.end()); }
double Min(const Trials& t) { return t.empty() ? kNever : *std::min_element(t.begin(), t.end()); }
int Over(const Trials& t, double limit) {
  return static_cast<int>(std::count_if(t.begin(), t.end(), [&](double v) { return v > limit; }));
}

std::string Ms(double v) {
  if (v >= kNever) return "never";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", v);
  return text;
}

void Row(const std::string& what, const std::string& program, const std::string& control, const std::string& target,
         bool met) {
  std::printf("| %-64s | %-30s | %-18s | %-18s | %-6s |\n", what.c_str(), program.c_str(), control.c_str(),
              target.c_str(), met ? "met" : "MISSED");
}

}  // namespace

int MeasureAndReport(const std::string& self, int trials) {
  DamageWatch x;
  const auto corvane = StartCorvane(self);
  const auto control = StartXterm(self, 0);
  const auto delayed = StartXterm(self, static_cast<int>(kKnownDelay));
  for (const Target* target : {corvane.get(), control.get(), delayed.get()}) x.watch(target->window);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the windows' first paints

  bool met = true;
  std::printf("%d trials each; medians unless said otherwise.\n\n", trials);
  std::printf("| %-64s | %-30s | %-18s | %-18s | %-6s |\n", "what", corvane->name.c_str(), control->name.c_str(),
              "target", "");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(66, '-').c_str(), std::string(32, '-').c_str(),
              std::string(20, '-').c_str(), std::string(20, '-').c_str(), std::string(8, '-').c_str());

  const Trials reply = ReplyAfterQuiet(x, *corvane, trials);
  const Trials replyFloor = ReplyAfterQuiet(x, *control, trials);
  const Trials replyDelayed = ReplyAfterQuiet(x, *delayed, trials);
  const bool replyMet = Median(reply) <= kReplyTarget;
  met = met && replyMet;
  Row("a reply after 1 s of quiet, write to pixels", Ms(Median(reply)) + " (max " + Ms(Max(reply)) + ")",
      Ms(Median(replyFloor)), "<= 2 ms", replyMet);

  const Trials key = TypedKey(x, *corvane, trials);
  const Trials keyFloor = TypedKey(x, *control, trials);
  const bool keyMet = Max(key) <= kKeyTarget;
  met = met && keyMet;
  Row("a typed key to the letter shown, 0-18 ms after a blink",
      Ms(Median(key)) + ", max " + Ms(Max(key)) + ", " + std::to_string(Over(key, kKeyTarget)) + " over",
      Ms(Median(keyFloor)), "<= 2 ms every one", keyMet);

  for (const int pieces : {20, 12, 13, 16}) {
    const Trials tail = EndOfBurst(x, *corvane, pieces, trials);
    const Trials tailFloor = EndOfBurst(x, *control, pieces, trials);
    const bool tailMet = Median(tail) <= kTailTarget;
    met = met && tailMet;
    Row("last bytes of 2,000 in " + std::to_string(pieces) + " pieces 10 ms apart (ends " +
            std::to_string(10 * (pieces - 1)) + " ms in)",
        Ms(Median(tail)) + " (max " + Ms(Max(tail)) + ")", Ms(Median(tailFloor)), "<= 20 ms", tailMet);
  }

  // Last, as each new window covers the first one.
  Trials first;
  for (int trial = 0; trial < std::min(trials, kFreshStarts); ++trial) {
    const auto fresh = StartCorvane(self);
    x.watch(fresh->window);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // past the window's first paints
    const Trials tail = EndOfBurst(x, *fresh, 20, 1);
    first.insert(first.end(), tail.begin(), tail.end());
  }
  const bool firstMet = Max(first) <= kTailTarget;
  met = met && firstMet;
  Row("the same in 20 pieces, the first burst after connecting",
      "max " + Ms(Max(first)) + " (min " + Ms(Min(first)) + ")", "-", "<= 20 ms", firstMet);

  const double known = Median(replyDelayed) - Median(replyFloor);
  const bool methodHolds = known >= kKnownDelay - kKnownDelaySlack && known <= kKnownDelay + kKnownDelaySlack;
  std::printf("\nThe method: a known 50 ms delay reads %s above the floor (%s in all); %s.\n", Ms(known).c_str(),
              Ms(Median(replyDelayed)).c_str(), methodHolds ? "it holds" : "IT DOES NOT HOLD");
  if (!methodHolds) return 2;
  return met ? 0 : 1;
}

}  // namespace latency
