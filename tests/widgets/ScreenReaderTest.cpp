// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader needs of the lines beyond their text events: the
// focus told before anything that comes with it, the line read with the
// caret anywhere, a long text read piece by piece to its end, a stream of
// received bytes told no faster than it can be spoken, and the extents of a
// range answered as the bridge would answer them, without its walk.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Listening.h"
#include "bytes/ByteLog.h"
#include "notation/notation.h"
#include "widgets/OutputLine.h"
#include "widgets/RangeExtents.h"
#include "widgets/ResponseLine.h"

namespace widgets {
namespace {

// "focus", "^5" (the caret went to 5), "+3 abc" (abc inserted at 3) or
// "said abc" (a notification of abc shown).
void Record(QAccessibleEvent* event, Told& told) {
  switch (event->type()) {
    case QAccessible::Focus: told.emplace_back("focus"); break;
    case QAccessible::ObjectShow:
      told.push_back("said " + event->accessibleInterface()->text(QAccessible::Name).toStdString());
      break;
    case QAccessible::TextCaretMoved:
      told.push_back(Entry('^', static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()));
      break;
    case QAccessible::TextInserted: {
      const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
      told.push_back(Entry('+', insert->changePosition(), insert->textInserted()));
      break;
    }
    default: break;
  }
}

QAccessibleTextInterface& TextOf(QWidget& line) {
  return *QAccessible::queryAccessibleInterface(&line)->textInterface();
}

struct Piece {
  QString text;
  int start = -1;
  int end = -1;
};

Piece AtOffset(QAccessibleTextInterface& text, int offset, QAccessible::TextBoundaryType boundary) {
  Piece piece;
  piece.text = text.textAtOffset(offset, boundary, &piece.start, &piece.end);
  return piece;
}

class ScreenReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.resize(500, 60);
    output_.setGeometry(0, 0, 377, output_.sizeHint().height());
    response_.setGeometry(0, 30, 377, response_.sizeHint().height());
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // A receive as the controller makes it, at `atMs` on the line's clock.
  void receive(qint64 atMs, std::string_view bytes) {
    now_ = pacing::Time(std::chrono::milliseconds(atMs));
    log_.append(bytes);
    response_.bytesChanged();
    response_.setCursorPosition(response_.length());
  }

  pacing::Time now_;
  bytes::ByteLog log_;  // outlives the response line
  QWidget window_;
  OutputLine output_{&window_};
  ResponseLine response_{&window_, [this] { return now_; }};
};

TEST_F(ScreenReaderTest, ALineThatGainsTheFocusTellsItBeforeTheSelectionThatComesWithIt) {
  output_.setText(U"ab cd");
  output_.setCursorPosition(0);
  response_.setFocus();
  // As the controller does on GotFocus: all of the line selected.
  QObject::connect(qApp, &QApplication::focusChanged, &output_, [this](QWidget*, QWidget* now) {
    if (now == &output_) output_.selectAll();
  });
  Listening listening(output_, Record);
  output_.setFocus(Qt::BacktabFocusReason);
  QCoreApplication::processEvents();
  const Told told = listening.take();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), "focus");
  EXPECT_NE(std::find(told.begin(), told.end(), "^5"), told.end());
}

TEST_F(ScreenReaderTest, TheLineIsReadWithTheCaretAnywhereTheEndIncluded) {
  output_.setText(U"ab cd");
  log_.append("ab cd");
  response_.showBytes(log_, notation::View::Ascii);
  for (QWidget* line : {static_cast<QWidget*>(&output_), static_cast<QWidget*>(&response_)}) {
    SCOPED_TRACE(line->metaObject()->className());
    QAccessibleTextInterface& text = TextOf(*line);
    for (const int offset : {0, 3, 5}) {
      const Piece piece = AtOffset(text, offset, QAccessible::LineBoundary);
      EXPECT_EQ(piece.text, "ab cd") << offset;
      EXPECT_EQ(std::pair(piece.start, piece.end), std::pair(0, 5)) << offset;
    }
    EXPECT_EQ(AtOffset(text, 5, QAccessible::CharBoundary).text, "");
  }
  // Read-only text, as a line edit is: a screen reader presents it by its
  // label and role, where it presents a terminal by its text alone.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&response_)->role(), QAccessible::EditableText);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&response_)->state().readOnly);
}

