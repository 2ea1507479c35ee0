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
  // The high bit of the type marks an event another client sent.
  if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
  // winId() would create a native window if there were none; handle() does not.
  const QWindow* handle = window_.windowHandle();
  if (handle == nullptr || handle->handle() == nullptr ||
      static_cast<const xcb_destroy_notify_event_t*>(message)->window != handle->winId()) {
    return false;
  }
  // Closed from the event loop rather than from inside Qt's event handling.
  QTimer::singleShot(0, &window_, [this] { window_.close(); });
  return false;
}

}  // namespace app
