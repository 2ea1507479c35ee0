/*
 * Drives a real ResponseLine with synthetic keys, mouse events and menu actions, and checks its
 * text, caret, selection, scrolling, clipboard output and painting. All cases but the last share a
 * fixture that shows the line in a set font and width and puts a marker on the clipboard. Mouse
 * and paint cases first move the caret to learn where a character stands, so those measurements
 * have to come before the selection or click under test. The last case puts the line beside a line
 * edit in a window of its own to check the Tab key.
 */
#include "window/ResponseLine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>

namespace window {
namespace {

// Printable ASCII in an order that repeats only every 95 characters, so that
// a copy from the wrong offset cannot compare equal.
std::string Printable(std::size_t length) {
  std::string text(length, ' ');
  // 7 and 95 share no factor, so the steps visit all 95 characters before repeating. The offsets
  // run 0, 7, 14 and so on; at i = 14 the product 98 wraps to 3, which gives '#'.
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(' ' + (i * 7) % 95);
  return text;
}

std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Not consumed, so the line still paints after the event has been counted.
    return false;
  }
};

class ResponseLineTest : public testing::Test {
 protected:
  void SetUp() override {
    line_.setFont(QFont(QStringLiteral("Times New Roman"), 9));
    // How many characters fit decides where the view scrolls, so the width is set here and the
    // height comes from the font chosen just before.
    line_.resize(377, line_.sizeHint().height());
    line_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&line_));
    // A marker: a copy that writes nothing leaves it in place, and text from an earlier case
    // cannot pass for a fresh copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
  }

  // Where the caret stands at pos, once the view has scrolled there.
  QPoint PointAt(std::size_t pos) {
    line_.setCursorPosition(pos);
    return line_.cursorRect().center();
  }

  ResponseLine line_;
};

TEST_F(ResponseLineTest, SetTextAppendAndClearKeepEveryCharacterAndTheCaret) {
  const std::string big = Printable(100000);  // past a line edit's default limit of 32,767
  line_.setText(big);
  EXPECT_EQ(line_.text(), big);
  EXPECT_EQ(line_.cursorPosition(), big.size());

  // The caret stands at the end after setText(), so append() takes it along; further down, a caret
  // put at 10 stays there.
  line_.append("tail");
  EXPECT_EQ(line_.length(), big.size() + 4);
  EXPECT_EQ(line_.cursorPosition(), line_.length());

  line_.setCursorPosition(10);
  line_.append("more");
  EXPECT_EQ(line_.text(), big + "tailmore");
  EXPECT_EQ(line_.cursorPosition(), 10u);

  line_.clear();
  EXPECT_EQ(line_.text(), "");
  EXPECT_EQ(line_.cursorPosition(), 0u);
  // In an empty line position 0 is also the end, so the caret follows the new text to 3.
  line_.append(" 0D");
  EXPECT_EQ(line_.text(), " 0D");
  EXPECT_EQ(line_.cursorPosition(), 3u);
}

TEST_F(ResponseLineTest, ShiftEndAndShiftHomeSelectAndCopyFarMoreThanIsVisible) {
  const std::string text = Printable(std::size_t{1} << 20);
  line_.setText(text);

  // The text has 1,048,576 characters, so Shift+End from here selects 548,576 of them.
  line_.setCursorPosition(500000);
  QTest::keyClick(&line_, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(line_.selectedText(), text.substr(500000));
  QTest::keyClick(&line_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), text.substr(500000));

  line_.setCursorPosition(500000);
  QTest::keyClick(&line_, Qt::Key_Home, Qt::ShiftModifier);
  line_.copy();
  EXPECT_EQ(Clipboard(), text.substr(0, 500000));

  // The second argument is a length, as in substr(), so this selection ends at 623456.
  line_.setSelection(123456, 500000);
  line_.copy();
  EXPECT_EQ(Clipboard(), text.substr(123456, 500000));
}

TEST_F(ResponseLineTest, SelectAllAndCopyKeysGiveTheWholeTextExactly) {
  // The backslashes are characters of the text: "\\x00" is four of them and has to reach the
  // clipboard as four, not as a NUL.
  const std::string text = "\\x00 \"quoted\" \\r\\n" + Printable(300000);
  line_.setText(text);
  QTest::keyClick(&line_, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&line_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), text);
}

TEST_F(ResponseLineTest, CopyWithoutSelectionLeavesTheClipboardAlone) {
  line_.setText("abc");
  line_.copy();
  EXPECT_EQ(Clipboard(), "stale");
}

