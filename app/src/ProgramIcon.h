// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace app {

// The program's icon at every size the build rendered (16 to 256 pixels),
// the same images the install puts in the hicolor theme.
QIcon ProgramIcon();

}  // namespace app
