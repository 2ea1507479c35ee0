// SPDX-License-Identifier: GPL-3.0-or-later
// A stop signal while connected ends the program through its shutdown, so
// the device is free for the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "pty/Pty.h"
#include "testkit/LockFiles.h"

namespace {

using namespace std::chrono_literals;

// For each stop signal, starts the program on a pseudo-terminal, notes its lock file, sends the
// signal and expects a normal exit with the lock file and the exclusive mode gone. A second start
// on the same device then has to connect.
class StopSignalTest : public testing::TestWithParam<int> {};

TEST_P(StopSignalTest, WhileConnectedShutsDownAndLeavesTheDeviceFree) {
  pty::Pty device;
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  // Looked up while the program runs, because pid() is -1 after waitForExit.
  const std::vector<std::string> locks = testkit::LockFilesOf(corvane.pid());
  ASSERT_EQ(locks.size(), 1u) << "the open took no lock file, or more than one";
  const std::filesystem::path lockFile = std::filesystem::path("/var/lock") / locks[0];
  ASSERT_TRUE(device.Exclusive());

  corvane.signal(GetParam());
  // Dying of the signal itself would give 128 plus its number, 143 for SIGTERM, so 0 shows the
  // program exited by itself.
  EXPECT_EQ(corvane.waitForExit(10s), 0);
  EXPECT_FALSE(std::filesystem::exists(lockFile)) << lockFile;
  EXPECT_FALSE(device.Exclusive());

  RunningProgram next(CORVANE_UNDER_TEST, {device.SlavePath()});
  EXPECT_EQ(next.readLine(10s), "connected");
  next.closeInput();
  EXPECT_EQ(next.waitForExit(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(App, StopSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

}  // namespace