TEST_F(ResponseLineTest, KeysMoveTheCaretAndShiftSelects) {
  // The caret starts at 8, between the "be" and "ta" of "beta". Words begin at 0, 6 and 11, so
  // Ctrl+Left stops at 6 and Ctrl+Right at 11, past the space, which is why the shifted form
  // selects "ta " with it.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::size_t caret;
    const char* selected;
  } cases[] = {
      {Qt::Key_Left, Qt::NoModifier, 7, ""},
      {Qt::Key_Right, Qt::NoModifier, 9, ""},
      {Qt::Key_Home, Qt::NoModifier, 0, ""},
      {Qt::Key_End, Qt::NoModifier, 16, ""},
      {Qt::Key_Left, Qt::ShiftModifier, 7, "e"},
      {Qt::Key_Left, Qt::ControlModifier, 6, ""},
      {Qt::Key_Right, Qt::ControlModifier, 11, ""},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 11, "ta "},
      {Qt::Key_Home, Qt::ShiftModifier, 0, "alpha be"},
      {Qt::Key_End, Qt::ShiftModifier, 16, "ta gamma"},
  };
  for (const auto& c : cases) {
    // Text and caret are set anew for each row, so no row depends on where the one before left
    // them.
    line_.setText("alpha beta gamma");
    line_.setCursorPosition(8);
    QTest::keyClick(&line_, c.key, c.modifiers);
    EXPECT_EQ(line_.cursorPosition(), c.caret) << "key " << c.key << " modifiers " << c.modifiers;
    EXPECT_EQ(line_.selectedText(), c.selected) << "key " << c.key << " modifiers " << c.modifiers;
  }
}

TEST_F(ResponseLineTest, HomeAndEndScrollTheViewToEitherEnd) {
  line_.setText(Printable(2000));
  // setText() leaves the caret at the end, so this is the first character shown when the view is
  // scrolled fully right; End has to bring back the same value.
  const std::size_t tailStart = line_.firstVisible();
  ASSERT_GT(tailStart, 0u);
  ASSERT_LT(tailStart, 2000u);

  QTest::keyClick(&line_, Qt::Key_Home);
  EXPECT_EQ(line_.cursorPosition(), 0u);
  EXPECT_EQ(line_.firstVisible(), 0u);

  QTest::keyClick(&line_, Qt::Key_End);
  EXPECT_EQ(line_.firstVisible(), tailStart);

  // Stepping left past the left edge brings the view along, one character at a time.
  for (int i = 0; i < 2000 && line_.cursorPosition() >= tailStart; ++i) QTest::keyClick(&line_, Qt::Key_Left);
  // The loop stops at the first step beyond the edge, and the view has moved by that one character
  // only. Its limit of 2000 steps ends it even if the caret sticks.
  EXPECT_EQ(line_.cursorPosition(), tailStart - 1);
  EXPECT_EQ(line_.firstVisible(), tailStart - 1);
}

TEST_F(ResponseLineTest, ShortTextSitsAtTheRightEdge) {
  line_.setText("abc");
  EXPECT_GE(line_.cursorRect().left(), line_.width() - 8);
  // The start of the text is only three glyphs left of its end, so even position 0 lies in the
  // right half.
  line_.setCursorPosition(0);
  EXPECT_GT(line_.cursorRect().left(), line_.width() / 2);
}

TEST_F(ResponseLineTest, ClickPutsTheCaretUnderThePointerAndShiftClickOrDragSelects) {
  const std::string text = Printable(2000);
  line_.setText(text);
  QTest::keyClick(&line_, Qt::Key_Home);
  // Both points are measured after Home, with the view at the start of the text. The caret then
  // goes back to 0, so the click has to move it to reach 5.
  const QPoint at5 = PointAt(5);
  const QPoint at12 = PointAt(12);
  line_.setCursorPosition(0);

  QTest::mouseClick(&line_, Qt::LeftButton, {}, at5);
  EXPECT_EQ(line_.cursorPosition(), 5u);
  EXPECT_FALSE(line_.hasSelectedText());

  // Shift keeps the caret of the previous click as the anchor, so the selection runs from 5 up to
  // 12, seven characters.
  QTest::mouseClick(&line_, Qt::LeftButton, Qt::ShiftModifier, at12);
  EXPECT_EQ(line_.selectedText(), text.substr(5, 7));

  line_.setCursorPosition(0);
  // Dragged from right to left: the anchor is 12 and the caret ends at 5, in front of the same
  // seven characters.
  QTest::mousePress(&line_, Qt::LeftButton, {}, at12);
  QTest::mouseMove(&line_, at5);
  QTest::mouseRelease(&line_, Qt::LeftButton, {}, at5);
  EXPECT_EQ(line_.cursorPosition(), 5u);
  EXPECT_EQ(line_.selectedText(), text.substr(5, 7));
}

TEST_F(ResponseLineTest, DoubleClickSelectsTheWord) {
  line_.setText("alpha beta gamma");
  // "beta" covers positions 6 to 9, so 8 is inside the word and not at its edge.
  const QPoint inBeta = PointAt(8);
  QTest::mouseDClick(&line_, Qt::LeftButton, {}, inBeta);
  EXPECT_EQ(line_.selectedText(), "beta");
}

