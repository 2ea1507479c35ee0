// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bytes/ByteLog.h"
#include "serial/DevicePort.h"
#include "serial/PortMap.h"
#include "terminal/TerminalController.h"
#include "window/QtMainWindow.h"

namespace app {

// The program put together: the main window, the serial component on the
// devices a PortMap names, and the controller between them, wired the one way
// the program runs. app::Program builds one for main() and the process tests;
// the end-to-end tests, the window tests and the receive benchmark build
// their own, so what they drive is the program itself.
// It reads no environment: where the ports are is its caller's business.
class Corvane {
 public:
  explicit Corvane(const serial::PortMap& ports);
  ~Corvane();
  Corvane(const Corvane&) = delete;
  Corvane& operator=(const Corvane&) = delete;

  // Runs startup and shows the window, unless startup ended the program (no
  // port opens): then the window is never shown and this returns false.
  bool start();

  window::QtMainWindow& frmMain() { return frmMain_; }
  serial::DevicePort& MSComm1() { return MSComm1_; }
  terminal::TerminalController& controller() { return controller_; }
  const terminal::TerminalState& state() const { return controller_.state(); }

 private:
  // First, so that it goes last: the window reads the bytes (to paint them,
  // to answer a screen reader) until the window itself is gone.
  bytes::ByteLog strReceived_;
  window::QtMainWindow frmMain_;
  serial::DevicePort MSComm1_;
  terminal::TerminalController controller_;
};

}  // namespace app
