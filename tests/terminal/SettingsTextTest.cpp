// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/SettingsText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace terminal {
namespace {

using testing::HasSubstr;

struct ValidCase {
  const char* text;
  LineSettings settings;
};

TEST(ParseSettingsTest, ReadsEveryField) {
  // The second row shows that spaces around a field and a lower-case parity letter are accepted.
  // The last has 4 data bits, the lowest count that passes: 3 is refused in the test below.
  const ValidCase cases[] = {
      {"9600,N,8,1", {9600, Parity::kNone, 8, StopBits::kOne}},
      {" 19200 , e ,7,2", {19200, Parity::kEven, 7, StopBits::kTwo}},
      {"256000,S,5,1.5", {256000, Parity::kSpace, 5, StopBits::kOneAndHalf}},
      {"110,m,6,1", {110, Parity::kMark, 6, StopBits::kOne}},
      {"14400,O,4,1", {14400, Parity::kOdd, 4, StopBits::kOne}},
  };
  for (const auto& c : cases) {
    const ParsedSettings parsed = ParseSettings(c.text);
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(parsed.settings.has_value()) << c.text << ": " << parsed.error;
    EXPECT_EQ(*parsed.settings, c.settings) << c.text;
    EXPECT_EQ(parsed.error, "") << c.text;
  }
}

struct InvalidCase {
  const char* text;
  const char* words;  // what the error must say
};

TEST(ParseSettingsTest, NamesTheFieldAtFault) {
  // Too few and too many fields give the same error. 99999999999 does not fit in 32 bits and must
  // still be quoted whole, not wrapped into some other speed. "1.0" fails although it equals 1 as
  // a number.
  const InvalidCase cases[] = {
      {"", "four fields"},
      {"9600,N,8", "four fields"},
      {"9600,N,8,1,1", "four fields"},
      {"0,N,8,1", "speed \"0\""},
      {"-9600,N,8,1", "speed \"-9600\""},
      {"fast,N,8,1", "speed \"fast\""},
      {"99999999999,N,8,1", "speed \"99999999999\""},
      {"9600,X,8,1", "parity \"X\""},
      {"9600,NO,8,1", "parity \"NO\""},
      {"9600,,8,1", "parity \"\""},
      {"9600,N,9,1", "data bits \"9\""},
      {"9600,N,3,1", "data bits \"3\""},
      {"9600,N,8,3", "stop bits \"3\""},
      {"9600,N,8,1.0", "stop bits \"1.0\""},
  };
  for (const auto& c : cases) {
    const ParsedSettings parsed = ParseSettings(c.text);
    EXPECT_FALSE(parsed.settings.has_value()) << c.text;
    // Matches a substring only, so the wording around the quoted field may change.
    EXPECT_THAT(parsed.error, HasSubstr(c.words)) << c.text;
  }
}

}  // namespace
}  // namespace terminal
