// SPDX-License-Identifier: GPL-3.0-or-later
// Failures that no operation absorbs: they end in a message, never in the
// event loop, and the program goes on with nothing lost.
#include <new>
#include <stdexcept>

#include "ControllerFixture.h"

namespace terminal::testing {
namespace {

// Each row pairs an exception with the text the user must see. The tests plant it in the fake
// port's outputFails or inputFails, drive the controller through clicks and arriving bytes, then
// check the window's messages, the panels and the port. Setting the member back to nullptr ends
// the failure, so the last steps of a test show what survived it.
struct Failure {
  const char* name;
  std::exception_ptr thrown;
  std::string shown;
};

const Failure kFailures[] = {
    {"SerialError",
     std::make_exception_ptr(terminal::SerialError(terminal::kWriteFailed, "write refused by the device")),
     "write refused by the device"},
    {"runtime_error", std::make_exception_ptr(std::runtime_error("the driver went away")), "the driver went away"},
    {"bad_alloc", std::make_exception_ptr(std::bad_alloc()), "Corvane ran out of memory and could not finish this."},
    {"not a standard exception", std::make_exception_ptr(42), "Corvane could not finish this."},
};

TEST_F(ControllerTest, AnyFailureOfAHandlerIsShownAndTheStatusRefreshed) {
  start();
  connect();
  for (const auto& failure : kFailures) {
    port.outputFails = failure.thrown;
    // A planted wrong text: only a refresh after the failure can turn it back into "Connected".
    window.panels[terminal::kConnectionPanel] = "stale";
    window.messages.clear();
    clickSend();
    ASSERT_EQ(window.messages.size(), 1u) << failure.name;
    EXPECT_EQ(window.messages[0].text, failure.shown);
    EXPECT_EQ(window.messages[0].title, "Quillan");
    EXPECT_EQ(window.messages[0].icon, terminal::MessageIcon::None);
    EXPECT_EQ(window.panels[terminal::kConnectionPanel], "Connected") << failure.name;
    EXPECT_TRUE(port.open) << failure.name;
  }
  // The count of 1 below also proves that none of the four failed sends was recorded as written.
  port.outputFails = nullptr;
  clickSend();
  EXPECT_EQ(port.written.size(), 1u);
}

TEST_F(ControllerTest, AFailureWhileReceivingOtherThanMemoryLeavesTheLineOpen) {
  start();
  connect();
  arrive("kept");
  port.inputFails = std::make_exception_ptr(std::runtime_error("read went wrong"));
  arrive("more");
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, "read went wrong");
  EXPECT_TRUE(port.open);
  // The failed read added nothing, yet "more" is not lost: it comes in with the next arrival,
  // giving "keptmore!".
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
  // Taken while the message is up, so it proves the line was closed before the user was told, not
  // after.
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
  // Not "moreagain": what was unread when the line closed does not turn up on the next connection.
  EXPECT_EQ(state().strReceived, "again");
  EXPECT_EQ(window.messages.size(), 1u);
}

}  // namespace
}  // namespace terminal::testing
