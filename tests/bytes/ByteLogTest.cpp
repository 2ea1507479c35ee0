// SPDX-License-Identifier: GPL-3.0-or-later
#include "bytes/ByteLog.h"

#include <gtest/gtest.h>

#include <new>
#include <random>
#include <string>

#include "notation/notation.h"

namespace bytes {
namespace {

using namespace std::string_literals;

// Bytes whose tokens are 1, 2 and 4 characters in a mix that differs per
// block, so an index that is off by one token shows up.
std::string MixedBytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  const char kinds[] = {'A', '\\', '\r', '\x1B', '~', '\xFF', ' '};
  for (char& b : bytes) b = (generator() % 4 == 0) ? static_cast<char>(generator()) : kinds[generator() % 7];
  return bytes;
}

TEST(ByteLogTest, MapsEveryPositionOfEitherViewToItsByteAndBack) {
  // Appended in pieces of odd sizes so that pieces end inside and at the edge of blocks.
  const std::string bytes = MixedBytes(5 * ByteLog::kBlock + 17, 1);
  ByteLog log;
  for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 7 % 1531 + 1) {
    log.append(std::string_view(bytes).substr(at, piece));
  }
  ASSERT_EQ(log, bytes);
  ASSERT_EQ(log.escapedLength(), notation::RenderEscaped(bytes).size());
  for (const notation::View view : {notation::View::Ascii, notation::View::Hex}) {
    SCOPED_TRACE(view == notation::View::Ascii ? "ASCII" : "hex");
    const std::string text = notation::Render(view, bytes);
    ASSERT_EQ(log.renderedLength(view), text.size());
    std::size_t pos = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::size_t token = notation::Render(view, bytes.substr(i, 1)).size();
      ASSERT_EQ(log.tokenStart(view, i), pos) << "byte " << i;
      for (std::size_t k = 0; k < token; ++k) ASSERT_EQ(log.byteAt(view, pos + k), i) << "position " << pos + k;
      pos += token;
    }
    EXPECT_EQ(log.tokenStart(view, bytes.size()), text.size());
    EXPECT_EQ(log.byteAt(view, text.size()), bytes.size());
  }
}

TEST(ByteLogTest, TokenEdgesInAShortLog) {
  ByteLog log;
  log += "A\r\x1B\\"s;  // tokens "A", "\r", "\x1B", "\\" at 0, 1, 3, 7
  const struct { std::size_t pos, byte; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}};
  for (const auto& c : cases) EXPECT_EQ(log.byteAtEscaped(c.pos), c.byte) << "position " << c.pos;
  EXPECT_EQ(log.escapedOffset(2), 3u);
  EXPECT_EQ(log.escapedLength(), 9u);
}

TEST(ByteLogTest, ClearEmptiesTheBytesAndTheIndex) {
  ByteLog log;
  log.append(MixedBytes(3000, 2));
  log.clear();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(log.escapedLength(), 0u);
  log.append("\n");
  EXPECT_EQ(log.escapedLength(), 2u);
  EXPECT_EQ(log.byteAtEscaped(1), 0u);
}

TEST(ByteLogTest, AnAppendThatRunsOutOfMemoryLeavesTheLogAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer aborts on an impossible allocation instead of failing it";
#else
  ByteLog log;
  log.append("kept\r");
  const char byte = 'x';
  // Never read: the allocation for it fails first.
  const std::string_view impossible(&byte, std::size_t{1} << 44);
  EXPECT_THROW(log.append(impossible), std::bad_alloc);
  EXPECT_EQ(log, "kept\r");
  EXPECT_EQ(log.escapedLength(), 6u);
  log.append("!");
  EXPECT_EQ(log.escapedOffset(5), 6u);
#endif
}

}  // namespace
}  // namespace bytes
