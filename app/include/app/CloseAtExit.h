// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

#include "terminal/SerialPort.h"

namespace app {

// While it lives, the process ending because its display connection broke
// closes `port` first, which removes the port's lock file and its exclusive
// hold on the device. Qt's display plugins end the program from inside
// exec() when the connection breaks, so main() never returns and nothing on
// its stack is taken down:
// - xcb (the X server dies, the session ends, xkill) calls exit(1), which
//   runs the atexit hook this registers;
// - Wayland (the compositor dies or drops the client) calls _exit(1), which
//   runs no hook at all. The one place Qt's Wayland client does so first
//   logs "The Wayland connection broke..." or "The Wayland connection
//   experienced a fatal error..." through the message handler, so this
//   installs one that recognises those lines and has the window thread close
//   the port before the handler returns. Should the window thread not have
//   closed it within `wait`, `stuck` runs on the thread that logged, before
//   Qt ends the process: what of the port can be let go from there (its lock
//   file). It also keeps the warnings of Qt's default
//   logging category switched on whatever QT_LOGGING_RULES says, so that no
//   rule can keep that line from the handler.
// One instance at a time.
class CloseAtExit {
 public:
  explicit CloseAtExit(terminal::SerialPort& port, std::function<void()> stuck = {},
                       std::chrono::milliseconds wait = std::chrono::seconds(5));
  ~CloseAtExit();
  CloseAtExit(const CloseAtExit&) = delete;
  CloseAtExit& operator=(const CloseAtExit&) = delete;
};

}  // namespace app
