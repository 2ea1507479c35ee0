// SPDX-License-Identifier: GPL-3.0-or-later
// The output line as a widget on the offscreen platform, driven with QTest.
#include "PaintRecorder.h"
#include "widgets/LineLook.h"
#include "widgets/OutputLine.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QStyleHints>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

namespace widgets {
namespace {

// Sends a real output line synthetic key, input method, drop, clipboard and accessibility events,
// then checks its text, caret and selection. The fixture puts the line in an active window with
// focus, and the key table works it through the fixture's public wrappers. Input events are
// delivered synchronously, so a check can follow at once, while paints come from the event loop,
// so the blink tests wait for them and read a PaintRecorder. Positions in the line count whole
// characters, but Qt's strings count UTF-16 units, and several tests use a character beyond the
// basic plane to tell the two apart.
std::u32string Clipboard(QClipboard::Mode mode = QClipboard::Clipboard) {
  return QGuiApplication::clipboard()->text(mode).toStdU32String();
}

// A key whose text is `text`, as a keyboard layout or an input method gives it.
void TypeText(QWidget* widget, const QString& text) {
  // Key_unknown leaves the text as the only thing the widget can act on. The whole string arrives
  // in one event, where keyClicks sends one per character.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &key);
}

// The first context menu action whose caption (before the shortcut) is `caption`.
QAction* MenuAction(QMenu& menu, const char* caption) {
  // A caption such as "&Copy\tCtrl+C" is compared as "&Copy", so the mnemonic's ampersand is part
  // of what a caller must pass.
  for (QAction* action : menu.actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(caption)) return action;
  }
  return nullptr;
}

// GoogleTest builds a new fixture for each TEST_F, so no text or undo history passes from one test
// to the next. The clipboard belongs to the whole process and does, which is why SetUp overwrites
// it.
class OutputLineTest : public testing::Test {
 protected:
  void SetUp() override {
    // The label is what gives the line its accessible name, "Output:", which the assistive
    // technology test expects.
    label_.setBuddy(&line_);
    line_.setFont(widgets::LineFont());
    // The height hint is asked for after the font is set, so that it can reflect that font.
    line_.resize(widgets::kLineWidth, line_.sizeHint().height());
    window_.resize(500, 60);
    window_.show();
    window_.activateWindow();
    // Keyboard focus needs an active window. A fatal failure here also keeps the test body from
    // running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    line_.setFocus();
    // A known value, so that a copy which does nothing cannot pass on text left by an earlier
    // test. The context menu test also pastes it.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
  }

 public:
  // The key table below drives the line through these.
  void type(const char* keys) { QTest::keyClicks(&line_, QString::fromUtf8(keys)); }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&line_, key, modifiers); }
  void typeText(const QString& text) { TypeText(&line_, text); }

 protected:
  // The window must be declared first. Members are destroyed in reverse order, so the line and the
  // label detach from their parent before it goes; otherwise the window would try to delete
  // children that are not on the heap.
  QWidget window_;
  QLabel label_{QStringLiteral("Output:"), &window_};
  OutputLine line_{&window_};
};

struct KeyCase {
  const char* name;
  // The fixture is passed in because the table is static while a fixture exists only during its
  // test. A lambda here is no member of the fixture, so it can reach only the public wrappers.
  std::function<void(OutputLineTest&)> keys;
  std::u32string text;
  std::size_t caret;
  std::u32string selected;
};

