// SPDX-License-Identifier: GPL-3.0-or-later
// Failures that no operation absorbs go on, out of the controller, to the
// event loop's one net (app::Application; tests/app/ErrorNetTest.cpp sees
// the user told), with the status refreshed on their way and nothing lost.
// Running out of memory while receiving is the receive path's own.
#include <functional>
#include <new>
#include <stdexcept>

#include "ControllerFixture.h"

namespace terminal::testing {
namespace {

struct Failure {
  const char* name;
  std::exception_ptr thrown;
};

const Failure kFailures[] = {
    {"SerialError", std::make_exception_ptr(terminal::SerialError(terminal::kWriteFailed, "write refused"))},
    {"runtime_error", std::make_exception_ptr(std::runtime_error("the driver went away"))},
    {"bad_alloc", std::make_exception_ptr(std::bad_alloc())},
};

// What `step` threw, as what() says, or "(nothing)".
std::string Thrown(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(nothing)";
}

std::string WhatOf(const std::exception_ptr& thrown) {
  return Thrown([&] { std::rethrow_exception(thrown); });
}

TEST_F(ControllerTest, AFailureOfAHandlerGoesOnWithTheStatusRefreshed) {
  start();
  connect();
  for (const auto& failure : kFailures) {
    port.outputFails = failure.thrown;
    window.panels[terminal::kConnectionPanel] = "stale";
    window.messages.clear();
    EXPECT_EQ(Thrown([&] { clickSend(); }), WhatOf(failure.thrown)) << failure.name;
    EXPECT_TRUE(window.messages.empty()) << failure.name;
    EXPECT_EQ(window.panels[terminal::kConnectionPanel], "Connected") << failure.name;
    EXPECT_TRUE(port.open) << failure.name;
  }
  port.outputFails = nullptr;
  clickSend();
  EXPECT_EQ(port.written.size(), 1u);
}

TEST_F(ControllerTest, AFailureWhileReceivingOtherThanMemoryGoesOnAndLeavesTheLineOpen) {
  start();
  connect();
  arrive("kept");
  port.inputFails = std::make_exception_ptr(std::runtime_error("read went wrong"));
  EXPECT_EQ(Thrown([&] { arrive("more"); }), "read went wrong");
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(port.open);
  EXPECT_EQ(state().strReceived, "kept");
  port.inputFails = nullptr;
  arrive("!");
  EXPECT_EQ(state().strReceived, "keptmore!");
}

TEST_F(ControllerTest, RunningOutOfMemoryWhileReceivingClosesTheLineAndKeepsWhatCame) {
  start();
  connect();
  menu(MenuGroup::Com, 3);
  arrive("12345");
  std::string statusWhileShown;
  window.whileMessageShown = [&](const testkit::Message&) { statusWhileShown = status(); };
  port.inputFails = std::make_exception_ptr(std::bad_alloc());
  arrive("more");

  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text,
            "Corvane ran out of memory while receiving. Com3 was closed, so nothing more comes in. "
            "The 5 bytes received are kept; Clear beside the response line frees the memory.");
  EXPECT_EQ(window.messages[0].title, "Quillan");
  EXPECT_EQ(statusWhileShown, "Disconnected|COM3|9600,N,8,1|ASCII");
  EXPECT_FALSE(port.open);
  EXPECT_FALSE(window.sendEnabled);
  EXPECT_EQ(state().strReceived, "12345");
  EXPECT_EQ(window.response.text(), "12345");

  port.inputFails = nullptr;
  clickClear(2);
  EXPECT_EQ(state().strReceived, "");
  connect();
  arrive("again");
  EXPECT_EQ(state().strReceived, "again");
  EXPECT_EQ(window.messages.size(), 1u);
}

}  // namespace
}  // namespace terminal::testing
