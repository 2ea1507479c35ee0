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

// The paced or idle mode's medians: the terminal's CPU share of one core
// beside cat's at the same pace, each run's after them.
void PrintPaced(std::ostream& out, const Pace& pace, const std::vector<CpuShare>& terminal,
                const std::vector<CpuShare>& cat);

}  // namespace rx