// Each case starts from "ab cd" typed, the caret at the end.
const KeyCase kKeyCases[] = {
    {"TypingAppends", [](OutputLineTest&) {}, U"ab cd", 5, U""},
    {"BackspaceAndDelete",
     [](OutputLineTest& t) {
       // "ab cd" becomes "ab c", then Delete at the start takes the "a" and leaves the caret at 0.
       t.key(Qt::Key_Backspace);
       t.key(Qt::Key_Home);
       t.key(Qt::Key_Delete);
     },
     U"b c", 0, U""},
    {"ArrowsMoveAndTypingInserts",
     [](OutputLineTest& t) {
       // The caret goes from 5 to 3, between the space and the "c", and ends at 4 after the
       // insertion.
       t.key(Qt::Key_Left);
       t.key(Qt::Key_Left);
       t.type("X");
     },
     U"ab Xcd", 4, U""},
    {"ShiftSelectsAndTypingReplaces",
     [](OutputLineTest& t) {
       t.key(Qt::Key_Home);
       t.key(Qt::Key_Right, Qt::ShiftModifier);
       t.key(Qt::Key_Right, Qt::ShiftModifier);
       // Sent as event text because QTest::keyClicks converts each character to Latin-1, which has
       // no euro sign. It replaces the selected "ab", so the caret ends at 1.
       t.typeText(QString::fromUtf8("\xE2\x82\xAC"));  // "€"
     },
     U"\u20AC cd", 1, U""},
    {"CtrlShiftLeftSelectsAWord",
     [](OutputLineTest& t) { t.key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier); }, U"ab cd", 3, U"cd"},
    {"CtrlBackspaceTakesAWord", [](OutputLineTest& t) { t.key(Qt::Key_Backspace, Qt::ControlModifier); }, U"ab ", 3,
     U""},
    {"SelectAllThenBackspaceEmpties",
     [](OutputLineTest& t) {
       t.key(Qt::Key_A, Qt::ControlModifier);
       t.key(Qt::Key_Backspace);
     },
     U"", 0, U""},
    {"CommandKeysTypeNothing",
     [](OutputLineTest& t) {
       // Such key events can carry text of their own, a carriage return for Return for example,
       // and none of it may enter the line.
       t.key(Qt::Key_S, Qt::AltModifier);
       t.key(Qt::Key_Return);
       t.key(Qt::Key_Escape);
       t.key(Qt::Key_Q, Qt::ControlModifier);
     },
     U"ab cd", 5, U""},
    {"UndoTakesTheTypedWordRedoBringsItBack",
     [](OutputLineTest& t) {
       // Typing "XY" at 4 gives "ab cXYd". The first undo takes both letters, the second reaches
       // into the earlier typing, and the redo restores "ab cd" with the caret at 5. If undo went
       // letter by letter, the same keys would end at "ab cXd".
       t.key(Qt::Key_Left);
       t.type("XY");
       t.key(Qt::Key_Z, Qt::ControlModifier);
       t.key(Qt::Key_Z, Qt::ControlModifier);
       t.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
     },
     U"ab cd", 5, U""},
    {"CtrlYRedoes",
     [](OutputLineTest& t) {
       t.key(Qt::Key_Backspace);
       t.key(Qt::Key_Z, Qt::ControlModifier);
       t.key(Qt::Key_Y, Qt::ControlModifier);
     },
     U"ab c", 4, U""},
};

TEST_F(OutputLineTest, KeysEditLikeALineEdit) {
  for (const KeyCase& c : kKeyCases) {
    // All cases share one line, so each starts by emptying it. The checks are non-fatal and carry
    // the case's name, so one failure does not hide the later cases.
    line_.setText(U"");
    type("ab cd");
    c.keys(*this);
    EXPECT_EQ(line_.text(), c.text) << c.name;
    EXPECT_EQ(line_.cursorPosition(), c.caret) << c.name;
    EXPECT_EQ(line_.selectedText(), c.selected) << c.name;
  }
}

TEST_F(OutputLineTest, ACharacterBeyondTheBasicPlaneIsOneCharacter) {
  TypeText(&line_, QString::fromUtf8("a\xF0\x9F\x98\x80"));  // "a😀": three UTF-16 units
  EXPECT_EQ(line_.text(), U"a\U0001F600");
  EXPECT_EQ(line_.length(), 2u);
  // One Backspace must take both UTF-16 units; taking one would leave half a surrogate pair
  // behind.
  key(Qt::Key_Backspace);
  EXPECT_EQ(line_.text(), U"a");
}

