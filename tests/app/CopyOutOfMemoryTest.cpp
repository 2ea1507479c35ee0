// SPDX-License-Identifier: GPL-3.0-or-later
// A copy that memory is too short for, and a failure inside any event, in a
// real process whose address space is limited. Without the catches the
// program ended (std::bad_alloc out of the event loop) and every byte
// received was lost, those the out-of-memory message had said were kept too.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "tests/app/RunningProgram.h"
#include "tests/app/UnderTest.h"
#include "tools/pty/Pty.h"

namespace {

using namespace std::chrono_literals;
using under_test::Status;

std::string RandomBytes(std::size_t count) {
  std::mt19937 generator(19);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

TEST(CopyOutOfMemory, LeavesTheClipboardAsItWasSaysWhyAndKeepsEveryByte) {
  if (under_test::kAddressSanitizer) GTEST_SKIP() << under_test::kAddressSanitizerSkip;
  test_support::Pty device;
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  device.WriteAll("before");
  ASSERT_TRUE(under_test::WaitUntilReceived(corvane, 6));
  corvane.writeLine("copy-all");
  corvane.writeLine("clipboard");
  ASSERT_EQ(corvane.readLineStartingWith("clipboard ", 10s), "clipboard before");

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
    corvane.writeLine("clipboard");
    EXPECT_EQ(corvane.readLineStartingWith("clipboard ", 10s), "clipboard before") << copy;
  }
  EXPECT_EQ(Status(corvane), "status Connected|" + std::to_string(received));

  corvane.closeInput();
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

// An exception out of an event handler, whatever threw it, is shown and the
// event is dropped; the program and what it received live on.
TEST(EventFailure, IsShownAndTheProgramRunsOnWithItsBytes) {
  test_support::Pty device;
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
