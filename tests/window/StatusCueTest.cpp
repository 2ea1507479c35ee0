// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StatusCue.h"

#include <gtest/gtest.h>

namespace window {
namespace {

// Checks the text StatusCue returns for a menu group and the status panels before and after a
// command. One test walks a table of rows, and a mismatch prints the row's name without stopping
// the rest.
struct Case {
  const char* name;
  terminal::MenuGroup group;
  StatusPanels before;
  StatusPanels after;
  const char* cue;
};

const StatusPanels kStart = {"Disconnected", "COM1", "9600,N,8,1", "ASCII"};

// Rows with equal panels show that the group alone can decide the cue: Parity gives the settings,
// Help gives nothing.
const Case kCases[] = {
    {"ASpeedSaysTheSettings",
     terminal::MenuGroup::Speed,
     kStart,
     {"Disconnected", "COM1", "19200,N,8,1", "ASCII"},
     "19200,N,8,1"},
    {"ASettingAlreadyChosenStillSaysIt", terminal::MenuGroup::Parity, kStart, kStart, "9600,N,8,1"},
    {"AViewSaysTheView", terminal::MenuGroup::View, kStart, {"Disconnected", "COM1", "9600,N,8,1", "HEX"}, "HEX"},
    {"APortSaysThePortAndWhatElseChanged",
     terminal::MenuGroup::Com,
     {"Connected", "COM1", "9600,N,8,1", "ASCII"},
     {"Disconnected", "COM2", "9600,N,8,1", "ASCII"},
     "Disconnected, COM2"},
    {"HelpSaysNothing", terminal::MenuGroup::Help, kStart, kStart, ""},
};

TEST(StatusCueTest, SaysThePanelTheCommandSetsAndAnyOtherItChanged) {
  for (const Case& c : kCases) EXPECT_EQ(StatusCue(c.group, c.before, c.after), c.cue) << c.name;
}

}  // namespace
}  // namespace window
