// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EndOnWindowDestroyed.h"

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

namespace app {

EndOnWindowDestroyed::EndOnWindowDestroyed(QWidget& window) : window_(window) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

EndOnWindowDestroyed::~EndOnWindowDestroyed() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool EndOnWindowDestroyed::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // A DestroyNotify that a client made up and sent (SendEvent sets the high
  // bit of its type) destroyed nothing.
  if (event->response_type != XCB_DESTROY_NOTIFY) return false;
  const QWindow* handle = window_.windowHandle();
  if (handle == nullptr || static_cast<const xcb_destroy_notify_event_t*>(message)->window != handle->winId()) {
    return false;
  }
  // Closed from the event loop rather than from inside Qt's event handling.
  QTimer::singleShot(0, &window_, [this] { window_.close(); });
  return false;
}

}  // namespace app
