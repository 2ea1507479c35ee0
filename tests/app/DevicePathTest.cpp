// SPDX-License-Identifier: GPL-3.0-or-later
// A device whose name is not valid UTF-8, in a real process. Such names are
// bytes the system keeps as they are; through UTF-8 each bad byte became
// U+FFFD and the user was told the device did not exist.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "RunningProgram.h"
#include "UnderTest.h"
#include "pty/Pty.h"
#include "testkit/TempFolder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class DevicePathTest : public testing::Test {
 protected:
  // "\xFF\xFE" is no UTF-8 at all.
  std::string notUtf8(const char* stem) const { return (folder_ / stem).string() + "-\xFF\xFE"; }

  const testkit::TempFolder temp_{"corvane-path"};
  const fs::path& folder_ = temp_.path();
};

TEST_F(DevicePathTest, ALinkWhoseNameIsNotUtf8OpensAndReceives) {
  pty::Pty device;
  const std::string link = notUtf8("com");
  fs::create_symlink(device.SlavePath(), link);
  RunningProgram corvane(CORVANE_UNDER_TEST, {link});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  device.WriteAll("bytes");
  EXPECT_TRUE(under_test::WaitUntilReceived(corvane, 5));
  corvane.closeInput();
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

// A pseudo-terminal opens through its own devpts node only (elsewhere the
// system answers EIO), so the node here stands for /dev/null: that the open
// reaches it shows in the reason: the node is no serial device, where a
// name that missed it would be "no such device".
TEST_F(DevicePathTest, ANodeWhoseNameIsNotUtf8IsReachedByTheOpen) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const std::string node = notUtf8("null");
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << std::strerror(errno);
  const int direct = open(node.c_str(), O_RDWR);
  if (direct < 0) GTEST_SKIP() << "device nodes cannot be opened in " << folder_ << ": " << std::strerror(errno);
  close(direct);

  RunningProgram corvane(CORVANE_UNDER_TEST, {node});
  const auto message = corvane.readLineStartingWith("message ", 10s);
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->ends_with(" is not a serial device.")) << *message;
  EXPECT_EQ(corvane.waitForExit(10s), 3);  // no port opened
}

}  // namespace
