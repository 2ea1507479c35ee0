// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "rx/Paced.h"

namespace rx {

struct Options {
  enum class Mode {
    Intake,  // as fast as the pty carries bytes, --mb per stream
    Paced,   // a steady device, --rate bytes per second in --pieces pieces
    Idle,    // connected, nothing arriving
  } mode = Mode::Intake;
  double megabytes = 100;  // per stream, 1 MB = 2^20 bytes
  int runs = 5;
  Pace pace;  // Paced and Idle; Idle's rate is 0
};

// The usage text, with every mode and option.
extern const char* const kUsage;

// Reads "--mb N" (N may have a fraction), "--rate B", "--pieces P",
// "--seconds S", "--idle" and "--runs K", in any order; --rate chooses the
// paced mode, --idle the idle one, and --mb belongs to neither. An unknown
// argument, a value that is not positive or a mix of modes gives nothing,
// and `error` says why.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

}  // namespace rx
