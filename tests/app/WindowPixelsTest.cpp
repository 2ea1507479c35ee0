// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pixels go to the X server over the socket: no memory is shared
// with the server, whose waits for it made every repaint a round trip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "XServer.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;

// The mappings of the process that are shared and writable, as a segment of
// X shared memory is ("/memfd:xorg (deleted)", or "/SYSV..." on older
// servers); the fonts' caches are shared read-only.
std::vector<std::string> SharedWritableMappings(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> shared;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(" rw-s ") != std::string::npos) shared.push_back(line);
  }
  return shared;
}

TEST(WindowPixels, GoToTheXServerOverTheSocketNotInSharedMemory) {
  if (!XServer::Installed()) GTEST_SKIP() << "needs Xvfb at " CORVANE_XVFB " (scripts/install-deps installs it)";
  unsetenv("QT_XCB_NO_MITSHM");  // the program's own choice, not this environment's
  XServer server;
  test_support::Pty device;
  const ScopedVariable display("DISPLAY", server.Display());
  const ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
  const ScopedVariable ports("CORVANE_PORTS", device.SlavePath());
  RunningProgram corvane(CORVANE_EXECUTABLE, {});

  ASSERT_FALSE(server.IconSizesOfTheWindow(10s).empty()) << "no window";
  std::this_thread::sleep_for(1s);  // past its first paints
  EXPECT_EQ(SharedWritableMappings(corvane.pid()), std::vector<std::string>{});
}

}  // namespace
