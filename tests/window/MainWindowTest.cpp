// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on the offscreen platform, in the program as it is put
// together, with pseudo-terminals for devices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QtGui/private/qguiapplication_p.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "app/Corvane.h"
#include "pty/Pty.h"
#include "serial/DevicePort.h"
#include "terminal/MenuTree.h"
#include "terminal/MergeSettings.h"
#include "terminal/SerialPort.h"
#include "terminal/Texts.h"
#include "testkit/ModalWatcher.h"
#include "testkit/SaveDialogAnswer.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace {

using terminal::MenuGroup;

// The fixture owns the program under test: the port, Corvane over it and the pseudo-terminals at
// the far end. Nothing exists until build or start has run, so corvane(), frmMain() and the
// helpers that go through them must not be used before. Tests that need something to happen
// between building and starting call build and then corvane().start() themselves.
class MainWindowTest : public ::testing::Test {
 protected:
  // Corvane with a working device behind each port in `working` and no device
  // behind the others.
  void build(const std::set<int>& working) {
    // Ports count from 1 and the vector from 0: build({2}) fills paths_[1] alone. A slot not
    // filled here keeps what name() put there, or stays empty, which means a port with no device.
    for (const int n : working) paths_[n - 1] = devices_.emplace_back(std::make_unique<pty::Pty>())->SlavePath();
    port_ = std::make_unique<serial::DevicePort>(serial::PortMap(paths_));
    corvane_ = std::make_unique<app::Corvane>(*port_, serial::PortMap(paths_));
  }
  // Port n's device is `path`, which need not be there; before build.
  void name(int n, std::string path) { paths_[n - 1] = std::move(path); }
  // The result of starting is dropped here; a test that checks it uses build and
  // corvane().start().
  void start(const std::set<int>& working) {
    build(working);
    corvane_->start();
  }
  // Another program holding port n's device.
  std::unique_ptr<serial::DevicePort> holdElsewhere(int n) {
    // The holder's map has one path only, so the device of port n comes first in it whatever n is.
    // The device stays held as long as the returned pointer lives, so callers keep it in a local
    // for as long as the port must fail.
    auto holder = std::make_unique<serial::DevicePort>(serial::PortMap({devicePath(n)}));
    holder->SetPortOpen(true);
    return holder;
  }
  // n runs from 1 to kPortCount and is not checked; 0 would index outside the vector.
  const std::string& devicePath(int n) const { return paths_[n - 1]; }
  app::Corvane& corvane() { return *corvane_; }
  window::QtMainWindow& frmMain() { return corvane_->frmMain(); }
  // The window shown and active, as a user has it.
  bool shownActive() {
    // The window system grants activation later, through the event loop, so the result of the wait
    // has to be checked. A widget has the keyboard focus only in an active window, and the focus
    // tests depend on that.
    frmMain().show();
    frmMain().activateWindow();
    return QTest::qWaitForWindowActive(&frmMain());
  }

