// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bytes/ByteLog.h"
#include "serial/PortMap.h"
#include "terminal/SerialPort.h"
#include "terminal/TerminalController.h"
#include "window/QtMainWindow.h"

namespace app {

// The program put together: the main window, and the controller between it
// and `port`, wired the one way the program runs. The port is the caller's:
// app::Program gives the program's (serial::DevicePort) for main() and the
// process tests; the end-to-end and window tests and the benchmarks give a
// DevicePort of their own or the tests' scriptable testkit::FakePort, so
// that what they drive is the program itself. The port must outlive this.
// `devices` names the device behind each port, as the COM menu shows it.
// It reads no environment: where the ports are is its caller's business.
class Corvane {
 public:
  explicit Corvane(terminal::SerialPort& port, const serial::PortMap& devices = serial::PortMap());
  ~Corvane();
  Corvane(const Corvane&) = delete;
  Corvane& operator=(const Corvane&) = delete;

  // Runs startup and shows the window, unless startup ended the program (no
  // port opens): then the window is never shown and this returns false.
  bool start();

  window::QtMainWindow& frmMain() { return frmMain_; }
  terminal::SerialPort& MSComm1() { return MSComm1_; }
  terminal::TerminalController& controller() { return controller_; }
  const terminal::TerminalState& state() const { return controller_.state(); }

 private:
  // First, so that it goes last: the window reads the bytes (to paint them,
  // to answer a screen reader) until the window itself is gone.
  bytes::ByteLog strReceived_;
  window::QtMainWindow frmMain_;
  terminal::SerialPort& MSComm1_;
  terminal::TerminalController controller_;
};

}  // namespace app
