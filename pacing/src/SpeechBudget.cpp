// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/SpeechBudget.h"

#include <algorithm>

namespace pacing {

// Keeps an allowance that elapsed time refills and spoken characters spend; an arrival too big for
// it starts a flood.
std::optional<std::size_t> SpeechBudget::take(std::size_t count, Time now) {
  const Duration sinceLast = started_ ? std::max(now - last_, Duration::zero()) : kQuiet;
  started_ = true;
  // Set even for arrivals a flood silences, so the quiet second counts from the newest one.
  last_ = now;
  if (sinceLast >= kQuiet) flooded_ = false;
  if (flooded_) return std::nullopt;
  const double seconds = std::chrono::duration<double>(sinceLast).count();
  left_ = std::min<double>(left_ + seconds * kPerSecond, kBurst);
  if (static_cast<double>(count) <= left_) {
    left_ -= static_cast<double>(count);
    return count;
  }
  const auto spoken = static_cast<std::size_t>(left_);
  left_ = 0;
  flooded_ = true;
  return spoken;
}

}  // namespace pacing
