// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace terminal {

// The application title: the title of every message box that names none,
// the controller's and the window's own alike. It differs from the caption.
inline constexpr const char* kAppTitle = "Quillan";

}  // namespace terminal
