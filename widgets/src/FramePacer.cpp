// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FramePacer.h"

#include <utility>

namespace widgets {

FramePacer::FramePacer(Paint paint, std::chrono::milliseconds frame, Clock clock)
    : paint_(std::move(paint)), pacer_([this] { paintMarked(); }, frame, kQuiet, std::move(clock)) {}

void FramePacer::request(const QRect& part) {
  marked_ |= part;
  pacer_.request();
}

// A repaint, not an update: an update posts an event, which costs the event
// loop a wake-up write, a read and a pass of its own for every paint.
void FramePacer::paintMarked() {
  const QRect part = marked_;
  marked_ = QRect();
  paint_(part);
}

}  // namespace widgets
