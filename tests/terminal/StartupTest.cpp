// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

namespace terminal::testing {
namespace {

TEST_F(ControllerTest, NoPortOpensShowsTheMessageAndEndsWithoutStatus) {
  // No port has a device, so the message is the bare sentence with no line per port.
  port.withoutDevice = {1, 2, 3, 4};
  start({});
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, "There are no available comm ports on this computer.");
  EXPECT_EQ(window.messages[0].title, "Tarvil");
  EXPECT_EQ(window.messages[0].icon, terminal::MessageIcon::None);
  EXPECT_TRUE(window.ended);
  EXPECT_EQ(window.panels[terminal::kConnectionPanel], "");  // no status refresh: the window is never shown
}

TEST_F(ControllerTest, TheNoPortMessageSaysWhyEachPortWithADeviceFailed) {
  // Ports 1 and 3 have no device and are left out of the message. Ports 2 and 4 have one that
  // fails to open, so each adds a line with its reason, in ascending order although the probe runs
  // downwards.
  port.withoutDevice = {1, 3};
  port.openFailure = "Permission denied on /dev/ttyUSB0. Add your user to the dialout group";
  start({});
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text,
            "There are no available comm ports on this computer.\r\n"
            "Com2: Permission denied on /dev/ttyUSB0. Add your user to the dialout group\r\n"
            "Com4: Permission denied on /dev/ttyUSB0. Add your user to the dialout group");
  EXPECT_EQ(window.messages[0].title, "Tarvil");
  EXPECT_TRUE(window.ended);
}

TEST_F(ControllerTest, OnlyPortThreeOpensDisablesTheOthersAndLeavesPortOneChosen) {
  // The list names the ports that can be opened.
  start({3});
  EXPECT_FALSE(window.ended);
  EXPECT_TRUE(window.messages.empty());
  for (int n : {1, 2, 4}) EXPECT_FALSE(window.isEnabled(MenuGroup::Com, n)) << n;
  EXPECT_TRUE(window.isEnabled(MenuGroup::Com, 3));
  EXPECT_TRUE(window.isChecked(MenuGroup::Com, 1));
  EXPECT_EQ(status(), "Disconnected|COM1|9600,N,8,1|ASCII");
  EXPECT_FALSE(port.open);
  // Startup does not move the choice to a port that works: port 1 stays chosen and checked even
  // though its menu item is disabled.
  EXPECT_EQ(port.port, 1);

  // Connecting on the unavailable port reports the reason and leaves the state disconnected; it
  // does not fall back to port 3.
  connect();
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, "Com1 is not available.\r\nno such device");
  EXPECT_EQ(window.panels[terminal::kConnectionPanel], "Disconnected");

  menu(MenuGroup::Com, 3);
  connect();
  // Still the one message from the failed attempt, so the second connect raised none.
  EXPECT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(status(), "Connected|COM3|9600,N,8,1|ASCII");
}

TEST_F(ControllerTest, ProbeTriesPortsFourDownToOneAndClosesEachAgain) {
  start({1, 2});
  // Two entries, port 2 before port 1: ports 4 and 3 do not open and leave none. The ASSERT guards
  // the indexing below.
  ASSERT_EQ(port.opens.size(), 2u);
  EXPECT_EQ(port.opens[0].port, 2);
  EXPECT_EQ(port.opens[1].port, 1);
  EXPECT_FALSE(port.open);
  // The probe ends on port 1, which is also the port chosen at startup.
  EXPECT_EQ(port.port, 1);
  EXPECT_TRUE(window.isEnabled(MenuGroup::Com, 1));
  EXPECT_TRUE(window.isEnabled(MenuGroup::Com, 2));
  EXPECT_FALSE(window.isEnabled(MenuGroup::Com, 3));
  EXPECT_FALSE(window.isEnabled(MenuGroup::Com, 4));
}

TEST_F(ControllerTest, StartupClearsBothLinesAndShowsTheStatus) {
  // Fills the response line from another log in the Hex view before startup, so the checks below
  // can only pass if startup replaces both the log and the view.
  bytes::ByteLog stale;
  stale.append("stale");
  window.ShowReceived(stale, notation::View::Hex);
  start();
  EXPECT_EQ(window.output.text, U"");  // the design text "Text1" is gone
  // Compares addresses: the line must show the controller's own log, not a copy with equal
  // content.
  EXPECT_EQ(window.response.bytes, &state().strReceived);
  EXPECT_EQ(window.response.view, notation::View::Ascii);
  EXPECT_EQ(window.response.text(), "");
  EXPECT_TRUE(state().bAscii);
  EXPECT_EQ(status(), "Disconnected|COM1|9600,N,8,1|ASCII");
  EXPECT_EQ(window.connectCaption, "&Connect");
  EXPECT_FALSE(window.sendEnabled);
}

TEST_F(ControllerTest, StatusFollowsTheConnection) {
  start();
  connect();
  EXPECT_EQ(status(), "Connected|COM1|9600,N,8,1|ASCII");
  EXPECT_EQ(window.connectCaption, "Dis&connect");
  EXPECT_TRUE(window.sendEnabled);
  // The same action toggles: the first call connected, this one disconnects and must restore the
  // caption and the disabled send state.
  connect();
  EXPECT_EQ(status(), "Disconnected|COM1|9600,N,8,1|ASCII");
  EXPECT_EQ(window.connectCaption, "&Connect");
  EXPECT_FALSE(window.sendEnabled);
}

TEST_F(ControllerTest, ShutdownClosesAnOpenPort) {
  start();
  connect();
  // Unload reaches the controller as a window event, with the port still open from connect().
  window.deliver({Kind::Unload});
  EXPECT_FALSE(port.open);
  window.deliver({Kind::Unload});  // closed already: nothing to do, nothing fails
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(ControllerTest, HelpShowsItsTwoMessages) {
  start();
  // Three items are chosen but two messages are expected, so one of the three must show nothing.
  menu(MenuGroup::Help, 0);
  menu(MenuGroup::Help, 1);
  menu(MenuGroup::Help, 2);
  ASSERT_EQ(window.messages.size(), 2u);
  EXPECT_EQ(window.messages[0].text, "Corvane Program -- Help is in readme file.");
  EXPECT_EQ(window.messages[0].icon, terminal::MessageIcon::Information);
  EXPECT_EQ(window.messages[0].title, "Help");
  EXPECT_EQ(window.messages[1].text, "Corvane Program Version 0.91");
  EXPECT_EQ(window.messages[1].icon, terminal::MessageIcon::None);
  EXPECT_EQ(window.messages[1].title, "Help About");
}

}  // namespace
}  // namespace terminal::testing
