// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <optional>
#include <string>

#include "serial/DeviceLock.h"

namespace serial {
namespace {

TEST(LockOwnerTest, ReadsBothFormsPeersWriteAndNothingElse) {
  const struct {
    // A std::string, so that the binary row keeps its leading NULs and all 4 bytes; as a C string
    // it would be empty.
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

// Without /dev/ in front, the first slash becomes an underscore too, so /tmp/com1 gives _tmp_com1
// after the dots. A byte that is not UTF-8 stays as it is.
TEST(LockFileNameTest, IsThePathWithoutDevEachSlashAnUnderscore) {
  EXPECT_EQ(LockFileName("/dev/pts/3"), "LCK..pts_3");
  EXPECT_EQ(LockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
  EXPECT_EQ(LockFileName("/tmp/com1"), "LCK.._tmp_com1");
  EXPECT_EQ(LockFileName("/tmp/com\xff"), "LCK.._tmp_com\xff");
}

TEST(FlockHolderTest, IsTheHolderOfAFlockOnThatFileOnly) {
  // Lines in the form of /proc/locks, the device as major:minor in hex and then the inode. Each
  // decoy misses a flock held on 00:1e:3 in one way: 101 is a POSIX lock, 102 has inode 30, 103 is
  // on device 08:01, and 105, after the arrow, is only waiting.
  const std::string locks =
      "1: POSIX  ADVISORY  WRITE 101 00:1e:3 0 EOF\n"
      "2: FLOCK  ADVISORY  WRITE 102 00:1e:30 0 EOF\n"
      "3: FLOCK  ADVISORY  WRITE 103 08:01:3 0 EOF\n"
      "4: FLOCK  ADVISORY  WRITE 104 00:1e:3 0 EOF\n"
      "4: -> FLOCK  ADVISORY  WRITE 105 00:1e:3 0 EOF\n";
  EXPECT_EQ(FlockHolder(locks, makedev(0, 0x1e), 3), 104);
  EXPECT_EQ(FlockHolder(locks, makedev(8, 1), 3), 103);
  // No lock has inode 4, though two lines start with that number.
  EXPECT_EQ(FlockHolder(locks, makedev(0, 0x1e), 4), std::nullopt);
  EXPECT_EQ(FlockHolder("", makedev(0, 0x1e), 3), std::nullopt);
}

}  // namespace
}  // namespace serial
