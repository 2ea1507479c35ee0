// SPDX-License-Identifier: GPL-3.0-or-later
// A failure under the real application, from each place one can leave: a
// click the controller fails to carry out and startup (the controller's net),
// and a delivery of received bytes that fails outside the controller (the
// application's last resort). The user is told in a box, the program goes on,
// and every byte read is shown. (A widget's own handler failing is the
// process test EventFailureTest.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/Application.h"
#include "app/Corvane.h"
#include "pty/Pty.h"
#include "serial/DevicePort.h"
#include "terminal/AppTitle.h"
#include "testkit/FakePort.h"
#include "testkit/ModalWatcher.h"
#include "testkit/WindowOnFakePort.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"

namespace {

constexpr int kWaitMs = 5000;

// Waits for the next box the watcher answers, and for it to be gone, so
// that the net can show the next failure.
QString NextMessage(const testkit::ModalWatcher& watcher, std::size_t before) {
  const bool shown = QTest::qWaitFor(
      [&] { return watcher.seen().size() > before && QApplication::activeModalWidget() == nullptr; }, kWaitMs);
  if (!shown) return QStringLiteral("(no message)");
  EXPECT_EQ(watcher.seen().back().title, QString::fromLatin1(terminal::kAppTitle));
  return watcher.seen().back().text;
}

TEST(ErrorNetTest, AClickThatFailsIsShownWithTheStatusRefreshedAndTheProgramGoesOn) {
  testkit::WindowOnFakePort wired;
  ASSERT_TRUE(wired.showActive());
  const testkit::ModalWatcher watcher;
  const struct {
    std::exception_ptr thrown;
    QString shown;
  } cases[] = {
      {std::make_exception_ptr(terminal::SerialError(terminal::kWriteFailed, "write refused by the device")),
       "write refused by the device"},
      {std::make_exception_ptr(std::runtime_error("the driver went away")), "the driver went away"},
      {std::make_exception_ptr(std::bad_alloc()), "Corvane ran out of memory and could not finish this."},
      {std::make_exception_ptr(42), "Corvane could not finish this."},
  };
  for (const auto& failure : cases) {
    wired.port.outputFails = failure.thrown;
    wired.frmMain.SetStatusPanel(terminal::kConnectionPanel, "stale");
    const std::size_t before = watcher.seen().size();
    QTest::mouseClick(wired.frmMain.sendButton(), Qt::LeftButton);
    EXPECT_EQ(NextMessage(watcher, before), failure.shown);
    EXPECT_EQ(wired.frmMain.statusPanel(terminal::kConnectionPanel), "Connected") << failure.shown.toStdString();
  }
  wired.port.outputFails = nullptr;
  QTest::mouseClick(wired.frmMain.outputLine(), Qt::LeftButton);
  QTest::keyClicks(wired.frmMain.outputLine(), "again");
  QTest::mouseClick(wired.frmMain.sendButton(), Qt::LeftButton);
  ASSERT_FALSE(wired.port.written.empty());
  EXPECT_EQ(wired.port.written.back(), "again");
}

// Startup runs before the event loop, and its failure is shown once the loop
// runs; the window opens, and the user can go on.
TEST(ErrorNetTest, AStartupThatFailsIsShownAndTheWindowOpens) {
  testkit::FakePort port;
  port.available = {1};
  port.settingsReadFails = true;  // the status refresh that ends startup fails
  app::Corvane corvane(port);
  const testkit::ModalWatcher watcher;
  ASSERT_TRUE(corvane.start());
  EXPECT_EQ(NextMessage(watcher, 0), "settings unreadable");
  EXPECT_TRUE(corvane.frmMain().isVisible());
  port.settingsReadFails = false;
  corvane.frmMain().connectAction()->trigger();
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(corvane.frmMain().statusPanel(terminal::kConnectionPanel), "Connected");
}

TEST(ErrorNetTest, ADeliveryThatFailsIsShownAndEveryByteReadStillArrives) {
  for (const bool standard : {true, false}) {
    pty::Pty device;
    serial::DevicePort port(serial::PortMap({device.SlavePath()}));
    app::Corvane corvane(port);
    ASSERT_TRUE(corvane.start());
    corvane.frmMain().connectAction()->trigger();
    ASSERT_TRUE(port.PortOpen());
    bool fail = true;
    port.SetOnComm([&] {
      if (std::exchange(fail, false)) {
        if (standard) throw std::runtime_error("the handler failed");
        throw 42;
      }
      corvane.controller().onComm();
    });
    const testkit::ModalWatcher watcher;

    device.WriteAll("first ");
    EXPECT_EQ(NextMessage(watcher, 0), standard ? "the handler failed" : "Corvane could not finish this.");
    EXPECT_TRUE(port.PortOpen()) << standard;
    device.WriteAll("second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return corvane.state().strReceived.size() == 12; }, kWaitMs))
        << corvane.state().strReceived.bytes();
    EXPECT_EQ(corvane.frmMain().responseLine()->text(), "first second");
    corvane.frmMain().close();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const auto application = app::Application::Start(argc, argv);
  if (!application) return 2;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
