// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "notation/notation.h"

namespace {

using notation::EscapeChar;
using notation::HexByte;
using notation::HexChar;
using testing::PrintToString;

// The rules restated from scratch, so the table-driven code is checked
// against something that does not share its tables.
std::string PrintfHex(int b) {
  // Two digits and the terminating NUL, so `b` has to stay within 0 to 255; snprintf would cut a
  // third digit off.
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", b);
  return digits;
}

// The named escapes go first because the backslash, 92, is also inside the printable range and
// would otherwise come back as a single character. A printable byte stands for itself, and what is
// left becomes \x and two digits: 27 gives \x1B.
std::string ExpectedToken(int b) {
  switch (b) {
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\\': return "\\\\";
    default: break;
  }
  // `b` is an int holding 0 to 255, so bytes from 128 up compare as greater than '~' instead of
  // turning negative as a signed char would.
  if (b >= ' ' && b <= '~') return std::string(1, static_cast<char>(b));
  return "\\x" + PrintfHex(b);
}

TEST(EscapeCharTest, EveryByteFollowsTheTokenRule) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(EscapeChar(static_cast<unsigned char>(b)), ExpectedToken(b)) << "byte " << b;
  }
}

TEST(EscapeCharTest, BytesNextToTheRangeEdgesAndTheNamedEscapes) {
  const struct {
    unsigned char byte;
    const char* token;
  } cases[] = {
      {92, "\\\\"},   {91, "["},      {93, "]"},      {32, " "},     {126, "~"},   {31, "\\x1F"},
      {127, "\\x7F"}, {128, "\\x80"}, {255, "\\xFF"}, {27, "\\x1B"}, {0, "\\x00"}, {7, "\\x07"},
      {11, "\\x0B"},  {12, "\\x0C"},  {8, "\\b"},     {9, "\\t"},    {10, "\\n"},  {13, "\\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeChar(c.byte), c.token) << "byte " << int{c.byte};
}

TEST(HexByteTest, EveryByteIsTwoUppercaseDigits) {
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(10), "0A");
  EXPECT_EQ(HexByte(255), "FF");
  for (int b = 0; b < 256; ++b) EXPECT_EQ(HexByte(static_cast<unsigned char>(b)), PrintfHex(b)) << "byte " << b;
}

TEST(HexCharTest, DigitsOfEitherCaseAndEverythingElseIsZero) {
  const struct {
    // A std::string rather than a char pointer, so the row with one NUL keeps its length of 1 and
    // differs from the empty row.
    std::string text;
    int value;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"9", 9},
      {"a", 10},
      {"A", 10},
      {"c", 12},
      {"D", 13},
      {"f", 15},
      {"F", 15},
      {"g", 0},
      {"G", 0},
      {" ", 0},
      {"", 0},
      {"/", 0},
      {":", 0},
      {"@", 0},
      {"`", 0},
      {"x", 0},
      {"\xff", 0},
      {"\xe1", 0},
      {std::string(1, '\0'), 0},
      // Only a single character is a digit.
      {"12", 0},
      {"0a", 0},
      {"F ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HexChar(c.text), c.value) << PrintToString(c.text);
}

TEST(RenderTest, ViewsOfByteStrings) {
  // In hex each byte is a space and two digits, so a rendering that is not empty begins with a
  // space. The row that starts with NUL passes its length, 5, or its string would end up empty.
  const struct {
    std::string bytes;
    std::string escaped;
    std::string hex;
  } cases[] = {
      {"", "", ""},
      {"Hi\r\n", "Hi\\r\\n", " 48 69 0D 0A"},
      {"a b", "a b", " 61 20 62"},
      {std::string("\0\x1b\\\x7f\xff", 5), "\\x00\\x1B\\\\\\x7F\\xFF", " 00 1B 5C 7F FF"},
      {"\b\t[]", "\\b\\t[]", " 08 09 5B 5D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(notation::RenderEscaped(c.bytes), c.escaped) << PrintToString(c.bytes);
    EXPECT_EQ(notation::RenderHex(c.bytes), c.hex) << PrintToString(c.bytes);
  }
}

TEST(RenderTest, AppendingKeepsWhatIsThereAndAddsTheRendering) {
  const std::string bytes("A\r\x80\\", 4);
  std::string escaped = "held\\n";
  notation::AppendEscaped(escaped, bytes);
  // The backslash already held stays single: only the new bytes are escaped.
  EXPECT_EQ(escaped, "held\\nA\\r\\x80\\\\");
  std::string hex = " 01 02";
  notation::AppendHex(hex, bytes);
  EXPECT_EQ(hex, " 01 02 41 0D 80 5C");
  // No bytes add nothing, not even a separating space.
  notation::AppendHex(hex, "");
  EXPECT_EQ(hex, " 01 02 41 0D 80 5C");
}

}  // namespace
