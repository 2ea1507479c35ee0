// SPDX-License-Identifier: GPL-3.0-or-later
// Every byte the device sent before the port closes, for whatever reason,
// reaches the response line once and in order; and a Clear takes what came
// before the click with it. The whole program on pseudo-terminals.
#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Corvane.h"
#include "pty/Pty.h"
#include "serial/DevicePort.h"
#include "serial/PortMap.h"
#include "terminal/SerialPort.h"
#include "testkit/Background.h"
#include "testkit/ModalWatcher.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace {

using terminal::MenuGroup;

constexpr int kWaitMs = 5000;

class NothingReadIsLostTest : public ::testing::Test {
 protected:
  NothingReadIsLostTest() {
    std::filesystem::create_directories(linkDir_);
    std::filesystem::create_symlink(device1->SlavePath(), link_);
    EXPECT_TRUE(corvane.start());
    frmMain.connectAction()->trigger();
    EXPECT_EQ(frmMain.statusPanel(1), "Connected");
  }
  ~NothingReadIsLostTest() override {
    frmMain.close();
    std::filesystem::remove_all(linkDir_);
  }

  // A new device behind COM1, connected, with an empty response line.
  void freshStart() {
    if (!frmMain.isVisible()) frmMain.show();
    if (frmMain.statusPanel(1) == "Connected") frmMain.connectAction()->trigger();
    if (frmMain.statusPanel(2) != "COM1") frmMain.menuAction(MenuGroup::Com, 1)->trigger();
    device1 = std::make_unique<pty::Pty>();
    std::filesystem::remove(link_);
    std::filesystem::create_symlink(device1->SlavePath(), link_);
    frmMain.connectAction()->trigger();
    ASSERT_EQ(frmMain.statusPanel(1), "Connected");
    QTest::mouseClick(frmMain.clearButton(2), Qt::LeftButton);
  }

  // Runs the event loop until a zero timer started now has fired: every call
  // queued before it has run by then.
  static void RunQueued() {
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, kWaitMs));
  }
  std::string received() const { return std::string(corvane.state().strReceived.bytes()); }
  bool receivedBecomes(const std::string& bytes) {
    return QTest::qWaitFor([&] { return received() == bytes; }, kWaitMs);
  }

  const std::string linkDir_ =
      std::filesystem::temp_directory_path() / ("corvane-nothing-lost-" + std::to_string(getpid()));
  const std::string link_ = linkDir_ + "/com1";
  std::unique_ptr<pty::Pty> device1 = std::make_unique<pty::Pty>();
  pty::Pty device2;
  const serial::PortMap ports_ = serial::PortMap({link_, device2.SlavePath()});
  serial::DevicePort port_{ports_};
  app::Corvane corvane{port_, ports_};
  window::QtMainWindow& frmMain = corvane.frmMain();
};

// "B" comes `before` the command: 2 ms with the event loop stopped leaves it
// in the tty's buffer; 5 ms of the loop and Qt has read it and waits for the
// line to go quiet; after 20 ms it may have been delivered.
TEST_F(NothingReadIsLostTest, EveryCloseShowsWhatCameBeforeItAndAClearDropsIt) {
  const struct {
    const char* command;
    std::function<void(window::QtMainWindow&)> run;
    const char* after;   // strReceived right after the command
    bool fromTtyBuffer;  // a Clear takes only what Qt has read: the tty's buffer holds what came after it looked
    int openAfter;       // the device of the port open after the command, 0 for none
  } commands[] = {
      {"Disconnect", [](auto& w) { w.connectAction()->trigger(); }, "AB", true, 0},
      {"Settings > Port > Com2", [](auto& w) { w.menuAction(MenuGroup::Com, 2)->trigger(); }, "AB", true, 2},
      {"Settings > Speed > 19,200", [](auto& w) { w.menuAction(MenuGroup::Speed, 8)->trigger(); }, "AB", true, 1},
      {"Clear", [](auto& w) { QTest::mouseClick(w.clearButton(2), Qt::LeftButton); }, "", false, 1},
  };
  for (const auto& c : commands) {
    for (const int before : {-2, 5, 20}) {
      if (before < 0 && !c.fromTtyBuffer) continue;
      const std::string what = std::string(c.command) + ", B " + std::to_string(before) + " ms before" +
                               (before < 0 ? " (loop stopped)" : "");
      freshStart();

      device1->WriteAll("A");
      ASSERT_TRUE(receivedBecomes("A")) << what;
      device1->WriteAll("B");
      if (before < 0) std::this_thread::sleep_for(std::chrono::milliseconds(-before));
      if (before > 0) QTest::qWait(before);
      c.run(frmMain);
      EXPECT_EQ(received(), c.after) << what;
      // A delivery still to come of the old line would come before a marker
      // sent on the line open now; with none open, before what the command
      // queued has run.
      const std::string later = c.after + std::string(c.openAfter != 0 ? "." : "");
      if (c.openAfter != 0) (c.openAfter == 1 ? *device1 : device2).WriteAll(".");
      RunQueued();
      EXPECT_TRUE(receivedBecomes(later)) << what << ", later: " << received();
      if (frmMain.isVisible()) {
        EXPECT_EQ(frmMain.responseLine()->text(), later) << what;
      }
    }
  }
}

