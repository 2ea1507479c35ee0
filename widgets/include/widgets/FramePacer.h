// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>

class QWidget;

namespace window {

// Paces the repaints of a widget that changes far more often than a screen
// shows: a request repaints it now when a screen frame has passed since its
// last paint, otherwise once when the frame is over, however many requests
// come in the meantime. The widget calls painted() from its paintEvent, so
// that any paint, asked for here or not, starts a new frame.
class FramePacer {
 public:
  explicit FramePacer(QWidget& widget);

  void request();
  void painted() { sincePaint_.start(); }

 private:
  QWidget& widget_;
  QTimer frameTimer_;
  QElapsedTimer sincePaint_;
};

}  // namespace window
