// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/PaintClock.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace rx {

PaintClock::PaintClock(QWidget* widget) { widget->installEventFilter(this); }

void PaintClock::reset() {
  paints_ = 0;
  seconds_ = 0;
}

bool PaintClock::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint) return false;
  QElapsedTimer timer;
  timer.start();
  // Still inside the backing store's paint pass, so the painter the widget
  // opens draws where a normal delivery would; true keeps it from a second one.
  watched->event(event);
  seconds_ += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
  ++paints_;
  return true;
}

}  // namespace rx
