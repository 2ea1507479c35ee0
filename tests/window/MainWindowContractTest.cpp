// SPDX-License-Identifier: GPL-3.0-or-later
// What the controller relies on from the window, run against the recording
// fake the controller's tests use and against the real window, so that the
// fake cannot drift from what it stands for.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include <string>
#include <vector>

#include "bytes/ByteLog.h"
#include "terminal/MenuTree.h"
#include "testkit/FakeWindow.h"
#include "testkit/ModalWatcher.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace {

using terminal::MenuGroup;
using terminal::MessageIcon;
using terminal::TextLine;
using Kind = terminal::WindowEvent::Kind;

// A message as the user reads it: its title, its lines, its icon.
struct Message {
  std::string title;
  std::vector<std::string> lines;
  MessageIcon icon;
  friend bool operator==(const Message&, const Message&) = default;
};

std::vector<std::string> Lines(const std::string& text, const std::string& lineBreak) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(lineBreak, from)) != std::string::npos; from = at + lineBreak.size()) {
    lines.push_back(text.substr(from, at - from));
  }
  lines.push_back(text.substr(from));
  return lines;
}

struct Shown {
  std::string text;
  std::size_t selStart;
  std::size_t selLength;
};

struct OutputShown {
  std::u32string text;
  std::size_t selStart;
  std::size_t selLength;
};

// What each window shows, read the way a user would see it.
struct Fake {
  testkit::FakeWindow window;
  Shown shown() const { return {window.response.text(), window.response.selStart, window.response.selLength}; }
  void type(std::u32string text) { window.type(std::move(text)); }
  OutputShown output() const { return {window.output.text, window.output.selStart, window.output.selLength}; }
  std::string panel(int n) const { return window.panels.at(static_cast<std::size_t>(n)); }
  std::string connectCaption() const { return window.connectCaption; }
  bool checked(MenuGroup group, int index) const { return window.isChecked(group, index); }
  bool enabled(MenuGroup group, int index) const { return window.isEnabled(group, index); }
  bool sendEnabled() const { return window.sendEnabled; }
  // The user's own acts, which the window turns into events.
  void clickSend() { window.deliver({Kind::SendClick, 1}); }
  void chooseMenu(MenuGroup group, int index) { window.deliver({Kind::MenuClick, index, group}); }
  void close() { window.deliver({Kind::Unload}); }
  // The messages shown so far; the controller's tests read them from `messages`.
  std::vector<Message> messages() const {
    std::vector<Message> shown;
    for (const auto& m : window.messages) shown.push_back({m.title, Lines(m.text, "\r\n"), m.icon});
    return shown;
  }
};

struct Real {
  window::QtMainWindow window;
  Shown shown() const {
    const widgets::ResponseLine& line = *window.responseLine();
    const std::size_t start = line.engine().SelectionStart();
    return {line.text(), start, line.engine().SelectionEnd() - start};
  }
  void type(const std::u32string& text) { window.outputLine()->setText(text); }
  OutputShown output() const {
    const line::LineEngine& engine = window.outputLine()->engine();
    return {window.outputLine()->text(), engine.SelectionStart(), engine.SelectionEnd() - engine.SelectionStart()};
  }
  std::string panel(int n) const { return window.statusPanel(n).toStdString(); }
  std::string connectCaption() const { return window.connectAction()->text().toStdString(); }
  bool checked(MenuGroup group, int index) const { return window.menuAction(group, index)->isChecked(); }
  bool enabled(MenuGroup group, int index) const { return window.menuAction(group, index)->isEnabled(); }
  bool sendEnabled() const { return window.sendButton()->isEnabled(); }
  void clickSend() { window.sendButton()->click(); }
  void chooseMenu(MenuGroup group, int index) { window.menuAction(group, index)->trigger(); }
  void close() { window.close(); }
  std::vector<Message> messages() const {
    std::vector<Message> shown;
    for (const auto& m : watcher.seen()) {
      const MessageIcon icon = m.icon == QMessageBox::Information ? MessageIcon::Information : MessageIcon::None;
      shown.push_back({m.title.toStdString(), Lines(m.text.toStdString(), "\n"), icon});
    }
    return shown;
  }

