// SPDX-License-Identifier: GPL-3.0-or-later
// The primary selection of the lines, on a real X server: the offscreen
// platform has none, so these run under the Xvfb of the xvfb label.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "window/OutputLine.h"
#include "window/TypedText.h"

namespace window {
namespace {

class PrimarySelectionTest : public testing::Test {
 protected:
  void SetUp() override {
    // A platform without a primary selection would make every case below
    // meaningless; fail rather than skip, as the label promises an X server.
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection()) << QGuiApplication::platformName().toStdString();
    line_.resize(377, line_.sizeHint().height());
    window_.resize(500, 60);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    line_.setFocus();
  }

  static std::u32string Selection() { return CharsOf(QGuiApplication::clipboard()->text(QClipboard::Selection)); }

  QWidget window_;
  OutputLine line_{&window_};
};

TEST_F(PrimarySelectionTest, OutputLineOffersItsKeyboardSelectionAndMiddleClickPastesIt) {
  QTest::keyClicks(&line_, QStringLiteral("0123"));
  QTest::keyClick(&line_, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), U"3");
  line_.setCursorPosition(0);
  QTest::mouseClick(&line_, Qt::MiddleButton, Qt::NoModifier, line_.cursorRect().center());
  EXPECT_EQ(line_.text(), U"30123");
}

}  // namespace
}  // namespace window
