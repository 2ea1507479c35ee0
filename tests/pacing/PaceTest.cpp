// SPDX-License-Identifier: GPL-3.0-or-later
// The pacing rule on times the test gives: for requests at given times, when
// the job runs, and for a device's pieces, when the reader delivers them and
// when the response line paints them.
#include "pacing/Pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace pacing {
namespace {

using Ms = double;  // milliseconds from the clock's epoch
using Times = std::vector<Ms>;

Time At(Ms ms) { return Time(std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms))); }
Ms MsOf(Time at) { return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count(); }
Ms MsOf(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// When the job runs for requests at `requests` (in order), run as the owner
// of a pace runs it: at a request that says so, or at the deadline of a wait
// no request cut short.
Times Runs(Rate rate, const Times& requests) {
  Pace pace(rate);
  Times runs;
  const auto run = [&](Time at) {
    pace.ran(at);
    runs.push_back(MsOf(at));
  };
  for (const Ms request : requests) {
    if (pace.deadline() && *pace.deadline() <= At(request)) run(*pace.deadline());
    if (pace.request(At(request)) == Pace::Step::kRun) run(At(request));
  }
  if (pace.deadline()) run(*pace.deadline());
  return runs;
}

// `count` requests `gap` apart from `from`.
Times Every(Ms gap, int count, Ms from = 0) {
  Times times;
  for (int i = 0; i < count; ++i) times.push_back(from + gap * i);
  return times;
}

Times Join(Times a, const Times& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void ExpectTimes(const Times& got, const Times& expected, const std::string& name) {
  ASSERT_EQ(got.size(), expected.size()) << name << ": " << testing::PrintToString(got);
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << name << ", run " << i;
}

TEST(PaceTest, RunsAtOnceAfterQuietOnceAFrameInAStreamAndTheQuietAfterABurstsLastRequest) {
  const Ms q = MsOf(kReceive.quiet);  // 14
  const Ms qp = MsOf(kReceivePaint.quiet);
  const struct {
    const char* name;
    Rate rate;
    Times requests;
    Times runs;
  } cases[] = {
      {"a reply after quiet", kReceive, {1000}, {1000}},
      {"a burst of 20 pieces 10 ms apart", kReceive, Every(10, 20), {0, 100, 190 + q}},
      {"a stream: once a frame", kReceive, Every(10, 60), {0, 100, 200, 300, 400, 500, 590 + q}},
      {"a flood: once a frame", kReceive, Every(0.5, 400), {0, 100, 199.5 + q}},
      {"pieces further apart than the quiet: each at once", kReceive, Every(20, 5), {0, 20, 40, 60, 80}},
      {"a piece just after the wait ran: at once", kReceive, {0, 10, 25}, {0, 10 + q, 25}},
      // After one burst's last bytes were served by the wait, the next
      // burst's are too, however soon it comes.
      {"a burst soon after a burst", kReceive, Join(Every(10, 6), Every(10, 20, 70)), {0, 50 + q, 70, 170, 260 + q}},
      {"a burst a frame after a stream's run",
       kReceive,
       Join(Every(10, 11), Every(10, 5, 150)),
       {0, 100, 150, 190 + q}},
      {"two requests in one instant: the second waits", kReceivePaint, {0, 0}, {0, qp}},
      {"deliveries of a stream: each painted at once", kReceivePaint, {0, 100.2, 200.1, 304}, {0, 100.2, 200.1, 304}},
      {"a flood's deliveries: once a frame", kReceivePaint, Every(0.3, 700), {0, 100.2, 200.4, 209.7 + qp}},
      {"keys typed: each at once", kTyping, {0, 30, 31.5, 90}, {0, 30, 31.5, 90}},
      {"a drag faster than the screen: once a screen frame", kTyping, Every(0.5, 80), {0, 17, 34, 39.5 + 1}},
  };
  for (const auto& c : cases) ExpectTimes(Runs(c.rate, c.requests), c.runs, c.name);
}

// A burst of 20 pieces 10 ms apart after another, `gap` after its end, at
// every phase of the first one's frame: the second's last piece is served
// within the quiet after it, and no piece between its first and its last
// runs the job within a frame of the run before.
TEST(PaceTest, ABurstsLastPieceIsServedTheQuietAfterItAtEveryPhase) {
  const Ms q = MsOf(kReceive.quiet);
  const Ms frame = MsOf(kReceive.frame);
  for (Ms gap = 0.25; gap < 2 * frame; gap += 0.25) {
    const Ms start = 190 + gap;
    const Ms last = start + 190;
    const Times runs = Runs(kReceive, Join(Every(10, 20), Every(10, 20, start)));
    ASSERT_FALSE(runs.empty());
    EXPECT_GE(runs.back(), last) << "after " << gap << " ms: " << testing::PrintToString(runs);
    EXPECT_LE(runs.back(), last + q + 1e-6) << "after " << gap << " ms: " << testing::PrintToString(runs);
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
      if (runs[i] > start && runs[i] <= last) {
        EXPECT_GE(runs[i] - runs[i - 1], frame - 1e-6) << "after " << gap << " ms: " << testing::PrintToString(runs);
      }
    }
  }
}

// The reader delivers a device's pieces as kReceive says, and the response
// line paints each delivery as kReceivePaint says, a little after it (the
// delivery's own work): the two rates agree, so that a burst's last piece is
// painted within the reader's quiet of it, at every phase, and a stream's
// paints stay a frame apart. Among the pieces, those of a slow stream, each
// delivered at once and some just after the wait delivered the one before.
TEST(PaceTest, ABurstsLastPieceIsPaintedWithinTheReadersQuiet) {
  const Ms q = MsOf(kReceive.quiet);
  const Ms work = 0.3;
  for (Ms offset = 0; offset < 20; offset += 0.5) {
    const Times pieces =
        Join(Join(Every(10, 20, offset), Every(10, 35, 400 + offset)), Every(15 + offset / 4, 6, 900 + offset));
    Times requests;
    for (const Ms delivery : Runs(kReceive, pieces)) requests.push_back(delivery + work);
    const Times paints = Runs(kReceivePaint, requests);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const bool last = i + 1 == pieces.size() || pieces[i + 1] - pieces[i] >= q;
      if (!last) continue;
      const auto painted = std::lower_bound(paints.begin(), paints.end(), pieces[i]);
      ASSERT_NE(painted, paints.end()) << "piece at " << pieces[i];
      EXPECT_LE(*painted - pieces[i], q + work + 1e-6)
          << "piece at " << pieces[i] << ": " << testing::PrintToString(paints);
    }
    for (std::size_t i = 1; i < paints.size(); ++i) {
      if (paints[i] > 400 + offset && paints[i] < 740 + offset) {
        EXPECT_GE(paints[i] - paints[i - 1], MsOf(kReceive.frame) - 1e-3) << testing::PrintToString(paints);
      }
    }
  }
}

// The owner may run the job on its own (a paint the system asked for, a
// flood's delivery): a new frame starts then, and the wait set before it is
// over.
TEST(PaceTest, AnyRunStartsANewFrameAndEndsTheWait) {
  Pace pace(kReceive);
  ASSERT_EQ(pace.request(At(0)), Pace::Step::kRun);
  pace.ran(At(0));
  for (Ms at = 10; at <= 90; at += 10) ASSERT_EQ(pace.request(At(at)), Pace::Step::kWait) << at;
  EXPECT_EQ(pace.deadline(), At(90 + MsOf(kReceive.quiet)));
  pace.ran(At(90));
  EXPECT_EQ(pace.deadline(), std::nullopt);
  EXPECT_EQ(pace.request(At(100)), Pace::Step::kWait) << "the frame that started at 90 is not over";
  for (Ms at = 110; at < 190; at += 10) ASSERT_EQ(pace.request(At(at)), Pace::Step::kWait) << at;
  EXPECT_EQ(pace.request(At(190)), Pace::Step::kRun);
}

}  // namespace
}  // namespace pacing
