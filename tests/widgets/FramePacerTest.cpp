// SPDX-License-Identifier: GPL-3.0-or-later
// Which parts the paced repaints cover, on a clock the test turns by hand
// (the pacing itself is pacing::Pacer's, tested with it).
#include "widgets/FramePacer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

namespace widgets {
namespace {

// A widget as far as the pacer can tell: a paint happens at once and tells
// the pacer so, as a paintEvent does.
struct Paced {
  Paced()
      : pacer(
            [this](const QRect& part) {
              parts.push_back(part);
              pacer.painted();
            },
            FramePacer::kScreenFrame, [this] { return now; }) {}

  qint64 now = 1000;
  std::vector<QRect> parts;  // one per paint
  FramePacer pacer;
};

const QRect kA(0, 0, 10, 10);
const QRect kB(20, 0, 10, 10);
const QRect kC(40, 5, 10, 10);

// Marked within a frame, painted by the next request after it or, when none
// comes, by the fallback timer.
TEST(FramePacerTest, ThePaintAfterAFrameCoversEveryPartMarkedWithinIt) {
  for (const bool byRequest : {true, false}) {
    Paced paced;
    paced.pacer.request(kA);
    paced.now += 5;
    paced.pacer.request(kB);
    paced.pacer.request(kC);
    ASSERT_EQ(paced.parts.size(), 1u);
    if (byRequest) {
      paced.now += FramePacer::kScreenFrame.count();
      paced.pacer.request(kA);
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return paced.parts.size() == 2; }, 1000));
    }
    ASSERT_EQ(paced.parts.size(), 2u) << byRequest;
    EXPECT_EQ(paced.parts[0], kA);
    EXPECT_EQ(paced.parts[1], byRequest ? (kA | kB | kC) : (kB | kC)) << byRequest;
  }
}

}  // namespace
}  // namespace widgets