// The program's end closes the port as well; bytes in the tty's buffer and
// bytes Qt holds reach strReceived first.
TEST_F(NothingReadIsLostTest, TheProgramsEndShowsWhatCameBeforeIt) {
  for (const bool loopRan : {false, true}) {
    serial::DevicePort port(serial::PortMap({device2.SlavePath()}));
    app::Corvane program{port, serial::PortMap({device2.SlavePath()})};
    ASSERT_TRUE(program.start());
    program.frmMain().connectAction()->trigger();
    device2.WriteAll("A");
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state().strReceived == "A"; }, kWaitMs));
    device2.WriteAll("B");
    if (loopRan) {
      QTest::qWait(5);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    program.frmMain().close();
    EXPECT_TRUE(program.state().strReceived == "AB") << program.state().strReceived.bytes() << ", loop ran " << loopRan;
  }
}

// Records of a device that sends one every 5 ms while the user changes the
// speed three times: the close and reopen of each change loses none.
TEST_F(NothingReadIsLostTest, AStreamDuringSettingsChangesArrivesWithNoRecordMissing) {
  constexpr int kRecords = 120;
  std::string sent;
  for (int i = 0; i < kRecords; ++i) {
    char record[8];
    std::snprintf(record, sizeof record, "%05d,", i);
    sent += record;
  }
  testkit::Background device([&](std::stop_token) {
    for (int i = 0; i < kRecords; ++i) {
      device1->WriteAll(sent.substr(static_cast<std::size_t>(i) * 6, 6));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (const int speed : {8, 10, 12}) {  // 19,200, 57,600, 256,000
    QTest::qWait(130);
    frmMain.menuAction(MenuGroup::Speed, speed)->trigger();
    ASSERT_EQ(frmMain.statusPanel(1), "Connected");
  }
  ASSERT_NO_THROW(device.finish());
  EXPECT_TRUE(receivedBecomes(sent)) << received();
}

// What the device sent just before it hung up shows before the message, and
// after a reconnect a second loss is reported as the first was.
TEST_F(NothingReadIsLostTest, ALossShowsTheLastBytesFirstAndASecondLossIsReportedAgain) {
  std::vector<int> events;
  corvane.MSComm1().SetOnComm([&] {
    events.push_back(corvane.MSComm1().CommEvent());
    corvane.controller().onComm();
  });
  testkit::ModalWatcher watcher;
  std::string shown;
  for (const char* last : {"one", "two"}) {
    shown += last;
    device1->WriteAll(last);
    QTest::qWait(5);
    events.clear();
    const std::size_t messages = watcher.seen().size();
    device1->HangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.seen().size() > messages; }, kWaitMs)) << last;
    EXPECT_EQ(received(), shown) << last;
    ASSERT_FALSE(events.empty()) << last;
    EXPECT_EQ(events.back(), terminal::kEventLineLost) << last;
    EXPECT_EQ(frmMain.statusPanel(1), "Disconnected") << last;

    device1 = std::make_unique<pty::Pty>();
    std::filesystem::remove(link_);
    std::filesystem::create_symlink(device1->SlavePath(), link_);
    frmMain.connectAction()->trigger();
    ASSERT_EQ(frmMain.statusPanel(1), "Connected");
  }
  EXPECT_EQ(watcher.seen().size(), 2u);
}

}  // namespace
