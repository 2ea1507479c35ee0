// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TestStrings.h"
#include "notation/notation.h"

namespace {

using notation_test::AllShortNotationTexts;
using notation_test::kNotationAlphabet;
using notation_test::RandomStrings;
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

}  // namespace
