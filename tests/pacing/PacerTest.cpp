// SPDX-License-Identifier: GPL-3.0-or-later
// The pacing on a clock the test turns by hand: runs per frame of that clock,
// whatever the speed of the machine.
#include "pacing/Pacer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <chrono>

namespace pacing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kFrame{16};
constexpr milliseconds kQuiet{4};

// A job that runs at once when asked and tells the pacer so.
struct Paced {
  explicit Paced(milliseconds frame = kFrame, milliseconds quiet = kQuiet)
      : pacer(
            [this] {
              ++runs;
              pacer.ran();
            },
            frame, quiet, [this] { return now; }) {}

  qint64 now = 1000;
  int runs = 0;
  Pacer pacer;
};

TEST(PacerTest, RunsAtOnceAtMostOncePerFrameOfItsClockHoweverManyRequestsCome) {
  const struct {
    milliseconds frame;
    qint64 step;  // ms of the clock between requests
    int requests;
    int runs;
  } cases[] = {
      {milliseconds(16), 0, 500, 1},    // all within one frame
      {milliseconds(16), 1, 160, 10},   // one a millisecond: once every 16
      {milliseconds(16), 4, 100, 25},   // one every 4 ms: 400 ms
      {milliseconds(16), 16, 30, 30},   // one a frame: every one
      {milliseconds(16), 48, 10, 10},   // slower than the frames: every one
      {milliseconds(50), 10, 100, 20},  // 100 pieces a second for 1 s, 50 ms frames
      {milliseconds(25), 10, 100, 34},  // the same in 25 ms frames: every third piece
      {milliseconds(50), 2, 125, 5},    // a piece every 2 ms for 250 ms
      {milliseconds(50), 60, 10, 10},   // slower than the frames: every one
  };
  for (const auto& c : cases) {
    Paced paced(c.frame);
    for (int i = 0; i < c.requests; ++i) {
      paced.pacer.request();
      paced.now += c.step;
    }
    // Counted without running the event loop: every run came from a request.
    EXPECT_EQ(paced.runs, c.runs) << "a request every " << c.step << " ms, frame " << c.frame.count();
  }
}

// The timer is the fallback for a burst's last request, never a second run
// for what a request has run already.
TEST(PacerTest, TheLastRequestOfABurstIsServedByOneTimerThatARequestStops) {
  Paced paced;
  paced.pacer.request();
  paced.now += 5;
  paced.pacer.request();  // within the frame: left for later
  EXPECT_EQ(paced.runs, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paced.runs == 2; }, 1000));

  paced.now += 5;
  paced.pacer.request();  // within the frame again: the timer is armed
  paced.now += kFrame.count();
  paced.pacer.request();  // runs at once, for both
  ASSERT_EQ(paced.runs, 3);
  QTest::qWait(static_cast<int>(6 * kFrame.count()));  // past any timer armed above
  EXPECT_EQ(paced.runs, 3);
}

// The timer runs on the wall clock, so this one does too, with waits long
// enough for a loaded machine: the last request of a burst is served the
// quiet wait after it, wherever in the frame it came, and each request
// within the wait starts it again.
TEST(PacerTest, TheLastRequestOfABurstIsServedTheQuietWaitAfterIt) {
  Paced paced(milliseconds(100000), milliseconds(400));
  paced.pacer.request();
  QElapsedTimer wall;
  wall.start();
  paced.pacer.request();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wall.elapsed() >= 200; }, 1000));
  EXPECT_EQ(paced.runs, 1);
  paced.pacer.request();  // the burst goes on: the wait starts again
  wall.restart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return paced.runs == 2; }, 4000));
  EXPECT_GE(wall.elapsed(), 390);
  EXPECT_LT(wall.elapsed(), 900);
}

// A stream a little slower than the quiet wait would otherwise be run once
// per request: after the timer has run the job once in a frame, a request
// within that frame waits for the frame.
TEST(PacerTest, AfterOneQuietRunInAFrameTheNextRequestWaitsForTheFrame) {
  Paced paced(milliseconds(100000), milliseconds(40));
  paced.pacer.request();
  paced.now += 5;
  paced.pacer.request();
  ASSERT_TRUE(QTest::qWaitFor([&] { return paced.runs == 2; }, 4000));  // the quiet wait ran it
  paced.now += 5;
  paced.pacer.request();
  QTest::qWait(300);  // far past the quiet wait
  EXPECT_EQ(paced.runs, 2);
  paced.now += 100000;
  paced.pacer.request();  // the frame is over
  EXPECT_EQ(paced.runs, 3);
}

TEST(PacerTest, AnyRunStartsANewFrame) {
  Paced paced;
  paced.pacer.request();
  paced.now += kFrame.count();
  paced.pacer.ran();  // the job ran without being asked here
  paced.now += 1;
  paced.pacer.request();
  EXPECT_EQ(paced.runs, 1);
}

}  // namespace
}  // namespace pacing
