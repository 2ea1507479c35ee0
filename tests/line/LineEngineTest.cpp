// SPDX-License-Identifier: GPL-3.0-or-later
// The line engine: the view walks, caret and selection, and the one word rule
// over both text sources.
#include "line/LineEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bytes/ByteLog.h"
#include "line/ReceivedText.h"
#include "line/Scroll.h"
#include "line/TypedLine.h"
#include "line/Words.h"
#include "notation/notation.h"

namespace line {
namespace {

// Every character 10 pixels wide except 'W' (20), so that a walk that reads
// the wrong character shows up as a wrong offset.
int TestWidth(char32_t c) { return c == U'W' ? 20 : 10; }

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";  // 260 pixels

struct ScrollCase {
  const char* name;
  std::string text;
  int width;
  std::size_t caret;
  Scroll current;
  Scroll expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }

class ScrollToCaretTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollToCaretTest, ShowsTheCaretWithTheLeastScrolling) {
  const ScrollCase& c = GetParam();
  EXPECT_EQ(ScrollToCaret(c.text, TestWidth, c.width, c.caret, c.current), c.expected);
}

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

TEST(ScrollTest, PositionAtFindsTheNearestBoundaryInsideAndOutsideTheView) {
  const Scroll scroll{16, -5};  // boundary p sits at x = 10 * (p - 16) - 5
  const struct {
    int x;
    std::size_t expected;
  } cases[] = {{-1, 16}, {1, 17}, {9, 17}, {10, 18}, {94, 26}, {5000, 26}, {-31, 13}, {-29, 14}, {-5000, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(PositionAt(kAlphabet, TestWidth, scroll, c.x), c.expected) << "x " << c.x;
  }
}

TEST(ScrollTest, EveryBoundaryInViewIsFoundAgainAtItsOwnX) {
  const std::string text = "aWbWWcdWefWgh";
  const Scroll scroll{2, -7};
  for (std::size_t pos = 2; pos <= text.size(); ++pos) {
    const int x = BoundaryX(text, TestWidth, 1000, scroll, pos);
    EXPECT_EQ(PositionAt(text, TestWidth, scroll, x), pos) << "pos " << pos;
  }
}

TEST(ScrollTest, BoundaryOutOfViewIsReportedBeyondTheEdges) {
  const Scroll scroll{16, -5};
  EXPECT_LT(BoundaryX(kAlphabet, TestWidth, 95, scroll, 15), 0);
  EXPECT_EQ(BoundaryX(kAlphabet, TestWidth, 95, scroll, 25), 85);
  EXPECT_GT(BoundaryX(kAlphabet, TestWidth, 40, scroll, 26), 40);
  EXPECT_EQ(VisibleEnd(kAlphabet, TestWidth, 40, scroll), 21u);
}

// The engine over the received bytes in the ASCII view, right-aligned as the
// response line shows them; the texts below are renderings of their bytes
// ("\r" is the byte 0D).
class ReceivedEngineTest : public testing::Test {
 protected:
  ReceivedEngineTest() {
    engine_.SetWidthOf(TestWidth);
    engine_.SetVisibleWidth(100);
  }
  void Show(std::string_view bytes) {
    log_.clear();
    log_.append(bytes);
    text_ = ReceivedText(log_, notation::View::Ascii);
    engine_.Reset();
  }
  void Append(std::string_view bytes) {
    log_.append(bytes);
    text_.Changed();
    engine_.TextChanged();
  }
  void Clear() {
    log_.clear();
    text_.Changed();
    engine_.TextChanged();
  }
  std::string Selected() const { return text_.Render(engine_.SelectionStart(), engine_.SelectionEnd()); }

  bytes::ByteLog log_;
  ReceivedText text_;
  LineEngine engine_{TextRef(text_), Align::Right};
};

TEST_F(ReceivedEngineTest, ResetPutsTheCaretAtTheEndAndClearEmptiesEverything) {
  Show(kAlphabet);
  EXPECT_EQ(engine_.Caret(), 26u);
  EXPECT_FALSE(engine_.HasSelection());
  EXPECT_EQ(engine_.Scrolled(), (Scroll{16, 0}));

  engine_.SetCaret(3, true);
  Clear();
  EXPECT_EQ(engine_.Length(), 0u);
  EXPECT_FALSE(engine_.HasSelection());
  EXPECT_EQ(engine_.Caret(), 0u);
  EXPECT_EQ(engine_.Scrolled(), (Scroll{0, 100}));
}

// Where the caret goes on a receive is the controller's rule, not the line's.
TEST_F(ReceivedEngineTest, AppendMovesNeitherTheCaretNorTheSelection) {
  Show(kAlphabet);
  Append("0123");
  EXPECT_EQ(engine_.Caret(), 26u);
  EXPECT_EQ(engine_.Scrolled(), (Scroll{16, 0}));

  engine_.SetCaret(3);
  const Scroll reading = engine_.Scrolled();
  Append("4567");
  EXPECT_EQ(text_.Render(0, 100), kAlphabet + "01234567");
  EXPECT_EQ(engine_.Caret(), 3u);
  EXPECT_EQ(engine_.Scrolled(), reading);

  engine_.SetCaret(34);
  engine_.Move(Step::PreviousChar, true);
  Append("89");
  EXPECT_EQ(Selected(), "7");
}

TEST_F(ReceivedEngineTest, AShortTextGrowingStaysAgainstTheRightEdge) {
  Show("abc");
  EXPECT_EQ(engine_.Scrolled(), (Scroll{0, 70}));
  Append("de");
  EXPECT_EQ(engine_.Scrolled(), (Scroll{0, 50}));
}

TEST_F(ReceivedEngineTest, SelectClampsToTheText) {
  Show(kAlphabet);
  engine_.Select(20, 1000);
  EXPECT_EQ(Selected(), "uvwxyz");
  EXPECT_EQ(engine_.Caret(), 26u);
  engine_.Select(1000, 3);
  EXPECT_FALSE(engine_.HasSelection());
  EXPECT_EQ(engine_.Caret(), 26u);
  engine_.SelectAll();
  EXPECT_EQ(Selected(), kAlphabet);
}

TEST_F(ReceivedEngineTest, ZeroWidthsStillScrollOneViewAtATime) {
  engine_.SetWidthOf([](char32_t) { return 0; });
  Show(std::string(100000, 'a'));
  EXPECT_EQ(engine_.Scrolled(), (Scroll{99900, 0}));
}

// The one word rule, as both sources see it: the received bytes (in the
// ASCII view, the bytes whose rendering is the row's text) and the typed
// characters. Each row is a text and a position, and where Ctrl+Left and
// Ctrl+Right go from there, what a double-click there selects and what a
// screen reader reads as the word holding the character there.
struct WordCase {
  std::u32string text;
  std::size_t pos;
  std::size_t previous, next;
  std::size_t wordStart, wordEnd;    // double-click at the boundary pos
  std::size_t pieceStart, pieceEnd;  // the piece holding the character at pos
};

const WordCase kWordCases[] = {
    // Letters, digits and the underscore make words; spaces and punctuation
    // stand between them.
    {U"ab cd", 1, 0, 3, 0, 2, 0, 2},
    {U"ab cd", 2, 0, 3, 0, 2, 2, 3},
    {U"ab cd", 3, 0, 5, 3, 5, 3, 5},
    {U"ab cd", 5, 3, 5, 3, 5, 5, 5},
    {U"x_1, y2", 0, 0, 5, 0, 3, 0, 3},
    {U"x_1, y2", 3, 0, 5, 0, 3, 3, 4},
    {U"x_1, y2", 4, 0, 5, 4, 5, 4, 5},
    {U"a.b", 2, 0, 3, 2, 3, 2, 3},
    // The rendering of a byte: the backslash stands between words.
    {U"A\\x0E", 2, 0, 5, 2, 5, 2, 5},
    {U"A\\x0E", 1, 0, 2, 0, 1, 1, 2},
};

// Beyond ASCII, for the typed characters only (the received text is ASCII).
const WordCase kWideWordCases[] = {
    {U"caf\u00E9 bar", 2, 0, 5, 0, 4, 0, 4},
    {U"a\u20ACb", 1, 0, 2, 0, 1, 1, 2},        // a currency sign is no letter
    {U"\u65E5\u672C x", 1, 0, 3, 0, 2, 0, 2},  // "日本" is one word
    {U"a\u2014b", 2, 0, 3, 2, 3, 2, 3},        // an em dash stands between words
};

struct Source {
  const char* name;
  // The engine over a source holding `text`, kept alive by `owner`.
  std::function<LineEngine&(const std::u32string& text, std::shared_ptr<void>& owner)> make;
};

LineEngine& OverReceived(const std::u32string& text, std::shared_ptr<void>& owner) {
  struct Held {
    bytes::ByteLog log;
    ReceivedText text{log, notation::View::Ascii};
    LineEngine engine{TextRef(text), Align::Right};
  };
  auto held = std::make_shared<Held>();
  held->log.append(notation::DecodeEscaped(text));  // the bytes whose rendering is the text
  EXPECT_EQ(held->text.size(), text.size());
  held->text.Changed();
  held->engine.Reset();
  owner = held;
  return held->engine;
}

LineEngine& OverTyped(const std::u32string& text, std::shared_ptr<void>& owner) {
  auto held = std::make_shared<TypedLine>();
  held->SetText(text);
  owner = held;
  return held->Engine();
}

void CheckWords(const WordCase& c, LineEngine& engine, const char* source) {
  const std::string where = std::string(source) + " at " + std::to_string(c.pos);
  engine.SetCaret(c.pos);
  engine.Move(Step::PreviousWord, false);
  EXPECT_EQ(engine.Caret(), c.previous) << "Ctrl+Left " << where;
  engine.SetCaret(c.pos);
  engine.Move(Step::NextWord, false);
  EXPECT_EQ(engine.Caret(), c.next) << "Ctrl+Right " << where;
  engine.SelectWordAt(c.pos);
  EXPECT_EQ(engine.SelectionStart(), c.wordStart) << "double-click " << where;
  EXPECT_EQ(engine.SelectionEnd(), c.wordEnd) << "double-click " << where;
  const auto piece = PieceHolding(engine.Text(), c.pos);
  EXPECT_EQ(piece, std::pair(c.pieceStart, c.pieceEnd)) << "screen reader's word " << where;
}

TEST(WordRuleTest, OneRuleForDoubleClickCtrlArrowsAndScreenReadersOverBothSources) {
  const Source sources[] = {{"received", OverReceived}, {"typed", OverTyped}};
  for (const Source& source : sources) {
    for (const WordCase& c : kWordCases) {
      std::shared_ptr<void> owner;
      CheckWords(c, source.make(c.text, owner), source.name);
    }
  }
  for (const WordCase& c : kWideWordCases) {
    std::shared_ptr<void> owner;
    CheckWords(c, OverTyped(c.text, owner), "typed");
  }
}

TEST(StepTest, StepsMoveAndExtendLikeALineEditOverBothSources) {
  const struct {
    std::size_t caret, anchor;
    Step step;
    bool extend;
    std::size_t expectedCaret, expectedAnchor;
  } cases[] = {
      {4, 4, Step::PreviousChar, false, 3, 3}, {0, 0, Step::PreviousChar, false, 0, 0},
      {4, 4, Step::NextChar, true, 5, 4},      {9, 9, Step::NextChar, false, 9, 9},
      {6, 2, Step::PreviousChar, false, 2, 2}, {2, 6, Step::NextChar, false, 6, 6},
      {6, 2, Step::PreviousChar, true, 5, 2},  {7, 7, Step::NextWord, true, 9, 7},
      {5, 5, Step::Start, true, 0, 5},         {5, 2, Step::End, false, 9, 9},
  };
  const Source sources[] = {{"received", OverReceived}, {"typed", OverTyped}};
  for (const Source& source : sources) {
    for (const auto& c : cases) {
      std::shared_ptr<void> owner;
      LineEngine& engine = source.make(U"ab cd~ ef", owner);
      engine.SetCaret(c.anchor);
      engine.SetCaret(c.caret, true);
      engine.Move(c.step, c.extend);
      EXPECT_EQ(engine.Caret(), c.expectedCaret) << source.name << " from " << c.caret << "/" << c.anchor;
      EXPECT_EQ(engine.Anchor(), c.expectedAnchor) << source.name << " from " << c.caret << "/" << c.anchor;
    }
  }
}

// A word step costs what is near the caret: in a run of one letter longer
// than the reach, every step and the double-click stop at the reach.
TEST(WordRuleTest, NoWordWalkGoesBeyondTheReach) {
  const std::size_t length = 5 * kWordReach;
  const std::u32string run(length, U'A');
  const Source sources[] = {{"received", OverReceived}, {"typed", OverTyped}};
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    std::shared_ptr<void> owner;
    LineEngine& engine = source.make(run, owner);
    engine.Move(Step::PreviousWord, false);
    EXPECT_EQ(engine.Caret(), length - kWordReach);
    engine.SetCaret(0);
    engine.Move(Step::NextWord, true);
    EXPECT_EQ(engine.Caret(), kWordReach);
    engine.SelectWordAt(length / 2);
    EXPECT_EQ(engine.SelectionStart(), length / 2 - kWordReach);
    EXPECT_EQ(engine.SelectionEnd(), length / 2 + kWordReach);
  }
}

// The received text renders in pieces: a word walk must cross them.
TEST_F(ReceivedEngineTest, WordStepsCrossManyRenderedPieces) {
  Show(std::string(5000, 'a') + " \r" + std::string(4000, 'b'));  // "aaa... \rbbb..."
  engine_.SetCaret(0);
  engine_.Move(Step::NextWord, false);
  EXPECT_EQ(engine_.Caret(), 5002u);  // past the space and the backslash, at the r
  engine_.SetCaret(engine_.Length());
  engine_.Move(Step::PreviousWord, false);
  EXPECT_EQ(engine_.Caret(), 5002u);  // "rbbb..." is one word
  engine_.Move(Step::PreviousWord, true);
  EXPECT_EQ(engine_.SelectionStart(), 0u);
  engine_.SelectWordAt(2500);
  EXPECT_EQ(Selected(), std::string(5000, 'a'));
}

}  // namespace
}  // namespace line
