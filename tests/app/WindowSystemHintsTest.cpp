// SPDX-License-Identifier: GPL-3.0-or-later
// What the startup message adds when the window system cannot be reached,
// from the lines Qt 6.4 logs in each case.
#include "app/WindowSystemHints.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Feeds logged Qt messages and a Wayland display name to app::WindowSystemHints and compares the
// list of hints it returns. Each Case is one such run: the parameterized fixture hands it to the
// single test body, and the table at the end supplies the cases. Because whole lists are compared,
// a hint too many or in another order fails as well.
struct Case {
  const char* name;
  QStringList logged;
  // The value WAYLAND_DISPLAY would have; an empty string gives the hint that it is not set.
  QString waylandDisplay;
  QStringList hints;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would dump the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class WindowSystemHintsTest : public testing::TestWithParam<Case> {};

TEST_P(WindowSystemHintsTest, NamesWhatIsMissing) {
  EXPECT_EQ(app::WindowSystemHints(GetParam().logged, GetParam().waylandDisplay), GetParam().hints);
}

const QString kNoWaylandPlugin = QStringLiteral(R"(Could not find the Qt platform plugin "wayland" in "")");
const QString kNoCompositor = QStringLiteral("Failed to create wl_display (No such file or directory)");
const QString kWaylandNotLoaded =
    QStringLiteral(R"(Could not load the Qt platform plugin "wayland" in "" even though it was found.)");
const QString kXcbNotLoaded =
    QStringLiteral(R"(Could not load the Qt platform plugin "xcb" in "" even though it was found.)");
const QString kInstall = QStringLiteral("Qt's Wayland platform plugin is not installed: install qt6-wayland");

// Where the X server's line ends right after "display ", the hint says DISPLAY is not set; with
// ":32767" there, the hint repeats that name. kXcbNotLoaded alone yields no hint. The case names
// become suffixes of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(App, WindowSystemHintsTest,
                         testing::Values(Case{"WaylandPluginMissing", {kNoWaylandPlugin}, "wayland-0", {kInstall}},
                                         Case{"WaylandPluginMissingThenNoXServer",
                                              {kNoWaylandPlugin, "could not connect to display ", kXcbNotLoaded},
                                              "wayland-0",
                                              {kInstall, "no X server answers (DISPLAY is not set)"}},
                                         Case{"NoCompositorAtTheSocket",
                                              {kNoCompositor, kWaylandNotLoaded},
                                              "wayland-7",
                                              {"no Wayland compositor answers at WAYLAND_DISPLAY=wayland-7"}},
                                         Case{"NoCompositorAndNoSocketNamed",
                                              {kNoCompositor, kWaylandNotLoaded},
                                              "",
                                              {"no Wayland compositor answers (WAYLAND_DISPLAY is not set)"}},
                                         Case{"NoXServerAtTheDisplay",
                                              {"could not connect to display :32767", kXcbNotLoaded},
                                              "",
                                              {"no X server answers at DISPLAY=:32767"}},
                                         Case{"NothingTold", {kXcbNotLoaded, "some other warning"}, "", {}}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
