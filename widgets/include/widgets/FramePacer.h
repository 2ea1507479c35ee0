// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <chrono>
#include <functional>

#include "pacing/Pacer.h"

namespace widgets {

// Paces the repaints of a widget that changes far more often than it is
// worth painting (see pacing::Pacer): a request paints the part of the widget
// that changed at once when a frame has passed since the last paint, and
// within a frame only marks it, so that the next paint covers every part
// marked since the last: the first request after the frame, or kQuiet after
// the last request. The widget calls painted() from its paintEvent, so that
// any paint, asked for here or not, starts a new frame.
class FramePacer {
 public:
  using Clock = pacing::Pacer::Clock;
  // Paints the part now (QWidget::repaint).
  using Paint = std::function<void(const QRect& part)>;
  // One screen frame, for a line the user types into.
  static constexpr std::chrono::milliseconds kScreenFrame{16};
  // Long enough to take every change of one event-loop pass into one paint
  // (a receive changes the text, then the caret), and of a flood, whose
  // passes follow each other closer than this; short beside a screen frame.
  static constexpr std::chrono::milliseconds kQuiet{1};

  explicit FramePacer(Paint paint, std::chrono::milliseconds frame = kScreenFrame,
                      Clock clock = pacing::Pacer::SteadyClock());

  void request(const QRect& part);
  void painted() { pacer_.ran(); }

 private:
  void paintMarked();

  Paint paint_;
  QRect marked_;  // changed since the last paint asked for here
  pacing::Pacer pacer_;
};

}  // namespace widgets