  testkit::ModalWatcher watcher;  // reads and dismisses each box
};

template <typename W>
class MainWindowContractTest : public testing::Test {
 protected:
  void arrive(std::string_view bytes) {
    log_.append(bytes);
    w_.window.ReceivedChanged();
  }
  void expect(const std::string& text, std::size_t selStart, std::size_t selLength, int line) {
    const Shown shown = w_.shown();
    EXPECT_EQ(shown.text, text) << "line " << line;
    EXPECT_EQ(w_.window.TextLength(TextLine::Response), text.size()) << "line " << line;
    EXPECT_EQ(shown.selStart, selStart) << "line " << line;
    EXPECT_EQ(shown.selLength, selLength) << "line " << line;
  }
  bytes::ByteLog log_;  // outlives the window
  W w_;
};

using Windows = testing::Types<Fake, Real>;
TYPED_TEST_SUITE(MainWindowContractTest, Windows);

// The caret goes where it is put; bytes arriving move it nowhere (the
// controller puts it at the end after every receive).
TYPED_TEST(MainWindowContractTest, ShowsTheLogAndKeepsTheCaretWhereItWasPut) {
  auto& w = this->w_.window;
  this->log_.append("A\r");
  w.ShowReceived(this->log_, notation::View::Ascii);
  this->expect("A\\r", 3, 0, __LINE__);

  this->arrive("\\");
  this->expect("A\\r\\\\", 3, 0, __LINE__);

  w.SetSelStart(TextLine::Response, 1);
  this->arrive("B");
  this->expect("A\\r\\\\B", 1, 0, __LINE__);

  w.SetSelLength(TextLine::Response, 2);
  this->arrive("C");
  this->expect("A\\r\\\\BC", 1, 2, __LINE__);

  w.SetSelStart(TextLine::Response, 100);
  this->expect("A\\r\\\\BC", 7, 0, __LINE__);
  w.SetSelStart(TextLine::Response, 5);
  w.SetSelLength(TextLine::Response, 100);
  this->expect("A\\r\\\\BC", 5, 2, __LINE__);

  w.ShowReceived(this->log_, notation::View::Hex);
  this->expect(" 41 0D 5C 42 43", 15, 0, __LINE__);

  this->log_.clear();
  w.ReceivedChanged();
  this->expect("", 0, 0, __LINE__);
  this->arrive("\xFF");
  this->expect(" FF", 0, 0, __LINE__);
}

// What the controller's commit asks before it reads the line: a text set by
// it and not touched since needs no second commit.
TYPED_TEST(MainWindowContractTest, TheOutputLineIsEditedUntilSetAndAgainOnceTyped) {
  auto& w = this->w_.window;
  EXPECT_TRUE(w.OutputEdited());  // the design text was never committed
  w.SetOutputText("abc");
  EXPECT_FALSE(w.OutputEdited());
  w.SetSelStart(TextLine::Output, 1);
  EXPECT_FALSE(w.OutputEdited());  // a caret move is no edit
  this->w_.type(U"abcd");
  EXPECT_TRUE(w.OutputEdited());
  w.SetOutputText("abcd");
  EXPECT_FALSE(w.OutputEdited());
}

// Before startup both show the design state: "Text1" in the output line, the
// initial check marks, every item enabled.
TYPED_TEST(MainWindowContractTest, StartsInTheDesignState) {
  EXPECT_EQ(this->w_.output().text, U"Text1");
  EXPECT_EQ(this->w_.window.OutputText(), U"Text1");
  for (const MenuGroup group :
       {MenuGroup::Com, MenuGroup::Speed, MenuGroup::DataBits, MenuGroup::Parity, MenuGroup::Stop, MenuGroup::View}) {
    for (const terminal::MenuItem& item : terminal::MenuItems(group)) {
      EXPECT_EQ(this->w_.checked(group, item.index), item.initiallyChecked) << item.caption;
      EXPECT_TRUE(this->w_.enabled(group, item.index)) << item.caption;
    }
  }
}

