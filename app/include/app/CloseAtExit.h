// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/SerialPort.h"

namespace app {

// While it lives, a call of exit() from anywhere closes `port` before the
// process ends, which removes the port's lock file and its exclusive hold on
// the device. Qt's display plugins end the program that way when the display
// connection breaks (the X server dies, the session ends, xkill): xcb calls
// exit(1) from its event source inside exec(), so main() never returns and
// nothing on its stack is taken down. One instance at a time.
class CloseAtExit {
 public:
  explicit CloseAtExit(serial::SerialPort& port);
  ~CloseAtExit();
  CloseAtExit(const CloseAtExit&) = delete;
  CloseAtExit& operator=(const CloseAtExit&) = delete;
};

}  // namespace app
