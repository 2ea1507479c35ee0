// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/SpeechBudget.h"

#include <algorithm>

namespace pacing {

std::optional<std::size_t> SpeechBudget::take(std::size_t count, qint64 nowMs) {
  const qint64 sinceLast = started_ ? std::max<qint64>(nowMs - lastMs_, 0) : kQuietMs;
  started_ = true;
  // Stamped even for text that goes unspoken, so a flood ends only after a full quiet spell.
  lastMs_ = nowMs;
  if (sinceLast >= kQuietMs) flooded_ = false;
  if (flooded_) return std::nullopt;
  // A gap of 200 ms earns 3 characters, and what is saved up stops at kBurst.
  left_ = std::min<double>(left_ + static_cast<double>(sinceLast) * kPerSecond / 1000.0, kBurst);
  if (static_cast<double>(count) <= left_) {
    left_ -= static_cast<double>(count);
    return count;
  }
  // The fraction is dropped: 7.9 left speaks 7.
  const auto spoken = static_cast<std::size_t>(left_);
  left_ = 0;
  flooded_ = true;
  return spoken;
}

}  // namespace pacing
