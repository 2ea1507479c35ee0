// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What a user can do about a window system that could not be reached, told
// from the lines Qt logged while it tried (`logged`) and the compositor it
// was pointed at (WAYLAND_DISPLAY, empty when unset): one sentence for each
// cause those lines show, none when they show none.
QStringList WindowSystemHints(const QStringList& logged, const QString& waylandDisplay);

}  // namespace app
