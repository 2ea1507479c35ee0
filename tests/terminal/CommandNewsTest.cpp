// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told after each menu command.
#include <functional>
#include <optional>
#include <vector>

#include "ControllerFixture.h"

namespace terminal::testing {
namespace {

struct Step {
  const char* what;
  std::function<void()> act;
  std::optional<std::string> news;  // none: the step is no command and tells nothing
};

// One user's session, each command told once, after any message it showed.
TEST_F(ControllerTest, EachCommandTellsWhatItChangedOnceItsMessagesAreGone) {
  start({1, 2, 3, 4});
  std::vector<std::size_t> newsWhenShown;
  window.whileMessageShown = [&](const testkit::Message&) { newsWhenShown.push_back(window.news.size()); };
  const Step steps[] = {
      {"a speed", [&] { menu(MenuGroup::Speed, 7); }, "19200,N,8,1"},
      {"the speed already set", [&] { menu(MenuGroup::Speed, 7); }, "19200,N,8,1"},
      {"a parity", [&] { menu(MenuGroup::Parity, 0); }, "19200,E,8,1"},
      {"the hex view", [&] { menu(MenuGroup::View, 1); }, "HEX"},
      {"a port while disconnected", [&] { menu(MenuGroup::Com, 2); }, "COM2"},
      {"Connect, whose caption tells it", [&] { connect(); }, ""},
      {"a port while connected", [&] { menu(MenuGroup::Com, 3); }, "COM3"},
      {"Clear, no command", [&] { clickClear(terminal::kClearResponse); }, std::nullopt},
      {"About", [&] { menu(MenuGroup::Help, 1); }, ""},
      {"a busy port while connected",
       [&] {
         port.available.erase(4);
         menu(MenuGroup::Com, 4);
       },
       "Disconnected, COM3"},
      {"Connect again", [&] { connect(); }, ""},
      {"settings the line refuses while connected",
       [&] {
         refuseFourDataBits();
         menu(MenuGroup::DataBits, 4);
       },
       "Disconnected, 19200,E,4,1"},
      {"settings that cannot be read",
       [&] {
         port.settingsReadFails = true;
         menu(MenuGroup::Speed, 5);
       },
       ""},
  };
  std::vector<std::string> told;
  for (const Step& step : steps) {
    const std::size_t messagesBefore = window.messages.size();
    step.act();
    if (step.news) told.push_back(*step.news);
    EXPECT_EQ(window.news, told) << step.what;
    for (std::size_t i = messagesBefore; i < window.messages.size(); ++i) {
      EXPECT_EQ(newsWhenShown[i], told.size() - 1) << step.what << ": " << window.messages[i].text;
    }
    window.news = told;
  }
  EXPECT_EQ(window.messages.size(), 4u);  // About, the busy port, the refused settings, the unreadable ones
}

}  // namespace
}  // namespace terminal::testing
