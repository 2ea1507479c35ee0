// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "latency/DamageWatch.h"
#include "pty/Pty.h"

namespace latency {

// A terminal under measurement: a program with a window on the X server,
// reading the slave side of its own pseudo-terminal, whose master the harness
// writes as the device.
struct Target {
  std::string name;
  std::unique_ptr<pty::Pty> device;
  pid_t pid = -1;
  xcb_window_t window = 0;
  Rect received;        // where received bytes are drawn; empty: anywhere in the window
  Rect typed;           // where typed keys are drawn; empty: anywhere
  bool blinks = false;  // its caret blinks where keys are drawn

  Target() = default;
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
};

// Corvane itself, in a process of its own that this program starts in its
// --program mode: connected, with the focus in the output line.
std::unique_ptr<Target> StartCorvane(const std::string& self);
// An xterm showing what `cat` reads from the device, the floor of the method;
// with delayMs > 0 this program's --cat mode instead, which holds each read
// that long before it writes it, a delay the method must read back.
std::unique_ptr<Target> StartXterm(const std::string& self, int delayMs);

// The two modes this program runs in as a target. Each returns the exit status.
int RunCorvane(int argc, char** argv, const std::string& device);
int RunDelayedCat(const std::string& device, int delayMs, const std::string& report);

}  // namespace latency