  // Titles are compared with their ampersands, as "&Port". Actions that open no menu are passed
  // over, so a plain command with the same text does not match; no match gives nullptr.
  QMenu* submenu(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions()) {
      if (a->menu() && a->text() == title) return a->menu();
    }
    return nullptr;
  }
  // "&Connect" sits on the bar too but has no menu, so asking for it here gives nullptr.
  QMenu* topMenu(const QString& title) {
    for (QAction* a : frmMain().menuBar()->actions()) {
      if (a->menu() && a->text() == title) return a->menu();
    }
    return nullptr;
  }
  // A checked item gets a star after its caption, "&8" becoming "&8*", so one comparison of lists
  // covers the captions, their order and the check marks.
  QStringList captions(QMenu* menu) {
    QStringList list;
    for (QAction* a : menu->actions()) list << a->text() + (a->isChecked() ? "*" : "");
    return list;
  }

  // The device behind port n sends `bytes`; returns once the terminal has
  // received them all.
  void arrive(int n, std::string_view bytes) {
    // The target is taken before anything is written: with 256 bytes already there and 10 more
    // sent it is 266. The port must be connected first, or nothing is read and the wait runs out
    // after five seconds.
    const std::size_t want = corvane().state().strReceived.size() + bytes.size();
    device(n).WriteAll(bytes);
    // Waiting runs the event loop, in which the terminal does its receiving. The wait ends at the
    // target or beyond it, and the exact comparison after it then catches bytes that came in
    // excess. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return corvane().state().strReceived.size() >= want; }, 5000));
    ASSERT_EQ(corvane().state().strReceived.size(), want);
  }
  QAction* responseMenuItem(int index) {
    // The menu is made anew at each call and the one before is deleted, so an action returned
    // earlier must not be used after the next call. The index counts every action of the menu,
    // separators included.
    menu_.reset(frmMain().responseLine()->createContextMenu());
    return menu_->actions()[index];
  }
  // The first label with exactly this text wins, so the text looked for must be on one label only
  // for the answer to be certain.
  QLabel* label(const QString& text) {
    for (QLabel* l : frmMain().findChildren<QLabel*>()) {
      if (l->text() == text) return l;
    }
    return nullptr;
  }

 private:
  pty::Pty& device(int n) {
    for (auto& d : devices_) {
      if (d->SlavePath() == devicePath(n)) return *d;
    }
    // A reference cannot say "none", so a port without a pseudo-terminal, even one given a path by
    // name(), ends the test with an exception.
    throw std::logic_error("no device behind that port");
  }

  // Members are destroyed from the last to the first: the menu, then Corvane, then the port, and
  // the pseudo-terminals at the end. The order of these declarations thus keeps each device open
  // until nothing uses it any more.
  std::vector<std::unique_ptr<pty::Pty>> devices_;
  std::vector<std::string> paths_ = std::vector<std::string>(terminal::kPortCount);
  std::unique_ptr<serial::DevicePort> port_;
  std::unique_ptr<app::Corvane> corvane_;
  std::unique_ptr<QMenu> menu_;  // a child of the window's response line, so it goes first
};

// A file that cannot be opened reads as empty, the same as an empty one, so compare the result
// with bytes that are not empty. The file is opened without text mode, so line ends come back as
// they were written.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(MainWindowTest, MenusHaveTheirCaptionsAndInitialCheckMarks) {
  // Built but not started: startup would disable the ports that do not open, and this test is
  // about the menus as they are before that.
  build({1});
  QStringList bar;
  for (QAction* a : frmMain().menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"&Settings", "&View", "&Connect", "&Help"}));
  EXPECT_EQ(frmMain().connectAction()->menu(), nullptr);  // a command on the bar itself

  QMenu* settings = topMenu("&Settings");
  ASSERT_NE(settings, nullptr);
  QStringList sub;
  for (QAction* a : settings->actions()) sub << a->text();
  EXPECT_EQ(sub, QStringList({"&Port", "&Speed", "&Data Bits", "&Parity", "&Stop Bits"}));

  EXPECT_EQ(captions(submenu(settings, "&Port")), QStringList({"Com &1*", "Com &2", "Com &3", "Com &4"}));
  // The stars in this list and the next three spell the initial settings: 9,600, 8, None and 1 are
  // the 9600,N,8,1 of the status bar.
  EXPECT_EQ(captions(submenu(settings, "&Speed")),
            QStringList({"11&0", "&300", "&600", "&1,200", "&2,400", "&9,600*", "14,400", "19,200", "28,800", "3&8,400",
                         "56,000", "128,000", "256,000"}));
  EXPECT_EQ(captions(submenu(settings, "&Data Bits")), QStringList({"&4", "&5", "&6", "&7", "&8*"}));
  EXPECT_EQ(captions(submenu(settings, "&Parity")), QStringList({"&Even", "&Mark", "&None*", "&Odd", "&Space"}));
  EXPECT_EQ(captions(submenu(settings, "&Stop Bits")), QStringList({"&1*", "1.&5", "&2"}));
  EXPECT_EQ(captions(topMenu("&View")), QStringList({"&Ascii*", "&Hex"}));
  EXPECT_EQ(captions(topMenu("&Help")), QStringList({"&Corvane Help", "&About"}));
}

