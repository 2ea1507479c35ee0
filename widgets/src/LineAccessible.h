// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>

class QAccessibleInterface;

namespace widgets {

// Qt's accessibility interfaces and events count characters in int; a line
// may hold more, and an offset past INT_MAX is told as INT_MAX rather than
// wrapping to a negative one.
inline int AccessibleOffset(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

// For a line's interface: the characters from first to last, both included,
// as one rectangle on the screen, the one a bridge gets by uniting
// characterRect for every offset between them, at a cost bounded by the
// view. Nothing for any other interface.
std::optional<QRect> LineRangeRect(QAccessibleInterface* accessible, int first, int last);

}  // namespace widgets
