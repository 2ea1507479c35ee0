// SPDX-License-Identifier: GPL-3.0-or-later
// The output line's editing model and its text store, without Qt.
#include "line/OutputLineModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "line/ChunkedText.h"
#include "line/LineView.h"

namespace window {
namespace {

using Step = OutputLineModel::Step;

std::u32string Chars(const ChunkedText& text) { return text.all(); }

// Random inserts and removals at random places, against a plain u32string:
// small edits inside a chunk and long ones that cut chunks and span several
// must all keep the characters in order.
TEST(ChunkedTextTest, EditsAnywhereMatchAPlainString) {
  // The fixed seed replays the same edits on each run, so a failing round number can be
  // reproduced.
  std::mt19937 random(13);
  ChunkedText text;
  std::u32string oracle;
  for (int round = 0; round < 3000; ++round) {
    // The + 1 lets an edit land at the very end, and keeps the modulus from being zero while the
    // oracle is empty.
    const std::size_t pos = random() % (oracle.size() + 1);
    if (random() % 3 != 0) {
      // The short pieces may be empty, so inserting nothing is covered too; the 40000 characters
      // come up only when a round divisible by 50 takes this branch.
      std::u32string piece(round % 50 == 0 ? 40000 : random() % 40, U'\0');
      // One character in seven, on average, is moved past U+FFFF, so a store that kept 16-bit
      // units would fail the comparison.
      for (char32_t& c : piece) c = U'a' + random() % 26 + (random() % 7 == 0 ? 0x10000 : 0);
      text.insert(pos, piece);
      oracle.insert(pos, piece);
    } else {
      // The length often runs past the end of the text. take() must then remove and return just
      // what is there, as substr() does; erase() on the oracle gets the same limit through min().
      const std::size_t length = round % 70 == 0 ? 50000 : random() % 30;
      EXPECT_EQ(text.take(pos, length), oracle.substr(pos, length));
      oracle.erase(pos, std::min(length, oracle.size() - pos));
    }
    ASSERT_EQ(text.size(), oracle.size()) << "round " << round;
    // Here too the position may equal the size, where copy() must give an empty string; substr()
    // would throw one position further.
    const std::size_t at = random() % (oracle.size() + 1);
    ASSERT_EQ(text.copy(at, 50), oracle.substr(at, 50)) << "round " << round;
  }
  EXPECT_EQ(Chars(text), oracle);
  for (std::size_t i = 0; i < oracle.size(); ++i) ASSERT_EQ(text[i], oracle[i]) << i;
}

TEST(ChunkedTextTest, AssignReplacesAndLatin1TakesEachByteAsOneCharacter) {
  ChunkedText text;
  text.insert(0, U"old");
  // E9 and FF are negative where char is signed, so widening them without going through unsigned
  // char would give huge values instead of U+00E9 and U+00FF.
  text.assignLatin1("\x41\xE9\xFF");
  EXPECT_EQ(Chars(text), U"A\u00E9\u00FF");
  text.assign(U"\u20AC\U0001F600");
  // Sizes and positions count whole code points: U+1F600 is one character here, and the insert at
  // 1 goes between the two.
  EXPECT_EQ(text.size(), 2u);
  text.insert(1, U"x");
  EXPECT_EQ(Chars(text), U"\u20ACx\U0001F600");
}

// The generic walks give the byte overloads' answers on the same text.
TEST(LineViewTemplateTest, CharactersAndBytesWalkAlike) {
  CharWidths table;
  table.fill(10);
  table['W'] = 20;
  const std::string bytes = "abWcdWWefghWijklmnop";
  // Copying byte by byte gives the same characters because the text is plain ASCII; that also
  // keeps the table lookup in widthOf within the entries set above.
  const std::u32string chars(bytes.begin(), bytes.end());
  const auto widthOf = [&](char32_t c) { return table[c]; };
  // The text is 240 pixels wide (16 characters of 10 and 4 of 20), so the first two widths must
  // scroll and the last holds all of it.
  for (const int width : {35, 95, 400}) {
    for (std::size_t caret = 0; caret <= bytes.size(); caret += 3) {
      const LineView view = ScrollToCaret(bytes, table, width, caret, {4, -5});
      EXPECT_EQ(ScrollToCaret(chars, widthOf, width, caret, {4, -5}), view) << width << " " << caret;
      EXPECT_EQ(VisibleEnd(chars, widthOf, width, view), VisibleEnd(bytes, table, width, view));
      EXPECT_EQ(BoundaryX(chars, widthOf, width, view, caret), BoundaryX(bytes, table, width, view, caret));
      EXPECT_EQ(PositionAt(chars, widthOf, view, 17), PositionAt(bytes, table, view, 17));
    }
  }
}

class OutputLineModelTest : public testing::Test {
 protected:
  OutputLineModelTest() {
    // Every character 10 pixels wide except 'W' and those beyond Latin-1 (20).
    model_.SetWidthOf([](char32_t c) { return c == U'W' || c > 0xFF ? 20 : 10; });
    model_.SetViewWidth(100);
  }
  std::u32string text() const { return model_.TextCopy(); }
  // The first call drops any selection and sets both ends; the second moves the caret alone. An
  // anchor after the caret therefore makes a backward selection, and equal arguments make none.
  void select(std::size_t anchor, std::size_t caret) {
    model_.SetCaret(anchor);
    model_.SetCaret(caret, true);
  }
  OutputLineModel model_;
};

// One edit of "ab cd€ ef", whose nine characters have the € at 5 and the "e" at 7. The edit is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct EditCase {
  const char* name;
  std::size_t anchor, caret;
  void (*edit)(OutputLineModel&);
  std::u32string expected;
  std::size_t expectedCaret;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class OutputLineEditTest : public OutputLineModelTest, public testing::WithParamInterface<EditCase> {};

TEST_P(OutputLineEditTest, EditsTheTextAroundTheCaretOrTheSelection) {
  const EditCase& c = GetParam();
  model_.SetText(U"ab cd\u20AC ef");
  select(c.anchor, c.caret);
  c.edit(model_);
  EXPECT_EQ(text(), c.expected);
  EXPECT_EQ(model_.Caret(), c.expectedCaret);
  EXPECT_FALSE(model_.HasSelection());
  // One Undo must be enough for each case, including those that remove a selection and insert in
  // its place, and it must restore both ends of the selection, not just the text.
  model_.Undo();
  EXPECT_EQ(text(), U"ab cd\u20AC ef");
  EXPECT_EQ(model_.Caret(), c.caret);
  EXPECT_EQ(model_.Anchor(), c.anchor);
}

// The word cases show the reach of each step: Ctrl+Backspace from 6 goes back to 3 and leaves both
// spaces, while Ctrl+Delete from 3 goes on to 7 and takes the space after the word. Replace takes
// a start and a length: 1 and 4 remove "b cd", and the caret ends after the new text, at 3.
INSTANTIATE_TEST_SUITE_P(
    Edits, OutputLineEditTest,
    testing::Values(
        EditCase{"TypingInsertsAtTheCaret", 2, 2, [](OutputLineModel& m) { m.Insert(U"X", true); }, U"abX cd\u20AC ef",
                 3},
        EditCase{"TypingReplacesTheSelection", 3, 6, [](OutputLineModel& m) { m.Insert(U"\U0001F600", true); },
                 U"ab \U0001F600 ef", 4},
        EditCase{"PasteAtTheEnd", 9, 9, [](OutputLineModel& m) { m.Insert(U"12"); }, U"ab cd\u20AC ef12", 11},
        EditCase{"BackspaceTakesTheCharacterBefore", 6, 6, [](OutputLineModel& m) { m.Erase(Step::PreviousChar); },
                 U"ab cd ef", 5},
        EditCase{"DeleteTakesTheCharacterAfter", 5, 5, [](OutputLineModel& m) { m.Erase(Step::NextChar); }, U"ab cd ef",
                 5},
        EditCase{"BackspaceTakesTheSelectionOnly", 1, 4, [](OutputLineModel& m) { m.Erase(Step::PreviousChar); },
                 U"ad\u20AC ef", 1},
        EditCase{"CtrlBackspaceTakesAWord", 6, 6, [](OutputLineModel& m) { m.Erase(Step::PreviousWord); }, U"ab  ef",
                 3},
        EditCase{"CtrlDeleteTakesAWordAndItsSpace", 3, 3, [](OutputLineModel& m) { m.Erase(Step::NextWord); }, U"ab ef",
                 3},
        EditCase{"ReplaceARange", 0, 0, [](OutputLineModel& m) { m.Replace(1, 4, U"--"); }, U"a--\u20AC ef", 3}),
    [](const testing::TestParamInfo<EditCase>& param) { return param.param.name; });

TEST_F(OutputLineModelTest, NothingToEraseRecordsNothing) {
  model_.SetText(U"ab");
  model_.SetCaret(0);
  model_.Erase(Step::PreviousChar);
  model_.SetCaret(2);
  model_.Erase(Step::NextChar);
  model_.Insert(U"");
  EXPECT_EQ(text(), U"ab");
  // SetText records no step either, so one recorded by any of the three calls above would show
  // here.
  EXPECT_FALSE(model_.CanUndo());
}

TEST_F(OutputLineModelTest, TypedCharactersUndoAsOneStepUntilTheCaretMoves) {
  model_.SetText(U"");
  for (const char32_t c : std::u32string(U"half")) model_.Insert({&c, 1}, true);
  // These two moves bring the caret back to 4, where the typing stopped. A model that only
  // compared positions would join "Line" to "half"; the move itself has to end the step.
  model_.Move(Step::PreviousChar, false);
  model_.Move(Step::NextChar, false);
  for (const char32_t c : std::u32string(U"Line")) model_.Insert({&c, 1}, true);
  model_.Insert(U"!");  // a paste is a step of its own
  EXPECT_EQ(text(), U"halfLine!");

  model_.Undo();
  EXPECT_EQ(text(), U"halfLine");
  model_.Undo();
  EXPECT_EQ(text(), U"half");
  EXPECT_EQ(model_.Caret(), 4u);
  model_.Undo();
  EXPECT_EQ(text(), U"");
  EXPECT_FALSE(model_.CanUndo());
  model_.Undo();  // nothing left: no change
  EXPECT_EQ(text(), U"");

  model_.Redo();
  model_.Redo();
  EXPECT_EQ(text(), U"halfLine");
  EXPECT_EQ(model_.Caret(), 8u);
  // This brings back the "!", and the next call finds nothing to redo and must leave the text
  // alone.
  model_.Redo();
  model_.Redo();
  EXPECT_EQ(text(), U"halfLine!");
  EXPECT_FALSE(model_.CanRedo());
}

TEST_F(OutputLineModelTest, AnEditAfterUndoDropsWhatWasUndone) {
  model_.SetText(U"");
  model_.Insert(U"one");
  model_.Insert(U"two");
  model_.Undo();
  // Although marked as typing, the "2" must not join the pasted "one" before it: the two Undo
  // calls below take them back one at a time.
  model_.Insert(U"2", true);
  EXPECT_FALSE(model_.CanRedo());
  model_.Undo();
  model_.Undo();
  EXPECT_EQ(text(), U"");
  model_.Redo();
  model_.Redo();
  EXPECT_EQ(text(), U"one2");
}

TEST_F(OutputLineModelTest, UndoingAReplacedSelectionBringsItBackSelected) {
  model_.SetText(U"0123456789");
  model_.SelectAll();
  model_.Insert(std::u32string(100000, U'x'));
  EXPECT_EQ(model_.Length(), 100000u);
  model_.Undo();
  EXPECT_EQ(text(), U"0123456789");
  EXPECT_EQ(model_.SelectedText(), U"0123456789");
  model_.Redo();
  EXPECT_EQ(text(), std::u32string(100000, U'x'));
  EXPECT_EQ(model_.Caret(), 100000u);
}

// One change of the text as the model reports it.
struct Seen {
  std::size_t pos, removed, inserted;
  // Can be empty although removed is not zero: replacing the whole text reports how many
  // characters went without keeping them.
  std::u32string removedText;
  friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << s.pos << " -" << s.removed << " +" << s.inserted << " (" << s.removedText.size() << " removed)";
}

// What the line tells assistive technology after each change.
TEST_F(OutputLineModelTest, TheLastChangeSaysWhatWasRemovedAndInserted) {
  const auto last = [&] {
    const OutputLineModel::Change& c = model_.LastChange();
    return Seen{c.pos, c.removedLength, c.insertedLength, std::u32string(model_.LastRemoved())};
  };
  model_.SetText(U"abcd");
  EXPECT_EQ(last(), (Seen{0, 0, 4, U""}));
  const std::size_t revision = model_.LastChange().revision;
  model_.SetCaret(1);
  EXPECT_EQ(model_.LastChange().revision, revision);  // a caret move is no change of the text
  model_.Select(1, 2);
  model_.Insert(U"X", true);
  EXPECT_EQ(last(), (Seen{1, 2, 1, U"bc"}));
  model_.Insert(U"Y", true);
  EXPECT_EQ(last(), (Seen{2, 0, 1, U""}));
  // X and Y were reported as two changes but form one undo step, so this single Undo turns "aXYd"
  // back into "abcd": two characters removed at 1 and "bc" put back. The Redo reports the same
  // range with "bc" as the removed text.
  model_.Undo();
  EXPECT_EQ(last(), (Seen{1, 2, 2, U"XY"}));
  model_.Redo();
  EXPECT_EQ(last(), (Seen{1, 2, 2, U"bc"}));
  model_.SetLatin1Text("ok");
  EXPECT_EQ(last(), (Seen{0, 4, 2, U""}));  // the old text is not kept
  EXPECT_GT(model_.LastChange().revision, revision);
}

TEST_F(OutputLineModelTest, SettingTheTextDropsTheHistoryAndPutsTheCaretAtTheEnd) {
  model_.SetText(U"");
  model_.Insert(U"typed");
  // The backslash and the t stay two characters, since nothing here is decoded as an escape; with
  // the A and the é that makes the length of 4 checked below.
  model_.SetLatin1Text("A\\t\xE9");
  EXPECT_EQ(text(), U"A\\t\u00E9");
  EXPECT_EQ(model_.Caret(), 4u);
  EXPECT_FALSE(model_.CanUndo());
  model_.Undo();
  EXPECT_EQ(text(), U"A\\t\u00E9");
}

TEST_F(OutputLineModelTest, StepsAndWordsTreatCharactersBeyondLatin1AsLetters) {
  // A step without extend from a selection goes to the selection's edge, not one character from
  // the caret: 6/2 steps back to 2, and 2/6 steps forward to 6. With extend the anchor stays put
  // and only the caret moves.
  const struct {
    std::size_t caret, anchor;
    Step step;
    bool extend;
    std::size_t expectedCaret, expectedAnchor;
  } cases[] = {
      {4, 4, Step::PreviousChar, false, 3, 3}, {6, 2, Step::PreviousChar, false, 2, 2},
      {2, 6, Step::NextChar, false, 6, 6},     {6, 2, Step::PreviousChar, true, 5, 2},
      {0, 0, Step::NextWord, false, 3, 3},     {3, 3, Step::NextWord, false, 7, 7},
      {9, 9, Step::PreviousWord, false, 7, 7}, {7, 7, Step::PreviousWord, false, 3, 3},
      {5, 5, Step::Start, true, 0, 5},         {5, 2, Step::End, false, 9, 9},
  };
  for (const auto& c : cases) {
    model_.SetText(U"ab c\u20AC\\ \u00E9f");
    // The rows list the caret first, but select() takes the anchor first.
    select(c.anchor, c.caret);
    model_.Move(c.step, c.extend);
    EXPECT_EQ(model_.Caret(), c.expectedCaret) << "from " << c.caret << "/" << c.anchor;
    EXPECT_EQ(model_.Anchor(), c.expectedAnchor) << "from " << c.caret << "/" << c.anchor;
  }
  // The text is still that of the last row. Position 4 lies between the "c" and the "€", and the
  // word ends before the backslash at 5.
  model_.SelectWordAt(4);
  EXPECT_EQ(model_.SelectedText(), U"c\u20AC");
}

TEST_F(OutputLineModelTest, TheViewMeasuresEachCharacterByItsOwnWidth) {
  model_.SetText(U"abcdefgh\u20AC\u20AC");  // 120 pixels
  // Counting back from the end, two characters of 20 and six of 10 fill the 100 pixels exactly, so
  // the view starts at "c" with no part cut off.
  EXPECT_EQ(model_.View(), (LineView{2, 0}));
  model_.SetCaret(0);
  EXPECT_EQ(model_.View(), (LineView{0, 0}));
  EXPECT_EQ(model_.VisibleEnd(), 9u);  // the second "€" starts at the right edge
  EXPECT_EQ(model_.X(8), 80);
  EXPECT_EQ(model_.X(9), 100);
  // The first "€" covers 80 to 100, so its middle at 90 decides which of its two boundaries is
  // nearer.
  EXPECT_EQ(model_.PositionAt(89), 8u);
  EXPECT_EQ(model_.PositionAt(91), 9u);
}

// Like any line edit, and unlike the right-aligned response line, a text
// narrower than the line starts at its left edge.
TEST_F(OutputLineModelTest, AShortTextStartsAtTheLeftEdge) {
  model_.SetText(U"ab\u20AC");
  EXPECT_EQ(model_.View(), (LineView{0, 0}));
  EXPECT_EQ(model_.X(0), 0);
  EXPECT_EQ(model_.X(3), 40);
  EXPECT_EQ(model_.PositionAt(12), 1u);
  model_.SetText(U"");
  EXPECT_EQ(model_.X(0), 0);
}

TEST_F(OutputLineModelTest, ACompositionIsShownAtTheCaretWithoutEnteringTheText) {
  model_.SetText(U"abcd");
  model_.SetCaret(1, false);
  model_.SetCaret(3, true);
  // The composition is an "e" and a combining accent, two characters, with its own caret after
  // both. The shown caret is thus 1 + 2 = 3, while the text's caret stays at 1.
  model_.SetPreedit(U"e\u0301", 2);  // starting it removes the selection
  EXPECT_EQ(text(), U"ad");
  EXPECT_EQ(model_.Caret(), 1u);
  EXPECT_EQ(model_.ShownCaret(), 3u);
  const auto shown = model_.ShownText();
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(std::u32string({shown[0], shown[1], shown[2], shown[3]}), U"ae\u0301d");
  EXPECT_EQ(model_.ShownPos(2), 4u);
  // X() takes positions in the shown text and PositionAt() answers in positions of the text
  // itself, so the two are not plain inverses while a composition is showing.
  EXPECT_EQ(model_.PositionAt(model_.X(4)), 2u);  // after the composition: text position 2
  EXPECT_EQ(model_.PositionAt(model_.X(2)), 1u);  // inside it: the caret

  // An input method's commit: the composition is emptied first, then the final text is inserted
  // like typing. Removing the selection was a step of its own, hence the two Undo calls below.
  model_.SetPreedit(U"", 0);
  model_.Insert(U"\u00E9", true);
  EXPECT_EQ(text(), U"a\u00E9d");
  model_.Undo();
  model_.Undo();
  EXPECT_EQ(text(), U"abcd");
}

TEST_F(OutputLineModelTest, AMillionCharactersScrollOneViewAtATime) {
  model_.SetText(std::u32string(1000000, U'W'));
  // Five characters of 20 pixels fill the view, so it starts five before the end. The caret set
  // next lies left of the view, which moves just far enough to have it at the left edge.
  EXPECT_EQ(model_.View(), (LineView{999995, 0}));
  model_.SetCaret(500000);
  EXPECT_EQ(model_.View(), (LineView{500000, 0}));
}

}  // namespace
}  // namespace window
