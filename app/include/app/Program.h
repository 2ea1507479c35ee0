// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CloseAtExit.h"
#include "app/Corvane.h"
#include "app/EndOnWindowDestroyed.h"
#include "app/StopSignals.h"
#include "serial/DevicePort.h"
#include "serial/PortMap.h"

namespace app {

// The program a user runs, on the devices a PortMap names: Corvane on the
// serial component over those devices, and what ends it through its usual
// shutdown whatever ends it (a stop signal, its window destroyed from
// outside, exit() from the display's plugin). main() runs one on the ports
// the environment names; the process tests' driver runs one on theirs.
// Needs the Application (Application::Start) first.
class Program {
 public:
  explicit Program(const serial::PortMap& ports);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // As Corvane::start: false when startup ended the program.
  bool start() { return corvane_.start(); }

  Corvane& corvane() { return corvane_; }

 private:
  serial::DevicePort port_;  // first, so that it goes last: Corvane and CloseAtExit hold it
  Corvane corvane_;
  const StopSignals stop_;
  const CloseAtExit closeAtExit_;
  const EndOnWindowDestroyed endOnWindowDestroyed_;
};

}  // namespace app
