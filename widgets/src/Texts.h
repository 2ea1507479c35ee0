// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>

// The texts of what the lines tell the user through LineWidget::copyFailed,
// which the window shows as they are. They live here, not with the
// terminal's texts (terminal/Texts.h), as the lines are a layer below the
// terminal and do not depend on it.
namespace widgets::texts {

inline QString CopyOutOfMemory(std::size_t characters) {
  return QStringLiteral(
             "There is not enough memory to copy these %1 characters, so nothing was copied. "
             "The clipboard holds what it held before.")
      .arg(static_cast<qulonglong>(characters));
}

inline QString PasteOutOfMemory(std::size_t characters) {
  return QStringLiteral("There is not enough memory to paste these %1 selected characters, so nothing was pasted.")
      .arg(static_cast<qulonglong>(characters));
}

}  // namespace widgets::texts
