// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowSystemHints.h"

namespace app {

QStringList WindowSystemHints(const QStringList& logged, const QString& waylandDisplay) {
  QStringList hints;
  for (const QString& line : logged) {
    // Debian ships Qt's Wayland plugin apart from the rest of Qt.
    if (line.startsWith(QLatin1String("Could not find the Qt platform plugin \"wayland\""))) {
      hints << QStringLiteral("Qt's Wayland platform plugin is not installed: install qt6-wayland");
    } else if (line.startsWith(QLatin1String("Failed to create wl_display"))) {
      // The name comes from the caller, not from the log line; an empty one is reported as not
      // set.
      hints << (waylandDisplay.isEmpty()
                    ? QStringLiteral("no Wayland compositor answers (WAYLAND_DISPLAY is not set)")
                    : QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY=%1").arg(waylandDisplay));
    } else if (const QLatin1String prefix("could not connect to display "); line.startsWith(prefix)) {
      // The rest of the line is the display's name: "could not connect to display :1" gives
      // "DISPLAY=:1", and nothing after the prefix counts as unset.
      const QString display = line.mid(prefix.size());
      hints << (display.isEmpty() ? QStringLiteral("no X server answers (DISPLAY is not set)")
                                  : QStringLiteral("no X server answers at DISPLAY=%1").arg(display));
    }
  }
  // A failure logged twice yields one hint; the first of each stays, so hints keep the log's
  // order.
  hints.removeDuplicates();
  return hints;
}

}  // namespace app
