// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

namespace virtual_device {

struct Options {
  std::string linkPath;  // empty: no symlink
  int intervalMs = 1000;
  bool quiet = false;  // no ticks, echo only
};

// Parses the command line after the program name, e.g. {"--link", "/tmp/dev", "--quiet"}.
// Returns nothing for an unknown option, a missing value or an interval that is not a
// positive number of milliseconds.
std::optional<Options> ParseOptions(std::span<char* const> args);

inline constexpr const char* kUsage =
    "usage: virtual-device [--link PATH] [--interval-ms N] [--quiet]\n"
    "Opens a pseudo-terminal that echoes every byte and sends a line every N ms\n"
    "(default 1000); prints the device path on stdout.\n";

}  // namespace virtual_device
