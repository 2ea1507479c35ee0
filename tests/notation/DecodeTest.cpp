// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "TestStrings.h"
#include "notation/notation.h"
#include "oracle/NotationOracle.h"

namespace {

using notation::DecodeEscaped;
using notation::DecodeHex;
using testing::PrintToString;

struct Case {
  std::u32string text;
  std::string bytes;
};

TEST(DecodeEscapedTest, EscapesAndPlainCharacters) {
  const Case cases[] = {
      {U"", ""},
      {U"Hello\\r", "Hello\r"},
      {U"\\b\\t\\n\\r\\\\", "\b\t\n\r\\"},
      {U"a b", "a b"},
      {U"\\x41", "A"},
      {U"\\xff\\xFF\\xfF", "\xff\xff\xff"},
      {U"\\x41B", "AB"},
      {U"[\\x00]", std::string("[\0]", 3)},
      // Characters 128-255 and NUL are plain characters like any other.
      {U"\xe9\x80", "\xe9\x80"},
      {std::u32string(U"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeEscaped(c.text), c.bytes) << PrintToString(std::string(c.text.begin(), c.text.end()));
}

TEST(DecodeEscapedTest, MalformedEscapesHaveFixedOutcomes) {
  const Case cases[] = {
      {U"\\", ""},
      {U"ab\\", "ab"},
      {U"\\\\", "\\"},
      {U"\\\\\\", "\\"},
      {U"\\qz", "z"},
      {U"\\ a", "a"},
      {U"\\\xe9z", "z"},
      // Escape letters are lowercase only.
      {U"\\B\\T\\N\\R", ""},
      {U"\\X41", "41"},
      // \x takes the next two characters whatever they are; a missing or
      // non-hex one counts as 0.
      {U"\\x", std::string(1, '\0')},
      {U"\\x4", "\x40"},
      {U"\\x4G", "\x40"},
      {U"\\xg1", "\x01"},
      {U"\\x \\", std::string(1, '\0')},
      {U"\\x\\x41", std::string("\0"
                                "41",
                                3)},
      {U"\\x4\\n", "\x40n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeEscaped(c.text), c.bytes) << PrintToString(std::string(c.text.begin(), c.text.end()));
}

TEST(DecodeHexTest, TokensSeparatedBySpaces) {
  const Case cases[] = {
      {U"", ""},
      {U" 41", "A"},
      {U"41   42", "AB"},
      {U"   41 42", "AB"},
      {U" 48 69 0D 0A", "Hi\r\n"},
      {U"0", std::string(1, '\0')},
      {U"7", "\x07"},
      {U"ff FF fF", "\xff\xff\xff"},
      {U"0041", "A"},
      {U"000000000000000041", "A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeHex(c.text), c.bytes) << PrintToString(std::string(c.text.begin(), c.text.end()));
}

TEST(DecodeHexTest, MalformedTokensHaveFixedOutcomes) {
  const std::string zero(1, '\0');
  const Case cases[] = {
      // Non-hex characters are digits of value 0; only the space separates.
      {U"4G", "\x40"},
      {U"x", zero},
      {U"g0000041", "A"},
      {U"\t41", "A"},
      {U"41\t42", zero},
      {U"4\n", "\x40"},
      // Past 255 a token is 00, not its low byte.
      {U"100", zero},
      {U"1FF", zero},
      {U"FFF 41", std::string("\0A", 2)},
      // Tokens far beyond any integer width still give 00.
      {U"80000000", zero},
      {U"7FFFFFFF", zero},
      {U"FFFFFFFFFFFFFFFFFFFFFFFF", zero},
      {U"1000000000000000000041", zero},
      // Spaces at the end, or only spaces, add nothing.
      {U" ", ""},
      {U"     ", ""},
      {U"41 42 ", "AB"},
      {U"41   ", "A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeHex(c.text), c.bytes) << PrintToString(std::string(c.text.begin(), c.text.end()));
}

// A typed character is one character however many bytes it stands for: up
// to U+00FF its own byte, beyond that its UTF-8 bytes, and never part of an
// escape or a hex digit.
TEST(DecodeTest, CharactersBeyondLatin1AreOneCharacter) {
  struct Wide {
    std::u32string text;
    std::string escaped;  // DecodeEscaped
    std::string hex;      // DecodeHex
  };
  const std::string zero(1, '\0');
  const Wide cases[] = {
      {U"\u007F", "\x7F", zero},
      {U"\u0080", "\x80", zero},
      {U"\u00FF", "\xFF", zero},
      {U"\u0100", "\xC4\x80", zero},
      {U"\u20AC", "\xE2\x82\xAC", zero},
      {U"\U0001F600", "\xF0\x9F\x98\x80", zero},
      {U"4\u20AC", "4\xE2\x82\xAC", "\x40"},
      {U"\\\u20AC", "", zero},
      {U"\\x\u20AC", zero, zero},
      {U"\\x4\u20AC", "\x40", "\x40"},
      {U"\u20AC 41", "\xE2\x82\xAC 41", std::string("\0A", 2)},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(DecodeEscaped(cases[i].text), cases[i].escaped) << "case " << i;
    EXPECT_EQ(DecodeHex(cases[i].text), cases[i].hex) << "case " << i;
  }
}

// Every short text, and longer ones, decode as the rules restated one by one
// say: a decoder that is merely stable (one that gives "" for everything
// would be) fails here.
TEST(DecodeTest, TextsDecodeAsTheRulesSay) {
  std::vector<std::u32string> texts = notation_test::AllShortNotationTexts();
  // Each edge of UTF-8's lengths, lone surrogates, and one past U+10FFFF,
  // alone and where an escape or a hex digit would be.
  for (const char32_t c : {0xFFu, 0x100u, 0x7FFu, 0x800u, 0xD800u, 0xDFFFu, 0xFFFFu, 0x10000u, 0x10FFFFu, 0x110000u}) {
    for (const std::u32string_view around : {U"", U"\\", U"\\x", U"4"}) texts.push_back(std::u32string(around) + c);
  }
  for (auto&& more : {notation_test::RandomStrings(notation_test::kNotationAlphabet, 200),
                      notation_test::RandomStrings(notation_test::Typed(notation_test::AllBytes()), 200)}) {
    texts.insert(texts.end(), more.begin(), more.end());
  }
  for (const std::u32string& text : texts) {
    ASSERT_EQ(notation::DecodeEscaped(text), oracle::DecodeEscaped(text)) << PrintToString(text);
    ASSERT_EQ(notation::DecodeHex(text), oracle::DecodeHex(text)) << PrintToString(text);
  }
}

}  // namespace
