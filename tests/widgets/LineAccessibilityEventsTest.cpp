// SPDX-License-Identifier: GPL-3.0-or-later
// What both lines tell assistive technology as they change: every text
// inserted or removed, with its position and text, and every caret move,
// recorded through Qt's update handler instead of a platform bridge.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Listening.h"
#include "notation/notation.h"
#include "widgets/LineLook.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"

namespace widgets {
namespace {

// As in a line edit, the caret is told when it moves; a change that leaves
// it where it was is told by its own events.
void Record(QAccessibleEvent* event, Told& told) {
  switch (event->type()) {
    case QAccessible::TextInserted: {
      const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
      told.push_back(Entry('+', insert->changePosition(), insert->textInserted()));
      break;
    }
    case QAccessible::TextRemoved: {
      const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
      told.push_back(Entry('-', remove->changePosition(), remove->textRemoved()));
      break;
    }
    case QAccessible::TextCaretMoved: {
      // A client cares where the caret is, not how often it is told so.
      const std::string caret = Entry('^', static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
      if (told.empty() || told.back() != caret) told.push_back(caret);
      break;
    }
    default: break;
  }
}

void PrintEvents(const Told& events, std::ostream* out) {
  for (const std::string& e : events) *out << "[" << e << "] ";
}

struct OutputCase {
  const char* name;
  std::function<void(OutputLine&)> change;
  Told expected;
};

// Each case starts from "ab cd" set, the caret at 3 ("ab |cd").
const OutputCase kOutputCases[] = {
    {"TypingInserts", [](OutputLine& l) { QTest::keyClicks(&l, QStringLiteral("xy")); }, {"+3 x", "^4", "+4 y", "^5"}},
    {"BackspaceRemovesTheCharacterBefore",
     [](OutputLine& l) { QTest::keyClick(&l, Qt::Key_Backspace); },
     {"-2  ", "^2"}},
    {"DeleteRemovesTheCharacterAfterAndTheCaretStays",
     [](OutputLine& l) { QTest::keyClick(&l, Qt::Key_Delete); },
     {"-3 c"}},
    {"TypingOverASelectionRemovesThenInserts",
     [](OutputLine& l) {
       l.setSelection(1, 3);
       QTest::keyClicks(&l, QStringLiteral("Z"));
     },
     {"^4", "-1 b c", "+1 Z", "^2"}},
    {"ACaretStepMovesOnlyTheCaret", [](OutputLine& l) { QTest::keyClick(&l, Qt::Key_Left); }, {"^2"}},
    {"ShiftSelectsByMovingTheCaret",
     [](OutputLine& l) { QTest::keyClick(&l, Qt::Key_End, Qt::ShiftModifier); },
     {"^5"}},
    {"UndoRemovesWhatWasTypedRedoPutsItBack",
     [](OutputLine& l) {
       QTest::keyClicks(&l, QStringLiteral("q"));
       QTest::keyClick(&l, Qt::Key_Z, Qt::ControlModifier);
       QTest::keyClick(&l, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
     },
     {"+3 q", "^4", "-3 q", "^3", "+3 q", "^4"}},
    {"PasteInsertsTheClipboard",
     [](OutputLine& l) {
       QGuiApplication::clipboard()->setText(QStringLiteral("\u20AC!"));
       QTest::keyClick(&l, Qt::Key_V, Qt::ControlModifier);
     },
     {"+3 \u20AC!", "^5"}},
    {"SettingTheTextReplacesAllOfIt", [](OutputLine& l) { l.setLatin1Text("new!"); }, {"-0 ab cd", "+0 new!", "^4"}},
};

class LineAccessibilityEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.resize(500, 60);
    output_.setGeometry(0, 0, widgets::kLineWidth, output_.sizeHint().height());
    response_.setGeometry(0, 30, widgets::kLineWidth, response_.sizeHint().height());
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  bytes::ByteLog log_;  // outlives the response line
  QWidget window_;
  OutputLine output_{&window_};
  ResponseLine response_{&window_};
};

TEST_F(LineAccessibilityEventsTest, TheOutputLineTellsEveryEditAndCaretMove) {
  output_.setFocus();
  for (const OutputCase& c : kOutputCases) {
    output_.setText(U"ab cd");
    output_.setCursorPosition(3);
    Listening listening(output_, Record);
    c.change(output_);
    const Told seen = listening.take();
    EXPECT_EQ(seen, c.expected) << c.name << ": ";
    if (seen != c.expected) PrintEvents(seen, &std::cerr);
  }
}

struct ResponseCase {
  const char* name;
  std::function<void(ResponseLine&, bytes::ByteLog&)> change;
  Told expected;
};

// A receive as the controller makes it: the bytes are appended, the line is
// told, and the caret goes to the end. The caret's move after a receive is
// never told (a screen reader would read the character at the end, none).
void Receive(ResponseLine& line, bytes::ByteLog& log, std::string_view bytes) {
  log.append(bytes);
  line.bytesChanged();
  line.setCursorPosition(line.length());
}

// Each case starts from "ab" received, the caret at the end (2).
const ResponseCase kResponseCases[] = {
    {"AReceiveInsertsItsRendering", [](ResponseLine& l, bytes::ByteLog& log) { Receive(l, log, "c\r"); }, {"+2 c\\r"}},
    {"ACaretStepAfterAReceiveIsTold",
     [](ResponseLine& l, bytes::ByteLog& log) {
       Receive(l, log, "c");
       QTest::keyClick(&l, Qt::Key_Left);
     },
     {"+2 c", "^2"}},
    {"AReceiveInTheHexViewInsertsHexTokens",
     [](ResponseLine& l, bytes::ByteLog& log) {
       l.showBytes(log, notation::View::Hex);  // " 61 62", the caret at 6
       Receive(l, log, "\x01");
     },
     {"^6", "+6  01"}},
    {"ALongBurstTellsNothing",
     [](ResponseLine& l, bytes::ByteLog& log) { Receive(l, log, std::string(5000, 'z')); },
     {}},
    {"ACaretStepMovesOnlyTheCaret",
     [](ResponseLine& l, bytes::ByteLog&) { QTest::keyClick(&l, Qt::Key_Left); },
     {"^1"}},
    {"ShiftHomeSelectsByMovingTheCaret",
     [](ResponseLine& l, bytes::ByteLog&) { QTest::keyClick(&l, Qt::Key_Home, Qt::ShiftModifier); },
     {"^0"}},
};

TEST_F(LineAccessibilityEventsTest, TheResponseLineTellsEveryReceiveAndEveryCaretMoveOfAKey) {
  response_.setFocus();
  for (const ResponseCase& c : kResponseCases) {
    log_.clear();
    log_.append("ab");
    response_.showBytes(log_, notation::View::Ascii);
    Listening listening(response_, Record);
    c.change(response_, log_);
    const Told seen = listening.take();
    EXPECT_EQ(seen, c.expected) << c.name << ": ";
    if (seen != c.expected) PrintEvents(seen, &std::cerr);
  }
}

// A client's offsets may be anything: an AT-SPI GetRangeExtents(-2014240989,
// 2147483647) asks for the rectangle of every offset in between. Each query
// is clamped to the text, and an offset outside it or out of view is answered
// without a walk.
TEST_F(LineAccessibilityEventsTest, QueriesFarOutsideTheTextAreClampedToIt) {
  log_.append(std::string(300000, 'A'));
  response_.showBytes(log_, notation::View::Ascii);
  output_.setText(std::u32string(300000, U'A'));
  for (LineWidget* line : {static_cast<LineWidget*>(&response_), static_cast<LineWidget*>(&output_)}) {
    SCOPED_TRACE(line->metaObject()->className());
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(line)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(-2014240989, 2147483647).size(), 300000);
    for (int offset = -2014240989; offset < -2014240989 + 100000; ++offset)
      ASSERT_TRUE(text->characterRect(offset).isNull());
    for (int offset = 2147483647; offset > 2147483647 - 100000; --offset)
      ASSERT_TRUE(text->characterRect(offset).isNull());
    EXPECT_TRUE(text->characterRect(10).isNull());  // out of view: the view is at the end
    EXPECT_FALSE(text->characterRect(299999).isNull());
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(2147483647, QAccessible::WordBoundary, &start, &end), QString());
    EXPECT_EQ(std::pair(start, end), std::pair(300000, 300000));
    EXPECT_EQ(text->textAtOffset(-5, QAccessible::CharBoundary, &start, &end), QStringLiteral("A"));
    EXPECT_EQ(std::pair(start, end), std::pair(0, 1));
  }
}

}  // namespace
}  // namespace widgets
