// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/ResponseLineModel.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes/ByteLog.h"
#include "line/LineView.h"

namespace window {
namespace {

// Every character 10 pixels wide except 'W' (20), so that a walk that reads
// the wrong character shows up as a wrong offset.
CharWidths TestWidths() {
  // The fill has to come first, since it would overwrite the entry set for 'W'.
  CharWidths widths;
  widths.fill(10);
  widths['W'] = 20;
  return widths;
}

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";  // 260 pixels

// One call of ScrollToCaret. A LineView holds the first shown character and the x of its left
// edge: {16, -5} starts at character 16 with 5 of its pixels cut off, while {0, 50} leaves a gap
// of 50 pixels before a short text.
struct ScrollCase {
  const char* name;
  std::string text;
  int width;
  std::size_t caret;
  LineView current;
  LineView expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }

class ScrollToCaretTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollToCaretTest, ShowsTheCaretWithTheLeastScrolling) {
  const ScrollCase& c = GetParam();
  EXPECT_EQ(ScrollToCaret(c.text, TestWidths(), c.width, c.caret, c.current), c.expected);
}

// The expected views follow from the widths. The tail of 260 pixels in a view of 95 hides 165, so
// character 16 comes first, cut by 5. With the caret at 15 and the view at the start, boundary 150
// must come to x 95, which hides 55 pixels and gives {5, -5}. The names become test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Views, ScrollToCaretTest,
    testing::Values(ScrollCase{"EmptyTextLeavesTheWholeViewEmpty", "", 100, 0, {}, {0, 100}},
                    ScrollCase{"ShortTextSitsAtTheRightEdge", "abWc", 100, 0, {7, -3}, {0, 50}},
                    ScrollCase{"TextAsWideAsTheViewFillsIt", "abcdefghij", 100, 10, {}, {0, 0}},
                    ScrollCase{"CaretAtTheEndShowsTheTail", kAlphabet, 100, 26, {}, {16, 0}},
                    ScrollCase{"TailCutsTheFirstCharacterPartly", kAlphabet, 95, 26, {}, {16, -5}},
                    ScrollCase{"WideCharactersCountTheirWidth", "abcdWWWW", 95, 8, {}, {2, -5}},
                    ScrollCase{"CaretInViewMovesNothing", kAlphabet, 95, 20, {16, -5}, {16, -5}},
                    ScrollCase{"CaretPastTheLeftEdgeComesToIt", kAlphabet, 95, 10, {16, -5}, {10, 0}},
                    ScrollCase{"CaretOnTheCutCharacterUncutsIt", kAlphabet, 95, 16, {16, -5}, {16, 0}},
                    ScrollCase{"CaretPastTheRightEdgeComesToIt", kAlphabet, 95, 15, {0, 0}, {5, -5}},
                    ScrollCase{"CaretNearTheStartShowsTheStart", kAlphabet, 95, 3, {20, 0}, {3, 0}},
                    ScrollCase{"WiderViewLeavesNoGapAfterTheEnd", kAlphabet, 200, 26, {16, 0}, {6, 0}},
                    ScrollCase{"TextGrownPastTheViewLeavesNoGapBefore", kAlphabet, 100, 2, {0, 70}, {0, 0}}),
    [](const testing::TestParamInfo<ScrollCase>& param) { return param.param.name; });

