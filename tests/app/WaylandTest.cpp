// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a native Wayland client, each case under a headless
// compositor of its own: the compositor taking the window away while
// connected ends the program through its shutdown, so the device is free for
// the next start; keys typed by the compositor's seat are sent; the clipboard
// and the primary selection reach other clients.
#include <gtest/gtest.h>
#include <signal.h>

#include <QLibraryInfo>
#include <QVersionNumber>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Compositor.h"
#include "DeviceLeftFree.h"
#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "UnderTest.h"
#include "pty/Pty.h"

namespace {

using namespace std::chrono_literals;

// How Qt's Wayland client ends the process when its connection breaks: with
// status 1 up to Qt 6.7, 255 from Qt 6.8 on. Asked of the Qt this test runs
// with, which is the one the program loads.
int ConnectionLossStatus() { return QLibraryInfo::version() >= QVersionNumber(6, 8) ? 255 : 1; }

struct Ending {
  const char* name;
  void (*act)(Compositor& compositor, pid_t program);
  int (*exitCode)();
  const char* loggingRules = nullptr;  // QT_LOGGING_RULES, as a user may set it
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class WaylandEndTest : public testing::TestWithParam<Ending> {};

TEST_P(WaylandEndTest, WhileConnectedShutsDownAndLeavesTheDeviceFree) {
  if (!Compositor::Installed()) GTEST_SKIP() << Compositor::kMissing;
  pty::Pty device;
  std::filesystem::path lockFile;
  {
    Compositor compositor;
    // Qt's Wayland plugin leaves allocations behind in a module it unloads,
    // which LeakSanitizer cannot name, so cannot be told to pass over; the
    // rest of the sanitizers still watch this run, and the leak check the next.
    std::optional<ScopedVariable> noLeakCheck;
    if (under_test::kAddressSanitizer) noLeakCheck.emplace("ASAN_OPTIONS", "detect_leaks=0");
    std::optional<ScopedVariable> rules;
    if (GetParam().loggingRules != nullptr) rules.emplace("QT_LOGGING_RULES", GetParam().loggingRules);
    RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()}, RunningProgram::Errors::Read);
    ASSERT_EQ(corvane.readLineStartingWith("connected", 60s), "connected");
    ASSERT_TRUE(compositor.FocusedAppIdOf(corvane.pid(), 60s)) << "no window";
    lockFile = LockHeldBy(corvane, device);
    ASSERT_FALSE(lockFile.empty());

    GetParam().act(compositor, corvane.pid());
    EXPECT_EQ(corvane.waitForExit(60s), GetParam().exitCode()) << "Qt " << qVersion();
    // The port is the window thread's: closed from the thread that met the
    // broken connection, Qt says its notifiers were touched from another.
    std::string said;
    while (const auto line = corvane.readLine(10s)) said += *line + "\n";
    EXPECT_EQ(said.find("another thread"), std::string::npos) << said;
  }
  ExpectDeviceLeftFree(device, lockFile);
}

INSTANTIATE_TEST_SUITE_P(
    App, WaylandEndTest,
    testing::Values(Ending{"CompositorTerminated", [](Compositor& compositor, pid_t) { compositor.Stop(SIGTERM); },
                           ConnectionLossStatus},
                    Ending{"CompositorKilled", [](Compositor& compositor, pid_t) { compositor.Stop(SIGKILL); },
                           ConnectionLossStatus},
                    // Qt's warnings off: its last words before it ends are still heard.
                    Ending{"CompositorKilledWithWarningsOff",
                           [](Compositor& compositor, pid_t) { compositor.Stop(SIGKILL); }, ConnectionLossStatus,
                           "*.warning=false"},
                    Ending{"WindowClosedByTheCompositor",
                           [](Compositor& compositor, pid_t program) { compositor.CloseWindowOf(program); },
                           [] { return 0; }}),
    [](const auto& param) { return std::string(param.param.name); });

class WaylandWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Compositor::Installed()) GTEST_SKIP() << Compositor::kMissing;
    compositor_.emplace();
  }

  pty::Pty device_;
  std::optional<Compositor> compositor_;
};

// Wayland has no window icon: the compositor finds the icon, and the task
// bar the entry, through the desktop entry the app_id names.
TEST_F(WaylandWindowTest, NamesItsDesktopEntryAsItsAppId) {
  const ScopedVariable ports("CORVANE_PORTS", device_.SlavePath());
  RunningProgram corvane(CORVANE_EXECUTABLE, {});
  EXPECT_EQ(compositor_->FocusedAppIdOf(corvane.pid(), 10s), "corvane");
}

