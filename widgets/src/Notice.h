// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace widgets {

// What a line has spoken that a screen reader would not speak as the line's
// own text (the text of a read-only line is only read when asked): a
// notification, which a screen reader speaks when it is shown, wherever the
// focus is. The notification is a widget of no size that only assistive
// technology sees (AccessibleNotice), a child of the owner's window.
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
