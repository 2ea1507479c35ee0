// SPDX-License-Identifier: GPL-3.0-or-later
// A stop signal in the process itself: it must close the window as the user
// would, so that the window's own close (Unload, the controller's shutdown)
// runs, and not merely end the event loop and leave the rest to destructors.
#include "app/StopSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <string>

namespace {

class CountedWindow : public QWidget {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    QWidget::closeEvent(event);
  }
};

class StopSignalInProcessTest : public testing::TestWithParam<int> {};

TEST_P(StopSignalInProcessTest, ClosesTheWindowOnceAndEndsTheEventLoop) {
  CountedWindow window;
  window.show();
  const app::StopSignals stop(window);
  QTimer::singleShot(0, [signal = GetParam()] { raise(signal); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });  // the signal did not end it
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(window.closes, 1);
  EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(App, StopSignalInProcessTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

}  // namespace
