// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstddef>

class QWidget;

namespace rx {

// Counts the paints of one widget and the time they take. It delivers each
// paint event itself, so that it can time the widget's own handling of it.
class PaintClock : public QObject {
 public:
  explicit PaintClock(QWidget* widget);

  std::size_t paints() const { return paints_; }
  double seconds() const { return seconds_; }
  void reset();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::size_t paints_ = 0;
  double seconds_ = 0;
};

}  // namespace rx
