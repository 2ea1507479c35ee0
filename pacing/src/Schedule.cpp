// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/Schedule.h"

namespace pacing {

Schedule::Schedule(std::chrono::milliseconds frame, std::chrono::milliseconds quiet)
    : frame_(frame.count()), quiet_(quiet.count()) {}

Schedule::Step Schedule::request(Ms now) {
  // Until ran() is first called, every request finds its frame over and runs the job.
  const Ms since = last_run_ ? now - *last_run_ : frame_;
  if (since >= frame_) {
    deadline_.reset();
    return Step::kRun;
  }
  if (last_waited_ && now - *last_waited_ < 2 * frame_) {
    // The flag outlives its wait, so it counts only while deadline_ is set.
    if (deadline_ && waiting_for_frame_) return Step::kKeepWaiting;
    // With a frame of 100 and the last run at 1000, this is 1125 whenever the request comes.
    deadline_ = *last_run_ + frame_ + frame_ / 4;
    waiting_for_frame_ = true;
  } else {
    deadline_ = now + quiet_;
    waiting_for_frame_ = false;
  }
  return Step::kWait;
}

void Schedule::waited(Ms now) {
  last_waited_ = now;
  deadline_.reset();
}

void Schedule::ran(Ms now) { last_run_ = now; }

}  // namespace pacing
