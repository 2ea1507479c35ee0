// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

namespace pacing {

// The one clock of every pacing rule, the reader's and the paint's alike: a
// steady clock, read through a function so that a test can turn it by hand.
using Time = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;
using Clock = std::function<Time()>;

Clock SteadyClock();

}  // namespace pacing
