// SPDX-License-Identifier: GPL-3.0-or-later
// What the two lines share (copy, click, double-click) lives in LineWidget;
// each test here runs once on either line, so a line that overrides the
// shared behaviour, or loses it, fails on its own row.
#include "PrintableText.h"
#include "widgets/LineLook.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <ostream>
#include <string>
#include <string_view>

namespace widgets {
namespace {

enum class Which { Output, Response };

const char* NameOf(Which which) { return which == Which::Output ? "Output" : "Response"; }
void PrintTo(Which which, std::ostream* out) { *out << NameOf(which); }

class BothLinesTest : public testing::TestWithParam<Which> {
 protected:
  void SetUp() override {
    window_.resize(500, 80);
    output_.setFont(LineFont());
    response_.setFont(LineFont());
    output_.setGeometry(0, 0, kLineWidth, output_.sizeHint().height());
    response_.setGeometry(0, 40, kLineWidth, response_.sizeHint().height());
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    line().setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
  }

  LineWidget& line() {
    if (GetParam() == Which::Output) return output_;
    return response_;
  }

  // The output line gets the text typed as UTF-8; the response line gets its
  // bytes, shown in the ASCII view.
  void show(std::string_view utf8) {
    if (GetParam() == Which::Output) {
      output_.setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU32String());
    } else {
      log_.clear();
      log_.append(utf8);
      response_.showBytes(log_, notation::View::Ascii);
    }
  }

  std::string text() { return line().textIn(0, line().length()).toStdString(); }
  std::string selected() {
    return line().textIn(line().engine().SelectionStart(), line().engine().SelectionEnd()).toStdString();
  }

  // Where the caret stands at pos, once the view has scrolled there.
  QPoint pointAt(std::size_t pos) {
    line().setCursorPosition(pos);
    return line().cursorRect().center();
  }

  bytes::ByteLog log_;  // outlives the response line
  QWidget window_;
  OutputLine output_{&window_};
  ResponseLine response_{&window_};
};

TEST_P(BothLinesTest, CopyOrCutWithoutSelectionLeavesTheClipboardAndTheTextAlone) {
  show("abc");
  QTest::keyClick(&line(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&line(), Qt::Key_X, Qt::ControlModifier);
  line().copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "stale");
  EXPECT_EQ(text(), "abc");
}

// In a line far longer than its view, scrolled to the start.
TEST_P(BothLinesTest, ClickPutsTheCaretUnderThePointerAndShiftClickOrDragSelects) {
  const std::string shown = Printable(2000);
  show(shown);
  QTest::keyClick(&line(), Qt::Key_Home);
  const QPoint at5 = pointAt(5);
  const QPoint at12 = pointAt(12);
  line().setCursorPosition(0);

  QTest::mouseClick(&line(), Qt::LeftButton, {}, at5);
  EXPECT_EQ(line().cursorPosition(), 5u);
  EXPECT_FALSE(line().hasSelectedText());

  QTest::mouseClick(&line(), Qt::LeftButton, Qt::ShiftModifier, at12);
  EXPECT_EQ(selected(), shown.substr(5, 7));

  line().setCursorPosition(0);
  QTest::mousePress(&line(), Qt::LeftButton, {}, at12);
  QTest::mouseMove(&line(), at5);
  QTest::mouseRelease(&line(), Qt::LeftButton, {}, at5);
  EXPECT_EQ(line().cursorPosition(), 5u);
  EXPECT_EQ(selected(), shown.substr(5, 7));
}

TEST_P(BothLinesTest, DoubleClickSelectsTheWordUnderThePointer) {
  struct Row {
    const char* utf8;
    std::size_t at;
    const char* word;
  };
  // A currency sign is no letter; in the response line its bytes show as
  // escapes, whose backslash is none either.
  const Row rows[] = {{"alpha beta gamma", 8, "beta"}, {"ab cd\u20AC ef", 4, "cd"}};
  for (const Row& row : rows) {
    show(row.utf8);
    const QPoint at = pointAt(row.at);
    line().setCursorPosition(line().length());
    QTest::mouseDClick(&line(), Qt::LeftButton, {}, at);
    EXPECT_EQ(selected(), row.word) << row.utf8;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, BothLinesTest, testing::Values(Which::Output, Which::Response),
                         [](const testing::TestParamInfo<Which>& line) { return NameOf(line.param); });

}  // namespace
}  // namespace widgets
