// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>

namespace widgets {

// While it lives, the lines answer GetRangeExtents on the accessibility bus
// themselves (widgets/RangeExtents.h) and pass every other call on to Qt's
// bridge: from now on when the bridge is already up, or from when it comes
// up, as it does when a screen reader starts after the program.
class RangeExtentsOnTheBus : public QAccessible::ActivationObserver {
 public:
  RangeExtentsOnTheBus();
  ~RangeExtentsOnTheBus() override;
  RangeExtentsOnTheBus(const RangeExtentsOnTheBus&) = delete;
  RangeExtentsOnTheBus& operator=(const RangeExtentsOnTheBus&) = delete;

  void accessibilityActiveChanged(bool active) override;
};

}  // namespace widgets
