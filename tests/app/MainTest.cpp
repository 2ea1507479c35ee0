// SPDX-License-Identifier: GPL-3.0-or-later
// The corvane executable itself: what main() adds to the program put together.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <string>

#include "tests/app/RunningProgram.h"
#include "tools/pty/Pty.h"

namespace {

using namespace std::chrono_literals;

TEST(Main, SaysWhichListedDevicesItIgnoresAndEndsOnAStopSignal) {
  test_support::Pty device;
  const std::string ports = device.SlavePath() + ",,,,/dev/five,/dev/six";
  setenv("CORVANE_PORTS", ports.c_str(), 1);
  RunningProgram corvane(CORVANE_EXECUTABLE, {}, RunningProgram::Errors::Read);
  unsetenv("CORVANE_PORTS");

  EXPECT_EQ(corvane.readLineStartingWith("corvane: ", 10s),
            "corvane: CORVANE_PORTS names more devices than the 4 ports; ignored: /dev/five, /dev/six");
  corvane.signal(SIGTERM);
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

// Startup's message that no port opens waits for the user; a stop signal must
// end the program all the same.
TEST(Main, EndsOnAStopSignalWhileTheNoPortMessageWaits) {
  setenv("CORVANE_PORTS", "/nonexistent/corvane-port,,,,/dev/five", 1);
  RunningProgram corvane(CORVANE_EXECUTABLE, {}, RunningProgram::Errors::Read);
  unsetenv("CORVANE_PORTS");

  // The line about the fifth entry comes once the signals are caught.
  ASSERT_TRUE(corvane.readLineStartingWith("corvane: ", 10s));
  corvane.signal(SIGTERM);
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

}  // namespace