TEST_F(MainWindowTest, StartupShowsTheStatusAndDisablesPortsThatDidNotOpen) {
  start({2});
  EXPECT_FALSE(frmMain().ended());
  EXPECT_EQ(frmMain().statusPanel(terminal::kConnectionPanel), "Disconnected");
  EXPECT_EQ(frmMain().statusPanel(terminal::kPortPanel), "COM1");
  EXPECT_EQ(frmMain().statusPanel(terminal::kSettingsPanel), "9600,N,8,1");
  EXPECT_EQ(frmMain().statusPanel(terminal::kViewPanel), "ASCII");
  EXPECT_EQ(frmMain().connectAction()->text(), "&Connect");
  EXPECT_FALSE(frmMain().sendButton()->isEnabled());
  EXPECT_TRUE(frmMain().outputLine()->text().empty());
  for (int n : {1, 3, 4}) EXPECT_FALSE(frmMain().menuAction(MenuGroup::Com, n)->isEnabled()) << n;
  EXPECT_TRUE(frmMain().menuAction(MenuGroup::Com, 2)->isEnabled());
  // Startup does not move the choice to the port that works: COM1 is disabled, yet it keeps its
  // check mark and its name in the status bar.
  EXPECT_TRUE(frmMain().menuAction(MenuGroup::Com, 1)->isChecked());
}

TEST_F(MainWindowTest, NoPortShowsTheMessageAndEndsTheProgram) {
  // The watcher has to exist before the start, because the message box holds up the call until
  // something dismisses it.
  testkit::ModalWatcher watcher;
  start({});
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].title, "Tarvil");
  EXPECT_EQ(watcher.seen()[0].text, "There are no available comm ports on this computer.");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(watcher.seen()[0].buttons, 1);
  EXPECT_TRUE(frmMain().ended());
  EXPECT_FALSE(frmMain().isVisible());
}

TEST_F(MainWindowTest, TheNoPortMessageNamesEachDeviceThatFailedAndWhy) {
  build({3});
  // The device is taken after the build, which creates it, and before the start, which tries it.
  // Port 3 is the only one with a device, so with it locked no port opens.
  const auto holder = holdElsewhere(3);
  testkit::ModalWatcher watcher;
  EXPECT_FALSE(corvane().start());
  ASSERT_EQ(watcher.seen().size(), 1u);
  // Ports without a path get no line of their own; only Com3 is explained. The lock is held by
  // this very process, hence getpid().
  EXPECT_EQ(watcher.seen()[0].text,
            QString::fromStdString("There are no available comm ports on this computer.\nCom3: " + devicePath(3) +
                                   " is locked by another program (pid " + std::to_string(getpid()) +
                                   "). Close it there and try again."));
}

// A path comes from the environment or the save dialog and may hold any
// byte: a newline broke the message's lines, and an escape sequence would act
// on a terminal. Every path shown is in the ASCII view's notation.
TEST_F(MainWindowTest, APathIsShownWithItsControlCharactersEscaped) {
  name(1, "/nonexistent/a\nb\x1B]0;T\x07");
  // The path as it must be shown: the newline as \n, the escape as \x1B and the bell as \x07, each
  // spelled out in visible characters.
  const std::string shown = "/nonexistent/a\\nb\\x1B]0;T\\x07";
  build({2});
  EXPECT_EQ(frmMain().menuAction(MenuGroup::Com, 1)->toolTip(), QString::fromStdString("COM1: " + shown));
  {
    const auto holder = holdElsewhere(2);
    testkit::ModalWatcher watcher;
    EXPECT_FALSE(corvane().start());
    ASSERT_EQ(watcher.seen().size(), 1u);
    const QStringList lines = watcher.seen()[0].text.split('\n');
    // Three lines are the heading, one for Com1 and one for Com2. The newline in Com1's path, if
    // it were shown as it is, would make a fourth.
    ASSERT_EQ(lines.size(), 3) << watcher.seen()[0].text.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QString::fromStdString("Com1: " + shown + ": no such device")))
        << lines[1].toStdString();
  }

  QTemporaryDir folder;
  // The folder named here is never created, so the save fails and its message has to show the
  // path.
  const QString path = folder.filePath(QStringLiteral("missing\n\x1B[2J/received.bin"));
  testkit::ModalWatcher watcher;
  {
    testkit::SaveDialogAnswer answer(path);
    responseMenuItem(4)->trigger();
  }
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_TRUE(watcher.seen()[0].text.contains(QStringLiteral("missing\\n\\x1B[2J/received.bin")))
      << watcher.seen()[0].text.toStdString();
  EXPECT_FALSE(watcher.seen()[0].text.contains(QChar(0x1B)));
}

