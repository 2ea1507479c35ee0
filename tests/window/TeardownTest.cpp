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

// What a screen reader and a paint do while it lives, when told that the line
// goes out of sight: read its text, draw it. Qt's update handler is a plain
// function, hence the one pointer to the reader that is listening.
class ReaderOnHide {
 public:
  explicit ReaderOnHide(QWidget& line) : line_(line), previous_(QAccessible::installUpdateHandler(Read)) {
    listening_ = this;
  }
  ~ReaderOnHide() {
    QAccessible::installUpdateHandler(previous_);
    listening_ = nullptr;
  }
  ReaderOnHide(const ReaderOnHide&) = delete;
  ReaderOnHide& operator=(const ReaderOnHide&) = delete;

  const std::vector<QString>& read() const { return read_; }

 private:
  static void Read(QAccessibleEvent* event) {
    ReaderOnHide* reader = listening_;
    if (reader == nullptr || event->object() != &reader->line_ || event->type() != QAccessible::ObjectHide) return;
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&reader->line_)->textInterface();
    reader->read_.push_back(text->text(0, text->characterCount()));
    reader->line_.grab();
  }

  static inline ReaderOnHide* listening_ = nullptr;
  QWidget& line_;
  const QAccessible::UpdateHandler previous_;
  std::vector<QString> read_;
};

QPlatformAccessibility& Platform() { return *QGuiApplicationPrivate::platformIntegration()->accessibility(); }

TEST(TeardownTest, TheLineIsReadAndPaintedAsTheWindowIsTakenDown) {
  pty::Pty device;
  serial::DevicePort port(serial::PortMap({device.SlavePath()}));
  auto corvane = std::make_unique<app::Corvane>(port, serial::PortMap({device.SlavePath()}));
  ASSERT_TRUE(corvane->start());
  corvane->frmMain().connectAction()->trigger();
  device.WriteAll("ab\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return corvane->state().strReceived.size() == 3; }, 5000));

  QWidget& response = *corvane->frmMain().responseLine();
  response.update();
  std::vector<QString> readWhileHiding;
  {
    const ReaderOnHide reader(response);
    Platform().setActive(true);
    corvane.reset();
    Platform().setActive(false);
    readWhileHiding = reader.read();
  }

  ASSERT_FALSE(readWhileHiding.empty());
  EXPECT_EQ(readWhileHiding.back(), "ab\\r");
}

}  // namespace
