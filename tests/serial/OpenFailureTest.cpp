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
TEST(OpenFailure, AdvisesFromTheSystemsReason) {
  const struct {
    QSerialPort::SerialPortError error;
    QString text;
    int number;
    const char* words;
  } cases[] = {
      {QSerialPort::PermissionError, qt_error_string(EACCES), kPortNotAvailable,
       "Permission denied on /dev/ttyUSB0. Add your user to the dialout group"},
      {QSerialPort::PermissionError, qt_error_string(EBUSY), kPortNotAvailable,
       "/dev/ttyUSB0 is locked by another program"},
      {QSerialPort::PermissionError, "Permission error while locking the device", kPortNotAvailable,
       "/dev/ttyUSB0 is locked by another program"},
      {QSerialPort::ResourceError, qt_error_string(ENXIO), kPortNotAvailable, "/dev/ttyUSB0: no such device"},
      {QSerialPort::UnsupportedOperationError, qt_error_string(EINVAL), kInvalidSettings,
       "/dev/ttyUSB0 refused the settings \"256000,N,8,1\""},
      {QSerialPort::OpenError, "Something new", kPortNotAvailable, "Cannot open /dev/ttyUSB0: Something new."},
  };
  for (const auto& c : cases) {
    const SerialError failure = OpenFailure("/dev/ttyUSB0", "/dev/ttyUSB0", "256000,N,8,1", c.error, c.text);
    EXPECT_EQ(failure.number(), c.number) << c.text.toStdString();
    EXPECT_THAT(failure.description(), HasSubstr(c.words));
  }
}

TEST(OpenFailure, ALockFileNameTooLongForTheSystemIsNotAnotherProgramsLock) {
  const std::string at250(250, 'd');
  const struct {
    std::string opened;
    const char* words;
  } cases[] = {
      {"/" + at250.substr(1), "locked by another program"},  // "LCK.._" and 249: 255 characters
      {"/dev/" + at250, "locked by another program"},
      {"/tmp/" + at250, "the name of its lock file would be 260 characters long, and the system allows 255"},
  };
  for (const auto& c : cases) {
    const SerialError failure = OpenFailure("/dev/link", c.opened, "9600,N,8,1", QSerialPort::PermissionError,
                                            "Permission error while locking the device");
    EXPECT_EQ(failure.number(), kPortNotAvailable);
    EXPECT_THAT(failure.description(), HasSubstr(c.words)) << c.opened.size();
    EXPECT_THAT(failure.description(), HasSubstr("/dev/link"));
  }
}

}  // namespace
}  // namespace serial