TEST_F(OutputLineTest, CutCopyAndPasteByKeyUseTheClipboard) {
  type("0123456789");
  key(Qt::Key_Home);
  for (int i = 0; i < 3; ++i) key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), U"012");
  // This relies on the copy having left "012" selected.
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(line_.text(), U"3456789");
  key(Qt::Key_End);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(line_.text(), U"3456789012");
  // The paste and the cut are separate undo steps, undone in reverse order.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line_.text(), U"3456789");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line_.text(), U"0123456789");
  EXPECT_EQ(line_.selectedText(), U"012");  // the cut selection comes back selected
}

TEST_F(OutputLineTest, ContextMenuOffersTheEditsThatApply) {
  // The caller owns the menu. The line is still empty and unedited, so only Paste has something to
  // work on.
  std::unique_ptr<QMenu> menu(line_.createContextMenu());
  for (const char* caption : {"&Undo", "&Redo", "Cu&t", "&Copy", "Delete", "Select &All"}) {
    ASSERT_NE(MenuAction(*menu, caption), nullptr) << caption;
    EXPECT_FALSE(MenuAction(*menu, caption)->isEnabled()) << caption;
  }
  MenuAction(*menu, "&Paste")->trigger();
  EXPECT_EQ(line_.text(), U"stale");

  // The menu is built again before each action, as a new right click would do, so that it reflects
  // the line after the previous edit.
  menu.reset(line_.createContextMenu());
  MenuAction(*menu, "Select &All")->trigger();
  menu.reset(line_.createContextMenu());
  MenuAction(*menu, "Cu&t")->trigger();
  EXPECT_EQ(line_.text(), U"");
  menu.reset(line_.createContextMenu());
  MenuAction(*menu, "&Undo")->trigger();
  EXPECT_EQ(line_.text(), U"stale");
  menu.reset(line_.createContextMenu());
  MenuAction(*menu, "&Redo")->trigger();
  EXPECT_EQ(line_.text(), U"");
}