TEST_F(MainWindowTest, HelpItemsShowTheirMessages) {
  start({1});
  testkit::ModalWatcher watcher;
  frmMain().menuAction(MenuGroup::Help, 0)->trigger();
  frmMain().menuAction(MenuGroup::Help, 1)->trigger();
  ASSERT_EQ(watcher.seen().size(), 2u);
  EXPECT_EQ(watcher.seen()[0].text, "Corvane Program -- Help is in readme file.");
  EXPECT_EQ(watcher.seen()[0].title, "Help");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Information);
  EXPECT_EQ(watcher.seen()[1].text, "Corvane Program Version 0.91");
  EXPECT_EQ(watcher.seen()[1].title, "Help About");
  EXPECT_EQ(watcher.seen()[1].icon, QMessageBox::NoIcon);
}

// A screen reader reads an alert's text from the labels in it that cannot
// take the focus.
TEST_F(MainWindowTest, AMessageBoxsTextIsALabelThatTakesNoFocus) {
  start({1});
  // The states are copied out while the box is open, since the label goes away with it, and
  // checked afterwards. Finding exactly one also shows that a single label holds the whole text.
  std::vector<QAccessible::State> states;
  testkit::ModalWatcher watcher([&] {
    for (QLabel* label : QApplication::activeModalWidget()->findChildren<QLabel*>()) {
      if (label->text() == "Corvane Program Version 0.91")
        states.push_back(QAccessible::queryAccessibleInterface(label)->state());
    }
  });
  frmMain().menuAction(MenuGroup::Help, 1)->trigger();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_FALSE(states[0].focusable);
  EXPECT_FALSE(states[0].invisible);
}

TEST_F(MainWindowTest, AFailureMessageShowsItsTwoLines) {
  start({1});
  // The device is taken only after startup. Were it held earlier, the one port there is would fail
  // to open, and the program would end before Connect could be tried.
  const auto holder = holdElsewhere(1);
  testkit::ModalWatcher watcher;
  frmMain().connectAction()->trigger();
  ASSERT_EQ(watcher.seen().size(), 1u);
  const QStringList lines = watcher.seen()[0].text.split('\n');
  ASSERT_EQ(lines.size(), 2) << watcher.seen()[0].text.toStdString();
  EXPECT_EQ(lines[0], "Com1 is not available.");
  EXPECT_TRUE(lines[1].startsWith(QString::fromStdString(devicePath(1)) + " is locked")) << lines[1].toStdString();
  EXPECT_EQ(watcher.seen()[0].title, "Quillan");
}

TEST_F(MainWindowTest, SettingsItemsMoveTheirCheckMarksAndTheStatus) {
  start({1});
  // Each choice replaces its own field and leaves the others: 9600,N,8,1 becomes 19200,N,8,1 and
  // then, with the parity, 19200,E,8,1.
  frmMain().menuAction(MenuGroup::Speed, 7)->trigger();   // "19,200"
  frmMain().menuAction(MenuGroup::Parity, 0)->trigger();  // "&Even"
  EXPECT_TRUE(frmMain().menuAction(MenuGroup::Speed, 7)->isChecked());
  EXPECT_FALSE(frmMain().menuAction(MenuGroup::Speed, 5)->isChecked());
  EXPECT_TRUE(frmMain().menuAction(MenuGroup::Parity, 0)->isChecked());
  EXPECT_FALSE(frmMain().menuAction(MenuGroup::Parity, 2)->isChecked());
  EXPECT_EQ(frmMain().statusPanel(terminal::kSettingsPanel), "19200,E,8,1");
}

