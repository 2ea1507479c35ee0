#include <gtest/gtest.h>

#include <string>

#include "notation/notation.h"

namespace {

using notation::DecodeEscaped;
using notation::DecodeHex;
using testing::PrintToString;

struct Case {
  std::string text;
  std::string bytes;
};

TEST(DecodeEscapedTest, EscapesAndPlainCharacters) {
  const Case cases[] = {
      {"", ""},
      {"Hello\\r", "Hello\r"},
      {"\\b\\t\\n\\r\\\\", "\b\t\n\r\\"},
      {"a b", "a b"},
      {"\\x41", "A"},
      {"\\xff\\xFF\\xfF", "\xff\xff\xff"},
      {"\\x41B", "AB"},
      {"[\\x00]", std::string("[\0]", 3)},
      // Characters 128-255 and NUL are plain characters like any other.
      {"\xe9\x80", "\xe9\x80"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeEscaped(c.text), c.bytes) << PrintToString(c.text);
}

TEST(DecodeEscapedTest, MalformedEscapesHaveFixedOutcomes) {
  const Case cases[] = {
      {"\\", ""},
      {"ab\\", "ab"},
      {"\\\\", "\\"},
      {"\\\\\\", "\\"},
      {"\\qz", "z"},
      {"\\ a", "a"},
      {"\\\xe9z", "z"},
      // Escape letters are lowercase only.
      {"\\B\\T\\N\\R", ""},
      {"\\X41", "41"},
      // \x takes the next two characters whatever they are; a missing or
      // non-hex one counts as 0.
      {"\\x", std::string(1, '\0')},
      {"\\x4", "\x40"},
      {"\\x4G", "\x40"},
      {"\\xg1", "\x01"},
      {"\\x \\", std::string(1, '\0')},
      {"\\x\\x41", std::string("\0" "41", 3)},
      {"\\x4\\n", "\x40n"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeEscaped(c.text), c.bytes) << PrintToString(c.text);
}

TEST(DecodeHexTest, TokensSeparatedBySpaces) {
  const Case cases[] = {
      {"", ""},
      {" 41", "A"},
      {"41   42", "AB"},
      {"   41 42", "AB"},
      {" 48 69 0D 0A", "Hi\r\n"},
      {"0", std::string(1, '\0')},
      {"7", "\x07"},
      {"ff FF fF", "\xff\xff\xff"},
      {"0041", "A"},
      {"000000000000000041", "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeHex(c.text), c.bytes) << PrintToString(c.text);
}

TEST(DecodeHexTest, MalformedTokensHaveFixedOutcomes) {
  const std::string zero(1, '\0');
  const Case cases[] = {
      // Non-hex characters are digits of value 0; only the space separates.
      {"4G", "\x40"},
      {"x", zero},
      {"g0000041", "A"},
      {"\t41", "A"},
      {"41\t42", zero},
      {"4\n", "\x40"},
      // Past 255 a token is 00, not its low byte.
      {"100", zero},
      {"1FF", zero},
      {"FFF 41", std::string("\0A", 2)},
      // Tokens far beyond any integer width still give 00.
      {"80000000", zero},
      {"7FFFFFFF", zero},
      {"FFFFFFFFFFFFFFFFFFFFFFFF", zero},
      {"1000000000000000000041", zero},
      // Spaces at the end, or only spaces, add nothing.
      {" ", ""},
      {"     ", ""},
      {"41 42 ", "AB"},
      {"41   ", "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeHex(c.text), c.bytes) << PrintToString(c.text);
}

}  // namespace