// A line breaks every 80 characters, a terminal line's width, or before the
// word that crosses the break unless the word is that long: "where am I" and
// the focus read the line at the caret, not the whole text.
TEST_F(ScreenReaderTest, ALineBreaksEveryEightyCharactersAndSplitsNoShorterWord) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  std::string words;  // "abcdefg " nine times, 72 characters
  for (int i = 0; i < 9; ++i) words += "abcdefg ";
  const std::string across = "abcdefghij xyz";  // from 72 to 82, across the break at 80
  const Case cases[] = {
      {"Short", "ab cd", {"ab cd"}},
      {"AWordAcrossTheBreakStartsTheNextLine", words + across, {words, across}},
      {"ThatLineIsLongerByTheWord",
       words + across + std::string(80, ' ') + "!",
       {words, across + std::string(74, ' '), std::string(6, ' ') + "!"}},
      {"AWordLongerThanALine",
       std::string(200, 'w'),
       {std::string(80, 'w'), std::string(80, 'w'), std::string(40, 'w')}},
      {"ExactlyOneLine", std::string(79, 'x') + ' ', {std::string(79, 'x') + ' '}},
  };
  for (const Case& c : cases) {
    log_.clear();
    log_.append(c.bytes);
    response_.showBytes(log_, notation::View::Ascii);
    QAccessibleTextInterface& text = TextOf(response_);
    std::vector<std::string> lines;
    for (Piece piece = AtOffset(text, 0, QAccessible::LineBoundary); !piece.text.isEmpty();
         piece.text = text.textAfterOffset(piece.start, QAccessible::LineBoundary, &piece.start, &piece.end)) {
      lines.push_back(piece.text.toStdString());
      for (int at = piece.start; at < piece.end; ++at) {
        const Piece same = AtOffset(text, at, QAccessible::LineBoundary);
        ASSERT_EQ(std::pair(same.start, same.end), std::pair(piece.start, piece.end)) << c.name << " at " << at;
      }
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    // The caret at the end stands on the last line.
    EXPECT_EQ(AtOffset(text, static_cast<int>(c.bytes.size()), QAccessible::LineBoundary).text.toStdString(),
              c.lines.back())
        << c.name;
  }
}

// Say all reads on from the end of each piece it was given.
TEST_F(ScreenReaderTest, ALongTextIsReadInPiecesFromItsStartToItsEnd) {
  std::string bytes;
  for (int i = 0; bytes.size() < 200000; ++i) bytes += std::to_string(i) + ' ';
  log_.append(bytes);
  response_.showBytes(log_, notation::View::Ascii);
  QAccessibleTextInterface& text = TextOf(response_);
  for (const auto boundary : {QAccessible::SentenceBoundary, QAccessible::LineBoundary}) {
    std::string read;
    Piece piece = AtOffset(text, 0, boundary);
    while (!piece.text.isEmpty()) {
      ASSERT_EQ(piece.start, static_cast<int>(read.size()));
      ASSERT_LE(piece.end - piece.start, boundary == QAccessible::LineBoundary ? 2 * 80 : 64 * 1024);
      read += piece.text.toStdString();
      piece.text = text.textAfterOffset(piece.start, boundary, &piece.start, &piece.end);
    }
    EXPECT_EQ(read, bytes);
  }
  const int end = static_cast<int>(bytes.size());
  const Piece last = AtOffset(text, end, QAccessible::LineBoundary);
  EXPECT_EQ(last.end, end);
  EXPECT_EQ(last.text.toStdString(), bytes.substr(static_cast<std::size_t>(last.start)));
  Piece before;
  before.text = text.textBeforeOffset(last.start, QAccessible::LineBoundary, &before.start, &before.end);
  EXPECT_EQ(before.end, last.start);
}

// While the line has the focus, what it is told is spoken as a notification
// (a screen reader does not speak what is inserted into a read-only text);
// the caret's moves to the end are not told (after a caret key a screen
// reader would read the character there, none: "blank").
TEST_F(ScreenReaderTest, AStreamIsSpokenAsFastAsItCanBeAndAFloodNotAtAll) {
  response_.showBytes(log_, notation::View::Ascii);
  response_.setFocus();
  Listening listening(response_, Record);
  receive(0, std::string(100, 'a'));
  EXPECT_EQ(listening.take(), (Told{"+0 " + std::string(100, 'a'), "said " + std::string(100, 'a')}));
  // 61 characters of the budget are left: the newest of them are told.
  receive(100, std::string(50, 'b') + std::string(50, 'c'));
  const std::string newest = std::string(11, 'b') + std::string(50, 'c');
  EXPECT_EQ(listening.take(), (Told{"+139 " + newest, "said " + newest}));
  QTest::keyClick(&response_, Qt::Key_Left);
  EXPECT_EQ(listening.take(), Told{"^199"});
  receive(200, "ddd");
  receive(300, "eee");
  EXPECT_EQ(listening.take(), Told{});
  receive(1300, "OK");
  EXPECT_EQ(listening.take(), (Told{"+206 OK", "said OK"}));
  // Away from the line, nothing is spoken.
  output_.setFocus();
  listening.take();
  receive(2400, "far");
  EXPECT_EQ(listening.take(), Told{"+208 far"});
}

