// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/SettingsText.h"

namespace serial {

// Sets the tty `descriptor` to a raw line with `settings`, no flow control,
// the modem lines ignored. Nothing the line holds is flushed, either way: a
// pty or a bridge keeps what its peer sent while the port was closed, and it
// is shown. 0, or the errno of the failure (ENOTTY for what is no tty).
int SetLine(int descriptor, const terminal::LineSettings& settings);

}  // namespace serial
