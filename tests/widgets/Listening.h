// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <QAccessible>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace widgets {

// What assistive technology was told, a notification an entry: "+3 ab" text
// inserted at 3, "-3 ab" removed at 3, "^3" the caret moved to 3, or a word
// such as "focus".
using Told = std::vector<std::string>;

// An entry of Told. Built by appending, not as "+" + std::to_string(...),
// which GCC 12 at -O3 flags with a false -Wrestrict.
inline std::string Entry(char kind, int position, const QString& text = {}) {
  std::string entry(1, kind);
  entry += std::to_string(position);
  if (kind != '^') {
    entry += ' ';
    entry += text.toStdString();
  }
  return entry;
}

// Assistive technology listening to one widget through Qt's update handler
// instead of a platform bridge, with the platform's accessibility on as a
// screen reader turns it on (every platform has one, the offscreen one
// included). `record` adds what an event of the widget tells, or of any
// notification (a screen reader speaks one wherever the focus is).
class Listening {
 public:
  using Record = void (*)(QAccessibleEvent* event, Told& told);

  Listening(QObject& widget, Record record) {
    watched_ = &widget;
    record_ = record;
    told_.clear();
    previous_ = QAccessible::installUpdateHandler(Handle);
    Platform().setActive(true);
  }
  ~Listening() {
    Platform().setActive(false);
    QAccessible::installUpdateHandler(previous_);
    watched_ = nullptr;
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

  // What was told from here on.
  Told take() { return std::exchange(told_, {}); }

 private:
  static bool IsNotification(QAccessibleEvent* event) {
    QAccessibleInterface* accessible = event->object() != nullptr ? event->accessibleInterface() : nullptr;
    return accessible != nullptr && accessible->role() == QAccessible::Notification;
  }
  static QPlatformAccessibility& Platform() { return *QGuiApplicationPrivate::platformIntegration()->accessibility(); }
  static void Handle(QAccessibleEvent* event) {
    if (event->object() == watched_ || IsNotification(event)) record_(event, told_);
  }

  static inline QObject* watched_ = nullptr;
  static inline Record record_ = nullptr;
  static inline Told told_;
  QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace widgets
