// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Accessibility.h"

#include <QAccessible>

#include "AccessibleFactories.h"
#include "RangeExtentsOnTheBus.h"

namespace widgets {

// Makes lines, notices and menu items accessible for as long as this object lives, installing
// their factories once rangeExtents_ exists.
Accessibility::Accessibility() : rangeExtents_(std::make_unique<RangeExtentsOnTheBus>()) {
  QAccessible::installFactory(AccessibleLine);
  QAccessible::installFactory(AccessibleNotice);
  QAccessible::installFactory(AccessibleMenuItem);
}

// Members are destroyed after this body, so the factories are removed before rangeExtents_ goes.
Accessibility::~Accessibility() {
  QAccessible::removeFactory(AccessibleMenuItem);
  QAccessible::removeFactory(AccessibleNotice);
  QAccessible::removeFactory(AccessibleLine);
}

}  // namespace widgets