TEST_F(OutputLineTest, ACompositionShowsAtTheCaretAndEntersTheTextWhenCommitted) {
  type("ab");
  key(Qt::Key_Left);
  // The attribute puts the caret after the one composed character; its non-zero length makes the
  // caret visible.
  QInputMethodEvent compose(QStringLiteral("\u00B4"), {{QInputMethodEvent::Cursor, 1, 1, {}}});
  QApplication::sendEvent(&line_, &compose);
  EXPECT_EQ(line_.text(), U"ab");
  EXPECT_EQ(line_.engine().Preedit(), U"\u00B4");
  // The composed character is in neither the surrounding text nor the position, which stays 1.
  EXPECT_EQ(line_.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
  EXPECT_EQ(line_.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
  EXPECT_TRUE(line_.inputMethodQuery(Qt::ImEnabled).toBool());
  EXPECT_EQ(line_.inputMethodQuery(Qt::ImCursorRectangle).toRect(), line_.cursorRect());

  QInputMethodEvent commit;
  // This event has no preedit string, which ends the composition. The commit goes in at 1 and
  // moves the caret to 2.
  commit.setCommitString(QStringLiteral("\u00E9"));
  QApplication::sendEvent(&line_, &commit);
  EXPECT_EQ(line_.text(), U"a\u00E9b");
  EXPECT_TRUE(line_.engine().Preedit().empty());
  EXPECT_EQ(line_.cursorPosition(), 2u);

  // A commit that replaces the character before the caret (as a compose key
  // after a typed accent does).
  QInputMethodEvent replace;
  // The start is relative to the caret: from 2, -1 with length 1 covers the character at 1.
  replace.setCommitString(QStringLiteral("\u00EA"), -1, 1);
  QApplication::sendEvent(&line_, &replace);
  EXPECT_EQ(line_.text(), U"a\u00EAb");
  // A single undo must reverse both the removal and the insertion.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line_.text(), U"a\u00E9b");
}

// An input method's replacement of text around the caret (surrounding-text
// deletion, a compose key over the character before it) leaves the caret
// where a QLineEdit leaves it, whatever it replaced and wherever in the text:
// after DeleteSurroundingText(-3, 1) the caret went to 3 where QLineEdit's
// stayed at 5. (Past the end, QLineEdit pads the text with spaces; this line
// does not.)
TEST_F(OutputLineTest, AReplacementAroundTheCaretLeavesItWhereALineEditDoes) {
  // Starts are relative to the caret. The cases include a pure insertion (length 0), a start
  // before the text (2 - 5 = -3) and a range running past both ends (caret 3, start -4, length 9).
  const struct {
    std::size_t caret;
    int start, length;
    const char* commit;
  } cases[] = {
      {6, -3, 1, ""},  {6, -3, 1, "XY"}, {3, -1, 1, "Q"}, {2, -5, 1, ""}, {4, 0, 2, ""},  {2, 1, 2, "Z"},
      {1, -1, 3, "W"}, {5, -2, 0, "V"},  {2, 1, 2, ""},   {6, -3, 2, ""}, {3, -4, 9, ""}, {4, 1, 3, "XY"},
  };
  // The expected results are not written down: a real QLineEdit gets the same event and its
  // outcome is the reference. The text is ASCII, so its UTF-16 positions equal the line's
  // character positions.
  QLineEdit edit;
  for (const auto& c : cases) {
    const QString label = QStringLiteral("caret %1, replace %2 %3 by \"%4\"")
                              .arg(c.caret)
                              .arg(c.start)
                              .arg(c.length)
                              .arg(QString::fromLatin1(c.commit));
    edit.setText(QStringLiteral("abcdef"));
    edit.setCursorPosition(static_cast<int>(c.caret));
    line_.setText(U"abcdef");
    line_.setCursorPosition(c.caret);
    QInputMethodEvent event;
    event.setCommitString(QString::fromLatin1(c.commit), c.start, c.length);
    QApplication::sendEvent(&edit, &event);
    QApplication::sendEvent(&line_, &event);
    EXPECT_EQ(QString::fromStdU32String(line_.text()), edit.text()) << label.toStdString();
    EXPECT_EQ(line_.cursorPosition(), static_cast<std::size_t>(edit.cursorPosition())) << label.toStdString();
  }
}

TEST_F(OutputLineTest, TheInputMethodSeesOnlyTextAroundTheCaret) {
  line_.setText(std::u32string(100000, U'x') + U"\U0001F600" + U"end");
  const QString surrounding = line_.inputMethodQuery(Qt::ImSurroundingText).toString();
  // The last 1000 characters, one of them two UTF-16 units.
  EXPECT_EQ(surrounding, QString(996, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80"
                                                                            "end"));
  // The position is relative to the excerpt and counted in UTF-16 units: 996 + 2 + 3 = 1001, not
  // the 100004 characters before the caret.
  EXPECT_EQ(line_.inputMethodQuery(Qt::ImCursorPosition).toInt(), surrounding.size());
}

TEST_F(OutputLineTest, DroppedTextGoesWhereItIsDropped) {
  line_.setText(U"0123456789");
  // The caret is put at 3 only to learn where that position is on screen. It then moves to 10, so
  // text dropped at the caret instead of the pointer would fail the test.
  line_.setCursorPosition(3);
  const QPoint at = line_.cursorRect().center();
  line_.setCursorPosition(10);
  QMimeData data;
  data.setText(QStringLiteral("ab"));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&line_, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&line_, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(line_.text(), U"012ab3456789");
}

TEST_F(OutputLineTest, ACaretBlinkRepaintsTheCaretAlone) {
  // The flash time covers a full on and off cycle in milliseconds, so below 2 there is no usable
  // half cycle.
  if (QGuiApplication::styleHints()->cursorFlashTime() < 2) GTEST_SKIP() << "the caret does not blink here";
  line_.setText(std::u32string(1000000, U'x'));
  PaintRecorder recorder;
  // The recorder is destroyed before the line, and Qt removes a destroyed object from the filters
  // it was installed in.
  line_.installEventFilter(&recorder);
  // The change itself is painted whole first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.parts.empty(); }, 3000));
  recorder.parts.clear();
  // Two paints cover both halves of a blink, the caret going and coming back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.parts.size() >= 2; }, 3000));
  for (const QRect& rect : recorder.parts) EXPECT_TRUE(line_.cursorRect().contains(rect)) << rect.width();
}

// A key typed right after a blink, well within a screen frame of it, is
// painted as it is typed: the blink's paint of the caret starts no frame.
TEST_F(OutputLineTest, AKeyTypedJustAfterABlinkIsPaintedAtOnce) {
  if (QGuiApplication::styleHints()->cursorFlashTime() < 2) GTEST_SKIP() << "the caret does not blink here";
  PaintRecorder recorder;
  line_.installEventFilter(&recorder);
  for (int blinks = 0; blinks < 2; ++blinks) {  // the caret's paint after a key, then a blink proper
    recorder.parts.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.parts.empty(); }, 3000));
  }
  // Makes sure the last paint was a blink; after a larger one the test would prove nothing.
  ASSERT_TRUE(line_.cursorRect().contains(recorder.parts.back()));
  recorder.parts.clear();
  type("x");  // within a millisecond or so of the blink's paint
  // Exactly one pass: waiting longer would also let a delayed paint through and hide the delay.
  NextPass();
  ASSERT_FALSE(recorder.parts.empty()) << "the key waited for a frame to be painted";
  // The paint must reach beyond the caret, or it could be just another blink.
  EXPECT_FALSE(line_.cursorRect().contains(recorder.parts.back()));
}

