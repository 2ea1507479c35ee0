// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/SpeechBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace pacing {
namespace {

struct Arrival {
  std::int64_t atMs;
  std::size_t count;
  // What take() must return: a count cut to what the budget has left, which may be 0, or nullopt
  // once an earlier cut has silenced the stream.
  std::optional<std::size_t> spoken;
};

struct Case {
  const char* name;
  std::vector<Arrival> arrivals;
};

constexpr std::size_t kBurst = SpeechBudget::kBurst;
// The cast drops any fraction of a millisecond. The flood's gaps of 900 ms must stay below this,
// and a gap of exactly this length ends the silence.
constexpr std::int64_t kQuiet = std::chrono::duration_cast<std::chrono::milliseconds>(SpeechBudget::kQuiet).count();

const Case kCases[] = {
    {"AReplyAfterQuietIsSpokenWhole", {{5000, 40, 40}}},
    {"ABurstIsSpokenUpToTheBudgetThenNothing", {{0, 100, 100}, {100, 100, 61}, {200, 5, std::nullopt}}},
    {"AStreamAtTheRateOfSpeechIsSpokenAllAlong",
     {{0, kBurst, kBurst}, {1000, 15, 15}, {2000, 15, 15}, {3000, 15, 15}, {4000, 15, 15}}},
    {"AFloodStaysSilentWhileItGoesOnHoweverLong",
     {{0, 1000, kBurst}, {900, 10, std::nullopt}, {1800, 10, std::nullopt}, {2700, 10, std::nullopt}}},
    {"AfterAFloodAQuietMomentLetsAReplyBeSpoken", {{0, 1000, kBurst}, {100, 10, std::nullopt}, {100 + kQuiet, 6, 6}}},
    {"AClockThatStepsBackCountsAsNoTime", {{1000, kBurst, kBurst}, {500, 1, 0}, {600, 1, std::nullopt}}},
};

TEST(SpeechBudgetTest, SpeaksWhatCanBeHeardAndStaysSilentThroughAFlood) {
  for (const Case& c : kCases) {
    // Each case needs a fresh budget, as its times start over; its arrivals share one, since each
    // result depends on those before.
    SpeechBudget budget;
    for (const Arrival& a : c.arrivals)
      EXPECT_EQ(budget.take(a.count, Time(std::chrono::milliseconds(a.atMs))), a.spoken) << c.name << " at " << a.atMs;
  }
}

}  // namespace
}  // namespace pacing
