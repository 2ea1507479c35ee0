// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "terminal/SettingsText.h"

namespace serial {

// Why this system's serial lines cannot carry `settings` out, in words meant
// to follow a colon, or "" when they can (a terminal::CannotCarryOut).
// Linux's tty drivers accept 4 data bits and 1.5 stop bits, then quietly run
// 8 data bits and 1 stop bit: those are refused.
//   LineCannotCarryOut({9600, terminal::Parity::kNone, 4})
//     == "4 data bits cannot be set on this system (the line would run 8)"
std::string LineCannotCarryOut(const terminal::LineSettings& settings);

}  // namespace serial
