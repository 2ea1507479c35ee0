// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <stop_token>
#include <thread>
#include <utility>

namespace testkit {

// Runs `work` on a thread of its own while the test goes on; work that runs
// until told to stop watches the token, which is set when the test is done
// with it. What the work throws is kept for the test, not let loose: an
// exception leaving a thread ends the whole test run. finish() stops the
// work, waits for it and rethrows, so the test fails.
class Background {
 public:
  explicit Background(std::function<void(std::stop_token)> work)
      : thread_([this, work = std::move(work)](std::stop_token stop) {
          try {
            work(stop);
          } catch (...) {
            failure_ = std::current_exception();
          }
        }) {}
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  void finish() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  std::exception_ptr failure_;
  std::jthread thread_;  // last: it starts once the rest is built, and is stopped and joined first
};

}  // namespace testkit
