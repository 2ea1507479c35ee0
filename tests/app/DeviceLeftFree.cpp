// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceLeftFree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedVariable.h"
#include "testkit/LockFiles.h"

using namespace std::chrono_literals;

std::filesystem::path LockHeldBy(const RunningProgram& corvane, const pty::Pty& device) {
  const std::vector<std::string> locks = testkit::LockFilesOf(corvane.pid());
  EXPECT_EQ(locks.size(), 1u) << "the open took no lock file, or more than one";
  EXPECT_TRUE(device.Exclusive());
  // The expectations above only record a failure and go on, so this check is what keeps `locks[0]`
  // from being read when there is no lock.
  if (locks.size() != 1 || !device.Exclusive()) return {};
  return std::filesystem::path("/var/lock") / locks[0];
}

void ExpectDeviceLeftFree(const pty::Pty& device, const std::filesystem::path& lockFile) {
  EXPECT_FALSE(std::filesystem::exists(lockFile)) << lockFile;
  EXPECT_FALSE(device.Exclusive());

  // The display the ended program used may be gone by now, so the next one runs without any.
  const ScopedVariable platform("QT_QPA_PLATFORM", "offscreen");
  RunningProgram next(CORVANE_UNDER_TEST, {device.SlavePath()});
  // This line shows that the open itself succeeded, beyond the two traces checked above.
  EXPECT_EQ(next.readLine(10s), "connected");
  next.closeInput();
  EXPECT_EQ(next.waitForExit(10s), 0);
}
