// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "pty/Pty.h"
#include "rx/WiredTerminal.h"

namespace rx {

// One stream of bytes through the device into the terminal.
struct StreamResult {
  std::size_t held = 0;             // bytes the controller holds at the end
  double seconds = 0;               // from the first write to the last byte held
  double longestGapMs = 0;          // longest time between two ticks of a 1 ms timer
  std::size_t peakBytes = 0;        // resident peak above the baseline given
  std::vector<std::size_t> chunks;  // bytes that each receive brought
  double handlerSeconds = 0;        // inside the controller's OnComm handler
  double paintSeconds = 0;          // painting the response line
  std::size_t paints = 0;
  double mainCpuSeconds = 0;  // CPU used by the event-loop thread
  double cpuSeconds = 0;      // CPU used by the whole process but the thread playing the device
};

// Writes bytes into the device's master end from another thread while this
// thread runs the event loop, until the controller holds as many bytes or
// none has come for a few seconds after the writer stopped. The terminal is
// expected connected, with an empty response line.
StreamResult StreamThrough(WiredTerminal& terminal, pty::Pty& device, std::string_view bytes,
                           std::size_t baselineResident);

// Seconds a bare reader thread takes to read the bytes out of a fresh pty
// pair while another thread writes them in: the pty's own speed here.
double PlainReaderSeconds(std::string_view bytes);

// cat reading the bytes out of a fresh pty into /dev/null while this thread
// writes them in: the time until it has read the last, and its CPU.
struct CatResult {
  double seconds = 0;
  double cpuSeconds = 0;
};
CatResult CatThrough(std::string_view bytes);

}  // namespace rx
