// SPDX-License-Identifier: GPL-3.0-or-later
// latency-harness [--trials N]
//
// What a user sees, timed from outside the program under an X server
// ($DISPLAY, e.g. under xvfb-run): how long after a device writes, or a key
// is typed, the pixels change. The X server's DAMAGE reports say when a
// window is drawn into; this process writes to each terminal's
// pseudo-terminal, types through XTEST and reads the reports on one clock.
// Beside Corvane it measures an xterm running cat, the floor of the method,
// and an xterm behind a reader that holds each read 50 ms, which must read
// 50 ms above that floor. Prints the table and exits 1 when a target is
// missed, 2 when the method itself does not hold.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "latency/LatencyTable.h"
#include "latency/Targets.h"

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "--program") == 0) return latency::RunCorvane(argc, argv, argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--cat") == 0) {
      return latency::RunDelayedCat(argv[3], std::stoi(argv[2]), argv[4]);
    }
    int trials = 10;
    if (argc == 3 && std::strcmp(argv[1], "--trials") == 0) {
      trials = std::stoi(argv[2]);
    } else if (argc != 1) {
      std::fprintf(stderr, "usage: latency-harness [--trials N]\n");
      return 64;
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    return latency::MeasureAndReport(self, trials);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "latency-harness: %s\n", error.what());
    return 2;
  }
}
