// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/OpenFailure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cerrno>

namespace serial {
namespace {

using testing::HasSubstr;

// The failures a pty cannot produce for a test running as root, as
// QSerialPort reports them.
TEST(OpenFailureTest, AdvisesFromTheSystemsReason) {
  // Three rows share PermissionError and differ only in their text, so the text must decide the
  // advice: the EACCES text leads to the dialout group, while the EBUSY text and the locking
  // message both mean a device in use. Only the EINVAL row expects kInvalidSettings.
  const struct {
    QSerialPort::SerialPortError error;
    QString text;
    int number;
    // A part of the description, not the whole, so wording around it may change without breaking a
    // row.
    const char* words;
  } cases[] = {
      {QSerialPort::PermissionError, qt_error_string(EACCES), terminal::kPortNotAvailable,
       "Permission denied on /dev/ttyUSB0. Add your user to the dialout group"},
      {QSerialPort::PermissionError, qt_error_string(EBUSY), terminal::kPortNotAvailable,
       "/dev/ttyUSB0 is locked by another program"},
      {QSerialPort::PermissionError, "Permission error while locking the device", terminal::kPortNotAvailable,
       "/dev/ttyUSB0 is locked by another program"},
      {QSerialPort::ResourceError, qt_error_string(ENXIO), terminal::kPortNotAvailable, "/dev/ttyUSB0: no such device"},
      {QSerialPort::UnsupportedOperationError, qt_error_string(EINVAL), terminal::kInvalidSettings,
       "/dev/ttyUSB0 refused the settings \"256000,N,8,1\""},
      {QSerialPort::OpenError, "Something new", terminal::kPortNotAvailable,
       "Cannot open /dev/ttyUSB0: Something new."},
  };
  for (const auto& c : cases) {
    const terminal::SerialError failure = OpenFailure("/dev/ttyUSB0", "256000,N,8,1", c.error, c.text);
    // The text names the failing row, since the error code alone would not tell the three
    // PermissionError rows apart.
    EXPECT_EQ(failure.number(), c.number) << c.text.toStdString();
    EXPECT_THAT(failure.description(), HasSubstr(c.words));
  }
}

}  // namespace
}  // namespace serial
