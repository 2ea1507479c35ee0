// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <vector>

namespace widgets {

// Installed as an event filter on a widget: the part of it each paint covered.
class PaintRecorder : public QObject {
 public:
  std::vector<QRect> parts;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) parts.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
};

// One pass of the event loop: the paints a change asked for are done by
// its end, unless they wait for a frame.
inline void NextPass() { QCoreApplication::processEvents(); }

}  // namespace widgets
