// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace widgets {

class RangeExtentsOnTheBus;

// While it lives, assistive technology reads the widgets of this library as
// they are meant to be read: the lines (a role, named after the label they
// are the buddy of, and their text), the notices a line speaks, the menu
// items described by their tooltip (DescribeByToolTip), and a line's range
// extents answered on the accessibility bus without the bridge's walk over
// every offset (RangeExtents.h). Qt holds these for the whole process, so
// the application makes one, after the QApplication and before the first
// widget: the program's (app::Application), and a test main. A widget a
// client has read before stays as it was read. One at a time.
class Accessibility {
 public:
  Accessibility();
  ~Accessibility();
  Accessibility(const Accessibility&) = delete;
  Accessibility& operator=(const Accessibility&) = delete;

 private:
  std::unique_ptr<RangeExtentsOnTheBus> rangeExtents_;
};

}  // namespace widgets
