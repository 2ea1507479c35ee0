// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TestStrings.h"
#include "notation/notation.h"
#include "oracle/NotationOracle.h"

namespace {

using notation_test::Typed;
using testing::PrintToString;

struct View {
  const char* name;
  std::string (*render)(std::string_view);
  std::string (*decode)(std::u32string_view);
};

const View kViews[] = {
    {"ascii", notation::RenderEscaped, notation::DecodeEscaped},
    {"hex", notation::RenderHex, notation::DecodeHex},
};

std::vector<std::string> AllStringsUpToTwoBytes() {
  std::vector<std::string> strings{""};
  for (int a = 0; a < 256; ++a) {
    strings.emplace_back(1, static_cast<char>(a));
    for (int b = 0; b < 256; ++b) strings.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  return strings;
}

// Random strings over `alphabet`, the same on every run.
template <typename Alphabet>
auto RandomStrings(const Alphabet& alphabet, std::size_t max_length) {
  std::mt19937 random(20240917);
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::vector<std::basic_string<typename Alphabet::value_type>> strings(500);
  for (auto& s : strings) s = notation_test::RandomString(random, alphabet, length(random));
  return strings;
}

// The characters that steer the decoders, plus a few that are just bytes
// and one beyond Latin-1.
constexpr std::u32string_view kNotationAlphabet = U"\\xXnbq 04fFG\xe9\u20AC";

// Every text of up to four characters over kNotationAlphabet.
std::vector<std::u32string> AllShortNotationTexts() {
  std::vector<std::u32string> texts{U""};
  for (std::size_t from = 0; from < texts.size(); ++from) {
    if (texts[from].size() == 4) break;
    for (const char32_t c : kNotationAlphabet) texts.push_back(texts[from] + c);
  }
  return texts;
}

void ExpectRoundTrip(const std::vector<std::string>& strings) {
  for (const View& view : kViews) {
    for (const std::string& bytes : strings) {
      ASSERT_EQ(view.decode(Typed(view.render(bytes))), bytes) << view.name << " view, bytes " << PrintToString(bytes);
    }
  }
}

// What the output line does on commit: the text is decoded and rewritten
// as the rendering of its bytes. Committing that rewritten text again must
// give the same bytes, or the line would drift each time it loses focus.
void ExpectCanonicalFormIsStable(const std::vector<std::u32string>& texts) {
  for (const View& view : kViews) {
    for (const std::u32string& text : texts) {
      const std::string bytes = view.decode(text);
      ASSERT_EQ(view.decode(Typed(view.render(bytes))), bytes)
          << view.name << " view, text " << PrintToString(std::string(text.begin(), text.end()));
    }
  }
}

// A default string_view has no storage at all; every function must treat it
// as the empty text without touching its pointer.
TEST(RoundTripTest, ViewsWithoutStorageAreEmpty) {
  for (const View& view : kViews) {
    EXPECT_EQ(view.render(std::string_view{}), "") << view.name;
    EXPECT_EQ(view.decode(std::u32string_view{}), "") << view.name;
  }
}

TEST(RoundTripTest, DecodingARenderingGivesTheBytesBackForEveryShortString) {
  ExpectRoundTrip(AllStringsUpToTwoBytes());
}

TEST(RoundTripTest, DecodingARenderingGivesTheBytesBackForLongerStrings) {
  ExpectRoundTrip(RandomStrings(notation_test::AllBytes(), 300));
}

TEST(RoundTripTest, CanonicalFormIsStableForEveryShortNotationText) {
  ExpectCanonicalFormIsStable(AllShortNotationTexts());
}

TEST(RoundTripTest, CanonicalFormIsStableForLongerTexts) {
  ExpectCanonicalFormIsStable(RandomStrings(kNotationAlphabet, 200));
  ExpectCanonicalFormIsStable(RandomStrings(Typed(notation_test::AllBytes()), 200));
}

// Every short text, and longer ones, decode as the rules restated one by one
// say: a decoder that is merely stable (one that gives "" for everything
// would be) fails here.
TEST(DecodeTest, TextsDecodeAsTheRulesSay) {
  std::vector<std::u32string> texts = AllShortNotationTexts();
  // Each edge of UTF-8's lengths, lone surrogates, and one past U+10FFFF,
  // alone and where an escape or a hex digit would be.
  for (const char32_t c : {0xFFu, 0x100u, 0x7FFu, 0x800u, 0xD800u, 0xDFFFu, 0xFFFFu, 0x10000u, 0x10FFFFu, 0x110000u}) {
    for (const std::u32string_view around : {U"", U"\\", U"\\x", U"4"}) texts.push_back(std::u32string(around) + c);
  }
  for (auto&& more : {RandomStrings(kNotationAlphabet, 200), RandomStrings(Typed(notation_test::AllBytes()), 200)}) {
    texts.insert(texts.end(), more.begin(), more.end());
  }
  for (const std::u32string& text : texts) {
    ASSERT_EQ(notation::DecodeEscaped(text), oracle::DecodeEscaped(text)) << PrintToString(text);
    ASSERT_EQ(notation::DecodeHex(text), oracle::DecodeHex(text)) << PrintToString(text);
  }
}

}  // namespace
