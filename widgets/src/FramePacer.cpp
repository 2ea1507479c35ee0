// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FramePacer.h"

#include <chrono>
#include <utility>

namespace widgets {

FramePacer::Clock FramePacer::SteadyClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<qint64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
}

FramePacer::FramePacer(std::function<void()> repaint, Clock clock)
    : repaint_(std::move(repaint)), clock_(std::move(clock)) {
  frameTimer_.setSingleShot(true);
  QObject::connect(&frameTimer_, &QTimer::timeout, [this] { repaint_(); });
}

// A frame that is over repaints now even while its timer is still pending: a
// busy event loop that runs the timer late delays no paint past its frame.
void FramePacer::request() {
  const qint64 since = paintedOnce_ ? clock_() - lastPaint_ : kFrameMs;
  if (since >= kFrameMs) {
    frameTimer_.stop();
    repaint_();
  } else if (!frameTimer_.isActive()) {
    frameTimer_.start(static_cast<int>(kFrameMs - since));
  }
}

void FramePacer::painted() {
  paintedOnce_ = true;
  lastPaint_ = clock_();
}

}  // namespace widgets
