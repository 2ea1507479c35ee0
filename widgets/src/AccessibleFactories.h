// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace widgets {

// The factories Accessibility installs, one for each kind of widget this
// library makes accessible. Each answers for its own kind, asked with the
// object's own class name, and for nothing else.
QAccessibleInterface* AccessibleLine(const QString& className, QObject* object);      // LineAccessible.cpp
QAccessibleInterface* AccessibleNotice(const QString& className, QObject* object);    // Notice.cpp
QAccessibleInterface* AccessibleMenuItem(const QString& className, QObject* object);  // ToolTipMenuItem.cpp

}  // namespace widgets