TEST_F(OutputLineTest, ATenMegabyteLineEditsAtBothEnds) {
  const std::u32string big(10'000'000, U'7');  // NOLINT(bugprone-string-constructor): the line is meant to be long
  line_.setText(big);
  type("!");
  key(Qt::Key_Home);
  type("?");
  EXPECT_EQ(line_.length(), big.size() + 2);
  // Checking the first and last characters shows that each edit landed at its own end; the length
  // alone would not.
  EXPECT_EQ(line_.model().Text()[0], U'?');
  EXPECT_EQ(line_.model().Text()[big.size() + 1], U'!');
  EXPECT_EQ(line_.engine().Scrolled().first, 0u);
}

TEST_F(OutputLineTest, AssistiveTechnologyReadsAndEditsTheLineByCharacters) {
  // Four characters but five UTF-16 units, so an interface counting units would report 5 and end
  // the emoji at 4 instead of 3.
  line_.setText(U"ab\U0001F600c");
  line_.setCursorPosition(2);
  // Qt keeps ownership of the interface, so the test does not delete it.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&line_);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Output:"));
  EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8("ab\xF0\x9F\x98\x80"
                                                                    "c"));
  EXPECT_TRUE(accessible->state().editable);
  EXPECT_TRUE(accessible->state().focused);

  QAccessibleTextInterface* text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 4);
  EXPECT_EQ(text->cursorPosition(), 2);
  int start = 0;
  int end = 0;
  EXPECT_EQ(text->textAtOffset(2, QAccessible::CharBoundary, &start, &end), QString::fromUtf8("\xF0\x9F\x98\x80"));
  EXPECT_EQ(std::pair(start, end), std::pair(2, 3));
  text->setSelection(0, 1, 3);
  EXPECT_EQ(line_.selectedText(), U"b\U0001F600");
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(1, 3));

  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  // Ends are exclusive: 1 to 3 covers "b" and the emoji, giving "a-c". Inserting at 3 appends, for
  // "a-c!", and deleting 0 to 1 leaves "-c!".
  editable->replaceText(1, 3, QStringLiteral("-"));
  EXPECT_EQ(line_.text(), U"a-c");
  editable->insertText(3, QStringLiteral("!"));
  editable->deleteText(0, 1);
  EXPECT_EQ(line_.text(), U"-c!");
}

}  // namespace
}  // namespace widgets