TEST_F(MainWindowTest, AFailedPortSwitchLeavesTheCheckMarkWhereItWas) {
  start({1, 2});
  frmMain().connectAction()->trigger();
  const auto holder = holdElsewhere(2);
  testkit::ModalWatcher watcher;
  frmMain().menuAction(MenuGroup::Com, 2)->trigger();
  EXPECT_EQ(watcher.seen().size(), 1u);
  EXPECT_TRUE(frmMain().menuAction(MenuGroup::Com, 1)->isChecked());
  EXPECT_FALSE(frmMain().menuAction(MenuGroup::Com, 2)->isChecked());
  // The failed switch costs the connection: COM1 was connected before it and stays the chosen
  // port, but is no longer open.
  EXPECT_EQ(frmMain().statusPanel(terminal::kConnectionPanel), "Disconnected");
}

TEST_F(MainWindowTest, TheWindowHasAFixedSizeWithTwoRowsOverTheStatusBar) {
  start({1});
  frmMain().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmMain()));
  EXPECT_EQ(frmMain().windowTitle(), "Corvane");
  EXPECT_EQ(frmMain().minimumSize(), frmMain().maximumSize());
  EXPECT_FALSE(frmMain().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(frmMain().windowFlags() & Qt::WindowMinimizeButtonHint);
  const QRect out = frmMain().outputLine()->geometry();
  const QRect send = frmMain().sendButton()->geometry();
  const QRect clear1 = frmMain().clearButton(terminal::kClearOutput)->geometry();
  const QRect response = frmMain().responseLine()->geometry();
  const QRect clear2 = frmMain().clearButton(terminal::kClearResponse)->geometry();
  // QRect::right() is the last column inside the rectangle, so a strict comparison is enough to
  // show that two neighbours do not overlap.
  EXPECT_LT(out.right(), send.left());
  EXPECT_LT(send.right(), clear1.left());
  EXPECT_LT(out.bottom(), response.top());
  EXPECT_EQ(out.left(), response.left());
  EXPECT_EQ(clear1.left(), clear2.left());
  EXPECT_EQ(QApplication::focusWidget(), frmMain().outputLine());
}

TEST_F(MainWindowTest, SaveWritesTheRawBytesReceivedUpToTheMomentOfConfirming) {
  start({1});
  frmMain().connectAction()->trigger();
  std::string all(256, '\0');
  // Every byte value occurs once, so a save that stopped at a zero byte, translated line ends or
  // went through a text encoding would show.
  for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = static_cast<char>(b);
  arrive(1, all);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("received.bin"));
  {
    // The second argument runs while the dialog is open. The file must hold the 256 bytes from
    // before and these 10, so the bytes are those present at confirming, not those present when
    // the menu item was chosen.
    testkit::SaveDialogAnswer answer(path, [&] { arrive(1, "while open"); });  // the line keeps receiving
    responseMenuItem(4)->trigger();
    EXPECT_EQ(answer.title(), "Save Received Bytes");
  }
  const std::string expected = all + "while open";
  EXPECT_EQ(corvane().state().strReceived, expected);
  // The size is passed along because the first byte is zero, where a plain C string would end.
  EXPECT_EQ(FileBytes(path), QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
  // The folder holds the saved file alone, so no temporary file is left beside it.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"received.bin"}));
}

TEST_F(MainWindowTest, AFailedSaveSaysWhyAndLeavesNoFile) {
  start({1});
  frmMain().connectAction()->trigger();
  arrive(1, "kept");
  QTemporaryDir folder;
  // An ordinary file stands where the path needs a folder. Opening anything beneath it fails with
  // "Not a directory" whatever the user's rights are, which a folder closed by its permissions
  // would not do for root.
  QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = blocker.fileName() + QStringLiteral("/received.bin");
  testkit::ModalWatcher watcher;
  {
    testkit::SaveDialogAnswer answer(path);
    responseMenuItem(4)->trigger();
  }
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].title, "Quillan");
  EXPECT_TRUE(watcher.seen()[0].text.contains(path)) << watcher.seen()[0].text.toStdString();
  EXPECT_TRUE(watcher.seen()[0].text.contains("Not a directory")) << watcher.seen()[0].text.toStdString();
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"not-a-folder"}));
  EXPECT_EQ(corvane().state().strReceived, "kept");
}

