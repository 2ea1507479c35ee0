/*
 * Reduces Qt's focus events to one gotFocus and one lostFocus per stay. A focus-out for a popup or
 * another window leaves active_ set, so the focus-in that follows on return is not reported.
 */
#include "window/OutputLine.h"

#include <QFocusEvent>
#include <climits>

namespace window {

OutputLine::OutputLine(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(INT_MAX);  // the default cuts silently at 32,767 characters
}

void OutputLine::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (active_) return;
  active_ = true;
  emit gotFocus();
}

void OutputLine::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const bool leavesWindowOnly =
      event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  if (leavesWindowOnly || !active_) return;
  active_ = false;
  emit lostFocus();
}

}  // namespace window
