// SPDX-License-Identifier: GPL-3.0-or-later
// A save that the system cuts short, in a real process. Without the fixes
// the file-size limit killed the program (SIGXFSZ: every byte received lost
// and the lock left behind), and a disk that filled up halfway was reported
// as "Unknown error".
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "RunningProgram.h"
#include "UnderTest.h"
#include "pty/Pty.h"
#include "testkit/TempFolder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SaveFailureTest : public testing::Test {
 protected:
  void TearDown() override {
    if (mounted_) umount(folder_.c_str());
  }

  bool mountSmallDisk(const std::string& size) {
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    return mounted_;
  }

  // Receives `count` bytes, saves them into the folder and returns the
  // message shown; the program must still hold every byte afterwards.
  std::string receiveAndSave(std::size_t count, const std::function<void(pid_t)>& limit = {}) {
    RunningProgram corvane(CORVANE_UNDER_TEST, {device_.SlavePath()});
    EXPECT_EQ(corvane.readLine(10s), "connected");
    device_.WriteAll(std::string(count, 'x'));
    EXPECT_TRUE(under_test::WaitUntilReceived(corvane, count));
    if (limit) limit(corvane.pid());
    corvane.writeLine("save " + (folder_ / "received.bin").string());
    std::string message = corvane.readLineStartingWith("message ", 20s).value_or("(none: the program died)");
    EXPECT_EQ(under_test::Status(corvane), "status Connected|" + std::to_string(count));
    corvane.closeInput();
    EXPECT_EQ(corvane.waitForExit(10s), 0);
    return message;
  }

  bool folderEmpty() const { return fs::is_empty(folder_); }
  std::string failedSave(const std::string& reason) const {
    return "message Quillan: The received bytes could not be saved to " + (folder_ / "received.bin").string() + ".|" +
           reason;
  }

  pty::Pty device_;
  const testkit::TempFolder temp_{"corvane-save"};
  const fs::path& folder_ = temp_.path();
  bool mounted_ = false;
};

TEST_F(SaveFailureTest, PastTheFileSizeLimitSaysFileTooLargeAndLeavesNoFile) {
  const std::string message = receiveAndSave(std::size_t{256} * 1024, [](pid_t pid) {
    const rlimit limit{rlim_t{64} * 1024, rlim_t{64} * 1024};
    ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
  });
  EXPECT_EQ(message, failedSave("File too large"));
  EXPECT_TRUE(folderEmpty());
}

TEST_F(SaveFailureTest, OnADiskThatFillsUpHalfwaySaysNoSpaceAndLeavesNoFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  if (!mountSmallDisk("256k")) GTEST_SKIP() << "mounting a small tmpfs failed: " << std::strerror(errno);
  const std::string message = receiveAndSave(std::size_t{1024} * 1024);
  EXPECT_EQ(message, failedSave("No space left on device"));
  EXPECT_TRUE(folderEmpty());
}

}  // namespace
