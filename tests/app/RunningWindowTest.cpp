// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window on an X server of its own, as X11 sees it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "XServer.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;

class RunningWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::Installed()) GTEST_SKIP() << "needs Xvfb at " CORVANE_XVFB " (scripts/install-deps installs it)";
    unsetenv("QT_XCB_NO_MITSHM");  // the program's own choice, not this environment's
    server_.emplace();
    display_.emplace("DISPLAY", server_->Display());
    corvane_.emplace(CORVANE_EXECUTABLE, std::vector<std::string>{});
  }

  pty::Pty device_;
  const ScopedVariable platform_{"QT_QPA_PLATFORM", "xcb"};
  const ScopedVariable ports_{"CORVANE_PORTS", device_.SlavePath()};
  std::optional<XServer> server_;
  std::optional<ScopedVariable> display_;
  std::optional<RunningProgram> corvane_;
};

// The program's own icon, at every size the theme gets, rather than the
// toolkit's generic one.
TEST_F(RunningWindowTest, ShowsTheProgramsOwnIconAtEverySize) {
  EXPECT_THAT(server_->IconSizesOfTheWindow(10s),
              testing::UnorderedElementsAre("16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"));
}

// The mappings of a process that are shared and writable, as a segment of X
// shared memory is ("/memfd:xorg (deleted)", or "/SYSV..." on older servers);
// the fonts' caches are shared read-only.
std::vector<std::string> SharedWritableMappings(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> shared;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(" rw-s ") != std::string::npos) shared.push_back(line);
  }
  return shared;
}

// The window's pixels go to the server over the socket: no memory is shared
// with it, whose waits made every repaint a round trip.
TEST_F(RunningWindowTest, SendsItsPixelsOverTheSocketNotInSharedMemory) {
  ASSERT_TRUE(server_->WindowPainted(10s)) << "no window, or nothing painted in it";
  EXPECT_EQ(SharedWritableMappings(corvane_->pid()), std::vector<std::string>{});
}

}  // namespace
