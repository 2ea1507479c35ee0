// The bulk functions against the one-character-at-a-time statement of each
// rule, on inputs that reach every path: each length through the word
// loops' ends, and texts long enough to be decoded in two halves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "SlowNotation.h"
#include "TestStrings.h"
#include "notation/notation.h"

namespace {

using testing::PrintToString;

using notation_test::AllBytes;
using notation_test::RandomString;

// Alphabets that keep escapes, digits and separators dense.
constexpr std::string_view kEscapedAlphabet = "\\\\\\xxbnrtqX0aF9g \xe9";
constexpr std::string_view kHexAlphabet = "   0123456789abcdefABCDEFgx\t\\";

// Every length from 0 to 100, then lengths around and beyond the point
// where the escaped decoder splits its work.
std::vector<std::string> Texts(std::string_view alphabet) {
  std::mt19937 random(7);
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 100; ++length) texts.push_back(RandomString(random, alphabet, length));
  for (const std::size_t length : {1000, 1023, 1024, 1025, 1031, 2048, 4099, 20000}) {
    texts.push_back(RandomString(random, alphabet, length));
  }
  return texts;
}

// Long texts where no split point may exist or every one sits next to an
// escape.
std::vector<std::string> UnusualLongTexts() {
  std::vector<std::string> texts{std::string(5000, '\\'), std::string(5001, '\\'), std::string(3000, 'x')};
  std::string xs;
  for (int i = 0; i < 1500; ++i) xs += "\\x";
  texts.push_back(xs);
  texts.push_back(std::string(1500, 'A') + std::string(60, '\\') + std::string(1500, 'B'));
  texts.push_back(std::string(1500, 'A') + "\\x4" + std::string(1500, 'B'));
  texts.push_back(std::string(2000, 'A') + "\\x4");
  return texts;
}

TEST(BulkTest, DecodersAgreeWithTheCharacterRules) {
  std::vector<std::string> texts = Texts(kEscapedAlphabet);
  for (const std::string& t : Texts(kHexAlphabet)) texts.push_back(t);
  for (const std::string& t : Texts(AllBytes())) texts.push_back(t);
  for (const std::string& t : UnusualLongTexts()) texts.push_back(t);
  for (const std::string& text : texts) {
    ASSERT_EQ(notation::DecodeEscaped(text), slow::DecodeEscaped(text)) << PrintToString(text);
    ASSERT_EQ(notation::DecodeHex(text), slow::DecodeHex(text)) << PrintToString(text);
  }
}

TEST(BulkTest, DecodersAgreeWithTheCharacterRulesOnRenderings) {
  std::mt19937 random(11);
  for (const std::size_t length : {1, 7, 8, 9, 100, 1000, 30000}) {
    const std::string bytes = RandomString(random, AllBytes(), length);
    const std::string escaped = notation::RenderEscaped(bytes);
    const std::string hex = notation::RenderHex(bytes);
    EXPECT_EQ(notation::DecodeEscaped(escaped), slow::DecodeEscaped(escaped)) << "length " << length;
    EXPECT_EQ(notation::DecodeHex(hex), slow::DecodeHex(hex)) << "length " << length;
  }
}

TEST(BulkTest, RenderingsAreTheTokensOfEachByte) {
  for (const std::string& bytes : Texts(AllBytes())) {
    ASSERT_EQ(notation::RenderEscaped(bytes), slow::RenderEscaped(bytes)) << PrintToString(bytes);
    ASSERT_EQ(notation::RenderHex(bytes), slow::RenderHex(bytes)) << PrintToString(bytes);
  }
}

// The receive path appends chunk by chunk onto the text it already holds.
TEST(BulkTest, AppendingChunksGivesTheRenderingOfTheWhole) {
  std::mt19937 random(13);
  const std::string bytes = RandomString(random, AllBytes(), 5000);
  std::string escaped;
  std::string hex;
  std::uniform_int_distribution<std::size_t> chunk(0, 300);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::string_view piece = std::string_view(bytes).substr(at, chunk(random));
    notation::AppendEscaped(escaped, piece);
    notation::AppendHex(hex, piece);
    at += piece.size();
  }
  EXPECT_EQ(escaped, slow::RenderEscaped(bytes));
  EXPECT_EQ(hex, slow::RenderHex(bytes));
}

}  // namespace
