// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/GrowingBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

// Checks GrowingBytes against a std::string built from the same pieces, then tests replacing,
// emptying and moving. The first test appends pieces of 0 to 6 bytes, 14,995 bytes in all, so
// empty appends occur among the others.
TEST(GrowingBytes, AppendsKeepEveryByteInOrderAcrossGrowth) {
  GrowingBytes bytes;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece(static_cast<std::size_t>(i % 7), static_cast<char>(i));
    bytes += piece;
    expected += piece;
  }
  bytes.append("");
  EXPECT_EQ(bytes.size(), expected.size());
  EXPECT_TRUE(bytes == expected);
}

TEST(GrowingBytes, KeepsEveryByteWhileGrowingPastTheSizeWhereItMapsItsOwnPages) {
  GrowingBytes bytes;
  std::string expected;
  // Lengths vary from 4093 to 4103 bytes, so piece ends keep shifting against page boundaries
  // until at least 9 MiB are held.
  for (int i = 0; expected.size() < (std::size_t{9} << 20); ++i) {
    const std::string piece(static_cast<std::size_t>(4093 + i % 11), static_cast<char>(i * 31));
    bytes.append(piece);
    expected += piece;
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes.
  EXPECT_TRUE(bytes == expected);
  bytes.clear();
  bytes.append("small again");
  EXPECT_EQ(bytes, "small again");
}

TEST(GrowingBytes, AssignReplacesAndClearEmpties) {
  GrowingBytes bytes;
  bytes.append(std::string(1000, 'a'));
  bytes.assign("xyz");
  EXPECT_EQ(bytes, "xyz");
  // The explicit length keeps the NUL, at which a plain literal would end.
  bytes.append(std::string("\0\xFF", 2));
  EXPECT_EQ(bytes, std::string_view("xyz\0\xFF", 5));
  bytes.assign("");
  EXPECT_TRUE(bytes.empty());
  bytes.append("again");
  bytes.clear();
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(bytes, "");
}

TEST(GrowingBytes, AMovedFromBufferIsEmptyAndUsable) {
  GrowingBytes a;
  a.append("held");
  GrowingBytes b(std::move(a));
  EXPECT_EQ(b, "held");
  a.append("new");  // NOLINT(bugprone-use-after-move): moved-from is specified as empty
  EXPECT_EQ(a, "new");
  a = std::move(b);
  EXPECT_EQ(a, "held");
}

}  // namespace
}  // namespace common
