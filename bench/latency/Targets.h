// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <filesystem>
#include <memory>
#include <string>

#include "latency/DamageWatch.h"
#include "pty/Pty.h"
#include "support/Process.h"

namespace latency {

// A terminal under measurement: a program with a window on the X server,
// reading the slave side of its own pseudo-terminal, whose master the harness
// writes as the device.
struct Target {
  std::string name;
  std::unique_ptr<pty::Pty> device;
  std::unique_ptr<bench_support::Child> program;
  xcb_window_t window = 0;
  Rect received;                     // where received bytes are drawn; empty: anywhere in the window
  Rect typed;                        // where typed keys are drawn; empty: anywhere
  bool blinks = false;               // its caret blinks where keys are drawn
  bool echoes = true;                // a typed key is drawn (a serial terminal sends it to the device instead)
  std::filesystem::path lockFolder;  // Corvane's, made for it; removed with the target
  std::size_t locksWhileConnected = 0;

  Target() = default;
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
};

// Corvane, the program a user runs, in a process of its own that this
// program starts in its --program mode: connected, with the focus in the
// output line, its lock file in a folder of its own.
std::unique_ptr<Target> StartCorvane(const std::string& self);
// Ends Corvane as a session ends a program (SIGTERM): true when it ended
// with status 0 and left no lock file behind; `seen` says what it saw.
bool EndCorvane(Target& corvane, std::string& seen);

// What else runs in an xterm on the same device.
enum class InXterm {
  Cat,      // cat, the floor of the method
  Delayed,  // this program's --cat mode, which holds each read `delayMs`: a delay the method must read back
  Picocom,  // picocom, a serial terminal
};
std::unique_ptr<Target> StartXterm(const std::string& self, InXterm what, int delayMs = 0);

// The two modes this program runs in as a target. Each returns the exit status.
int RunCorvane(int argc, char** argv, const std::string& device, const std::string& lockFolder);
int RunDelayedCat(const std::string& device, int delayMs, const std::string& report);

}  // namespace latency
