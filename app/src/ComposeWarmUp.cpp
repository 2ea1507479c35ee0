// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComposeWarmUp.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <cstring>
#include <memory>

namespace app {
namespace {

bool TakesTyping(QObject* object) {
  if (object == nullptr) return false;
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(object, &query);
  return query.value(Qt::ImEnabled).toBool();
}

// The context reads its table for a key press while the focus takes typing.
// A lone Shift is a key press that no composition reacts to: the table
// ignores modifiers, so a composition under way would not even be touched.
// Qt has no public way to the platform's input context.
void WarmComposeTable() {
  const QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  QPlatformInputContext* context = integration != nullptr ? integration->inputContext() : nullptr;
  if (context == nullptr || std::strcmp(context->metaObject()->className(), "QComposeInputContext") != 0) return;
  const QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 0, XKB_KEY_Shift_L, 0);
  context->filterEvent(&shift);
}

}  // namespace

void WarmComposeTableOnFirstFocus(QGuiApplication& application) {
  auto watch = std::make_shared<QMetaObject::Connection>();
  *watch = QObject::connect(&application, &QGuiApplication::focusObjectChanged, &application,
                            [watch, &application](QObject* object) {
                              if (!TakesTyping(object)) return;
                              QObject::disconnect(*watch);
                              QTimer::singleShot(0, &application, WarmComposeTable);
                            });
}

}  // namespace app
