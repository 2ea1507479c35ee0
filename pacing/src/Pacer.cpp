// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacing/Pacer.h"

#include <utility>

namespace pacing {

Pacer::Clock Pacer::SteadyClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<qint64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
}

// A coarse timer may fire a twentieth of its interval late, and its interval
// is all the delay a burst's last request sees.
Pacer::Pacer(Job job, std::chrono::milliseconds frame, std::chrono::milliseconds quiet, Clock clock)
    : job_(std::move(job)), frameMs_(frame.count()), clock_(std::move(clock)) {
  quietTimer_.setSingleShot(true);
  quietTimer_.setTimerType(Qt::PreciseTimer);
  quietMs_ = static_cast<int>(quiet.count());
  QObject::connect(&quietTimer_, &QTimer::timeout, [this] {
    timerRanOnce_ = true;
    lastTimerRun_ = clock_();
    run();
  });
}

// A frame that is over runs the job now even while the timer is still
// pending: a busy event loop that runs the timer late delays nothing past its
// frame. While requests keep coming closer than the quiet wait the timer
// never fires: a wake-up of its own costs a third of what a repaint does.
// Requests a little further apart than the wait would have the timer run the
// job for each: for two frames after the timer has run it, a request within a
// frame waits for the frame instead. A burst's last request is served after
// the quiet wait unless a burst ended less than two frames before.
void Pacer::request() {
  const qint64 now = clock_();
  const qint64 since = ranOnce_ ? now - lastRun_ : frameMs_;
  if (since >= frameMs_) {
    run();
  } else if (timerRanOnce_ && now - lastTimerRun_ < 2 * frameMs_) {
    // A quarter frame after the frame's end, so that in a stream the next
    // request, not a wake-up of the timer's own, runs the job.
    if (!quietTimer_.isActive() || waitingForQuiet_)
      quietTimer_.start(static_cast<int>(frameMs_ + frameMs_ / 4 - since));
    waitingForQuiet_ = false;
  } else {
    quietTimer_.start(quietMs_);
    waitingForQuiet_ = true;
  }
}

void Pacer::run() {
  quietTimer_.stop();
  job_();
}

void Pacer::ran() {
  ranOnce_ = true;
  lastRun_ = clock_();
}

}  // namespace pacing
