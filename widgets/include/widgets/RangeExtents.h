// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariantList>
#include <optional>

class QAccessibleInterface;

namespace widgets {

// A screen reader asks for the extents of a range of text, often the whole
// of it. Qt's AT-SPI bridge answers by asking the text interface for every
// offset of the range in turn, so a line holding 100 MB would hold the event
// loop for seconds. While Accessibility lives, the lines answer that one
// call themselves, with what the bridge would have answered, and pass every
// other call on to it.

// The reply's arguments to a GetRangeExtents call (start, end, coordinate
// type) on accessible, as the bridge gives them: x, y, width and height;
// nothing when the call is not for a line or its arguments are not those.
std::optional<QVariantList> RangeExtents(QAccessibleInterface* accessible, const QVariantList& arguments);

}  // namespace widgets
