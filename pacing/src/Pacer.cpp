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

Pacer::Pacer(Job job, std::chrono::milliseconds frame, Clock clock)
    : job_(std::move(job)), frameMs_(frame.count()), clock_(std::move(clock)) {
  frameTimer_.setSingleShot(true);
  QObject::connect(&frameTimer_, &QTimer::timeout, [this] { run(); });
}

// A frame that is over runs the job now even while the timer is still
// pending: a busy event loop that runs the timer late delays nothing past its
// frame. While requests keep coming the timer never fires: its wake-up was a
// third of what a repaint cost (rx-throughput --rate 25600 offscreen, 2.5 ->
// 1.9 % of a core).
void Pacer::request() {
  const qint64 since = ranOnce_ ? clock_() - lastRun_ : frameMs_;
  if (since >= frameMs_) {
    run();
  } else if (!frameTimer_.isActive()) {
    frameTimer_.start(static_cast<int>(frameMs_ + frameMs_ / 4 - since));
  }
}

void Pacer::run() {
  frameTimer_.stop();
  job_();
}

void Pacer::ran() {
  ranOnce_ = true;
  lastRun_ = clock_();
}

}  // namespace pacing