// Positions and lengths count characters as shown, whatever their code:
// "é" and "😀" are one character each, and a rendering set back is Latin-1.
TYPED_TEST(MainWindowContractTest, OutputLineCountsCharactersAndSelectsWithinThem) {
  auto& w = this->w_.window;
  this->w_.type(U"a\u00E9\U0001F600b");
  EXPECT_EQ(w.OutputText(), U"a\u00E9\U0001F600b");
  EXPECT_EQ(w.TextLength(TextLine::Output), 4u);
  w.SetSelStart(TextLine::Output, 1);
  w.SetSelLength(TextLine::Output, 2);
  OutputShown shown = this->w_.output();
  EXPECT_EQ(shown.selStart, 1u);
  EXPECT_EQ(shown.selLength, 2u);
  w.SetSelStart(TextLine::Output, 9);
  w.SetSelLength(TextLine::Output, 9);
  shown = this->w_.output();
  EXPECT_EQ(shown.selStart, 4u);
  EXPECT_EQ(shown.selLength, 0u);

  w.SetOutputText("\\xE9\xE9");
  shown = this->w_.output();
  EXPECT_EQ(shown.text, U"\\xE9\u00E9");
  EXPECT_EQ(shown.selStart, 5u);
  EXPECT_EQ(shown.selLength, 0u);
  EXPECT_EQ(w.TextLength(TextLine::Output), 5u);
}

TYPED_TEST(MainWindowContractTest, StatusMenusAndSendShowWhatTheyAreTold) {
  auto& w = this->w_.window;
  w.SetStatusPanel(terminal::kSettingsPanel, "256000,N,8,1.5");
  w.SetConnectCaption("Dis&connect");
  w.SetMenuChecked(MenuGroup::Speed, 12, true);
  w.SetMenuChecked(MenuGroup::Speed, 5, false);
  w.SetMenuEnabled(MenuGroup::Com, 3, false);
  w.SetSendEnabled(false);
  EXPECT_EQ(this->w_.panel(3), "256000,N,8,1.5");
  EXPECT_EQ(this->w_.connectCaption(), "Dis&connect");
  EXPECT_TRUE(this->w_.checked(MenuGroup::Speed, 12));
  EXPECT_FALSE(this->w_.checked(MenuGroup::Speed, 5));
  EXPECT_FALSE(this->w_.enabled(MenuGroup::Com, 3));
  EXPECT_FALSE(this->w_.sendEnabled());
  w.SetSendEnabled(true);
  EXPECT_TRUE(this->w_.sendEnabled());
}

// What a test reads back of a message is what the user sees: the title,
// a line for each "\r\n", the icon, in UTF-8; ShowMessage returns once the
// box is dismissed, so two messages are two boxes, in order.
TYPED_TEST(MainWindowContractTest, AMessageShowsItsTitleLinesAndIcon) {
  auto& w = this->w_.window;
  w.ShowMessage("Com1 is not available.\r\nThe device hung up.", MessageIcon::None, "Tarvil");
  w.ShowMessage("10 \xE2\x82\xAC", MessageIcon::Information, "Quillan");
  const std::vector<Message> expected = {
      {"Tarvil", {"Com1 is not available.", "The device hung up."}, MessageIcon::None},
      {"Quillan", {"10 \u20AC"}, MessageIcon::Information},
  };
  EXPECT_EQ(this->w_.messages(), expected);
}

// After EndProgram nothing the user does reaches the controller, not even
// closing the window: the program is over.
TYPED_TEST(MainWindowContractTest, EventsReachTheHandlerUntilEndProgramAndNoneAfter) {
  auto& w = this->w_.window;
  std::vector<Kind> heard;
  w.setEventHandler([&](const terminal::WindowEvent& event) { heard.push_back(event.kind); });
  this->w_.clickSend();
  this->w_.chooseMenu(MenuGroup::View, 1);
  EXPECT_EQ(heard, (std::vector<Kind>{Kind::SendClick, Kind::MenuClick}));
  w.EndProgram();
  this->w_.clickSend();
  this->w_.chooseMenu(MenuGroup::View, 0);
  this->w_.close();
  EXPECT_EQ(heard, (std::vector<Kind>{Kind::SendClick, Kind::MenuClick}));
}

}  // namespace
