// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/Schedule.h"

namespace pacing {

// Picks a quiet wait or a frame wait by how recently waited() was called; frames start only when
// the owner reports ran().
Schedule::Schedule(std::chrono::milliseconds frame, std::chrono::milliseconds quiet)
    : frame_(frame.count()), quiet_(quiet.count()) {}

Schedule::Step Schedule::request(Ms now) {
  const Ms since = lastRun_ ? now - *lastRun_ : frame_;
  if (since >= frame_) {
    deadline_.reset();
    return Step::kRun;
  }
  if (lastWaited_ && now - *lastWaited_ < 2 * frame_) {
    if (deadline_ && waitingForFrame_) return Step::kKeepWaiting;
    // With a frame of 100 and a run at 0 this gives 125, so a request at 100 comes first.
    deadline_ = *lastRun_ + frame_ + frame_ / 4;
    waitingForFrame_ = true;
  } else {
    deadline_ = now + quiet_;
    waitingForFrame_ = false;
  }
  return Step::kWait;
}

void Schedule::waited(Ms now) {
  lastWaited_ = now;
  deadline_.reset();
}

void Schedule::ran(Ms now) { lastRun_ = now; }

}  // namespace pacing
