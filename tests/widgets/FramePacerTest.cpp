// SPDX-License-Identifier: GPL-3.0-or-later
// The repaint pacing on a clock the test turns by hand: paints per frame of
// that clock, whatever the speed of the machine.
#include "widgets/FramePacer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <vector>

namespace widgets {
namespace {

using std::chrono::milliseconds;

// A widget as far as the pacer can tell: a paint happens at once and tells
// the pacer so, as a paintEvent does.
struct Paced {
  explicit Paced(milliseconds frame = FramePacer::kScreenFrame)
      : pacer(
            [this](const QRect& part) {
              parts.push_back(part);
              pacer.painted();
            },
            frame, [this] { return now; }) {}

  qint64 now = 1000;
  std::vector<QRect> parts;  // one per paint
  FramePacer pacer;
};

const QRect kA(0, 0, 10, 10);
const QRect kB(20, 0, 10, 10);
const QRect kC(40, 5, 10, 10);

TEST(FramePacerTest, PaintsAtOnceAtMostOncePerFrameOfItsClockHoweverManyRequestsCome) {
  const struct {
    milliseconds frame;
    qint64 step;  // ms of the clock between requests
    int requests;
    std::size_t paints;
  } cases[] = {
      {milliseconds(16), 0, 500, 1},    // all within one frame
      {milliseconds(16), 1, 160, 10},   // one a millisecond: once every 16
      {milliseconds(16), 4, 100, 25},   // one every 4 ms: 400 ms
      {milliseconds(16), 16, 30, 30},   // one a frame: every one
      {milliseconds(16), 48, 10, 10},   // slower than the frames: every one
      {milliseconds(50), 10, 100, 20},  // 100 pieces a second for 1 s, 50 ms frames
      {milliseconds(50), 2, 125, 5},    // a piece every 2 ms for 250 ms
      {milliseconds(50), 60, 10, 10},   // slower than the frames: every one
  };
  for (const auto& c : cases) {
    Paced paced(c.frame);
    for (int i = 0; i < c.requests; ++i) {
      paced.pacer.request(kA);
      paced.now += c.step;
    }
    // Counted without running the event loop: every paint came from a request.
    EXPECT_EQ(paced.parts.size(), c.paints) << "a request every " << c.step << " ms, frame " << c.frame.count();
  }
}

TEST(FramePacerTest, TheNextPaintCoversEveryPartMarkedWithinTheFrame) {
  Paced paced;
  paced.pacer.request(kA);
  paced.now += 5;
  paced.pacer.request(kB);
  paced.pacer.request(kC);
  ASSERT_EQ(paced.parts.size(), 1u);
  paced.now += FramePacer::kScreenFrame.count();
  paced.pacer.request(kA);
  ASSERT_EQ(paced.parts.size(), 2u);
  EXPECT_EQ(paced.parts[0], kA);
  EXPECT_EQ(paced.parts[1], kA | kB | kC);
}

// The timer is the fallback for a burst's last change, never a second paint
// of what a request has painted already.
TEST(FramePacerTest, TheLastChangeOfABurstIsPaintedByOneTimerThatARequestStops) {
  Paced paced;
  paced.pacer.request(kA);
  paced.now += 5;
  paced.pacer.request(kB);  // within the frame: left for later
  EXPECT_EQ(paced.parts.size(), 1u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paced.parts.size() == 2; }, 1000));
  EXPECT_EQ(paced.parts[1], kB);

  paced.now += 5;
  paced.pacer.request(kC);  // within the frame again: the timer is armed
  paced.now += FramePacer::kScreenFrame.count();
  paced.pacer.request(kA);  // paints kC and kA at once
  ASSERT_EQ(paced.parts.size(), 3u);
  EXPECT_EQ(paced.parts[2], kA | kC);
  QTest::qWait(static_cast<int>(6 * FramePacer::kScreenFrame.count()));  // past any timer armed above
  EXPECT_EQ(paced.parts.size(), 3u);
}

TEST(FramePacerTest, AnyPaintStartsANewFrame) {
  Paced paced;
  paced.pacer.request(kA);
  paced.now += FramePacer::kScreenFrame.count();
  paced.pacer.painted();  // the window system repainted it on its own
  paced.now += 1;
  paced.pacer.request(kA);
  EXPECT_EQ(paced.parts.size(), 1u);
}

}  // namespace
}  // namespace widgets
