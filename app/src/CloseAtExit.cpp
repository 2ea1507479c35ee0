// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CloseAtExit.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace app {
namespace {

serial::SerialPort* portToClose = nullptr;

extern "C" void ClosePortAtExit() {
  if (portToClose == nullptr) return;
  // An exception may not leave an exit handler: it would end in terminate().
  try {
    portToClose->SetPortOpen(false);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "corvane: closing the port at exit: %s\n", error.what());
  }
}

}  // namespace

CloseAtExit::CloseAtExit(serial::SerialPort& port) {
  // atexit() has no way to take a handler back, so it is registered once and
  // does nothing while no instance lives.
  static const bool registered = std::atexit(ClosePortAtExit) == 0;
  if (!registered) std::fprintf(stderr, "corvane: cannot close the port at exit: atexit failed\n");
  portToClose = &port;
}

CloseAtExit::~CloseAtExit() { portToClose = nullptr; }

}  // namespace app
