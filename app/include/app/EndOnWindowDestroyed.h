// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

namespace app {

// While it lives, the X window of `window` destroyed by another client (a
// crashing window manager, `xdotool windowclose`) closes `window` as the user
// closing it would, so the program ends through its usual shutdown. Qt itself
// ignores the destruction: the widget stays "visible" and the program keeps
// running with no window, holding its port. Does nothing on other platforms.
class EndOnWindowDestroyed : public QAbstractNativeEventFilter {
 public:
  explicit EndOnWindowDestroyed(QWidget& window);
  ~EndOnWindowDestroyed() override;
  EndOnWindowDestroyed(const EndOnWindowDestroyed&) = delete;
  EndOnWindowDestroyed& operator=(const EndOnWindowDestroyed&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& window_;
};

}  // namespace app
