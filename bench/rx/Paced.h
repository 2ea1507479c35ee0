// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "pty/Pty.h"
#include "rx/WiredTerminal.h"

namespace rx {

// A device that sends a steady stream: `bytesPerSecond` in `piecesPerSecond`
// pieces of (nearly) equal size, for `seconds`. A rate of 0 is a device that
// is connected and sends nothing.
struct Pace {
  double bytesPerSecond = 0;
  double piecesPerSecond = 100;
  double seconds = 10;
};

// The CPU a reader used over a stretch of wall time.
struct CpuShare {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  bool allArrived = true;  // the reader got every byte sent
  std::size_t paints = 0;  // of the response line, for the terminal
  double percent() const { return wallSeconds > 0 ? 100 * cpuSeconds / wallSeconds : 0; }
};

// The terminal (connected, its window active, the output line focused) while
// `device` sends at the pace: the CPU of the whole process except the thread
// playing the device, until the controller holds every byte sent.
CpuShare PacedTerminal(WiredTerminal& terminal, pty::Pty& device, const Pace& pace);

// `cat` reading a fresh pty of the same kind, raw, into /dev/null while the
// device side sends at the same pace: its CPU, read from /proc.
CpuShare PacedCat(const Pace& pace);

}  // namespace rx
