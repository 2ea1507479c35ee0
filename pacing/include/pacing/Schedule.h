// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace pacing {

// When to run a job that is asked for far more often than it is worth
// running, on any steady clock in milliseconds; whoever owns it keeps the
// wait (a Qt timer, a poll's timeout). A request runs the job at once when a
// frame has passed since it last ran. Within a frame a request waits for the
// requests to go quiet: the job runs when none follows for `quiet`, each
// request starts that wait again, and the first request after the frame runs
// it at once. So a steady stream of requests, closer than `quiet`, runs the
// job once per frame without a wake-up of its own; a slower one runs it
// `quiet` after each request; and the last request of a burst is served
// `quiet` after it, whatever the phase of the frame.
//
// Requests a little further apart than the wait would have the wait run the
// job for each: for two frames after a wait has run it, a request within a
// frame waits for a quarter frame past the frame's end instead, so that in a
// stream the next request, not the wait, runs the job. A burst's last request
// is served after the quiet wait unless a burst ended less than two frames
// before.
class Schedule {
 public:
  using Ms = std::int64_t;

  Schedule(std::chrono::milliseconds frame, std::chrono::milliseconds quiet);

  enum class Step {
    kRun,          // run the job now; nothing waits any more
    kWait,         // wait until deadline(), instead of any wait before
    kKeepWaiting,  // the wait already set stands
  };

  // A request at `now`.
  Step request(Ms now);
  // The time a waiting request runs at; none when nothing waits.
  std::optional<Ms> deadline() const { return deadline_; }
  // The wait has ended at `now`: the job is to run now.
  void waited(Ms now);
  // The job ran at `now`, asked for here or not: a new frame starts. A wait
  // still pending stays.
  void ran(Ms now);

 private:
  const Ms frame_;
  const Ms quiet_;
  std::optional<Ms> lastRun_;
  std::optional<Ms> lastWaited_;  // the last time a wait, not a request, ran the job
  std::optional<Ms> deadline_;
  bool waitingForFrame_ = false;  // the wait set is for the frame's end, not for the quiet
};

}  // namespace pacing
