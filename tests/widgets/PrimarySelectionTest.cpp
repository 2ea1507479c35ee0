// SPDX-License-Identifier: GPL-3.0-or-later
// The primary selection of both lines (X11's select-to-copy, middle-click to
// paste). Only a real X server has one: ctest runs these under an Xvfb of its
// own (the xvfb label), and they fail on a platform without one rather than
// skip, as the label promises the server.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include "notation/notation.h"
#include "widgets/LineLook.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"

namespace widgets {
namespace {

QString Primary() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }

// The primary selection as another program on the display reads it; the
// event loop runs meanwhile, so that this process can answer.
QString PrimaryElsewhere() {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
  if (!xclip.waitForStarted()) return QStringLiteral("(xclip did not start: scripts/install-deps installs it)");
  if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) return QStringLiteral("(hung)");
  return QString::fromUtf8(xclip.readAllStandardOutput());
}

class PrimarySelectionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection())
        << "the primary selection needs an X server (QT_QPA_PLATFORM=xcb); the platform is "
        << QGuiApplication::platformName().toStdString();
    window_.resize(500, 80);
    output_.setGeometry(0, 0, widgets::kLineWidth, output_.sizeHint().height());
    response_.setGeometry(0, 40, widgets::kLineWidth, response_.sizeHint().height());
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    log_.append("alpha beta gamma");
    response_.showBytes(log_, notation::View::Ascii);
    output_.setText(U"one two three");
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"), QClipboard::Selection);
  }

  // Where the caret of `line` stands at pos, once the view has scrolled there.
  template <typename Line>
  static QPoint PointAt(Line& line, std::size_t pos) {
    line.setCursorPosition(pos);
    return line.cursorRect().center();
  }
  template <typename Line>
  static void Drag(Line& line, std::size_t from, std::size_t to) {
    const QPoint start = PointAt(line, from);
    const QPoint end = PointAt(line, to);
    QTest::mousePress(&line, Qt::LeftButton, {}, start);
    QTest::mouseMove(&line, end);
    QTest::mouseRelease(&line, Qt::LeftButton, {}, end);
  }

  bytes::ByteLog log_;  // outlives the response line
  QWidget window_;
  OutputLine output_{&window_};
  ResponseLine response_{&window_};
};

TEST_F(PrimarySelectionTest, AMouseSelectionInEitherLineIsOffered) {
  Drag(response_, 6, 10);
  EXPECT_EQ(Primary(), QStringLiteral("beta"));
  Drag(output_, 4, 7);
  EXPECT_EQ(Primary(), QStringLiteral("two"));
}

TEST_F(PrimarySelectionTest, AKeyboardSelectionInEitherLineIsOffered) {
  output_.setFocus();
  output_.setCursorPosition(8);
  QTest::keyClick(&output_, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Primary(), QStringLiteral("three"));
  response_.setFocus();
  response_.setCursorPosition(0);
  QTest::keyClick(&response_, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Primary(), QStringLiteral("alpha "));
}

// With 300 MB selected, each Shift+arrow took a third of a second to copy
// it all. The offer is made once, stands while the selection changes, and
// renders the selection as it is when a program asks.
TEST_F(PrimarySelectionTest, AChangingSelectionIsOfferedOnceAndRenderedWhenAsked) {
  response_.setFocus();
  response_.setCursorPosition(0);
  QTest::keyClick(&response_, Qt::Key_End, Qt::ShiftModifier);
  const QPointer<const QMimeData> offer = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
  for (int i = 0; i < 6; ++i) QTest::keyClick(&response_, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_TRUE(offer) << "offered again";
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData(QClipboard::Selection), offer.data());
  EXPECT_EQ(PrimaryElsewhere(), QStringLiteral("alpha beta"));
  QTest::keyClick(&response_, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Primary(), QStringLiteral("alpha "));
}

// The range offered names other characters once the text under it changes:
// the offer gives nothing then, instead of whatever stands there now.
TEST_F(PrimarySelectionTest, AnOfferGivesNothingOnceTheTextUnderItChanges) {
  Drag(response_, 6, 10);
  ASSERT_EQ(Primary(), QStringLiteral("beta"));
  log_.append("more");
  response_.bytesChanged();
  EXPECT_EQ(Primary(), QStringLiteral("beta")) << "bytes received after it changed it";
  log_.clear();
  log_.append("0123456789ABC");
  response_.bytesChanged();
  EXPECT_EQ(PrimaryElsewhere(), QString());

  Drag(output_, 4, 7);
  ASSERT_EQ(Primary(), QStringLiteral("two"));
  output_.setFocus();
  QTest::keyClick(&output_, Qt::Key_X);
  EXPECT_EQ(PrimaryElsewhere(), QString());
  // The next selection is offered anew.
  Drag(output_, 0, 3);
  EXPECT_EQ(PrimaryElsewhere(), QStringLiteral("one"));
}

TEST_F(PrimarySelectionTest, ADoubleClickedWordInEitherLineIsOffered) {
  QTest::mouseDClick(&response_, Qt::LeftButton, {}, PointAt(response_, 12));
  EXPECT_EQ(Primary(), QStringLiteral("gamma"));
  QTest::mouseDClick(&output_, Qt::LeftButton, {}, PointAt(output_, 5));
  EXPECT_EQ(Primary(), QStringLiteral("two"));
}

TEST_F(PrimarySelectionTest, MiddleClickPastesThePrimarySelectionIntoTheOutputLine) {
  Drag(response_, 0, 5);
  ASSERT_EQ(Primary(), QStringLiteral("alpha"));
  const QPoint at = PointAt(output_, 3);
  output_.setCursorPosition(0);
  QTest::mouseClick(&output_, Qt::MiddleButton, {}, at);
  EXPECT_EQ(output_.text(), U"onealpha two three");
}

}  // namespace
}  // namespace widgets
