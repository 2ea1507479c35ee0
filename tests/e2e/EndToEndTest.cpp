// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on pseudo-terminals: the real window (offscreen), the
// controller and the real serial component, driven as a user would.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <random>

#include "app/Corvane.h"
#include "notation/notation.h"
#include "pty/Pty.h"
#include "serial/DevicePort.h"
#include "serial/PortMap.h"
#include "testkit/Background.h"
#include "testkit/ModalWatcher.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace {

using namespace std::chrono_literals;
using terminal::MenuGroup;

// Upper limit in milliseconds, not a delay: qWaitFor returns as soon as its condition holds, so
// only a failing wait takes this long.
constexpr int kWaitMs = 5000;

// Corvane with COM1 and COM2 on two pseudo-terminals, COM1 reached through a
// symlink so that a test can put a new device behind the same path.
class EndToEndTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the port map holds the link's path
  // before the link exists. The link has to be in place before a test connects.
  EndToEndTest() {
    std::filesystem::create_directories(linkDir_);
    repoint(device1->SlavePath());
    EXPECT_TRUE(corvane.start());
    frmMain.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frmMain));
  }
  // The window belongs to the corvane member, which is destroyed only after this body, so the
  // reference can still be used here.
  ~EndToEndTest() override {
    frmMain.close();
    std::filesystem::remove_all(linkDir_);
  }

  void repoint(const std::string& target) {
    // create_symlink fails if the path exists, so the old link goes first; on the first call there
    // is none, and remove then just returns false.
    std::filesystem::remove(link_);
    std::filesystem::create_symlink(target, link_);
  }
  // Call it only while disconnected, since the same menu action also disconnects. A failed
  // ASSERT_EQ leaves this function only, and the calling test goes on.
  void connect() {
    frmMain.connectAction()->trigger();
    ASSERT_EQ(frmMain.statusPanel(terminal::kConnectionPanel), "Connected");
  }
  // Reads from a device while the event loop runs, so queued writes go out.
  std::string readFrom(pty::Pty& device, std::size_t count) {
    std::string got;
    // The condition also collects: each poll appends what has arrived. The last read may bring
    // more than `count` bytes, and these are returned too, so a comparison with the exact text
    // also notices surplus bytes.
    const bool complete = QTest::qWaitFor(
        [&] {
          got += device.ReadAvailable();
          return got.size() >= count;
        },
        kWaitMs);
    EXPECT_TRUE(complete) << "only " << got.size() << " of " << count << " bytes arrived";
    return got;
  }
  // Compares the whole line, so the expected text must include what earlier receives left there.
  bool responseShows(const std::string& text) {
    return QTest::qWaitFor([&] { return frmMain.responseLine()->text() == text; }, kWaitMs);
  }
  void typeIntoOutput(const QString& keys) {
    QTest::mouseClick(frmMain.outputLine(), Qt::LeftButton);
    QTest::keyClicks(frmMain.outputLine(), keys);
  }

  // The process id keeps test processes that run at the same time from sharing a link.
  const std::string linkDir_ = std::filesystem::temp_directory_path() / ("corvane-e2e-" + std::to_string(getpid()));
  const std::string link_ = linkDir_ + "/com1";
  std::unique_ptr<pty::Pty> device1 = std::make_unique<pty::Pty>();
  std::unique_ptr<pty::Pty> device2 = std::make_unique<pty::Pty>();
  // The order of these members matters: the map needs link_ and device2, the port needs the map,
  // and corvane needs both. Destruction runs the other way, so the program goes before its port
  // and the devices.
  const serial::PortMap ports_ = serial::PortMap({link_, device2->SlavePath()});
  serial::DevicePort port_{ports_};
  app::Corvane corvane{port_, ports_};
  window::QtMainWindow& frmMain = corvane.frmMain();
};

