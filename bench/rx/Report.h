// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "rx/Held.h"
#include "rx/Measures.h"
#include "rx/Paced.h"

namespace rx {

// What one stream through one view gave, and whether it arrived intact.
struct ViewRun {
  StreamResult stream;
  bool checksumMatches = false;  // strReceived against what was sent
  HeldResult held;
};

// One repetition of every measurement.
struct Run {
  ViewRun views[2];  // the ASCII view, then the hex view
  double plainSeconds = 0;
  CatResult cat;
  TakeOutResult takeOut;  // after the ASCII stream
};

// What every run streamed.
struct Workload {
  std::size_t bytes = 0;               // per stream
  std::size_t renderedLength[2] = {};  // of those bytes, ASCII and hex
};

// Every byte of every run arrived, in order.
bool AllArrived(const Workload& workload, const std::vector<Run>& runs);

// The medians over the runs against the targets, then where the time went:
// a table, then each figure as a line of bench_support::Figures. Returns
// whether every figure met its target.
bool PrintReport(std::ostream& out, const Workload& workload, const std::vector<Run>& runs);

// The CPU shares of every paced run: the terminal's, and its peers' at the
// same pace (picocom in xterm only on an X server).
struct PacedRuns {
  std::vector<CpuShare> corvane;
  std::vector<CpuShare> cat;
  std::vector<CpuShare> picocom;
};

// The paced or idle mode's medians: the terminal's CPU share of one core
// beside its peers' at the same pace, with the X server's beside each, each
// run's after them; then each figure as a line. At the paces held to a
// target the terminal's share is checked against its peers' of the same
// runs. Returns whether every figure met its target.
bool PrintPaced(std::ostream& out, const Pace& pace, const PacedRuns& runs);

}  // namespace rx
