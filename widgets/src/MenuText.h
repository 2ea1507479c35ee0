// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QString>

namespace widgets {

// A context-menu caption with its key after a tab, as a line edit shows it.
inline QString MenuText(const char* caption, QKeySequence::StandardKey key) {
  return QString::fromLatin1(caption) + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace widgets