// An x halfway between two boundaries goes to the later one: 10 lies 5 pixels from both 17 (x 5)
// and 18 (x 15) and gives 18. Far outside, the result stops at 0 or at the text's length.
TEST(LineViewTest, PositionAtFindsTheNearestBoundaryInsideAndOutsideTheView) {
  const LineView view{16, -5};  // boundary p sits at x = 10 * (p - 16) - 5
  const struct {
    int x;
    std::size_t expected;
  } cases[] = {{-1, 16}, {1, 17}, {9, 17}, {10, 18}, {94, 26}, {5000, 26}, {-31, 13}, {-29, 14}, {-5000, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(PositionAt(kAlphabet, TestWidths(), view, c.x), c.expected) << "x " << c.x;
  }
}

// The loop starts at the view's first character and the view is 1000 pixels wide, so the x of each
// later boundary is exact and not merely somewhere beyond an edge.
TEST(LineViewTest, EveryBoundaryInViewIsFoundAgainAtItsOwnX) {
  const std::string text = "aWbWWcdWefWgh";
  const LineView view{2, -7};
  for (std::size_t pos = 2; pos <= text.size(); ++pos) {
    const int x = BoundaryX(text, TestWidths(), 1000, view, pos);
    EXPECT_EQ(PositionAt(text, TestWidths(), view, x), pos) << "pos " << pos;
  }
}

TEST(LineViewTest, BoundaryOutOfViewIsReportedBeyondTheEdges) {
  const LineView view{16, -5};
  EXPECT_LT(BoundaryX(kAlphabet, TestWidths(), 95, view, 15), 0);
  EXPECT_EQ(BoundaryX(kAlphabet, TestWidths(), 95, view, 25), 85);
  EXPECT_GT(BoundaryX(kAlphabet, TestWidths(), 40, view, 26), 40);
  // Character 20 starts at x 35 and is cut by the edge at 40, yet it counts as visible, so the end
  // is 21.
  EXPECT_EQ(VisibleEnd(kAlphabet, TestWidths(), 40, view), 21u);
}

// The model over a byte log in the ASCII view; the texts below are
// renderings of their bytes ("\r" is the byte 0D).
class ResponseLineModelTest : public testing::Test {
 protected:
  ResponseLineModelTest() {
    model_.SetWidths(TestWidths());
    model_.SetViewWidth(100);
  }
  // Starts each text afresh: the caret goes to the end and an earlier selection is gone, which
  // lets table tests call it once per case.
  void Show(std::string_view bytes) {
    log_.clear();
    log_.append(bytes);
    model_.Show(log_, true);
  }
  // The log must grow before Changed(), which takes no argument: the model finds the new length
  // from the log it was shown.
  void Append(std::string_view bytes) {
    log_.append(bytes);
    model_.Changed();
  }
  void Clear() {
    log_.clear();
    model_.Changed();
  }
  // Declared before the model so that it is destroyed after it.
  bytes::ByteLog log_;
  ResponseLineModel model_;
};

TEST_F(ResponseLineModelTest, ShowPutsTheCaretAtTheEndAndClearEmptiesEverything) {
  Show(kAlphabet);
  EXPECT_EQ(model_.Caret(), 26u);
  EXPECT_FALSE(model_.HasSelection());
  EXPECT_EQ(model_.View(), (LineView{16, 0}));

  // Selects from 3 to the end, so that clearing has both a selection and a scrolled view to reset.
  model_.SetCaret(3, true);
  Clear();
  EXPECT_EQ(model_.Length(), 0u);
  EXPECT_FALSE(model_.HasSelection());
  EXPECT_EQ(model_.Caret(), 0u);
  EXPECT_EQ(model_.View(), (LineView{0, 100}));
}

TEST_F(ResponseLineModelTest, AppendMovesACaretAtTheEndAlongAndLeavesOthersWhereTheyAre) {
  Show(kAlphabet);
  Append("0123");
  EXPECT_EQ(model_.Caret(), 30u);
  EXPECT_EQ(model_.View(), (LineView{20, 0}));

  model_.SetCaret(3);
  const LineView reading = model_.View();
  Append("4567");
  EXPECT_EQ(model_.Text().Render(0, 100), kAlphabet + "01234567");
  EXPECT_EQ(model_.Caret(), 3u);
  EXPECT_EQ(model_.View(), reading);

  // The anchor is now at the old end, 34, and the caret at 33. Only a caret at the end follows an
  // append; had the anchor moved along, the selection would have grown beyond "7".
  model_.SetCaret(34);
  model_.Move(ResponseLineModel::Step::PreviousChar, true);
  Append("89");
  EXPECT_EQ(model_.SelectedText(), "7");
}

TEST_F(ResponseLineModelTest, SelectClampsToTheText) {
  Show(kAlphabet);
  model_.Select(20, 1000);
  EXPECT_EQ(model_.SelectedText(), "uvwxyz");
  EXPECT_EQ(model_.Caret(), 26u);
  // The start is clamped to 26 first, which leaves no characters for the length to cover.
  model_.Select(1000, 3);
  EXPECT_FALSE(model_.HasSelection());
  EXPECT_EQ(model_.Caret(), 26u);
  model_.SelectAll();
  EXPECT_EQ(model_.SelectedText(), kAlphabet);
}

// A word step to the right passes letters and digits, then everything up to the next letter or
// digit: from 3 it crosses "cd" and "~ " to 7. To the left it does the reverse. Without extending,
// a character step from a selection only collapses it to the end on that side, as 6/2 to 2 shows.
TEST_F(ResponseLineModelTest, StepsMoveAndExtendLikeALineEdit) {
  using Step = ResponseLineModel::Step;
  const struct {
    std::size_t caret, anchor;
    Step step;
    bool extend;
    std::size_t expectedCaret, expectedAnchor;
  } cases[] = {
      {4, 4, Step::PreviousChar, false, 3, 3}, {0, 0, Step::PreviousChar, false, 0, 0},
      {4, 4, Step::NextChar, true, 5, 4},      {9, 9, Step::NextChar, false, 9, 9},
      {6, 2, Step::PreviousChar, false, 2, 2}, {2, 6, Step::NextChar, false, 6, 6},
      {6, 2, Step::PreviousChar, true, 5, 2},  {0, 0, Step::NextWord, false, 3, 3},
      {3, 3, Step::NextWord, false, 7, 7},     {7, 7, Step::NextWord, true, 9, 7},
      {9, 9, Step::PreviousWord, false, 7, 7}, {7, 7, Step::PreviousWord, false, 3, 3},
      {4, 4, Step::PreviousWord, false, 3, 3}, {5, 5, Step::Start, true, 0, 5},
      {5, 2, Step::End, false, 9, 9},
  };
  for (const auto& c : cases) {
    Show("ab cd~ ef");
    // The first call sets the anchor and the second extends from it, so the caret may lie on
    // either side.
    model_.SetCaret(c.anchor);
    model_.SetCaret(c.caret, true);
    model_.Move(c.step, c.extend);
    EXPECT_EQ(model_.Caret(), c.expectedCaret) << "from " << c.caret << "/" << c.anchor;
    EXPECT_EQ(model_.SelectionStart(), std::min(c.expectedCaret, c.expectedAnchor)) << "from " << c.caret;
    EXPECT_EQ(model_.SelectionEnd(), std::max(c.expectedCaret, c.expectedAnchor)) << "from " << c.caret;
  }
}

// The rendering is x0D\r, two spaces and ab, 9 characters long. Position 3 is the backslash, but
// the word ending there is taken; at 6 neither neighbour is a letter or digit, so one space is
// selected. Position 9 is the end of the text and takes the word before it.
TEST_F(ResponseLineModelTest, SelectWordAtTakesTheRunOfLettersAndDigitsOrOneCharacter) {
  const struct {
    std::size_t pos;
    const char* expected;
  } cases[] = {{0, "x0D"}, {2, "x0D"}, {3, "x0D"}, {4, "r"}, {6, " "}, {7, "ab"}, {9, "ab"}};
  for (const auto& c : cases) {
    Show("x0D\r  ab");
    model_.SelectWordAt(c.pos);
    EXPECT_EQ(model_.SelectedText(), c.expected) << "at " << c.pos;
  }
}

TEST_F(ResponseLineModelTest, WordStepsCrossWordsLongerThanOneRenderedPiece) {
  Show(std::string(10000, 'a') + " \r" + std::string(9000, 'b'));  // "aaa... \rbbb..."
  model_.SetCaret(0);
  model_.Move(ResponseLineModel::Step::NextWord, false);
  EXPECT_EQ(model_.Caret(), 10002u);  // past the space and the backslash, at the r
  model_.SetCaret(model_.Length());
  model_.Move(ResponseLineModel::Step::PreviousWord, false);
  EXPECT_EQ(model_.Caret(), 10002u);  // "rbbb..." is one word
  model_.Move(ResponseLineModel::Step::PreviousWord, true);
  EXPECT_EQ(model_.SelectionStart(), 0u);
  // From the middle of the run the search must reach 5000 characters in both directions.
  model_.SelectWordAt(5000);
  EXPECT_EQ(model_.SelectedText(), std::string(10000, 'a'));
}

// The view of 100 pixels holds 100 characters, as if each were one pixel wide. With widths summed
// as zero, the walk back from the end would never fill the view and would cross the whole text.
TEST_F(ResponseLineModelTest, ZeroWidthsStillScrollOneViewAtATime) {
  model_.SetWidths(CharWidths{});
  Show(std::string(100000, 'a'));
  EXPECT_EQ(model_.View(), (LineView{99900, 0}));
}

}  // namespace
}  // namespace window
