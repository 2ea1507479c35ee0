// SPDX-License-Identifier: GPL-3.0-or-later
// latency-harness [--trials N]
//
// What a user sees, timed from outside the program under an X server
// ($DISPLAY, e.g. under xvfb-run): how long after a device writes, or a key
// is typed, the pixels change. The X server's DAMAGE reports say when a
// window is drawn into; this process writes to each terminal's
// pseudo-terminal, types through XTEST and reads the reports on one clock.
// Beside Corvane it measures picocom in an xterm, an xterm running cat, the
// floor of the method, and an xterm behind a reader that holds each read
// 50 ms, which must read 50 ms above that floor. Prints the table and the
// figures, and exits 1 when a target is missed, 2 when the method itself
// does not hold or it cannot run, 64 for arguments it does not take.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "latency/LatencyTable.h"
#include "latency/Targets.h"
#include "support/Figures.h"

namespace {

constexpr int kUsage = 64;

int Usage(const char* why) {
  std::fprintf(stderr, "latency-harness: %s\nusage: latency-harness [--trials N]  (N from 1 to 1000)\n", why);
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The modes this program runs in as a target, started by itself.
    if (argc == 4 && std::strcmp(argv[1], "--program") == 0) return latency::RunCorvane(argc, argv, argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "--cat") == 0) {
      const std::optional<long> delay = bench_support::WholeNumber(argv[2], 1, 10000);
      if (!delay) return Usage("--cat needs a delay in whole milliseconds");
      return latency::RunDelayedCat(argv[3], static_cast<int>(*delay), argv[4]);
    }
    long trials = 10;
    if (argc == 3 && std::strcmp(argv[1], "--trials") == 0) {
      const std::optional<long> given = bench_support::WholeNumber(argv[2], 1, 1000);
      if (!given) return Usage((std::string("--trials takes a whole number, not \"") + argv[2] + '"').c_str());
      trials = *given;
    } else if (argc != 1) {
      return Usage("unknown arguments");
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    return latency::MeasureAndReport(self, static_cast<int>(trials));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "latency-harness: %s\n", error.what());
    return 2;
  }
}