// A screen reader may keep the name it read of a notification: each reply is
// one of its own, and the one before goes.
TEST_F(ScreenReaderTest, EachReplyIsANotificationOfItsOwn) {
  response_.showBytes(log_, notation::View::Ascii);
  response_.setFocus();
  // Listening, as a bridge does, makes a widget's accessible object at its
  // first event and keeps it: a notice that was not one then is never shown.
  // Each shown is told as its name and its accessible object's id.
  Listening listening(response_, [](QAccessibleEvent* event, Told& told) {
    if (event->type() != QAccessible::ObjectShow) return;
    QAccessibleInterface* notice = event->accessibleInterface();
    told.push_back(notice->text(QAccessible::Name).toStdString());
    told.push_back(std::to_string(QAccessible::uniqueId(notice)));
  });
  receive(0, "first");
  receive(2000, "second");
  const Told shown = listening.take();
  ASSERT_EQ(shown.size(), 4U);
  EXPECT_EQ(shown[0], "first");
  EXPECT_EQ(shown[2], "second");
  EXPECT_NE(shown[1], shown[3]);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The two lines and the last notification.
  EXPECT_EQ(window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
}

// What the bridge answers to GetRangeExtents(start, end, screen coordinates)
// on its own: the rectangles of every offset from start to end united, one
// query each. Offsets past the text have none, so the walk stops there.
QVariantList OneOffsetAtATime(QAccessibleTextInterface& text, int start, int end) {
  if (end == -1) end = text.characterCount();
  if (end <= start) return {-1, -1, 0, 0};
  QRect rect = text.characterRect(start);
  for (int i = start + 1; i <= std::min(end, text.characterCount() + 1); ++i) rect |= text.characterRect(i);
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

TEST_F(ScreenReaderTest, ARangesExtentsAreThoseItsCharactersHaveOneByOne) {
  std::string bytes;
  for (int i = 0; bytes.size() < 3000; ++i) bytes += "word" + std::to_string(i) + ' ';
  log_.append(bytes);
  response_.showBytes(log_, notation::View::Ascii);
  output_.setText(QString::fromStdString(bytes).toStdU32String());
  const int length = static_cast<int>(bytes.size());
  struct Case {
    QWidget* line;
    std::size_t caret;
    bool composing;  // an input method's composition shown at the caret
  };
  for (const Case c : {Case{&response_, 0, false}, Case{&response_, 1500, false}, Case{&response_, bytes.size(), false},
                       Case{&output_, 0, false}, Case{&output_, 1500, true}, Case{&output_, bytes.size(), false}}) {
    auto& line = static_cast<LineWidget&>(*c.line);
    line.setCursorPosition(c.caret);
    if (c.composing) {
      // One that grew past the view and shrank: the view starts in it, and
      // the text after it shows.
      for (const int size : {120, 70}) {
        QInputMethodEvent composition(QString(size, u'x'), {});
        QCoreApplication::sendEvent(&line, &composition);
      }
      ASSERT_GT(line.engine().Scrolled().first, c.caret);
    }
    SCOPED_TRACE(testing::Message() << line.metaObject()->className() << ", caret at " << c.caret
                                    << (c.composing ? ", composing" : ""));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&line);
    QAccessibleTextInterface& text = *accessible->textInterface();
    const int first = static_cast<int>(line.engine().Scrolled().first);
    const int caret = static_cast<int>(c.caret);
    for (const auto& [start, end] : std::vector<std::pair<int, int>>{{0, length},
                                                                     {0, -1},
                                                                     {first - 7, first + 2},
                                                                     {first + 3, first + 9},
                                                                     {caret - 4, caret + 4},
                                                                     {caret - 300, caret + 300},
                                                                     {first + 1, length + 50},
                                                                     {length, length + 9},
                                                                     {-50, 3},
                                                                     {20, 10},
                                                                     {5, 5},
                                                                     {0, INT_MAX}}) {
      const QVariantList expected = OneOffsetAtATime(text, start, end);
      if (start == 0 && end == length) {
        ASSERT_GT(expected[2].toInt(), 0) << "nothing in view";
      }
      for (const uint coordinates : {0U, 2U}) {  // the screen's, the parent's: both the screen's
        EXPECT_EQ(RangeExtents(accessible, {start, end, coordinates}), expected)
            << start << ".." << end << " in " << coordinates;
      }
    }
    if (c.composing) {
      QInputMethodEvent done;
      QCoreApplication::sendEvent(&line, &done);
    }
  }
  // Anything but a line, or a call of another shape, is the bridge's to answer.
  EXPECT_EQ(RangeExtents(QAccessible::queryAccessibleInterface(&window_), {0, 5, 0U}), std::nullopt);
  EXPECT_EQ(RangeExtents(QAccessible::queryAccessibleInterface(&response_), {0, 5}), std::nullopt);
  EXPECT_EQ(RangeExtents(nullptr, {0, 5, 0U}), std::nullopt);
}

}  // namespace
}  // namespace widgets