TEST_F(EndToEndTest, TypedTextIsSentExactlyWhenSendIsClicked) {
  connect();
  // The doubled backslashes type the escapes as characters: nine keys, which become five letters,
  // 0D and 0A, seven bytes in all.
  typeIntoOutput("Hello\\r\\n");
  QTest::mouseClick(frmMain.sendButton(), Qt::LeftButton);
  EXPECT_EQ(readFrom(*device1, 7), "\x48\x65\x6C\x6C\x6F\x0D\x0A");
  EXPECT_EQ(frmMain.outputLine()->text(), U"Hello\\r\\n");
}

TEST_F(EndToEndTest, ASendButtonThatTakesNoFocusStillSendsTheTypedText) {
  connect();
  // The click now leaves the focus in the output line, so sending cannot depend on that line
  // losing it.
  frmMain.sendButton()->setFocusPolicy(Qt::NoFocus);
  typeIntoOutput("\\x00\\xff\\q!");
  QTest::mouseClick(frmMain.sendButton(), Qt::LeftButton);
  using namespace std::string_literals;
  // The unknown escape \q yields no byte, which leaves 00, FF and "!". The s suffix keeps the zero
  // byte from ending the expected string.
  EXPECT_EQ(readFrom(*device1, 3), "\x00\xFF!"s);
  EXPECT_EQ(frmMain.outputLine()->text(), U"\\x00\\xFF!");
}

