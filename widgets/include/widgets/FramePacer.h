// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QTimer>
#include <functional>

#include "pacing/Clock.h"
#include "pacing/Pace.h"

namespace widgets {

// Paces the repaints of a widget that changes far more often than it is
// worth painting, as a pacing::Pace at its rate says: every change of one
// pass of the event loop goes into one paint, on the next pass, and a change
// the pace holds back is painted when its wait ends. A paint covers every
// part marked since the last one. The widget calls painted() from its
// paintEvent, so that any paint, asked for here or not, starts a new frame.
class FramePacer {
 public:
  // Paints the part now (QWidget::repaint).
  using Paint = std::function<void(const QRect& part)>;

  FramePacer(Paint paint, pacing::Rate rate, pacing::Clock clock);

  void request(const QRect& part);
  void painted() { pace_.ran(clock_()); }

 private:
  void paintMarked();

  Paint paint_;
  pacing::Clock clock_;
  pacing::Pace pace_;
  QRect marked_;       // changed since the last paint asked for here
  bool next_ = false;  // a paint on the next pass is set
  QTimer timer_;       // the next pass, or the pace's wait
};

}  // namespace widgets
