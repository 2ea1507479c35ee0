// SPDX-License-Identifier: GPL-3.0-or-later
// Running out of memory while receiving, in a real process whose address
// space is limited: it must close the line, keep what came, say so, and live on.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "RunningProgram.h"
#include "pty/Pty.h"
#include "testkit/Background.h"

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(OutOfMemory, WhileReceivingTheLineClosesWhatCameIsKeptAndTheProgramAnswers) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves terabytes of address space";
  test_support::Pty device;
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath(), "--headroom-mb", "200"});
  ASSERT_EQ(corvane.readLine(10s), "connected");

  test_support::Background flood([&](std::stop_token stop) {
    const std::string chunk(64 * 1024, '\x01');  // "\x01" on screen: four characters a byte
    while (!stop.stop_requested()) device.WriteSome(chunk, 50ms);
  });
  const auto message = corvane.readLineStartingWith("message ", 60s);
  ASSERT_TRUE(message) << "no message: the program died or never ran out of memory";
  std::smatch kept;
  ASSERT_TRUE(std::regex_match(*message, kept,
                               std::regex("message Quillan: Corvane ran out of memory while receiving\\. "
                                          "Com1 was closed, so nothing more comes in\\. The ([0-9]+) bytes "
                                          "received are kept; Clear beside the response line frees the memory\\.")))
      << *message;
  EXPECT_GT(std::stoul(kept[1]), 1u << 20);

  corvane.writeLine("status");
  EXPECT_EQ(corvane.readLineStartingWith("status ", 10s), "status Disconnected|" + kept[1].str());
  EXPECT_NO_THROW(flood.finish());

  corvane.closeInput();
  EXPECT_EQ(corvane.waitForExit(10s), 0);
}

}  // namespace
