// SPDX-License-Identifier: GPL-3.0-or-later
// The running window shows the program's own icon, at every size the theme
// gets, rather than the toolkit's generic one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "XServer.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;

TEST(WindowIcon, IsTheProgramsOwnAtEverySize) {
  if (!XServer::Installed()) GTEST_SKIP() << "needs Xvfb at " CORVANE_XVFB " (scripts/install-deps installs it)";
  XServer server;
  test_support::Pty device;
  const ScopedVariable display("DISPLAY", server.Display());
  const ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
  const ScopedVariable ports("CORVANE_PORTS", device.SlavePath());
  RunningProgram corvane(CORVANE_EXECUTABLE, {});

  EXPECT_THAT(server.IconSizesOfTheWindow(10s),
              testing::UnorderedElementsAre("16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"));
}

}  // namespace