TEST_F(WaylandWindowTest, SendsWhatTheKeyboardTypesAndReceivesWhatTheDeviceSends) {
  RunningProgram corvane(CORVANE_UNDER_TEST, {device_.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  ASSERT_TRUE(compositor_->FocusedAppIdOf(corvane.pid(), 10s)) << "no window";
  // The pause lets the program take the new keyboard's keymap before its first key.
  compositor_->Run({CORVANE_WTYPE, "-s", "200", "hello\\r", "-k", "Tab", "-k", "space"});
  EXPECT_EQ(device_.ReadExactly(6, 10s), "hello\r");

  device_.WriteAll("from the device");
  EXPECT_TRUE(under_test::WaitUntilReceived(corvane, 15));
}

TEST_F(WaylandWindowTest, TheClipboardAndThePrimarySelectionGoBothWays) {
  RunningProgram corvane(CORVANE_UNDER_TEST, {device_.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  ASSERT_TRUE(compositor_->FocusedAppIdOf(corvane.pid(), 10s)) << "no window";
  device_.WriteAll("ab\x01");
  ASSERT_TRUE(under_test::WaitUntilReceived(corvane, 3));
  // A compositor takes the clipboard only from a client the user just acted
  // in, as a click on the menu would be: the copies name that key's serial.
  compositor_->Run({CORVANE_WTYPE, "-s", "200", "-k", "Shift_L"});

  corvane.writeLine("copy-all");
  under_test::Status(corvane);  // once answered, the copy is done
  EXPECT_EQ(compositor_->Run({CORVANE_WL_PASTE}), "ab\\x01\n");
  corvane.writeLine("copy-selection");
  under_test::Status(corvane);
  EXPECT_EQ(compositor_->Run({CORVANE_WL_PASTE, "--primary"}), "ab\\x01\n");

  compositor_->Run({CORVANE_WL_COPY, "from another client"});
  corvane.writeLine("clipboard");
  EXPECT_EQ(corvane.readLineStartingWith("clipboard ", 10s), "clipboard from another client");
}

struct Decorating {
  const char* name;
  Compositor::Kind compositor;
  const char* decorations;  // as corvane-under-test answers "decorations"
};

void PrintTo(const Decorating& decorating, std::ostream* out) { *out << decorating.name; }

class WaylandDecorationsTest : public testing::TestWithParam<Decorating> {};

// Where the compositor leaves decorations to the program, Qt's own frame
// would have minimize and maximize buttons: the window draws its own title
// bar instead, with a close button only, and asks for no frame.
TEST_P(WaylandDecorationsTest, HaveNoMinimizeOrMaximizeButton) {
  if (!Compositor::Installed()) GTEST_SKIP() << Compositor::kMissing;
  pty::Pty device;
  const Compositor compositor(GetParam().compositor);
  RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  corvane.writeLine("decorations");
  EXPECT_EQ(corvane.readLineStartingWith("decorations ", 10s), GetParam().decorations);
}

INSTANTIATE_TEST_SUITE_P(App, WaylandDecorationsTest,
                         testing::Values(Decorating{"LeftToTheProgram", Compositor::Kind::Weston, "decorations 1 1 0"},
                                         Decorating{"DrawnByTheCompositor", Compositor::Kind::Sway,
                                                    "decorations 0 0 0"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct Selection {
  const char* name;
  const char* copy;   // the corvane-under-test command that offers the text
  const char* paste;  // what wl-paste is given to read it, if anything
};

void PrintTo(const Selection& selection, std::ostream* out) { *out << selection.name; }

class WaylandPasteTargetTest : public WaylandWindowTest, public testing::WithParamInterface<Selection> {};

// Qt's own Wayland client writes the offer into the target's pipe in one
// blocking write, the clipboard's and the primary selection's alike: a
// target that did not read froze the window, and every received byte
// waited, until it did.
TEST_P(WaylandPasteTargetTest, ThatDoesNotReadHoldsNothingUpAndOneThatDoesGetsTheWholeText) {
  RunningProgram corvane(CORVANE_UNDER_TEST, {device_.SlavePath()});
  ASSERT_EQ(corvane.readLine(10s), "connected");
  ASSERT_TRUE(compositor_->FocusedAppIdOf(corvane.pid(), 10s)) << "no window";
  const std::string received(1 << 20, 'a');  // far more than the pipes between hold
  device_.WriteAll(received);
  ASSERT_TRUE(under_test::WaitUntilReceived(corvane, received.size()));
  compositor_->Run({CORVANE_WTYPE, "-s", "200", "-k", "Shift_L"});
  corvane.writeLine(GetParam().copy);
  under_test::Status(corvane);

  std::vector<std::string> paste{CORVANE_WL_PASTE};
  if (*GetParam().paste != '\0') paste.emplace_back(GetParam().paste);
  RunningProgram stalled(paste[0], {paste.begin() + 1, paste.end()});  // its output is never read
  ASSERT_TRUE(stalled.hasWritten(10s)) << "the paste target got no text";
  device_.WriteAll("bcd");
  EXPECT_TRUE(under_test::WaitUntilReceived(corvane, received.size() + 3));
  EXPECT_EQ(compositor_->Run(paste), received + "\n");
}

INSTANTIATE_TEST_SUITE_P(App, WaylandPasteTargetTest,
                         testing::Values(Selection{"Clipboard", "copy-all", ""},
                                         Selection{"PrimarySelection", "copy-selection", "--primary"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