TEST_F(ResponseLineTest, PaintsTheTextAndTheSelectionInThePaletteColours) {
  line_.setText("WWWWWW");
  // The columns are measured before setSelection(), because PointAt() moves the caret.
  const int x0 = PointAt(0).x();
  const int x3 = PointAt(3).x();
  const int x6 = PointAt(6).x();
  const QRect caret = line_.cursorRect();
  line_.setSelection(0, 3);
  line_.clearFocus();
  const QImage unfocused = line_.grab().toImage();
  line_.activateWindow();
  // A widget has the focus only while its window is active, so the second image has to wait for
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&line_));
  line_.setFocus();
  ASSERT_TRUE(line_.hasFocus());
  const QImage image = line_.grab().toImage();
  const QRgb base = line_.palette().color(QPalette::Base).rgb();
  const QRgb highlight = line_.palette().color(QPalette::Highlight).rgb();

  // Counts the matching pixels from column left up to, but not including, right, over the rows the
  // caret covers.
  const auto count = [&](int left, int right, auto&& wanted, const QImage& of) {
    int n = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
      for (int x = left; x < right; ++x) n += wanted(of.pixel(x, y)) ? 1 : 0;
    }
    return n;
  };
  // QRect's bottom() is the last row inside, so the loop in count() visits exactly height() rows.
  // Columns 6 up to x0 - 1 are x0 - 7 of them, which gives the exact number expected below.
  const int rows = caret.height();
  const auto isBase = [&](QRgb p) { return p == base; };
  const auto isHighlight = [&](QRgb p) { return p == highlight; };
  // Ink is whatever is neither background, so the blended edges of smoothed glyphs count too.
  const auto isInk = [&](QRgb p) { return p != base && p != highlight; };
  // Left of the right-aligned text there is nothing but the base colour.
  EXPECT_EQ(count(6, x0 - 1, isBase, image), (x0 - 7) * rows);
  // The selected half is mostly highlight, with its glyphs drawn over it.
  EXPECT_GT(count(x0, x3, isHighlight, image), (x3 - x0) * rows / 2);
  EXPECT_GT(count(x0, x3, isInk, image), 0);
  // The unselected half shows glyphs on the base colour.
  EXPECT_EQ(count(x3 + 1, x6, isHighlight, image), 0);
  EXPECT_GT(count(x3 + 1, x6, isInk, image), 0);
  // Without the focus the selection is kept but not shown.
  EXPECT_EQ(count(x0, x6, isHighlight, unfocused), 0);
  EXPECT_GT(count(x0, x3, isInk, unfocused), 0);
}

TEST_F(ResponseLineTest, FollowsAFontChange) {
  line_.setText(Printable(2000));
  const std::size_t small = line_.firstVisible();
  QFont big = line_.font();
  big.setPointSize(big.pointSize() * 3);
  line_.setFont(big);
  // Larger glyphs leave room for fewer characters; with the caret still at the end, the view has
  // to start further on.
  EXPECT_GT(line_.firstVisible(), small);
  EXPECT_EQ(line_.cursorPosition(), 2000u);
}

TEST_F(ResponseLineTest, RepaintsAtMostOncePerFrameHoweverManyAppendsArrive) {
  PaintCounter counter;
  line_.installEventFilter(&counter);
  // Lets the paints left over from showing the line happen before the count starts.
  QTest::qWait(50);
  counter.paints = 0;

  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 300; ++i) {
    line_.append(Printable(64));
    // Each append gets its own turn of the event loop, so merging updates within one turn would
    // not be enough to keep the count low.
    QCoreApplication::processEvents();
  }
  // One paint per 16 ms, with 2 to spare for the frames at either end: 100 ms allow 6 + 2 = 8.
  EXPECT_LE(counter.paints, clock.elapsed() / 16 + 2);

  const int before = counter.paints;
  line_.append("last");
  // Holding paints back must not lose the last one: with no further append to prompt it, the text
  // still has to appear.
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, 1000));
}

TEST_F(ResponseLineTest, ContextMenuOffersCopyAndSelectAll) {
  line_.setText("hello world");
  // The caller owns the menu, so the pointer deletes it, also when reset() replaces it below.
  std::unique_ptr<QMenu> menu(line_.createContextMenu());
  ASSERT_EQ(menu->actions().size(), 2);
  // Only the part before a tab is compared, as a menu text may carry its shortcut after one.
  EXPECT_EQ(menu->actions()[0]->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("&Copy"));
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_EQ(menu->actions()[1]->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("Select &All"));
  menu->actions()[1]->trigger();
  EXPECT_EQ(line_.selectedText(), "hello world");

  // The selection has changed, so a new menu is built and its enabled states are the ones read.
  menu.reset(line_.createContextMenu());
  ASSERT_TRUE(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  EXPECT_EQ(Clipboard(), "hello world");

  line_.clear();
  menu.reset(line_.createContextMenu());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
}

TEST_F(ResponseLineTest, RightClickOpensTheContextMenu) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), line_.mapToGlobal(QPoint(5, 5)));
  // sendEvent() returns only after the handler has run, so the menu must be open by then without
  // the handler waiting for it to close.
  QCoreApplication::sendEvent(&line_, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), 2);
  // Closed here so that it does not remain the active popup for later cases.
  menu->close();
}

TEST(ResponseLineFocusTest, TabReachesTheLine) {
  QWidget window;
  auto* edit = new QLineEdit;
  auto* line = new ResponseLine;
  // The layout makes both widgets children of the window, which deletes them when it goes out of
  // scope.
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(edit);
  layout->addWidget(line);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(line->hasFocus());
}

}  // namespace
}  // namespace window
