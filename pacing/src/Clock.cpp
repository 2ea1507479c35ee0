// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/Clock.h"

namespace pacing {

Clock SteadyClock() {
  return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace pacing
