// SPDX-License-Identifier: GPL-3.0-or-later
// The typed characters: their store in chunks, the edits and their history,
// and the engine over them as an edited line uses it.
#include "line/TypedLine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "line/ChunkedText.h"
#include "line/Scroll.h"

namespace line {
namespace {

std::u32string Chars(const ChunkedText& text) { return text.all(); }

// Random inserts and removals at random places, against a plain u32string:
// small edits inside a chunk and long ones that cut chunks and span several
// must all keep the characters in order.
TEST(ChunkedTextTest, EditsAnywhereMatchAPlainString) {
  std::mt19937 random(13);
  ChunkedText text;
  std::u32string oracle;
  for (int round = 0; round < 3000; ++round) {
    const std::size_t pos = random() % (oracle.size() + 1);
    if (random() % 3 != 0) {
      std::u32string piece(round % 50 == 0 ? 40000 : random() % 40, U'\0');
      for (char32_t& c : piece) c = U'a' + random() % 26 + (random() % 7 == 0 ? 0x10000 : 0);
      text.insert(pos, piece);
      oracle.insert(pos, piece);
    } else {
      const std::size_t length = round % 70 == 0 ? 50000 : random() % 30;
      EXPECT_EQ(text.take(pos, length), oracle.substr(pos, length));
      oracle.erase(pos, std::min(length, oracle.size() - pos));
    }
    ASSERT_EQ(text.size(), oracle.size()) << "round " << round;
    const std::size_t at = random() % (oracle.size() + 1);
    ASSERT_EQ(text.copy(at, 50), oracle.substr(at, 50)) << "round " << round;
  }
  EXPECT_EQ(Chars(text), oracle);
  for (std::size_t i = 0; i < oracle.size(); ++i) ASSERT_EQ(text[i], oracle[i]) << i;
}

TEST(ChunkedTextTest, AssignReplacesAndLatin1TakesEachByteAsOneCharacter) {
  ChunkedText text;
  text.insert(0, U"old");
  text.assignLatin1("\x41\xE9\xFF");
  EXPECT_EQ(Chars(text), U"A\u00E9\u00FF");
  text.assign(U"\u20AC\U0001F600");
  EXPECT_EQ(text.size(), 2u);
  text.insert(1, U"x");
  EXPECT_EQ(Chars(text), U"\u20ACx\U0001F600");
}

class TypedLineTest : public testing::Test {
 protected:
  TypedLineTest() {
    // Every character 10 pixels wide except 'W' and those beyond Latin-1 (20).
    model_.Engine().SetWidthOf([](char32_t c) { return c == U'W' || c > 0xFF ? 20 : 10; });
    model_.Engine().SetVisibleWidth(100);
  }
  std::u32string text() const { return model_.TextCopy(); }
  void select(std::size_t anchor, std::size_t caret) {
    model_.Engine().SetCaret(anchor);
    model_.Engine().SetCaret(caret, true);
  }
  TypedLine model_;
};

struct EditCase {
  const char* name;
  std::size_t anchor, caret;
  void (*edit)(TypedLine&);
  std::u32string expected;
  std::size_t expectedCaret;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class TypedLineEditTest : public TypedLineTest, public testing::WithParamInterface<EditCase> {};

TEST_P(TypedLineEditTest, EditsTheTextAroundTheCaretOrTheSelection) {
  const EditCase& c = GetParam();
  model_.SetText(U"ab cd\u20AC ef");
  select(c.anchor, c.caret);
  c.edit(model_);
  EXPECT_EQ(text(), c.expected);
  EXPECT_EQ(model_.Engine().Caret(), c.expectedCaret);
  EXPECT_FALSE(model_.Engine().HasSelection());
  model_.Undo();
  EXPECT_EQ(text(), U"ab cd\u20AC ef");
  EXPECT_EQ(model_.Engine().Caret(), c.caret);
  EXPECT_EQ(model_.Engine().Anchor(), c.anchor);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TypedLineEditTest,
    testing::Values(
        EditCase{"TypingInsertsAtTheCaret", 2, 2, [](TypedLine& m) { m.Insert(U"X", true); }, U"abX cd\u20AC ef", 3},
        EditCase{"TypingReplacesTheSelection", 3, 6, [](TypedLine& m) { m.Insert(U"\U0001F600", true); },
                 U"ab \U0001F600 ef", 4},
        EditCase{"PasteAtTheEnd", 9, 9, [](TypedLine& m) { m.Insert(U"12"); }, U"ab cd\u20AC ef12", 11},
        EditCase{"BackspaceTakesTheCharacterBefore", 6, 6, [](TypedLine& m) { m.Erase(Step::PreviousChar); },
                 U"ab cd ef", 5},
        EditCase{"DeleteTakesTheCharacterAfter", 5, 5, [](TypedLine& m) { m.Erase(Step::NextChar); }, U"ab cd ef", 5},
        EditCase{"BackspaceTakesTheSelectionOnly", 1, 4, [](TypedLine& m) { m.Erase(Step::PreviousChar); },
                 U"ad\u20AC ef", 1},
        EditCase{"CtrlBackspaceTakesAWord", 6, 6, [](TypedLine& m) { m.Erase(Step::PreviousWord); }, U"ab  ef", 3},
        EditCase{"CtrlDeleteTakesAWordAndItsSpace", 3, 3, [](TypedLine& m) { m.Erase(Step::NextWord); }, U"ab ef", 3},
        EditCase{"ReplaceARange", 0, 0, [](TypedLine& m) { m.Replace(1, 4, U"--"); }, U"a--\u20AC ef", 3}),
    [](const testing::TestParamInfo<EditCase>& param) { return param.param.name; });

TEST_F(TypedLineTest, NothingToEraseRecordsNothing) {
  model_.SetText(U"ab");
  model_.Engine().SetCaret(0);
  model_.Erase(Step::PreviousChar);
  model_.Engine().SetCaret(2);
  model_.Erase(Step::NextChar);
  model_.Insert(U"");
  EXPECT_EQ(text(), U"ab");
  EXPECT_FALSE(model_.CanUndo());
}

TEST_F(TypedLineTest, TypedCharactersUndoAsOneStepUntilTheCaretMoves) {
  model_.SetText(U"");
  for (const char32_t c : std::u32string(U"half")) model_.Insert({&c, 1}, true);
  model_.Engine().Move(Step::PreviousChar, false);
  model_.Engine().Move(Step::NextChar, false);
  for (const char32_t c : std::u32string(U"Line")) model_.Insert({&c, 1}, true);
  model_.Insert(U"!");  // a paste is a step of its own
  EXPECT_EQ(text(), U"halfLine!");

  model_.Undo();
  EXPECT_EQ(text(), U"halfLine");
  model_.Undo();
  EXPECT_EQ(text(), U"half");
  EXPECT_EQ(model_.Engine().Caret(), 4u);
  model_.Undo();
  EXPECT_EQ(text(), U"");
  EXPECT_FALSE(model_.CanUndo());
  model_.Undo();  // nothing left: no change
  EXPECT_EQ(text(), U"");

  model_.Redo();
  model_.Redo();
  EXPECT_EQ(text(), U"halfLine");
  EXPECT_EQ(model_.Engine().Caret(), 8u);
  model_.Redo();
  model_.Redo();
  EXPECT_EQ(text(), U"halfLine!");
  EXPECT_FALSE(model_.CanRedo());
}

TEST_F(TypedLineTest, AnEditAfterUndoDropsWhatWasUndone) {
  model_.SetText(U"");
  model_.Insert(U"one");
  model_.Insert(U"two");
  model_.Undo();
  model_.Insert(U"2", true);
  EXPECT_FALSE(model_.CanRedo());
  model_.Undo();
  model_.Undo();
  EXPECT_EQ(text(), U"");
  model_.Redo();
  model_.Redo();
  EXPECT_EQ(text(), U"one2");
}

TEST_F(TypedLineTest, UndoingAReplacedSelectionBringsItBackSelected) {
  model_.SetText(U"0123456789");
  model_.Engine().SelectAll();
  model_.Insert(std::u32string(100000, U'x'));
  EXPECT_EQ(model_.Length(), 100000u);
  model_.Undo();
  EXPECT_EQ(text(), U"0123456789");
  EXPECT_EQ(model_.SelectedText(), U"0123456789");
  model_.Redo();
  EXPECT_EQ(text(), std::u32string(100000, U'x'));
  EXPECT_EQ(model_.Engine().Caret(), 100000u);
}

// 50 pastes of 10 MB over the whole line took 2.3 GB: every replaced text
// was kept. Small steps are bounded by their count, large ones by the
// characters they hold; the oldest go first, and undo still walks back
// through those kept, in order.
TEST_F(TypedLineTest, TheHistoryKeepsItsNewestStepsWithinItsBounds) {
  model_.SetText(U"");
  const std::size_t steps = TypedLine::kHistorySteps + 5;
  for (std::size_t i = 0; i < steps; ++i) model_.Insert(U"x");  // not typed: a step each
  EXPECT_EQ(model_.HistorySteps(), TypedLine::kHistorySteps);
  while (model_.CanUndo()) model_.Undo();
  EXPECT_EQ(text(), U"xxxxx");

  // Each paste replaces the whole line; two of the texts it replaced pass the
  // character bound, so only the newest step stays.
  const std::size_t half = TypedLine::kHistoryChars / 2 + 1;
  model_.SetText(U"");
  for (const char32_t c : {U'a', U'b', U'c'}) {
    model_.Engine().SelectAll();
    model_.Insert(std::u32string(half, c));
    EXPECT_LE(model_.HistoryChars(), TypedLine::kHistoryChars);
  }
  EXPECT_EQ(model_.HistorySteps(), 1u);
  model_.Undo();
  EXPECT_EQ(model_.Text()[0], U'b');
  EXPECT_FALSE(model_.CanUndo());
  // Undone, the step holds what it had inserted; a new edit drops it.
  EXPECT_EQ(model_.HistoryChars(), half);
  model_.Engine().SetCaret(model_.Length());
  model_.Insert(U"d");
  EXPECT_EQ(model_.HistoryChars(), 0u);
  EXPECT_FALSE(model_.CanRedo());

  // A step past the bound by itself is kept: the last edit can be undone.
  model_.Engine().SelectAll();
  model_.Insert(std::u32string(TypedLine::kHistoryChars + 1, U'e'));
  model_.Engine().SelectAll();
  model_.Insert(U"f");
  model_.Undo();
  EXPECT_EQ(model_.Length(), TypedLine::kHistoryChars + 1);
}

// One change of the text as the model reports it.
struct Seen {
  std::size_t pos, removed, inserted;
  std::u32string removedText;
  friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << s.pos << " -" << s.removed << " +" << s.inserted << " (" << s.removedText.size() << " removed)";
}

// What the line tells assistive technology after each change.
TEST_F(TypedLineTest, TheLastChangeSaysWhatWasRemovedAndInserted) {
  const auto last = [&] {
    const TypedLine::Change& c = model_.LastChange();
    return Seen{c.pos, c.removedLength, c.insertedLength, std::u32string(model_.LastRemoved())};
  };
  model_.SetText(U"abcd");
  EXPECT_EQ(last(), (Seen{0, 0, 4, U""}));
  const std::size_t revision = model_.LastChange().revision;
  model_.Engine().SetCaret(1);
  EXPECT_EQ(model_.LastChange().revision, revision);  // a caret move is no change of the text
  model_.Engine().Select(1, 2);
  model_.Insert(U"X", true);
  EXPECT_EQ(last(), (Seen{1, 2, 1, U"bc"}));
  model_.Insert(U"Y", true);
  EXPECT_EQ(last(), (Seen{2, 0, 1, U""}));
  model_.Undo();
  EXPECT_EQ(last(), (Seen{1, 2, 2, U"XY"}));
  model_.Redo();
  EXPECT_EQ(last(), (Seen{1, 2, 2, U"bc"}));
  model_.SetLatin1Text("ok");
  EXPECT_EQ(last(), (Seen{0, 4, 2, U""}));  // the old text is not kept
  EXPECT_GT(model_.LastChange().revision, revision);
}

TEST_F(TypedLineTest, SettingTheTextDropsTheHistoryAndPutsTheCaretAtTheEnd) {
  model_.SetText(U"");
  model_.Insert(U"typed");
  model_.SetLatin1Text("A\\t\xE9");
  EXPECT_EQ(text(), U"A\\t\u00E9");
  EXPECT_EQ(model_.Engine().Caret(), 4u);
  EXPECT_FALSE(model_.CanUndo());
  model_.Undo();
  EXPECT_EQ(text(), U"A\\t\u00E9");
}

TEST_F(TypedLineTest, TheViewMeasuresEachCharacterByItsOwnWidth) {
  model_.SetText(U"abcdefgh\u20AC\u20AC");  // 120 pixels
  EXPECT_EQ(model_.Engine().Scrolled(), (Scroll{2, 0}));
  model_.Engine().SetCaret(0);
  EXPECT_EQ(model_.Engine().Scrolled(), (Scroll{0, 0}));
  EXPECT_EQ(model_.Engine().VisibleEnd(), 9u);  // the second "€" starts at the right edge
  EXPECT_EQ(model_.Engine().X(8), 80);
  EXPECT_EQ(model_.Engine().X(9), 100);
  EXPECT_EQ(model_.Engine().PositionAt(89), 8u);
  EXPECT_EQ(model_.Engine().PositionAt(91), 9u);
}

// Like any line edit, and unlike the right-aligned response line, a text
// narrower than the line starts at its left edge.
TEST_F(TypedLineTest, AShortTextStartsAtTheLeftEdge) {
  model_.SetText(U"ab\u20AC");
  EXPECT_EQ(model_.Engine().Scrolled(), (Scroll{0, 0}));
  EXPECT_EQ(model_.Engine().X(0), 0);
  EXPECT_EQ(model_.Engine().X(3), 40);
  EXPECT_EQ(model_.Engine().PositionAt(12), 1u);
  model_.SetText(U"");
  EXPECT_EQ(model_.Engine().X(0), 0);
}

TEST_F(TypedLineTest, ACompositionIsShownAtTheCaretWithoutEnteringTheText) {
  model_.SetText(U"abcd");
  model_.Engine().SetCaret(1, false);
  model_.Engine().SetCaret(3, true);
  model_.SetPreedit(U"e\u0301", 2);  // starting it removes the selection
  EXPECT_EQ(text(), U"ad");
  EXPECT_EQ(model_.Engine().Caret(), 1u);
  EXPECT_EQ(model_.Engine().ShownCaret(), 3u);
  EXPECT_EQ(model_.Engine().ShownLength(), 4u);
  EXPECT_EQ(model_.Engine().ShownChars(0, 4), U"ae\u0301d");
  EXPECT_EQ(model_.Engine().ShownPos(2), 4u);
  EXPECT_EQ(model_.Engine().PositionAt(model_.Engine().X(4)), 2u);  // after the composition: text position 2
  EXPECT_EQ(model_.Engine().PositionAt(model_.Engine().X(2)), 1u);  // inside it: the caret

  model_.SetPreedit(U"", 0);
  model_.Insert(U"\u00E9", true);
  EXPECT_EQ(text(), U"a\u00E9d");
  model_.Undo();
  model_.Undo();
  EXPECT_EQ(text(), U"abcd");
}

TEST_F(TypedLineTest, AMillionCharactersScrollOneViewAtATime) {
  model_.SetText(std::u32string(1000000, U'W'));
  EXPECT_EQ(model_.Engine().Scrolled(), (Scroll{999995, 0}));
  model_.Engine().SetCaret(500000);
  EXPECT_EQ(model_.Engine().Scrolled(), (Scroll{500000, 0}));
}

}  // namespace
}  // namespace line
