// SPDX-License-Identifier: GPL-3.0-or-later
// What only the program's own application gives a screen reader: the lines
// as they are meant to be read, installed before its first window.
#include <gtest/gtest.h>

#include "RunningProgram.h"
#include "UnderTest.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;

TEST(AccessibilityTest, TheProgramsResponseLineIsReadAsItsText) {
  pty::Pty device;
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  device.WriteAll("ab\r");
  ASSERT_TRUE(under_test::WaitUntilReceived(corvane, 3));
  corvane.writeLine("read");
  EXPECT_EQ(corvane.readLineStartingWith("read ", 10s), "read ab\\r");
  corvane.closeInput();
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

}  // namespace
