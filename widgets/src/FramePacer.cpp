// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FramePacer.h"

#include <utility>

namespace widgets {

FramePacer::Clock FramePacer::SteadyClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<qint64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
}

FramePacer::FramePacer(Paint paint, std::chrono::milliseconds frame, Clock clock)
    : paint_(std::move(paint)), frameMs_(frame.count()), clock_(std::move(clock)) {
  frameTimer_.setSingleShot(true);
  QObject::connect(&frameTimer_, &QTimer::timeout, [this] { paintMarked(); });
}

// A frame that is over paints now even while the timer is still pending: a
// busy event loop that runs the timer late delays no paint past its frame.
// While changes keep coming the timer never fires: its wake-up was a third of
// what a paint cost (rx-throughput --rate 25600 offscreen, 2.5 -> 1.9 % of a
// core).
void FramePacer::request(const QRect& part) {
  marked_ |= part;
  const qint64 since = paintedOnce_ ? clock_() - lastPaint_ : frameMs_;
  if (since >= frameMs_) {
    paintMarked();
  } else if (!frameTimer_.isActive()) {
    frameTimer_.start(static_cast<int>(2 * frameMs_ - since));
  }
}

// A repaint, not an update: an update posts an event, which costs the event
// loop a wake-up write, a read and a pass of its own for every paint.
void FramePacer::paintMarked() {
  frameTimer_.stop();
  const QRect part = marked_;
  marked_ = QRect();
  paint_(part);
}

void FramePacer::painted() {
  paintedOnce_ = true;
  lastPaint_ = clock_();
}

}  // namespace widgets
