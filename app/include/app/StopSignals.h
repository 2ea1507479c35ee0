// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <memory>

namespace app {

// While it lives, SIGTERM, SIGINT and SIGHUP close `window` as the user
// closing it would, so the program ends through its usual shutdown: the port
// is closed, which removes its lock file and its exclusive hold on the
// device. Killed without that, a program leaves both behind and the next
// start finds no port.
//
// The signal handler only writes the signal's number to a socket pair; the
// window is closed on the event loop, where it is safe to do anything, and
// every event loop is ended. A signal during startup ends the program once
// startup is done. One instance at a time.
class StopSignals {
 public:
  explicit StopSignals(QWidget& window);
  ~StopSignals();  // puts the previous handlers back
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void onSignal();

  QWidget& window_;
  int sockets_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_[3] = {};
};

}  // namespace app
