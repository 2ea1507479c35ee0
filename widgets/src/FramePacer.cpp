// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FramePacer.h"

#include <chrono>
#include <utility>

namespace widgets {

// A coarse timer may fire a twentieth of its interval late, and its interval
// is all the delay a burst's last paint sees.
FramePacer::FramePacer(Paint paint, pacing::Rate rate, pacing::Clock clock)
    : paint_(std::move(paint)), clock_(std::move(clock)), pace_(rate) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { paintMarked(); });
}

// A paint due now waits for the end of the pass, through a zero timer: a
// receive changes the text and then the caret, and a paint of each would
// cost two. Not an update(): that posts an event, which costs the event loop
// a wake-up write and a read for every paint.
void FramePacer::request(const QRect& part) {
  marked_ |= part;
  const pacing::Time now = clock_();
  const pacing::Pace::Step step = pace_.request(now);
  if (next_) return;
  if (step == pacing::Pace::Step::kRun) {
    next_ = true;
    timer_.start(0);
  } else {
    timer_.start(std::chrono::ceil<std::chrono::milliseconds>(*pace_.deadline() - now));
  }
}

void FramePacer::paintMarked() {
  next_ = false;
  const QRect part = marked_;
  marked_ = QRect();
  paint_(part);
}

}  // namespace widgets
