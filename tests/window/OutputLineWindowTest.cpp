// SPDX-License-Identifier: GPL-3.0-or-later
// The output line in the real window, shown and active on the offscreen
// platform, with the controller behind it and a scriptable port: what the
// user types, the focus paths that commit it or leave it alone, and Send.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "testkit/FakePort.h"
#include "testkit/ModalWatcher.h"
#include "testkit/WindowOnFakePort.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace {

using terminal::MenuGroup;
using testkit::FakePort;
using namespace std::string_literals;

class OutputLineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wired.showActive());
    ASSERT_EQ(QApplication::focusWidget(), line());
  }

 public:
  widgets::OutputLine* line() { return frmMain.outputLine(); }
  // A key as the keyboard delivers it: to the open menu if there is one,
  // otherwise to whatever has the focus.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : &frmMain, key, modifiers);
  }
  void type(const QString& text) { QTest::keyClicks(line(), text); }
  void clickSend() { QTest::mouseClick(frmMain.sendButton(), Qt::LeftButton); }
  QAction* barItem(const QString& caption) {
    for (QAction* action : frmMain.menuBar()->actions()) {
      if (action->text() == caption) return action;
    }
    return nullptr;
  }
  std::string lastWritten() const { return port.written.empty() ? "(nothing)" : port.written.back(); }

  testkit::WindowOnFakePort wired;
  FakePort& port = wired.port;
  window::QtMainWindow& frmMain = wired.frmMain;
};

struct FocusPath {
  const char* name;
  std::function<void(OutputLineWindowTest&)> go;
  bool commits;    // the line is decoded and rewritten on the way
  bool reselects;  // coming back to the line selects all of it
};

// Each path starts with "half" typed into the line and ends with the focus
// back in it, then "Line" is typed and Send clicked.
const FocusPath kFocusPaths[] = {
    {"KeyboardMenuOpenedAndClosed",
     [](OutputLineWindowTest& t) {
       t.press(Qt::Key_S, Qt::AltModifier);
       EXPECT_NE(QApplication::activePopupWidget(), nullptr);
       t.press(Qt::Key_Escape);
       t.press(Qt::Key_Escape);
     },
     false, false},
    {"HelpMenuOpenedAndClosedByKeyboard",
     [](OutputLineWindowTest& t) {
       t.press(Qt::Key_H, Qt::AltModifier);
       t.press(Qt::Key_Escape);
       t.press(Qt::Key_Escape);
     },
     false, false},
    {"CommandChosenFromTheKeyboard",
     [](OutputLineWindowTest& t) {
       t.press(Qt::Key_S, Qt::AltModifier);
       t.press(Qt::Key_D);
       t.press(Qt::Key_7);
       EXPECT_TRUE(t.frmMain.menuAction(MenuGroup::DataBits, 7)->isChecked());
     },
     false, false},
    {"MouseMenuClosedWithEscape",
     [](OutputLineWindowTest& t) {
       QMenuBar* bar = t.frmMain.menuBar();
       QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(t.barItem("&View")).center());
       EXPECT_NE(QApplication::activePopupWidget(), nullptr);
       t.press(Qt::Key_Escape);
       t.press(Qt::Key_Escape);
     },
     false, false},
    {"MessageBoxFromTheKeyboard",
     [](OutputLineWindowTest& t) {
       testkit::ModalWatcher watcher;
       t.press(Qt::Key_H, Qt::AltModifier);
       t.press(Qt::Key_A);
       EXPECT_EQ(watcher.seen().size(), 1u);
       // Activating the window again once the box has gone is the window
       // manager's part, which the offscreen platform has none of.
       t.frmMain.activateWindow();
       EXPECT_TRUE(QTest::qWaitForWindowActive(&t.frmMain));
     },
     false, false},
    {"AnotherApplicationsWindow",
     [](OutputLineWindowTest& t) {
       // As far as this window can tell, another application is a window
       // that is not this one becoming active.
       QLineEdit other;
       other.show();
       other.activateWindow();
       ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
       ASSERT_NE(QApplication::focusWidget(), t.line());
       t.frmMain.activateWindow();
       ASSERT_TRUE(QTest::qWaitForWindowActive(&t.frmMain));
     },
     false, false},
    {"ViewSwitchFromTheKeyboard",
     [](OutputLineWindowTest& t) {
       t.press(Qt::Key_V, Qt::AltModifier);
       t.press(Qt::Key_A);
     },
     true, false},
    {"TabAndBack",
     [](OutputLineWindowTest& t) {
       t.press(Qt::Key_Tab);
       EXPECT_EQ(QApplication::focusWidget(), t.frmMain.sendButton());
       t.press(Qt::Key_Backtab, Qt::ShiftModifier);
     },
     true, true},
    {"ClickOnTheResponseLineAndBack",
     [](OutputLineWindowTest& t) {
       QTest::mouseClick(t.frmMain.responseLine(), Qt::LeftButton);
       EXPECT_EQ(QApplication::focusWidget(), t.frmMain.responseLine());
       t.press(Qt::Key_Backtab, Qt::ShiftModifier);  // to Send, then to the line
       t.press(Qt::Key_Backtab, Qt::ShiftModifier);
     },
     true, true},
    {"ClickOnSendAndBack",
     [](OutputLineWindowTest& t) {
       t.clickSend();
       EXPECT_EQ(t.lastWritten(), "half");
       t.press(Qt::Key_Backtab, Qt::ShiftModifier);
     },
     true, true},
};