TEST_F(MainWindowTest, CancellingTheSaveWritesNothing) {
  start({1});
  testkit::ModalWatcher watcher;
  {
    // A null path makes the dialog answer as if cancelled. That is no failure, so no message may
    // appear either.
    testkit::SaveDialogAnswer answer(QString{});
    responseMenuItem(4)->trigger();
  }
  EXPECT_TRUE(watcher.seen().empty());
}

TEST_F(MainWindowTest, CopyAllReceivedPutsTheRenderingOfEveryByteOnTheClipboard) {
  start({1});
  frmMain().connectAction()->trigger();
  arrive(1, "A\r\xFF");
  // The view changes after the bytes came in, and the copy follows the view: three bytes give nine
  // characters, a space and two hex digits for each.
  frmMain().menuAction(MenuGroup::View, 1)->trigger();
  responseMenuItem(1)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), " 41 0D FF");
}

TEST_F(MainWindowTest, ScreenReadersReadTheLinesByTheirLabelsAndTheResponseText) {
  start({1});
  frmMain().connectAction()->trigger();
  arrive(1, "ab \x01");
  QAccessibleInterface* response = QAccessible::queryAccessibleInterface(frmMain().responseLine());
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->text(QAccessible::Name), "Response:");
  EXPECT_EQ(response->role(), QAccessible::EditableText);
  EXPECT_TRUE(response->state().readOnly);
  EXPECT_EQ(response->text(QAccessible::Description), "");
  EXPECT_EQ(response->editableTextInterface(), nullptr);
  QAccessibleTextInterface* text = response->textInterface();
  ASSERT_NE(text, nullptr);
  // Four bytes are shown as seven characters: a, b and the space as themselves, and the byte 1 as
  // the four characters \x01.
  EXPECT_EQ(text->characterCount(), 7);
  EXPECT_EQ(text->text(0, 7), "ab \\x01");
  EXPECT_EQ(text->cursorPosition(), 7);
  int start = -1;
  int end = -1;
  // The backslash at 3 is no part of a word, so the word around offset 5 starts at the x and
  // covers 4 to 7, the end not included.
  EXPECT_EQ(text->textAtOffset(5, QAccessible::WordBoundary, &start, &end), "x01");
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 7);
  EXPECT_EQ(text->textAtOffset(3, QAccessible::CharBoundary, &start, &end), "\\");
  text->setSelection(0, 1, 3);
  EXPECT_EQ(frmMain().responseLine()->selectedText(), "b ");
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);

  QAccessibleInterface* output = QAccessible::queryAccessibleInterface(frmMain().outputLine());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->text(QAccessible::Name), "Output:");
}

TEST_F(MainWindowTest, ScreenReadersTellTheClearButtonsAndThePortsApart) {
  start({1});
  for (const auto& [index, name] : {std::pair{1, "Clear Output"}, std::pair{2, "Clear Response"}}) {
    EXPECT_EQ(frmMain().clearButton(index)->text(), "Clear");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(frmMain().clearButton(index))->text(QAccessible::Name), name);
  }
  QMenu* ports = submenu(topMenu("&Settings"), "&Port");
  ASSERT_NE(ports, nullptr);
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(ports);
  ASSERT_EQ(menu->childCount(), 4);
  QAccessibleInterface* com1 = menu->child(0);
  EXPECT_EQ(com1->text(QAccessible::Name), "Com 1");
  EXPECT_EQ(com1->text(QAccessible::Description).toStdString(), "COM1: " + devicePath(1));
  // Port 2 was given no path, and its description says so in place of one.
  EXPECT_EQ(menu->child(1)->text(QAccessible::Description), "COM2: no device");
}

