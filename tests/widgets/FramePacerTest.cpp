// SPDX-License-Identifier: GPL-3.0-or-later
// When the paced repaints happen in the event loop and which parts they
// cover, on a clock the test turns by hand (the rule itself is
// pacing::Pace's, tested with it), with a quiet wait long enough that its
// timer (wall time) cannot run by accident.
#include "widgets/FramePacer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <vector>

#include "PaintRecorder.h"

namespace widgets {
namespace {

using namespace std::chrono_literals;

constexpr pacing::Rate kRate{100ms, 1s};

// A widget as far as the pacer can tell: a paint happens when asked and
// tells the pacer so, as a paintEvent does.
struct Paced {
  explicit Paced(pacing::Rate rate = kRate)
      : pacer(
            [this](const QRect& part) {
              parts.push_back(part);
              pacer.painted();
            },
            rate, [this] { return now; }) {}

  pacing::Time now;
  std::vector<QRect> parts;  // one per paint
  FramePacer pacer;
};

const QRect kA(0, 0, 10, 10);
const QRect kB(20, 0, 10, 10);
const QRect kC(40, 5, 10, 10);

// A receive after quiet but within the frame of the last paint: its text's
// request paints on the next pass, and the caret's after it, which alone
// would wait, changes nothing of that.
TEST(FramePacerTest, EveryChangeOfAPassIsPaintedInOnePaintOnTheNextPass) {
  Paced paced(pacing::kReceivePaint);
  paced.pacer.request(kC);
  NextPass();
  ASSERT_EQ(paced.parts.size(), 1u);
  paced.now += 10ms;
  paced.pacer.request(kA);
  paced.pacer.request(kB);
  EXPECT_EQ(paced.parts.size(), 1u) << "painted within the pass";
  NextPass();
  ASSERT_EQ(paced.parts.size(), 2u) << "not painted in the next pass";
  EXPECT_EQ(paced.parts[1], kA | kB);
}

// Held back within a frame, painted by the next request after the frame or,
// when none comes, by the wait's timer.
TEST(FramePacerTest, ThePaintAfterAFrameCoversEveryPartMarkedWithinIt) {
  for (const bool byRequest : {true, false}) {
    Paced paced;
    paced.pacer.request(kA);
    NextPass();
    paced.now += 5ms;
    paced.pacer.request(kB);
    paced.pacer.request(kC);
    NextPass();
    ASSERT_EQ(paced.parts.size(), 1u);
    if (byRequest) {
      paced.now += kRate.frame;
      paced.pacer.request(kA);
      NextPass();
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return paced.parts.size() == 2; }, 5000));
    }
    ASSERT_EQ(paced.parts.size(), 2u) << byRequest;
    EXPECT_EQ(paced.parts[0], kA);
    EXPECT_EQ(paced.parts[1], byRequest ? (kA | kB | kC) : (kB | kC)) << byRequest;
  }
}

// A pass apart, closer than the quiet: a paint a frame.
TEST(FramePacerTest, AFloodOfChangesIsPaintedOnceAFrame) {
  Paced paced;
  for (int pass = 0; pass < 500; ++pass) {
    paced.pacer.request(kA);
    NextPass();
    paced.now += 1ms;
  }
  EXPECT_EQ(paced.parts.size(), 5u);
}

}  // namespace
}  // namespace widgets
