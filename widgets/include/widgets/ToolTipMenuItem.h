// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAction;

namespace widgets {

// Gives a menu item the description its tooltip holds, which Qt's menu items
// do not expose to assistive technology, while Accessibility lives. Call
// before the item is first shown.
void DescribeByToolTip(QAction& action);

}  // namespace widgets
