// SPDX-License-Identifier: GPL-3.0-or-later
// The port let go when the Wayland connection breaks, on the thread that
// logged the loss, with the window thread free or stuck.
#include "app/CloseAtExit.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

#include "testkit/FakePort.h"

namespace {

using namespace std::chrono_literals;

void LoseTheCompositor() { qWarning("The Wayland connection broke. Did the Wayland compositor die?"); }

class CloseAtExitTest : public testing::Test {
 protected:
  CloseAtExitTest() {
    port.available = {1};
    port.SetPortOpen(true);
  }

  testkit::FakePort port;
  std::atomic<int> stuckCalls = 0;
};

TEST_F(CloseAtExitTest, AWindowThreadThatClosesThePortInTimeLeavesNothingToTheOtherThread) {
  const app::CloseAtExit closeAtExit(
      port, [this] { ++stuckCalls; }, 5s);
  std::atomic<bool> returned = false;
  std::thread lost([&] {
    LoseTheCompositor();
    returned = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 10000));
  lost.join();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(stuckCalls, 0);
}

// The window thread is stuck in the join: the other thread does its part
// before the handler returns, that is before Qt would end the process.
TEST_F(CloseAtExitTest, AStuckWindowThreadLeavesTheLockFileToTheThreadThatMetTheLoss) {
  const app::CloseAtExit closeAtExit(
      port, [this] { ++stuckCalls; }, 50ms);
  std::thread lost(LoseTheCompositor);
  lost.join();
  EXPECT_EQ(stuckCalls, 1);
  EXPECT_TRUE(port.PortOpen());
  QCoreApplication::processEvents();  // the window thread comes free: the close it was asked for
  EXPECT_FALSE(port.PortOpen());
}

}  // namespace
