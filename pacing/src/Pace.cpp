// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/Pace.h"

namespace pacing {

Pace::Step Pace::request(Time now) {
  const bool quiet = !last_request_ || now - *last_request_ >= rate_.quiet;
  last_request_ = now;
  if (quiet || !last_run_ || now - *last_run_ >= rate_.frame) return run();
  deadline_ = now + rate_.quiet;
  return Step::kWait;
}

Pace::Step Pace::run() {
  deadline_.reset();
  return Step::kRun;
}

void Pace::ran(Time now) {
  last_run_ = now;
  deadline_.reset();
}

}  // namespace pacing
