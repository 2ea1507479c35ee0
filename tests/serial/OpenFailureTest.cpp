// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/OpenFailure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cerrno>

namespace serial {
namespace {

using testing::HasSubstr;

// The failures a pty cannot produce for a test running as root, as the
// system reports them.
TEST(OpenFailureTest, AdvisesFromTheSystemsReason) {
  // Each row gives the errno passed to OpenFailure, then the SerialError number and the text
  // expected back. EINVAL is the one code here blamed on the settings, so its number differs and
  // its text quotes "256000,N,8,1"; EACCES and EPERM share one advice.
  const struct {
    int code;
    int number;
    const char* words;
  } cases[] = {
      {EACCES, terminal::kPortNotAvailable, "Permission denied on /dev/ttyUSB0. Add your user to the dialout group"},
      {EPERM, terminal::kPortNotAvailable, "Permission denied on /dev/ttyUSB0. Add your user to the dialout group"},
      {EBUSY, terminal::kPortNotAvailable, "/dev/ttyUSB0 is locked by another program"},
      {ENXIO, terminal::kPortNotAvailable, "/dev/ttyUSB0: no such device"},
      {ENODEV, terminal::kPortNotAvailable, "/dev/ttyUSB0: no such device"},
      {EINVAL, terminal::kInvalidSettings,
       "/dev/ttyUSB0 refused the settings \"256000,N,8,1\": its driver cannot run that speed or framing (Invalid "
       "argument)."},
      {EIO, terminal::kPortNotAvailable, "Cannot open /dev/ttyUSB0: Input/output error."},
  };
  for (const auto& c : cases) {
    const terminal::SerialError failure = OpenFailure("/dev/ttyUSB0", "256000,N,8,1", c.code);
    EXPECT_EQ(failure.number(), c.number) << c.code;
    // A substring match leaves the rest of the sentence free: the EBUSY row fixes the device and
    // the words "is locked by another program", not what follows them.
    EXPECT_THAT(failure.description(), HasSubstr(c.words)) << c.code;
  }
}

}  // namespace
}  // namespace serial
