// SPDX-License-Identifier: GPL-3.0-or-later
// The bulk renderings against the rules restated one by one (the oracle), on
// inputs that reach every path of their loops.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TestStrings.h"
#include "notation/notation.h"
#include "oracle/NotationOracle.h"

namespace {

using testing::PrintToString;

using notation_test::AllBytes;
using notation_test::RandomString;

// Every length from 0 to 100, which reaches each end of the bulk loops, and
// a few long ones.
std::vector<std::string> Texts(std::string_view alphabet) {
  std::mt19937 random(7);
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 100; ++length) texts.push_back(RandomString(random, alphabet, length));
  for (const std::size_t length : {1000, 1023, 1024, 1025, 4099, 20000}) {
    texts.push_back(RandomString(random, alphabet, length));
  }
  return texts;
}

TEST(BulkTest, RenderingsAreTheTokensOfEachByte) {
  for (const std::string& bytes : Texts(AllBytes())) {
    ASSERT_EQ(notation::RenderEscaped(bytes), oracle::RenderEscaped(bytes)) << PrintToString(bytes);
    ASSERT_EQ(notation::RenderHex(bytes), oracle::RenderHex(bytes)) << PrintToString(bytes);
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
  EXPECT_EQ(escaped, oracle::RenderEscaped(bytes));
  EXPECT_EQ(hex, oracle::RenderHex(bytes));
}

}  // namespace
