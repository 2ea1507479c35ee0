// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>

class QAccessibleInterface;
class QWidget;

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

// For a line's interface: the characters from first to last, both included,
// as one rectangle on the screen, the one a bridge gets by uniting
// characterRect for every offset between them, at a cost bounded by the
// view. Nothing for any other interface.
std::optional<QRect> LineRangeRect(QAccessibleInterface* accessible, int first, int last);

// What a line has spoken that a screen reader would not speak as the line's
// own text (the text of a read-only line is only read when asked): a
// notification, which a screen reader speaks when it is shown, wherever the
// focus is. The notification is a widget of no size that only assistive
// technology sees, a child of the owner's window.
class Notice {
 public:
  explicit Notice(QWidget& owner) : owner_(owner) {}

  // Shows a notification named news; the one shown before goes.
  void tell(const QString& news);

 private:
  QWidget& owner_;
  QPointer<QWidget> notice_;
};

}  // namespace widgets
