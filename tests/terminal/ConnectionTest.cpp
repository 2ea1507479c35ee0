// SPDX-License-Identifier: GPL-3.0-or-later
// Port selection, connecting, line settings and the loss of the line.
#include "ControllerFixture.h"

namespace terminal::testing {
namespace {

// A failed switch selects the old port again but does not reopen it: the user ends up disconnected
// on COM1, not connected as before.
TEST_F(ControllerTest, SwitchingToABusyPortFallsBackClosedOnTheOldPort) {
  start({1, 2});
  connect();
  port.available.erase(2);  // in use elsewhere since the probe
  port.openFailure = "/dev/pts/9 is locked by another program";
  std::string statusWhileShown;
  // The hook runs while the message is up, so it shows that the fallback is finished before the
  // user is told. Reading the panels only afterwards would miss a stale "Connected" behind the
  // message.
  window.whileMessageShown = [&](const testkit::Message&) {
    statusWhileShown = status() + "|" + window.connectCaption;
  };
  menu(MenuGroup::Com, 2);
  EXPECT_EQ(statusWhileShown, "Disconnected|COM1|9600,N,8,1|ASCII|&Connect");
  // ASSERT ends the test here when no message came; the lines below index messages[0], which would
  // then be out of bounds.
  ASSERT_EQ(window.messages.size(), 1u);
  // The message names the port that was tried, not the one fallen back to, and puts the port's own
  // reason on a second line.
  EXPECT_EQ(window.messages[0].text, "Com2 is not available.\r\n/dev/pts/9 is locked by another program");
  EXPECT_EQ(window.messages[0].title, "Quillan");
  EXPECT_EQ(window.messages[0].icon, terminal::MessageIcon::None);
  EXPECT_EQ(port.port, 1);
  EXPECT_FALSE(port.open);
  EXPECT_TRUE(window.isChecked(MenuGroup::Com, 1));
  EXPECT_FALSE(window.isChecked(MenuGroup::Com, 2));
  EXPECT_EQ(status(), "Disconnected|COM1|9600,N,8,1|ASCII");
}

// The last recorded open must be on port 3: the switch closes COM1 and opens COM3 without another
// Connect click.
TEST_F(ControllerTest, SwitchingWhileConnectedMovesTheConnection) {
  start();
  connect();
  menu(MenuGroup::Com, 3);
  EXPECT_TRUE(port.open);
  EXPECT_EQ(port.opens.back().port, 3);
  EXPECT_TRUE(window.isChecked(MenuGroup::Com, 3));
  EXPECT_FALSE(window.isChecked(MenuGroup::Com, 1));
  EXPECT_EQ(status(), "Connected|COM3|9600,N,8,1|ASCII");
}

// The same port gets no shortcut: one more open is recorded, so choosing it again works as a
// reconnect.
TEST_F(ControllerTest, ChoosingTheConnectedPortAgainReopensIt) {
  start();
  connect();
  const auto opensBefore = port.opens.size();
  menu(MenuGroup::Com, 1);
  EXPECT_EQ(port.opens.size(), opensBefore + 1);
  EXPECT_TRUE(port.open);
  EXPECT_EQ(window.panels[terminal::kConnectionPanel], "Connected");
}

TEST_F(ControllerTest, ChoosingAPortWhileDisconnectedTouchesNoDevice) {
  start();
  // Loading has already opened ports to probe them, so the count is compared with this value and
  // not with zero.
  const auto opensBefore = port.opens.size();
  menu(MenuGroup::Com, 4);
  EXPECT_EQ(port.opens.size(), opensBefore);
  EXPECT_EQ(port.port, 4);
  EXPECT_TRUE(window.isChecked(MenuGroup::Com, 4));
  EXPECT_FALSE(window.isChecked(MenuGroup::Com, 1));
  EXPECT_EQ(status(), "Disconnected|COM4|9600,N,8,1|ASCII");
}

// Port 3 leaves the available set only after the load, so the probe still found it and the failure
// comes from Connect itself.
TEST_F(ControllerTest, ConnectFailureNamesTheCurrentPort) {
  start({1, 2, 3, 4});
  menu(MenuGroup::Com, 3);
  port.available.erase(3);
  connect();
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, "Com3 is not available.\r\nno such device");
  EXPECT_EQ(window.panels[terminal::kConnectionPanel], "Disconnected");
}

// The panels are refreshed in order: connection, port, settings, view. The settings read throws,
// so the first two are already new and the view panel keeps its marker text. The failure stays
// silent under these two commands, and the port is still opened or switched.
TEST_F(ControllerTest, AFailingRefreshUnderPortAndConnectSkipsTheRestOfIt) {
  start();
  port.settingsReadFails = true;
  window.panels[terminal::kViewPanel] = "untouched";
  connect();
  EXPECT_EQ(window.panels[terminal::kConnectionPanel], "Connected");
  EXPECT_EQ(window.panels[terminal::kPortPanel], "COM1");
  EXPECT_EQ(window.panels[terminal::kViewPanel], "untouched");
  menu(MenuGroup::Com, 2);
  EXPECT_EQ(window.panels[terminal::kPortPanel], "COM2");
  EXPECT_EQ(window.panels[terminal::kViewPanel], "untouched");
  EXPECT_TRUE(window.messages.empty());
}

struct MergeCase {
  MenuGroup group;
  int index;
  std::string settings;
};

// The rows build on each other, so their order matters: parity E from the first row is still there
// in the last. An index is the item's own number within its group: Speed 7 stands for 19200, while
// DataBits 7 is 7 data bits.
TEST_F(ControllerTest, EachSettingsItemChangesItsOwnFieldOnly) {
  start();
  const MergeCase cases[] = {
      {MenuGroup::Parity, 0, "9600,E,8,1"},
      {MenuGroup::Stop, 1, "9600,E,8,1.5"},
      {MenuGroup::Speed, 7, "19200,E,8,1.5"},
      {MenuGroup::DataBits, 7, "19200,E,7,1.5"},
      {MenuGroup::Speed, 10, "56000,E,7,1.5"},
      {MenuGroup::Speed, 10, "56000,E,7,1.5"},  // the checked item again writes the same settings
  };
  for (const auto& c : cases) {
    menu(c.group, c.index);
    EXPECT_EQ(port.settings, c.settings);
    EXPECT_EQ(window.panels[terminal::kSettingsPanel], c.settings);
    // Walking the whole group shows that the old check mark is gone as well as the new one set.
    for (const auto& item : terminal::MenuItems(c.group)) {
      EXPECT_EQ(window.isChecked(c.group, item.index), item.index == c.index) << c.settings;
    }
  }
  EXPECT_FALSE(port.open);           // disconnected: the port stays closed
  EXPECT_EQ(port.opens.size(), 4u);  // the probe's only
}

// An open port refuses new settings, so the controller has to close it, write them and open it
// again. The last open must therefore carry 19200.
TEST_F(ControllerTest, ASettingsChangeWhileConnectedReopensWithTheNewSettings) {
  start();
  connect();
  menu(MenuGroup::Speed, 7);
  EXPECT_TRUE(port.open);
  EXPECT_EQ(port.opens.back().settings, "19200,N,8,1");
  EXPECT_EQ(status(), "Connected|COM1|19200,N,8,1|ASCII");
}

// Unlike a failed port switch, nothing is rolled back: 4 data bits stay in the settings, the panel
// and the check mark, and only the connection is given up. The refusal can be set before the load
// because the probe runs with 8 data bits.
TEST_F(ControllerTest, RefusedSettingsLeaveThePortClosedWithTheReason) {
  refuseFourDataBits();
  start();
  connect();
  std::string statusWhileShown;
  window.whileMessageShown = [&](const testkit::Message&) { statusWhileShown = status(); };
  menu(MenuGroup::DataBits, 4);
  EXPECT_EQ(statusWhileShown, "Disconnected|COM1|9600,N,4,1|ASCII");
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, std::string("Com1 is not available.\r\n") + kNoFourDataBits);
  EXPECT_FALSE(port.open);
  EXPECT_TRUE(window.isChecked(MenuGroup::DataBits, 4));
  EXPECT_EQ(status(), "Disconnected|COM1|9600,N,4,1|ASCII");
}

// A loss is shown with the same first line as a failed open, followed by the port's description of
// it. The panel already says "Disconnected" while the message is up.
TEST_F(ControllerTest, LosingTheLineTellsTheUserOnceAndDisconnects) {
  start();
  connect();
  arrive("kept");
  std::string statusWhileShown;
  window.whileMessageShown = [&](const testkit::Message&) {
    statusWhileShown = window.panels[terminal::kConnectionPanel];
  };
  loseLine("the connection to /dev/pts/4 was lost");
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, "Com1 is not available.\r\nthe connection to /dev/pts/4 was lost");
  EXPECT_EQ(statusWhileShown, "Disconnected");
  EXPECT_FALSE(window.sendEnabled);
  EXPECT_EQ(window.connectCaption, "&Connect");
  // Text received before the loss survives it, with the caret after its four characters.
  EXPECT_EQ(window.response.text(), "kept");
  EXPECT_EQ(window.response.selStart, 4u);

  // Connect works again without a reload or a new port choice, so the loss leaves no state behind
  // that blocks an open.
  connect();  // the device is back
  EXPECT_EQ(window.panels[terminal::kConnectionPanel], "Connected");
}

}  // namespace
}  // namespace terminal::testing
