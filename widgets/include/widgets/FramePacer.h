// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <functional>

namespace widgets {

// Paces the repaints of a widget that changes far more often than it is
// worth painting. A request paints the part of the widget that changed at
// once, in the event-loop pass that brought the change, when a frame of the
// clock has passed since the last paint. Within a frame it only marks the
// part: the next request after the frame paints it, or, when none comes, a
// timer one frame after the frame's end. So a steady stream of changes paints
// at most once per frame without a wake-up of its own, and the last change of
// a burst is shown at most two frames late. The widget calls painted() from
// its paintEvent, so that any paint, asked for here or not, starts a new frame.
class FramePacer {
 public:
  // Milliseconds on any steady clock.
  using Clock = std::function<qint64()>;
  // Paints the part now (QWidget::repaint).
  using Paint = std::function<void(const QRect& part)>;
  // One screen frame, for a line the user types into.
  static constexpr std::chrono::milliseconds kScreenFrame{16};

  explicit FramePacer(Paint paint, std::chrono::milliseconds frame = kScreenFrame, Clock clock = SteadyClock());

  void request(const QRect& part);
  void painted();

  static Clock SteadyClock();

 private:
  void paintMarked();

  Paint paint_;
  const qint64 frameMs_;
  Clock clock_;
  QTimer frameTimer_;
  bool paintedOnce_ = false;
  qint64 lastPaint_ = 0;
  QRect marked_;  // changed since the last paint asked for here
};

}  // namespace widgets
