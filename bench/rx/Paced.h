// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pty/Pty.h"
#include "rx/WiredTerminal.h"
#include "support/Process.h"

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
  bool allArrived = true;                // the reader got every byte sent
  std::size_t paints = 0;                // of the response line, for the terminal
  std::optional<double> xServerSeconds;  // the X server's over the same stretch, when there is one
  double percent() const { return Percent(cpuSeconds); }
  std::optional<double> xServerPercent() const {
    return xServerSeconds ? std::optional<double>(Percent(*xServerSeconds)) : std::nullopt;
  }

 private:
  double Percent(double seconds) const { return wallSeconds > 0 ? 100 * seconds / wallSeconds : 0; }
};

// The terminal (connected, its window active, the output line focused) while
// `device` sends at the pace: the CPU of the whole process except the thread
// playing the device, until the controller holds every byte sent.
CpuShare PacedTerminal(WiredTerminal& terminal, pty::Pty& device, const Pace& pace);

// Starts a program that reads the device named, a peer of the terminal.
using StartReader = std::function<std::unique_ptr<bench_support::Child>(const std::string& device)>;

// The program `start` starts, reading a fresh pty of the same kind while the
// device side sends at the same pace: the CPU of it and of every process it
// started, read from /proc, and the X server's.
CpuShare PacedReader(const Pace& pace, const StartReader& start);

// The peers: cat, raw, into /dev/null (the floor); picocom in an xterm, a
// serial terminal showing what it reads (on an X server only).
std::unique_ptr<bench_support::Child> StartCat(const std::string& device);
std::unique_ptr<bench_support::Child> StartPicocomInXterm(const std::string& device);

}  // namespace rx
