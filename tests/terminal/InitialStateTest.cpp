// SPDX-License-Identifier: GPL-3.0-or-later
// The window's initial check marks and the component's initial state are two
// tables of the same facts: they must say the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/MenuTree.h"
#include "terminal/MergeSettings.h"
#include "terminal/SerialPort.h"

namespace {

using terminal::MenuGroup;

std::vector<int> CheckedIndexes(MenuGroup group) {
  std::vector<int> checked;
  for (const auto& item : terminal::MenuItems(group)) {
    if (item.initiallyChecked) checked.push_back(item.index);
  }
  return checked;
}

TEST(InitialStateTest, TheCheckedSettingsItemsMergeToTheComponentsInitialSettings) {
  std::string settings = "1,X,1,9";  // every field differs from the initial one
  for (const MenuGroup group : {MenuGroup::Speed, MenuGroup::DataBits, MenuGroup::Parity, MenuGroup::Stop}) {
    ASSERT_EQ(CheckedIndexes(group).size(), 1u) << terminal::MenuCaption(group);
    for (const auto& item : terminal::MenuItems(group)) {
      if (item.initiallyChecked) settings = terminal::MergeSettings(settings, item.partialSettings);
    }
  }
  EXPECT_EQ(settings, terminal::kInitialSettings);
}

TEST(InitialStateTest, ThePortMenuHasOneItemPerPortWithTheFirstChecked) {
  std::vector<int> indexes;
  for (const auto& item : terminal::MenuItems(MenuGroup::Com)) indexes.push_back(item.index);
  std::vector<int> ports;
  for (int n = 1; n <= terminal::kPortCount; ++n) ports.push_back(n);
  EXPECT_EQ(indexes, ports);
  EXPECT_EQ(CheckedIndexes(MenuGroup::Com), std::vector<int>{1});
}

}  // namespace
