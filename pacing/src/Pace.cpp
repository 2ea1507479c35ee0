// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/Pace.h"

namespace pacing {

// Compares each request with the last request and the last run; it never records a run itself, so
// the owner must call ran() afterwards.
Pace::Step Pace::request(Time now) {
  const bool quiet = !lastRequest_ || now - *lastRequest_ >= rate_.quiet;
  lastRequest_ = now;
  if (quiet || !lastRun_ || now - *lastRun_ >= rate_.frame) return run();
  deadline_ = now + rate_.quiet;
  return Step::kWait;
}

Pace::Step Pace::run() {
  deadline_.reset();
  return Step::kRun;
}

void Pace::ran(Time now) {
  lastRun_ = now;
  deadline_.reset();
}

}  // namespace pacing
