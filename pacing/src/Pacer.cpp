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
    : job_(std::move(job)), clock_(std::move(clock)), schedule_(frame, quiet) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    schedule_.waited(clock_());
    run();
  });
}

// A frame that is over runs the job now even while the timer is still
// pending: a busy event loop that runs the timer late delays nothing past its
// frame. While requests keep coming closer than the quiet wait the timer
// never fires: a wake-up of its own costs a third of what a repaint does.
void Pacer::request() {
  const qint64 now = clock_();
  switch (schedule_.request(now)) {
    case Schedule::Step::kRun: return run();
    case Schedule::Step::kWait: return timer_.start(static_cast<int>(*schedule_.deadline() - now));
    case Schedule::Step::kKeepWaiting: return;
  }
}

void Pacer::run() {
  timer_.stop();
  job_();
}

void Pacer::ran() { schedule_.ran(clock_()); }

}  // namespace pacing
