// SPDX-License-Identifier: GPL-3.0-or-later
// Receiving, the output line with sending, view switching and clearing.
#include "ControllerFixture.h"

namespace terminal::testing {
namespace {

using namespace std::string_literals;

// Every test here starts with ports 1 to 4 available, the line connected on port 1 and the ASCII
// view current. View index 0 is ASCII and 1 is hex.
class BytesTest : public ControllerTest {
 protected:
  void SetUp() override {
    start();
    connect();
  }
  // Takes the same path as a menu click, so the controller commits the output line and renders
  // both lines again, even when the view is already current.
  void view(int index) { menu(MenuGroup::View, index); }
};

TEST_F(BytesTest, ReceivedBytesAreKeptAndShownInTheCurrentView) {
  arrive("\x48\x69\x0D\x0A");
  EXPECT_EQ(state().strReceived, "Hi\r\n");
  // The buffer holds the four raw bytes, while the window shows each control byte as an escape.
  // That makes six characters, and the caret belongs after the sixth.
  EXPECT_EQ(window.response.text(), "Hi\\r\\n");
  EXPECT_EQ(window.response.selStart, window.response.text().size());

  // The switch renders the first four bytes again in hex, and the next chunk is appended in that
  // view. Each byte takes a space and two digits, so eight bytes give 24 characters.
  view(1);
  arrive("\x48\x69\x0D\x0A");
  EXPECT_EQ(state().strReceived, "Hi\r\nHi\r\n");
  EXPECT_EQ(window.response.text(), " 48 69 0D 0A 48 69 0D 0A");
}

TEST_F(BytesTest, AChunkIsAppendedInOneUpdate) {
  window.receivedChanges = 0;  // startup's clear told the window too
  // Each x is printable and renders as one character, so the text length equals the byte count. An
  // update per byte would count 10000 changes instead of one.
  arrive(std::string(10000, 'x'));
  EXPECT_EQ(window.receivedChanges, 1);
  EXPECT_EQ(window.response.text().size(), 10000u);
}

TEST_F(BytesTest, OtherEventsOnlyMoveTheCaretToTheEnd) {
  // The s suffix keeps the NUL, which would otherwise end the literal. The three bytes render as 2
  // + 4 + 4 = 10 characters.
  arrive("\\\x00\xFF"s);
  EXPECT_EQ(window.response.text(), "\\\\\\x00\\xFF");
  window.response.selStart = 0;
  // Set directly, without a receive event. If event 3 made the controller read the input, this
  // text would turn up in the received bytes.
  port.input = "ignored";
  port.raise(3);
  EXPECT_EQ(state().strReceived, "\\\x00\xFF"s);
  EXPECT_EQ(window.response.text(), "\\\\\\x00\\xFF");
  EXPECT_EQ(window.response.selStart, window.response.text().size());
}

TEST_F(BytesTest, AfterClearingNewDataStartsAFreshLine) {
  view(1);
  arrive("AB");
  clickClear(2);
  EXPECT_EQ(window.response.text(), "");
  EXPECT_EQ(state().strReceived, "");
  arrive("C");
  // The leading space belongs to the rendering of each byte, so the first byte after a clear looks
  // like any other.
  EXPECT_EQ(window.response.text(), " 43");
}

struct CommitCase {
  int view;
  std::string typed;  // UTF-8
  std::string bytes;
  std::u32string shown;
};

TEST_F(BytesTest, CommitDecodesTheLineAndShowsItInCanonicalForm) {
  // A character that is no hex digit counts as zero, so 4€ gives 40 and \x€1 gives 01. A missing
  // second digit in an escape also counts as zero: \x4 is 40, the @ sign. In the hex view a lone 7
  // is 07, and 1FF, which does not fit a byte, gives 00. An unknown escape vanishes together with
  // its character.
  const CommitCase cases[] = {
      {0, "Hello\\r\\n", "Hello\r\n", U"Hello\\r\\n"},
      {0, "\\\\", "\\", U"\\\\"},
      {0, "a\\x4", "a\x40", U"a@"},
      {0, "", "", U""},
      {1, "41 42", "AB", U" 41 42"},
      {1, "  7 1FF ", "\x07\x00"s, U" 07 00"},
      // One character beyond U+00FF stays one character for the grammar and
      // is sent as its UTF-8 bytes.
      {0, "\u00E9\u20AC", "\xE9\xE2\x82\xAC", U"\\xE9\\xE2\\x82\\xAC"},
      {0, "\\\u20AC!", "!", U"!"},
      {0, "\\x\u20AC1", "\x01"s, U"\\x01"},
      {1, "4\u20AC 41", "\x40\x41", U" 40 41"},
  };
  for (const auto& c : cases) {
    view(c.view);
    typeAndLeave(c.typed);
    EXPECT_EQ(state().strOutput, c.bytes) << c.typed;
    EXPECT_EQ(window.output.text, c.shown) << c.typed;
    // The caret is counted in characters of the shown text, not in bytes sent: é€ is four bytes
    // but shows as 16 characters.
    EXPECT_EQ(window.output.selStart, c.shown.size()) << c.typed;
    typeAndLeave(window.output.text);  // committing a committed line changes nothing
    EXPECT_EQ(state().strOutput, c.bytes) << c.typed;
    EXPECT_EQ(window.output.text, c.shown) << c.typed;
  }
}

TEST_F(BytesTest, GainingFocusSelectsTheWholeLine) {
  typeAndLeave("abc");
  window.deliver({Kind::OutputGotFocus});
  EXPECT_EQ(window.output.selStart, 0u);
  EXPECT_EQ(window.output.selLength, 3u);
}

// A Send click commits once on the focus loss and again in the click: a line
// unchanged since its commit is not read, decoded or rewritten again, but its
// caret still goes to the end.
TEST_F(BytesTest, SendWritesTheCommittedBytesEveryTimeWithoutCommittingAgain) {
  typeAndLeave("Hello\\r\\n");
  const int rewrites = window.outputRewrites;
  // Moved off the end so that the caret check below can fail if the click leaves it alone.
  window.output.selStart = 2;
  clickSend();
  clickSend();
  EXPECT_EQ(window.outputRewrites, rewrites);
  EXPECT_EQ(window.output.selStart, window.output.text.size());
  ASSERT_EQ(port.written.size(), 2u);
  EXPECT_EQ(port.written[0], "\x48\x65\x6C\x6C\x6F\x0D\x0A");
  EXPECT_EQ(port.written[1], port.written[0]);
  EXPECT_EQ(state().strOutput, "Hello\r\n");
}

TEST_F(BytesTest, SendCommitsALineThatDidNotLoseTheFocus) {
  window.type("\\x41\\t");  // typed, then Send activated without a focus change
  const int rewrites = window.outputRewrites;
  clickSend();
  // The focus event never came, so the click itself has to commit, and that rewrites the line once
  // in canonical form.
  EXPECT_EQ(window.outputRewrites, rewrites + 1);
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.written[0], "A\t");
  EXPECT_EQ(window.output.text, U"A\\t");
}

TEST_F(BytesTest, AnEmptyLineSendsAnEmptyWrite) {
  typeAndLeave("");
  clickSend();
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.written[0], "");
}

