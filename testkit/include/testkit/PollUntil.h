// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testkit {

// Checks `done` every millisecond until it holds or `limit` has passed, for
// tests without an event loop (with one, QTest::qWaitFor does this and runs
// the loop meanwhile). True as soon as it holds, so a generous limit costs a
// passing test nothing; false if it never did.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace testkit