// The scripted device is wired as the program's: what it sends is shown.
TEST_F(OutputLineWindowTest, WhatTheFakeDeviceSendsReachesTheResponseLine) {
  port.arrive("OK\r\n");
  widgets::ResponseLine* response = frmMain.responseLine();
  EXPECT_EQ(response->textIn(0, response->length()), QStringLiteral("OK\\r\\n"));
}

TEST_F(OutputLineWindowTest, OnlyARealFocusLossCommitsAndOnlyARealReturnSelectsAll) {
  for (const FocusPath& path : kFocusPaths) {
    SCOPED_TRACE(path.name);
    frmMain.clearButton(terminal::kClearOutput)->click();  // empties the line and strOutput
    line()->setFocus();
    type("half");
    path.go(*this);
    ASSERT_EQ(QApplication::focusWidget(), line());
    EXPECT_EQ(wired.controller.state().strOutput, path.commits ? "half" : "");
    EXPECT_EQ(line()->selectedText(), path.reselects ? U"half" : U"");
    type("Line");
    clickSend();
    EXPECT_EQ(lastWritten(), path.reselects ? "Line" : "halfLine");
  }
}

// The sequence that lost the click: a large paste, the View menu from the
// keyboard, Esc, then Send. With a QLineEdit holding 10 MB every caret blink
// and the commit on the way into the menu stalled the event loop for seconds,
// so the Esc and the click both reached the X server while the menu still
// held the pointer grab: the click went to the menu, closed by the time it
// was read, and was dropped (3 of 6 runs under Xvfb with real input). The
// offscreen platform has no grab; this pins the sequence itself, once with
// the menu bar still in keyboard mode (one Esc), once after leaving it (two).
TEST_F(OutputLineWindowTest, SendAfterALargePasteAndAKeyboardMenuSendsThePastedBytes) {
  const std::string pasted(10'000'000, 'A');  // NOLINT(bugprone-string-constructor): the paste is meant to be large
  for (const int escapes : {1, 2}) {
    SCOPED_TRACE(escapes);
    port.written.clear();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
    frmMain.clearButton(terminal::kClearOutput)->click();
    line()->setFocus();
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(line()->length(), pasted.size());
    press(Qt::Key_V, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    for (int i = 0; i < escapes; ++i) press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    clickSend();
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_TRUE(port.written[0] == pasted) << port.written[0].size() << " bytes sent";
    EXPECT_EQ(line()->length(), pasted.size());  // the canonical form of plain letters is themselves
  }
}

TEST_F(OutputLineWindowTest, AssistiveTechnologyNamesTheLineAfterItsLabel) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(line());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Output:"));
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  ASSERT_NE(accessible->textInterface(), nullptr);
}

struct CharacterCase {
  const char* name;
  int view;
  QString typed;
  std::string sent;
};

// Pasted rather than typed, as a key that gives a control character (U+007F,
// U+0080) types nothing, as in a line edit.
TEST_F(OutputLineWindowTest, CharactersPutInTheLineAreSentAsOneByteOrTheirUtf8Bytes) {
  const CharacterCase cases[] = {
      {"Delete", 0, QStringLiteral("\u007F"), "\x7F"},
      {"FirstAbove127", 0, QStringLiteral("\u0080"), "\x80"},
      {"LastOfLatin1", 0, QStringLiteral("\u00FF"), "\xFF"},
      {"FirstBeyondLatin1", 0, QStringLiteral("\u0100"), "\xC4\x80"},
      {"SurrogatePair", 0, QString::fromUtf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80"},
      {"PairIsNoEscapeLetter", 0, QString::fromUtf8("\\\xF0\x9F\x98\x80!"), "!"},
      {"PairIsOneHexDigit", 0, QString::fromUtf8("\\x4\xF0\x9F\x98\x80"), "\x40"},
      {"HexTokenWithAPair", 1, QString::fromUtf8("4\xF0\x9F\x98\x80 41"), "\x40\x41"},
      {"HexTokenWithEuro", 1, QStringLiteral("4\u20AC"), "\x40"},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE(c.name);
    frmMain.menuAction(MenuGroup::View, c.view)->trigger();
    frmMain.clearButton(terminal::kClearOutput)->click();
    line()->setFocus();
    QGuiApplication::clipboard()->setText(c.typed);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line()->length(), static_cast<std::size_t>(c.typed.toUcs4().size()));
    EXPECT_EQ(frmMain.TextLength(terminal::TextLine::Output), line()->length());
    clickSend();
    EXPECT_EQ(lastWritten(), c.sent);
  }
}

}  // namespace
