// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace bench_support {
namespace {

// Pins down the rules the harnesses rely on: which side of a bound passes, how a miss is
// remembered, the exact text of figure lines and tables, and which flag values are refused. Bounds
// are tested at the limit itself and just past it, and NaN against both kinds.
TEST(FiguresTest, ATargetIsMetOnlyOnItsSideOfTheBound) {
  const struct {
    Target target;
    double value;
    bool met;
  } cases[] = {
      {Target::AtMost(16), 16, true},    {Target::AtMost(16), 16.01, false},
      {Target::AtLeast(0.8), 0.8, true}, {Target::AtLeast(0.8), 0.79, false},
      {Target::AtMost(16), NAN, false},  {Target::AtLeast(0.8), NAN, false},
      {Target(), 1e300, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.target.met(c.value), c.met) << c.target.text() << " for " << c.value;
}

TEST(FiguresTest, OneMissedTargetFailsTheHarnessAndEachFigureIsOneLine) {
  Figures figures;
  EXPECT_EQ(figures.add("stall", 3, "ms", Target::AtMost(16)), "ok");
  EXPECT_EQ(figures.add("peak", 2.5, "B"), "-");
  EXPECT_FALSE(figures.missed());
  EXPECT_EQ(figures.add("intake / plain reader", 0.5, "", Target::AtLeast(0.8)), "MISSED");
  // A figure that meets its target after a miss must not clear the miss, which the next check
  // confirms.
  EXPECT_EQ(figures.add("stall", 3, "ms", Target::AtMost(16)), "ok");
  EXPECT_TRUE(figures.missed());

  std::ostringstream out;
  figures.print(out);
  EXPECT_EQ(out.str(),
            "figure\tstall\t3\tms\t<= 16\tok\n"
            "figure\tpeak\t2.5\tB\t\t-\n"
            "figure\tintake / plain reader\t0.5\t\t>= 0.8\tMISSED\n"
            "figure\tstall\t3\tms\t<= 16\tok\n");
}

TEST(FiguresTest, AFlagValueIsANumberOnlyAsAWhole) {
  EXPECT_EQ(Number("2.5"), 2.5);
  EXPECT_EQ(Number("0"), 0);
  // " 1" fails because from_chars skips no leading space, and "1e" because the parse ends after
  // the 1 and leaves the e over.
  for (const char* bad : {"", "10x", "x", " 1", "1e"}) EXPECT_FALSE(Number(bad)) << '"' << bad << '"';

  const struct {
    const char* text;
    std::optional<long> value;  // from 1 to 1000
  } counts[] = {{"10", 10}, {"1", 1},  {"1000", 1000}, {"10x", {}}, {"2.5", {}},
                {"", {}},   {"0", {}}, {"1001", {}},   {"-3", {}},  {"99999999999999999999", {}}};
  // The last value overflows a long and is refused by the parse itself; "0", "1001" and "-3" parse
  // well and fail on the range.
  for (const auto& c : counts) EXPECT_EQ(WholeNumber(c.text, 1, 1000), c.value) << '"' << c.text << '"';
}

TEST(FiguresTest, TableColumnsAreAsWideAsTheirWidestCell) {
  Table table({"measure", "ASCII"});
  table.row({"intake (MB/s)", "12.5"});
  table.row({"x", "1234567"});
  std::ostringstream out;
  table.print(out);
  // The widest first cell has 13 characters, so the second column starts after 15, and no line
  // ends in spaces.
  EXPECT_EQ(out.str(),
            "measure        ASCII\n"
            "intake (MB/s)  12.5\n"
            "x              1234567\n");
}

TEST(FiguresTest, MedianOfOddAndEvenCountsAndMax) {
  EXPECT_EQ(Median({3, 1, 2}), 2);
  // Sorted, the values are 1, 2, 3, 4, and the mean of the middle two is (2 + 3) / 2 = 2.5.
  EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
  EXPECT_EQ(Median({}), 0);
  EXPECT_EQ(Max({3, 7, 2}), 7);
  EXPECT_EQ(Max({}), 0);
}

}  // namespace
}  // namespace bench_support
