// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace widgets {

// The font the window gives both lines, and the width it gives them at
// 96 dpi (5655 twips): what a test or a benchmark of a line on its own sets
// so that the line lays out, wraps its view and paints as in the window.
inline QFont LineFont() {
  QFont font(QStringLiteral("Times New Roman"), 9);
  font.setStyleHint(QFont::Serif);
  return font;
}
inline constexpr int kLineWidth = 377;

}  // namespace widgets
