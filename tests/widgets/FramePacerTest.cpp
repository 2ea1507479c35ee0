// SPDX-License-Identifier: GPL-3.0-or-later
// The repaint pacing on a clock the test turns by hand: paints per frame of
// that clock, whatever the speed of the machine.
#include "widgets/FramePacer.h"

#include <gtest/gtest.h>

#include <QTest>

namespace widgets {
namespace {

class FramePacerTest : public testing::Test {
 protected:
  // A repaint paints at once, as far as the pacer can tell.
  FramePacer pacer_{[this] {
                      ++paints_;
                      pacer_.painted();
                    },
                    [this] { return now_; }};
  qint64 now_ = 1000;
  int paints_ = 0;
};

TEST_F(FramePacerTest, PaintsOncePerFrameOfItsClockHoweverManyRequestsCome) {
  const struct {
    qint64 step;  // ms of the clock between requests
    int requests;
    int paints;
  } cases[] = {
      {0, 500, 1},                         // all within one frame
      {1, 160, 10},                        // one a millisecond: once every 16
      {4, 100, 25},                        // one every 4 ms: 400 ms
      {FramePacer::kFrameMs, 30, 30},      // one a frame: every one
      {3 * FramePacer::kFrameMs, 10, 10},  // slower than the frames: every one
  };
  for (const auto& c : cases) {
    now_ += 10 * FramePacer::kFrameMs;  // long after the last paint
    paints_ = 0;
    for (int i = 0; i < c.requests; ++i) {
      pacer_.request();
      now_ += c.step;
    }
    EXPECT_EQ(paints_, c.paints) << "a request every " << c.step << " ms";
  }
}

TEST_F(FramePacerTest, TheLastRequestOfAFrameIsPaintedWhenTheFrameIsOver) {
  pacer_.request();
  ASSERT_EQ(paints_, 1);
  now_ += 5;
  pacer_.request();  // within the frame: left for its end
  EXPECT_EQ(paints_, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints_ == 2; }, 1000));
}

TEST_F(FramePacerTest, AnyPaintStartsANewFrame) {
  pacer_.request();
  now_ += FramePacer::kFrameMs;
  pacer_.painted();  // the window system repainted it on its own
  now_ += 1;
  pacer_.request();
  EXPECT_EQ(paints_, 1);
}

}  // namespace
}  // namespace widgets