TEST_F(EndToEndTest, CharactersBeyondLatin1AreSentAsTheirUtf8Bytes) {
  connect();
  // With no keys this is just the click that focuses the line.
  typeIntoOutput("");
  for (const QString& text : {QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC")}) {  // "é", "€"
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(frmMain.outputLine(), &key);
  }
  QTest::mouseClick(frmMain.sendButton(), Qt::LeftButton);
  // U+00E9 fits in one byte and goes out as E9; U+20AC does not and goes out as its three UTF-8
  // bytes, four in all.
  EXPECT_EQ(readFrom(*device1, 4), "\xE9\xE2\x82\xAC");
  EXPECT_EQ(frmMain.outputLine()->text(), U"\\xE9\\xE2\\x82\\xAC");
}

TEST_F(EndToEndTest, ReceivedBytesAreShownInBothViews) {
  connect();
  using namespace std::string_literals;
  device1->WriteAll("A\r\x00\\"s);
  EXPECT_TRUE(responseShows("A\\r\\x00\\\\"));
  frmMain.menuAction(MenuGroup::View, 1)->trigger();
  // No wait here: switching the view must redraw the bytes already received at once.
  EXPECT_EQ(frmMain.responseLine()->text(), " 41 0D 00 5C");
  EXPECT_EQ(frmMain.statusPanel(terminal::kViewPanel), "HEX");
  device1->WriteAll("\xFF");
  EXPECT_TRUE(responseShows(" 41 0D 00 5C FF"));
  frmMain.menuAction(MenuGroup::View, 0)->trigger();
  EXPECT_EQ(frmMain.responseLine()->text(), "A\\r\\x00\\\\\\xFF");
}

TEST_F(EndToEndTest, AMegabyteBurstArrivesCompleteAndInOrder) {
  connect();
  std::string burst(1 << 20, '\0');
  // The fixed seed gives the same bytes on every run.
  std::mt19937 random(7);
  for (char& c : burst) c = static_cast<char>(random());
  // Written from the background so that this thread can run the event loop, which takes the bytes
  // in meanwhile.
  testkit::Background writer([&](std::stop_token) { device1->WriteAll(burst); });
  const bool complete = QTest::qWaitFor([&] { return corvane.state().strReceived.size() >= burst.size(); }, 20000);
  ASSERT_NO_THROW(writer.finish());
  ASSERT_TRUE(complete);
  // EXPECT_TRUE rather than EXPECT_EQ keeps a megabyte of bytes out of a failure message.
  EXPECT_TRUE(corvane.state().strReceived == burst);
  EXPECT_TRUE(frmMain.responseLine()->text() == notation::RenderEscaped(burst));
}

TEST_F(EndToEndTest, ASpeedChangeWhileConnectedReachesTheDevice) {
  connect();
  frmMain.menuAction(MenuGroup::Speed, 12)->trigger();  // "256,000"
  frmMain.menuAction(MenuGroup::Stop, 2)->trigger();    // "&2"
  EXPECT_EQ(frmMain.statusPanel(terminal::kConnectionPanel), "Connected");
  EXPECT_EQ(frmMain.statusPanel(terminal::kSettingsPanel), "256000,N,8,2");
  // Asked of the device's end, so a change that only reached the status panel would fail.
  EXPECT_EQ(device1->LineSpeed(), 256000u);
  EXPECT_EQ(device1->StopBits(), 2);
}

TEST_F(EndToEndTest, SwitchingPortsWhileConnectedMovesTheLine) {
  connect();
  frmMain.menuAction(MenuGroup::Com, 2)->trigger();
  EXPECT_EQ(frmMain.statusPanel(terminal::kConnectionPanel), "Connected");
  EXPECT_EQ(frmMain.statusPanel(terminal::kPortPanel), "COM2");
  // Bytes from the second device show that the line itself moved, not just the panel's text.
  device2->WriteAll("two");
  EXPECT_TRUE(responseShows("two"));
}

TEST_F(EndToEndTest, ADeviceHeldByAnotherProgramIsRefusedWithTheReason) {
  // A second port object stands in for the other program; its map lists only device2, as its first
  // port.
  serial::DevicePort holder(serial::PortMap({device2->SlavePath()}));
  holder.SetPortOpen(true);
  connect();
  // Must exist before the trigger, because the message appears during that call and is counted
  // right after it.
  testkit::ModalWatcher watcher;
  frmMain.menuAction(MenuGroup::Com, 2)->trigger();
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_TRUE(watcher.seen()[0].text.startsWith("Com2 is not available.\n"));
  EXPECT_TRUE(watcher.seen()[0].text.contains("locked")) << watcher.seen()[0].text.toStdString();
  // The refused switch also ends the COM1 connection: the selection returns to COM1, but the line
  // stays closed.
  EXPECT_EQ(frmMain.statusPanel(terminal::kConnectionPanel), "Disconnected");
  EXPECT_EQ(frmMain.statusPanel(terminal::kPortPanel), "COM1");

  holder.Output("still mine");  // the other program's connection is untouched
  EXPECT_EQ(readFrom(*device2, 10), "still mine");
}

TEST_F(EndToEndTest, ALostDeviceEndsInOneMessageAndCanBeReconnected) {
  connect();
  device1->WriteAll("before");
  // Waiting here makes sure the text has arrived before the loss, so the later check is about
  // keeping it.
  ASSERT_TRUE(responseShows("before"));
  testkit::ModalWatcher watcher;
  device1->HangUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.seen().empty(); }, kWaitMs));
  // This wait is meant to run out, so a passing test spends the full 300 ms here.
  EXPECT_FALSE(QTest::qWaitFor([&] { return watcher.seen().size() > 1; }, 300)) << "a second message came";
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_TRUE(watcher.seen()[0].text.startsWith("Com1 is not available.\n"));
  EXPECT_EQ(frmMain.statusPanel(terminal::kConnectionPanel), "Disconnected");
  EXPECT_FALSE(frmMain.sendButton()->isEnabled());
  EXPECT_EQ(frmMain.responseLine()->text(), "before");

  device1 = std::make_unique<pty::Pty>();  // the device is back, at the same path
  repoint(device1->SlavePath());
  connect();
  device1->WriteAll("after");
  // The line still holds the text from before the loss, and the new device's bytes are added to
  // it.
  EXPECT_TRUE(responseShows("beforeafter"));
}

}  // namespace
