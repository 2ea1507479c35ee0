// SPDX-License-Identifier: GPL-3.0-or-later
// The program taken down while the response line still has readers: the
// window hides its lines as it goes, and a screen reader or a paint that asks
// for the line's text then must still find the bytes it shows.
#include <gtest/gtest.h>

#include <QtGui/private/qguiapplication_p.h>
#include <QAccessible>
#include <QAction>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "app/Corvane.h"
#include "pty/Pty.h"
#include "serial/DevicePort.h"
#include "widgets/ResponseLine.h"

namespace {

QWidget* gResponse = nullptr;
std::vector<QString> gReadWhileHiding;

// What a screen reader and a paint do when told that the line goes out of
// sight: read its text, draw it.
void ReadOnHide(QAccessibleEvent* event) {
  if (event->object() != gResponse || event->type() != QAccessible::ObjectHide) return;
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(gResponse)->textInterface();
  gReadWhileHiding.push_back(text->text(0, text->characterCount()));
  gResponse->grab();
}

QPlatformAccessibility& Platform() { return *QGuiApplicationPrivate::platformIntegration()->accessibility(); }

TEST(TeardownTest, TheLineIsReadAndPaintedAsTheWindowIsTakenDown) {
  pty::Pty device;
  serial::DevicePort port(serial::PortMap({device.SlavePath()}));
  auto corvane = std::make_unique<app::Corvane>(port, serial::PortMap({device.SlavePath()}));
  ASSERT_TRUE(corvane->start());
  corvane->frmMain().connectAction()->trigger();
  device.WriteAll("ab\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return corvane->state().strReceived.size() == 3; }, 5000));

  gResponse = corvane->frmMain().responseLine();
  gResponse->update();
  const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(ReadOnHide);
  Platform().setActive(true);
  corvane.reset();
  Platform().setActive(false);
  QAccessible::installUpdateHandler(previous);
  gResponse = nullptr;

  ASSERT_FALSE(gReadWhileHiding.empty());
  EXPECT_EQ(gReadWhileHiding.back(), "ab\\r");
}

}  // namespace
