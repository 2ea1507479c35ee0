// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "serial/DeviceLock.h"

namespace serial {
namespace {

TEST(LockOwner, ReadsBothFormsPeersWriteAndNothingElse) {
  const struct {
    std::string text;
    std::optional<pid_t> owner;
  } cases[] = {
      {"      4242\n", 4242},                            // UUCP, FHS, lockdev
      {"4242\ncutecom\nbox\n0123456789abcdef\n", 4242},  // QLockFile
      {"4242", 4242},                                    // cut short before the newline
      {"2147483647\n", 2147483647},                      // the highest pid_t
      {"", std::nullopt},
      {"\n4242\n", std::nullopt},  // the id must be on the first line
      {"          \n", std::nullopt},
      {"42x\n", std::nullopt},
      {"-4242\n", std::nullopt},
      {"         0\n", std::nullopt},
      {"2147483648\n", std::nullopt},  // past pid_t
      {"99999999999999999999\n", std::nullopt},
      {std::string("\0\0\0\x2a", 4), std::nullopt},  // the old binary form
  };
  for (const auto& c : cases) EXPECT_EQ(LockOwner(c.text), c.owner) << '"' << c.text << '"';
}

TEST(LockFileName, IsThePathWithoutDevEachSlashAnUnderscore) {
  EXPECT_EQ(LockFileName("/dev/pts/3"), "LCK..pts_3");
  EXPECT_EQ(LockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
  EXPECT_EQ(LockFileName("/tmp/com1"), "LCK.._tmp_com1");
  EXPECT_EQ(LockFileName("/tmp/com\xff"), "LCK.._tmp_com\xff");
}

}  // namespace
}  // namespace serial
