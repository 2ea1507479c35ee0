// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>

namespace app {

// Qt's compose input context (dead keys, the Compose key; Qt's default under
// X11) reads the locale's compose table on the first key press it is shown,
// a file of some 500 KB to parse, and the first key typed after the program
// started waited for it (docs/PERFORMANCE.md). This has it read once, from a zero timer after the
// focus first reaches an object that takes typing, so that no key waits for
// it. Other input methods are left alone.
void WarmComposeTableOnFirstFocus(QGuiApplication& application);

}  // namespace app
