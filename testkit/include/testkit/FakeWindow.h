// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bytes/ByteLog.h"
#include "notation/notation.h"
#include "terminal/MainWindow.h"
#include "terminal/MenuTree.h"
#include "terminal/WindowEvent.h"

namespace testkit {

struct Message {
  std::string text;
  terminal::MessageIcon icon;
  std::string title;
};

struct FakeOutputLine {
  std::u32string text;
  std::size_t selStart = 0;
  std::size_t selLength = 0;
  bool edited = true;  // since the last SetOutputText; the design text counts as typed
};

// The response line shows a byte log; it renders it whenever a test reads it.
struct FakeResponseLine {
  const bytes::ByteLog* bytes = nullptr;
  notation::View view = notation::View::Ascii;
  std::size_t selStart = 0;
  std::size_t selLength = 0;

  std::string text() const {
    if (bytes == nullptr) return "";
    return notation::Render(view, bytes->bytes());
  }
};

// A UTF-8 text as characters, for tests that write what the user types as
// ordinary string literals ("\u20AC" is one character).
inline std::u32string CharsOfUtf8(std::string_view utf8) {
  std::u32string chars;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    chars.push_back(code);
    i += length;
  }
  return chars;
}

// Records what the controller asks of the window, starting from the window's
// design state: "Text1" in the output line, the menus' initial check marks,
// every item enabled.
class FakeWindow : public terminal::MainWindow {
 public:
  FakeWindow() {
    output.text = U"Text1";
    for (auto group : {terminal::MenuGroup::Com, terminal::MenuGroup::Speed, terminal::MenuGroup::DataBits,
                       terminal::MenuGroup::Parity, terminal::MenuGroup::Stop, terminal::MenuGroup::View}) {
      for (const auto& item : terminal::MenuItems(group)) checked[{group, item.index}] = item.initiallyChecked;
    }
  }

  // The user typing into the output line (before any commit): the line then
  // holds these characters; a narrow text is taken as UTF-8.
  void type(std::u32string text) {
    output.text = std::move(text);
    output.edited = true;
  }
  void type(std::string_view utf8) { type(CharsOfUtf8(utf8)); }

  bool isChecked(terminal::MenuGroup group, int index) const { return checked.at({group, index}); }
  bool isEnabled(terminal::MenuGroup group, int index) const {
    const auto found = disabled.find({group, index});
    return found == disabled.end() || !found->second;
  }

  std::u32string OutputText() const override { return output.text; }
  void SetOutputText(std::string_view text) override {
    output.text.clear();
    for (const char c : text) output.text.push_back(static_cast<unsigned char>(c));  // Latin-1
    output.selStart = output.text.size();
    output.selLength = 0;
    output.edited = false;
    ++outputRewrites;
  }
  bool OutputEdited() const override { return output.edited; }
  void ShowReceived(const bytes::ByteLog& bytes, notation::View view) override {
    response = {&bytes, view};
    response.selStart = response.text().size();
  }
  // The caret stays where it is: the controller moves it.
  void ReceivedChanged() override {
    const std::size_t length = response.text().size();
    response.selStart = std::min(response.selStart, length);
    response.selLength = std::min(response.selLength, length - response.selStart);
    ++receivedChanges;
  }
  std::size_t TextLength(terminal::TextLine line) const override {
    return line == terminal::TextLine::Output ? output.text.size() : response.text().size();
  }
  void SetSelStart(terminal::TextLine line, std::size_t start) override {
    const std::size_t length = TextLength(line);
    if (line == terminal::TextLine::Output) {
      output.selStart = std::min(start, length);
      output.selLength = 0;
    } else {
      response.selStart = std::min(start, length);
      response.selLength = 0;
    }
  }
  void SetSelLength(terminal::TextLine line, std::size_t length) override {
    std::size_t& start = line == terminal::TextLine::Output ? output.selStart : response.selStart;
    std::size_t& selected = line == terminal::TextLine::Output ? output.selLength : response.selLength;
    selected = std::min(length, TextLength(line) - start);
  }
  void SetStatusPanel(int panel, std::string_view text) override { panels.at(static_cast<std::size_t>(panel)) = text; }
  void SetConnectCaption(std::string_view caption) override { connectCaption = caption; }
  void SetMenuChecked(terminal::MenuGroup group, int index, bool value) override { checked[{group, index}] = value; }
  void SetMenuEnabled(terminal::MenuGroup group, int index, bool value) override { disabled[{group, index}] = !value; }
  void SetSendEnabled(bool value) override { sendEnabled = value; }
  void CommandDone(std::string_view told) override { news.emplace_back(told); }
  void ShowMessage(std::string_view text, terminal::MessageIcon icon, std::string_view title) override {
    messages.push_back({std::string(text), icon, std::string(title)});
    if (whileMessageShown) whileMessageShown(messages.back());
  }
  void EndProgram() override { ended = true; }

  // The window's side of the events, as QtMainWindow has it: the handler
  // hears every event the user makes until EndProgram, and none after it.
  void setEventHandler(std::function<void(const terminal::WindowEvent&)> handler) { eventHandler = std::move(handler); }
  void deliver(const terminal::WindowEvent& event) {
    if (eventHandler && !ended) eventHandler(event);
  }

  FakeOutputLine output;
  FakeResponseLine response;
  std::vector<std::string> panels = std::vector<std::string>(terminal::kStatusPanelCount + 1);  // by panel number
  std::string connectCaption = "&Connect";
  bool sendEnabled = true;
  std::map<std::pair<terminal::MenuGroup, int>, bool> checked;
  std::map<std::pair<terminal::MenuGroup, int>, bool> disabled;
  std::vector<Message> messages;
  std::vector<std::string> news;  // by CommandDone, one a command
  std::function<void(const Message&)> whileMessageShown;
  bool ended = false;
  int receivedChanges = 0;
  int outputRewrites = 0;  // SetOutputText calls
  std::function<void(const terminal::WindowEvent&)> eventHandler;
};

}  // namespace testkit
