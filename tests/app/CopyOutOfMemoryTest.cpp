// SPDX-License-Identifier: GPL-3.0-or-later
// A copy that memory is too short for, and a failure inside any event, in a
// real process whose address space is limited. Without the catches the
// program ended (std::bad_alloc out of the event loop) and every byte
// received was lost, those the out-of-memory message had said were kept too.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <regex>
#include <string>

#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "UnderTest.h"
#include "XServer.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;
using under_test::Status;

std::string RandomBytes(std::size_t count) {
  std::mt19937 generator(19);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// What the clipboard and, where there is one, the primary selection hold.
std::string Held(RunningProgram& corvane, bool selection) {
  std::string held;
  for (const std::string kind : {"clipboard", "selection"}) {
    if (kind == "selection" && !selection) continue;
    corvane.writeLine(kind);
    held += corvane.readLineStartingWith(kind + " ", 10s).value_or(kind + " (no answer)") + ";";
  }
  return held;
}

// Offscreen, and under X11, which has the primary selection (a selection
// made with the mouse is copied there when the button is released).
class CopyOutOfMemoryTest : public testing::TestWithParam<std::string> {};

TEST_P(CopyOutOfMemoryTest, LeavesTheClipboardAsItWasSaysWhyAndKeepsEveryByte) {
  if (under_test::kAddressSanitizer) GTEST_SKIP() << under_test::kAddressSanitizerSkip;
  const bool x11 = GetParam() == "xcb";
  std::optional<XServer> x;
  if (x11) {
    if (!XServer::Installed()) GTEST_SKIP() << "needs Xvfb at " CORVANE_XVFB " (scripts/install-deps installs it)";
    x.emplace();
  }
  pty::Pty device;
  const ScopedVariable platform("QT_QPA_PLATFORM", GetParam());
  std::optional<ScopedVariable> display;
  if (x) display.emplace("DISPLAY", x->Display());
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  device.WriteAll("before");
  ASSERT_TRUE(under_test::WaitUntilReceived(corvane, 6));
  corvane.writeLine("copy-all");
  if (x11) corvane.writeLine("copy-selection");
  const std::string before = Held(corvane, x11);
  ASSERT_EQ(before, x11 ? "clipboard before;selection before;" : "clipboard before;");

  // 40 MB of random bytes render as about 116 MB in the ASCII view; the
  // output line's 30 million letters take 120 MB to copy.
  const std::size_t received = 6 + 40'000'000;
  device.WriteAll(RandomBytes(received - 6));
  ASSERT_TRUE(under_test::WaitUntilReceived(corvane, received));
  corvane.writeLine("output 30000000");
  corvane.writeLine("headroom 60");

  for (const char* copy : {"copy-all", "select-copy", "copy-output"}) {
    corvane.writeLine(copy);
    const auto message = corvane.readLineStartingWith("message ", 30s);
    ASSERT_TRUE(message) << copy << ": no message; the program died";
    std::smatch count;
    ASSERT_TRUE(std::regex_match(*message, count,
                                 std::regex("message Quillan: There is not enough memory to copy these ([0-9]+) "
                                            "characters, so nothing was copied\\. The clipboard holds what it "
                                            "held before\\.")))
        << copy << ": " << *message;
    EXPECT_GE(std::stoul(count[1]), 30'000'000u) << copy;
    EXPECT_EQ(Held(corvane, x11), before) << copy;
  }
  // The primary selection is offered without a copy, so the offer cannot
  // fail; a paste that finds too little memory to render it gets nothing,
  // and the user is told why.
  if (x11) {
    corvane.writeLine("copy-selection");
    corvane.writeLine("selection");
    EXPECT_EQ(corvane.readLineStartingWith("selection", 10s), "selection ");
    const auto message = corvane.readLineStartingWith("message ", 30s);
    ASSERT_TRUE(message) << "no message; the program died";
    EXPECT_TRUE(std::regex_match(*message, std::regex("message Quillan: There is not enough memory to paste these "
                                                      "[0-9]{8,} selected characters, so nothing was pasted\\.")))
        << *message;
  }
  EXPECT_EQ(Status(corvane), "status Connected|" + std::to_string(received));

  corvane.closeInput();
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(App, CopyOutOfMemoryTest, testing::Values(std::string("offscreen"), std::string("xcb")),
                         [](const auto& param) { return param.param; });

// An exception out of an event handler, whatever threw it, is shown and the
// event is dropped; the program and what it received live on.
TEST(EventFailureTest, IsShownAndTheProgramRunsOnWithItsBytes) {
  pty::Pty device;
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  device.WriteAll("kept");
  ASSERT_TRUE(under_test::WaitUntilReceived(corvane, 4));

  const std::pair<const char*, const char*> cases[] = {
      {"bad_alloc", "message Quillan: Corvane ran out of memory and could not finish this."},
      {"the device went away", "message Quillan: the device went away"},
  };
  for (const auto& [kind, shown] : cases) {
    corvane.writeLine(std::string("throw ") + kind);
    EXPECT_EQ(corvane.readLineStartingWith("message ", 10s), shown) << kind;
    EXPECT_EQ(Status(corvane), "status Connected|4") << kind;
  }

  corvane.closeInput();
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

}  // namespace