// What a screen reader is told of the keys that choose an item: its
// accelerator, then the key bindings of its action (the AT-SPI bridge gives
// the bindings, or the accelerator when there are none).
QStringList KeysOf(QAccessibleInterface* item) {
  // A missing item gives a text that no real item has, so the comparison fails with something
  // readable and does not crash.
  if (item == nullptr) return {QStringLiteral("no item")};
  QStringList keys{item->text(QAccessible::Accelerator)};
  if (QAccessibleActionInterface* action = item->actionInterface()) {
    keys << action->keyBindingsForAction(QAccessibleActionInterface::pressAction());
  }
  return keys;
}

TEST_F(MainWindowTest, EveryPortItemTellsItsAccessKeyAsQtsOwnItemsDo) {
  start({1});
  QMenu* ports = submenu(topMenu("&Settings"), "&Port");
  ASSERT_NE(ports, nullptr);
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(ports);
  ASSERT_EQ(menu->childCount(), 4);
  // Qt's own items for the same captions, in a menu of their own.
  QMenu stock;
  for (QAction* ours : ports->actions()) stock.addAction(ours->text());
  QAccessibleInterface* stockMenu = QAccessible::queryAccessibleInterface(&stock);
  ASSERT_EQ(stockMenu->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const std::string caption = ports->actions()[i]->text().toStdString();
    // The accelerator has to be the only entry: a key binding besides it would be joined on after
    // a bar. This check against a fixed text also keeps two items that are wrong in the same way
    // from passing the comparison below.
    EXPECT_EQ(KeysOf(menu->child(i)).join(u'|').toStdString(), "Alt+" + std::to_string(i + 1)) << caption;
    EXPECT_EQ(KeysOf(menu->child(i)), KeysOf(stockMenu->child(i))) << caption;
  }
}

// A screen reader listening while it lives, with the platform's
// accessibility on as a screen reader turns it on: it counts the focus
// events of `watched`. One at a time.
class ScreenReaderOn {
 public:
  // The handler is installed while the members are initialised, before listening_ is set; Record
  // ignores whatever arrives in between because it tests for null.
  explicit ScreenReaderOn(QObject& watched) : watched_(watched), previous_(QAccessible::installUpdateHandler(Record)) {
    listening_ = this;
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
  }
  ~ScreenReaderOn() {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    // The earlier handler goes back in before listening_ is cleared, so events of later tests do
    // not reach an object that is gone.
    QAccessible::installUpdateHandler(previous_);
    listening_ = nullptr;
  }
  ScreenReaderOn(const ScreenReaderOn&) = delete;
  ScreenReaderOn& operator=(const ScreenReaderOn&) = delete;

  int focusEvents() const { return focusEvents_; }

 private:
  // Qt's update handler is a plain function: it finds the listener here.
  static void Record(QAccessibleEvent* event) {
    if (listening_ != nullptr && event->object() == &listening_->watched_ && event->type() == QAccessible::Focus) {
      ++listening_->focusEvents_;
    }
  }

  static inline ScreenReaderOn* listening_ = nullptr;
  QObject& watched_;
  const QAccessible::UpdateHandler previous_;
  int focusEvents_ = 0;
};

