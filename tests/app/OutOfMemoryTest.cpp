// SPDX-License-Identifier: GPL-3.0-or-later
// Running out of memory while receiving, in a real process whose address
// space is limited: it must close the line, keep what came, say so, and live on.
// Without the headroom the bytes leave free, the log took the last of the
// memory and Qt then had to build the message without any: under X11, 7 and
// then 9 of the 22 limits below failed, the program crashing in the box
// (every byte lost) or the box never showing.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>

#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "UnderTest.h"
#include "XServer.h"
#include "pty/Pty.h"
#include "testkit/Background.h"

namespace {

using namespace std::chrono_literals;

// The megabytes of address space left above the program's size when the
// flood starts: spread from a few doublings of the log to past the 298 MB
// where the crashes were seen, with odd sizes between, so that the last
// growth of the log falls at a different distance from the limit each time.
// On the offscreen platform the box fits in memory malloc already holds; the
// crashes came under X11, which the test runs on a server of its own.
class OutOfMemoryTest : public testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(OutOfMemoryTest, WhileReceivingTheLineClosesWhatCameIsKeptAndTheProgramAnswers) {
  if (under_test::kAddressSanitizer) GTEST_SKIP() << under_test::kAddressSanitizerSkip;
  const auto [platform, headroomMb] = GetParam();
  std::optional<XServer> x;
  if (platform == "xcb") {
    if (!XServer::Installed()) GTEST_SKIP() << "needs Xvfb at " CORVANE_XVFB " (scripts/install-deps installs it)";
    x.emplace();
  }
  pty::Pty device;
  const ScopedVariable platformVariable("QT_QPA_PLATFORM", platform);
  std::optional<ScopedVariable> display;
  if (x) display.emplace("DISPLAY", x->Display());
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath(), "--headroom-mb", std::to_string(headroomMb)});
  ASSERT_EQ(corvane.readLine(10s), "connected");

  testkit::Background flood([&](std::stop_token stop) {
    const std::string chunk(std::size_t{64} * 1024, '\x01');  // "\x01" on screen: four characters a byte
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

INSTANTIATE_TEST_SUITE_P(App, OutOfMemoryTest,
                         testing::Combine(testing::Values(std::string("offscreen"), std::string("xcb")),
                                          testing::Values(21, 34, 47, 63, 66, 97, 130, 151, 183, 200, 222, 255, 259,
                                                          271, 289, 297, 298, 299, 311, 333, 367, 401)),
                         [](const auto& param) {
                           return std::get<0>(param.param) + "Headroom" + std::to_string(std::get<1>(param.param)) +
                                  "MB";
                         });

}  // namespace