TEST_F(BytesTest, SendDoesNothingWhileClosedOrForAnotherIndex) {
  typeAndLeave("x");
  // Sent while still connected, so only the index can be the reason that nothing is written. The
  // second click has the right index but a closed port.
  window.deliver({Kind::SendClick, 2});
  connect();  // disconnects
  clickSend();
  EXPECT_TRUE(port.written.empty());
  // Output on a closed port throws, so an attempted write would have shown up here as a message.
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(BytesTest, SwitchingViewsRerendersBothLinesFromTheBytes) {
  arrive("A\r");
  typeAndLeave("\\x00z");
  EXPECT_EQ(window.response.text(), "A\\r");

  view(1);
  EXPECT_EQ(window.response.text(), " 41 0D");
  EXPECT_EQ(window.output.text, U" 00 7A");
  EXPECT_FALSE(state().bAscii);
  EXPECT_TRUE(window.isChecked(MenuGroup::View, 1));
  EXPECT_FALSE(window.isChecked(MenuGroup::View, 0));
  EXPECT_EQ(window.panels[terminal::kViewPanel], "HEX");
  EXPECT_EQ(window.response.selStart, window.response.text().size());
  EXPECT_EQ(window.output.selStart, window.output.text.size());

  view(0);
  EXPECT_EQ(window.response.text(), "A\\r");
  EXPECT_EQ(window.output.text, U"\\x00z");
  EXPECT_EQ(window.panels[terminal::kViewPanel], "ASCII");
  // Both renderings come from the bytes, so going to hex and back leaves them as they were.
  EXPECT_EQ(state().strReceived, "A\r");
}

TEST_F(BytesTest, TextTypedInHexIsCommittedAsHexBeforeTheSwitch) {
  view(1);
  // No focus loss follows, so the line is still uncommitted when the view changes. Read as hex it
  // is the two bytes of \x; read after the switch it would be five characters of plain text.
  window.type("5C 78");
  view(0);
  EXPECT_EQ(state().strOutput, "\\x");
  EXPECT_EQ(window.output.text, U"\\\\x");
}

TEST_F(BytesTest, ChoosingTheCurrentViewCommitsAndRendersAgain) {
  window.type("\\q!");
  view(0);
  EXPECT_EQ(state().strOutput, "!");
  EXPECT_EQ(window.output.text, U"!");
}

TEST_F(BytesTest, ClearEmptiesOneLineWithItsBuffer) {
  arrive("in");
  typeAndLeave("out");
  // Index 3 belongs to neither line, so both stay. Index 1 clears the output line and 2 the
  // response.
  clickClear(3);
  EXPECT_EQ(window.output.text, U"out");
  EXPECT_EQ(window.response.text(), "in");

  clickClear(1);
  EXPECT_EQ(window.output.text, U"");
  EXPECT_EQ(state().strOutput, "");
  EXPECT_EQ(state().strReceived, "in");

  const int told = window.receivedChanges;
  clickClear(2);
  EXPECT_EQ(window.receivedChanges, told + 1);
  // Renders again from the buffer: bytes that had survived the clear would come back as 69 6E.
  view(1);
  EXPECT_EQ(window.response.text(), "");
  EXPECT_EQ(state().strReceived, "");
}

}  // namespace
}  // namespace terminal::testing