// The cue's wait ends when the test says, not on the clock.
TEST_F(MainWindowTest, ASettingChosenIsToldOnceAsTheFocusedLinesDescription) {
  start({1});
  ASSERT_TRUE(shownActive());
  std::vector<std::function<void()>> waits;
  frmMain().setCueWait([&](std::function<void()> done) { waits.push_back(std::move(done)); });
  for (widgets::LineWidget* line : {static_cast<widgets::LineWidget*>(frmMain().outputLine()),
                                    static_cast<widgets::LineWidget*>(frmMain().responseLine())}) {
    SCOPED_TRACE(line->metaObject()->className());
    line->setFocus();
    ASSERT_TRUE(line->hasFocus());
    // Emptied so that waits[0] and waits[1] belong to this line. The listener starts only after
    // the line has taken the focus, so that event is not counted as a cue.
    waits.clear();
    const ScreenReaderOn listening(*line);

    frmMain().menuAction(MenuGroup::Speed, 7)->trigger();  // "19,200"
    EXPECT_EQ(line->accessibleDescription(), "19200,N,8,1");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(listening.focusEvents(), 0);  // not before the wait has ended
    waits[0]();
    EXPECT_EQ(listening.focusEvents(), 1);
    EXPECT_TRUE(line->hasFocus());

    frmMain().menuAction(MenuGroup::View, 1)->trigger();
    EXPECT_EQ(line->accessibleDescription(), "HEX");
    // The focus gone elsewhere when the wait ends: the description goes with
    // it, and the line is not told to have the focus.
    frmMain().clearButton(1)->setFocus();
    EXPECT_EQ(line->accessibleDescription(), "");
    // One wait came from the speed and one from the view; the second ends with the focus on the
    // button, so the count stays at 1.
    ASSERT_EQ(waits.size(), 2u);
    waits[1]();
    EXPECT_EQ(listening.focusEvents(), 1);
    // Back to ASCII, so that choosing Hex is a change again when the loop comes to the second
    // line.
    frmMain().menuAction(MenuGroup::View, 0)->trigger();
  }
}

TEST_F(MainWindowTest, LabelsAndStatusPanelsFitTheirTexts) {
  start({1});
  frmMain().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmMain()));
  for (const auto& [caption, line] : {std::pair<QString, QWidget*>{"Output:", frmMain().outputLine()},
                                      std::pair<QString, QWidget*>{"Response:", frmMain().responseLine()}}) {
    QLabel* l = label(caption);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->buddy(), line);
    EXPECT_GE(l->width(), l->sizeHint().width()) << caption.toStdString();
    EXPECT_LT(l->geometry().right(), line->geometry().left()) << caption.toStdString();
  }
  frmMain().menuAction(MenuGroup::Speed, 12)->trigger();  // "256,000"
  frmMain().menuAction(MenuGroup::Stop, 1)->trigger();    // "1.&5"
  ASSERT_EQ(frmMain().statusPanel(terminal::kSettingsPanel), "256000,N,8,1.5");

  // Every text the controller may show in a panel, with every settings text
  // the menus can make.
  namespace texts = terminal::texts;
  std::vector<std::pair<int, std::string>> shown = {{terminal::kConnectionPanel, texts::kConnected},
                                                    {terminal::kConnectionPanel, texts::kDisconnected},
                                                    {terminal::kViewPanel, texts::kAsciiPanel},
                                                    {terminal::kViewPanel, texts::kHexPanel}};
  for (int n = 1; n <= terminal::kPortCount; ++n) shown.emplace_back(terminal::kPortPanel, texts::PortPanel(n));
  std::vector<std::string> settings{std::string(terminal::kInitialSettings)};
  // Each round multiplies the texts by the items of one group: 13 speeds, 5 parities, 5 data bits
  // and 3 stop bits turn the one initial text into 975.
  for (const MenuGroup group : {MenuGroup::Speed, MenuGroup::Parity, MenuGroup::DataBits, MenuGroup::Stop}) {
    std::vector<std::string> more;
    for (const std::string& text : settings) {
      for (const terminal::MenuItem& item : terminal::MenuItems(group)) {
        more.push_back(terminal::MergeSettings(text, item.partialSettings));
      }
    }
    // The new list replaces the old one only after the loop over it; adding to settings while
    // walking through it could invalidate the iteration.
    settings = std::move(more);
  }
  for (const std::string& text : settings) shown.emplace_back(terminal::kSettingsPanel, text);
  for (const auto& [number, text] : shown) {
    // The text is put in the panel directly, without the controller, and the panel is then found
    // by that text. Its width must be at least what the label asks for with it, or the text would
    // be cut off.
    frmMain().SetStatusPanel(number, text);
    QLabel* panel = label(QString::fromStdString(text));
    ASSERT_NE(panel, nullptr) << text;
    EXPECT_GE(panel->width(), panel->sizeHint().width()) << "panel " << number << ": " << text;
  }
}

}  // namespace
