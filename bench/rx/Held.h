// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "rx/WiredTerminal.h"

namespace rx {

// What holding one stream costs, measured right after it.
struct HeldResult {
  std::size_t residentAfterStream = 0;  // resident above the baseline, bytes
  std::size_t residentAfterSwitch = 0;  // the same after switching to the other view
  double switchSeconds = 0;             // wall time of the View menu item until painted
  double switchCpuSeconds = 0;          // CPU the event-loop thread spent on it
};

// With the terminal holding a stream in view `view` (0 ASCII, 1 hex): memory,
// and one switch to the other view, in which it ends.
HeldResult MeasureHeld(WiredTerminal& terminal, int view, std::size_t baselineResident);

// The time and the resident peak above what was resident before of taking
// the bytes out at the size held.
struct TakeOut {
  double seconds = 0;
  std::size_t peakBytes = 0;
};
struct TakeOutResult {
  TakeOut selectAllCopy;  // Ctrl+A, Ctrl+C on the response line
  TakeOut copyAll;        // Copy All Received
  TakeOut save;           // Save Received Bytes, without the dialog
};
// Throws std::runtime_error when the bytes cannot be saved.
TakeOutResult MeasureTakeOut(WiredTerminal& terminal);

}  // namespace rx
