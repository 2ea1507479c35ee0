// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>

namespace widgets {

// Qt's accessibility interfaces and events count characters in int; a line
// may hold more, and an offset past INT_MAX is told as INT_MAX rather than
// wrapping to a negative one.
inline int AccessibleOffset(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

// Makes both lines readable by assistive technology: an editable-text role
// named after the label the line is the buddy of, the text interface for
// both, and the editable-text interface for the output line only. Every
// query is clamped to the text before any per-character work, and the text is
// rendered only in the pieces a client asks for. Safe to call more than once.
void InstallLineAccessibility();

}  // namespace widgets
