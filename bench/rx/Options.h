// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rx {

struct Options {
  double megabytes = 100;  // per stream, 1 MB = 2^20 bytes
  int runs = 5;
};

// Reads "--mb N" (N may have a fraction) and "--runs K", in any order; an
// unknown argument or a value that is not positive gives nothing, and
// `error` says why.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

}  // namespace rx
