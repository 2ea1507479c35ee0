// SPDX-License-Identifier: GPL-3.0-or-later
// The display taking the window away while connected ends the program
// through its shutdown, so the device is free for the next start: the X
// server dies, the program's connection is killed (xkill), or another client
// destroys its window. Each case runs on an X server of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "DeviceLeftFree.h"
#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "XServer.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;

struct Ending {
  const char* name;
  void (*act)(XServer& server);
  int exitCode;  // the display plugin's exit(1) when the connection breaks
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class DisplayEndTest : public testing::TestWithParam<Ending> {};

TEST_P(DisplayEndTest, WhileConnectedShutsDownAndLeavesTheDeviceFree) {
  if (!XServer::Installed()) GTEST_SKIP() << "needs Xvfb at " CORVANE_XVFB " (scripts/install-deps installs it)";
  XServer server;
  pty::Pty device;
  std::filesystem::path lockFile;
  {
    const ScopedVariable display("DISPLAY", server.Display());
    const ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
    RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
    ASSERT_EQ(corvane.readLine(10s), "connected");
    lockFile = LockHeldBy(corvane, device);
    ASSERT_FALSE(lockFile.empty());

    GetParam().act(server);
    EXPECT_EQ(corvane.waitForExit(10s), GetParam().exitCode);
  }
  ExpectDeviceLeftFree(device, lockFile);
}

INSTANTIATE_TEST_SUITE_P(
    App, DisplayEndTest,
    testing::Values(
        Ending{"XServerDies", [](XServer& server) { server.Stop(); }, 1},
        Ending{"ConnectionKilled", [](XServer& server) { server.ToTheWindow(XServer::Act::KillClient, 10s); }, 1},
        Ending{"WindowDestroyed", [](XServer& server) { server.ToTheWindow(XServer::Act::DestroyWindow, 10s); }, 0}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
