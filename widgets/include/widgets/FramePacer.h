// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QtGlobal>
#include <functional>

namespace widgets {

// Paces the repaints of a widget that changes far more often than a screen
// shows: a request repaints now when a frame of the clock has passed since
// the last paint, otherwise once when the frame is over, however many
// requests come in the meantime. The widget calls painted() from its
// paintEvent, so that any paint, asked for here or not, starts a new frame.
class FramePacer {
 public:
  // Milliseconds on any steady clock.
  using Clock = std::function<qint64()>;
  static constexpr qint64 kFrameMs = 16;

  explicit FramePacer(std::function<void()> repaint, Clock clock = SteadyClock());

  void request();
  void painted();

  static Clock SteadyClock();

 private:
  std::function<void()> repaint_;
  Clock clock_;
  QTimer frameTimer_;
  bool paintedOnce_ = false;
  qint64 lastPaint_ = 0;
};

}  // namespace widgets
