// SPDX-License-Identifier: GPL-3.0-or-later
// The corvane executable itself: what main() adds to the program put together.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "UnderTest.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;

// Whether the process has a handler for the signal, from the SigCgt mask.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// The devices as the ASCII view writes them: a control character from the
// environment must not act on the user's terminal.
TEST(MainTest, SaysWhichListedDevicesItIgnoresAndEndsOnAStopSignal) {
  pty::Pty device;
  const std::string ports = device.SlavePath() + ",,,,/dev/five,/dev/\x1B]0;TITLE\x07six\n";
  setenv("CORVANE_PORTS", ports.c_str(), 1);
  RunningProgram corvane(CORVANE_EXECUTABLE, {}, RunningProgram::Errors::Read);
  unsetenv("CORVANE_PORTS");

  EXPECT_EQ(corvane.readLineStartingWith("corvane: ", 10s),
            "corvane: CORVANE_PORTS names more devices than the 4 ports; ignored: /dev/five, "
            "/dev/\\x1B]0;TITLE\\x07six\\n");
  corvane.signal(SIGTERM);
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

// Startup's message that no port opens waits for the user; a stop signal must
// end the program all the same.
TEST(MainTest, EndsOnAStopSignalWhileTheNoPortMessageWaits) {
  setenv("CORVANE_PORTS", "/nonexistent/corvane-port,,,,/dev/five", 1);
  RunningProgram corvane(CORVANE_EXECUTABLE, {}, RunningProgram::Errors::Read);
  unsetenv("CORVANE_PORTS");

  // The line about the fifth entry comes once the signals are caught.
  ASSERT_TRUE(corvane.readLineStartingWith("corvane: ", 10s));
  corvane.signal(SIGTERM);
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

// `corvane 2>&1 | true`: standard error is a pipe nobody reads. Without
// SIGPIPE ignored the warning about the fifth device ended the program at
// startup (exit 141), and a SIGPIPE from anywhere later ended it with the
// lock file left behind.
TEST(MainTest, AWriteToAClosedPipeOrASigpipeDoesNotEndIt) {
  pty::Pty device;
  const std::string ports = device.SlavePath() + ",,,,/dev/five";
  setenv("CORVANE_PORTS", ports.c_str(), 1);
  RunningProgram corvane(CORVANE_EXECUTABLE, {}, RunningProgram::Errors::ClosedPipe);
  unsetenv("CORVANE_PORTS");

  // Once stop signals are caught, a SIGTERM ends it only after the warning
  // has been written.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!Catches(corvane.pid(), SIGTERM) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(Catches(corvane.pid(), SIGTERM)) << "exit " << corvane.waitForExit(0ms).value_or(-1);
  corvane.signal(SIGPIPE);
  EXPECT_EQ(corvane.waitForExit(200ms), std::nullopt) << "a SIGPIPE ended it";
  corvane.signal(SIGTERM);
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

// Qt, short of descriptors, hung with a blank box that no stop signal ended.
TEST(MainTest, StartingWithTooFewFileDescriptorsEndsWithAMessage) {
  for (const char* limit : {"--nofile=8", "--nofile=12", "--nofile=31"}) {
    setenv("CORVANE_PORTS", "/nonexistent/corvane-port", 1);
    RunningProgram corvane("/usr/bin/prlimit", {limit, CORVANE_EXECUTABLE}, RunningProgram::Errors::Read);
    unsetenv("CORVANE_PORTS");
    const auto said = corvane.readLineStartingWith("corvane: ", 10s);
    ASSERT_TRUE(said) << limit;
    EXPECT_TRUE(said->starts_with("corvane: cannot start: it needs 32 file descriptors free")) << *said;
    EXPECT_EQ(corvane.waitForExit(10s), 1) << limit;
  }
}

// The descriptors open at startup count against the limit too: raised to
// exactly 32, a soft limit of 10 to 34 left too few, though the hard one
// allowed thousands. Each now starts, as far as the line about the fifth
// device, and ends on a stop signal.
TEST(MainTest, ALowSoftLimitIsRaisedFarEnoughWhenTheHardOneAllows) {
  pty::Pty device;
  for (const char* limit : {"--nofile=10:20000", "--nofile=31:20000", "--nofile=34:20000"}) {
    const ScopedVariable ports("CORVANE_PORTS", device.SlavePath() + ",,,,/dev/five");
    RunningProgram corvane("/usr/bin/prlimit", {limit, CORVANE_EXECUTABLE}, RunningProgram::Errors::Read);
    EXPECT_EQ(corvane.readLineStartingWith("corvane: ", 10s),
              "corvane: CORVANE_PORTS names more devices than the 4 ports; ignored: /dev/five")
        << limit;
    corvane.signal(SIGTERM);
    EXPECT_EQ(corvane.waitForExit(10s), 0) << limit;
  }
}

// No window system to reach: the program ends with a message that says so,
// and a line naming what it could not reach. Without a display Qt aborted
// (exit 134, a core dump) after its message.
struct Unreachable {
  const char* platform;
  const char* variable;  // where the program is told to look
  const char* value;
  const char* hint;
};

void PrintTo(const Unreachable& unreachable, std::ostream* out) { *out << unreachable.platform; }

class StartingWithoutAWindowSystemTest : public testing::TestWithParam<Unreachable> {};

TEST_P(StartingWithoutAWindowSystemTest, EndsWithAMessageThatNamesWhatItCouldNotReach) {
  const ScopedVariable platform("QT_QPA_PLATFORM", GetParam().platform);
  const ScopedVariable unreachable(GetParam().variable, GetParam().value);
  RunningProgram corvane(CORVANE_EXECUTABLE, {}, RunningProgram::Errors::Read);
  EXPECT_EQ(corvane.readLineStartingWith("corvane: ", 10s),
            "corvane: cannot start: the window system could not be reached (see above)");
  EXPECT_EQ(corvane.readLine(10s), GetParam().hint);
  EXPECT_EQ(corvane.waitForExit(10s), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Main, StartingWithoutAWindowSystemTest,
    testing::Values(Unreachable{"xcb", "DISPLAY", ":32767", "corvane: no X server answers at DISPLAY=:32767"},
                    Unreachable{
                        "wayland", "WAYLAND_DISPLAY", "corvane-no-such-compositor",
                        "corvane: no Wayland compositor answers at WAYLAND_DISPLAY=corvane-no-such-compositor"}),
    [](const testing::TestParamInfo<Unreachable>& param) { return std::string(param.param.platform); });

}  // namespace
