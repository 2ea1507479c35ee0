/*
 * Gives tests an in-memory window whose state sits in public fields. Calls through the MainWindow
 * interface change those fields, and a test reads them directly or through the two menu queries.
 * Both text lines go through one private lookup, so setters and getters treat them alike. Message
 * boxes do not block: each is recorded, then an optional hook runs at the moment the user would be
 * looking at it.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "window/MainWindow.h"
#include "window/MenuTree.h"

namespace terminal::testing {

struct Message {
  std::string text;
  window::MessageIcon icon;
  std::string title;
};

struct Line {
  std::string text;
  std::size_t selStart = 0;
  std::size_t selLength = 0;
};

// Records what the controller asks of the window, starting from the window's
// design state: "Text1" in the output line, the menus' initial check marks,
// every item enabled.
class FakeWindow : public window::MainWindow {
 public:
  FakeWindow() {
    output.text = "Text1";
    for (auto group : {window::MenuGroup::Com, window::MenuGroup::Speed, window::MenuGroup::DataBits,
                       window::MenuGroup::Parity, window::MenuGroup::Stop, window::MenuGroup::View}) {
      for (const auto& item : window::MenuItems(group)) checked[{group, item.index}] = item.initiallyChecked;
    }
  }

  // The user typing into the output line (before any commit).
  void type(std::string text) { output.text = std::move(text); }

  // Throws std::out_of_range for an item that neither the constructor nor SetMenuChecked has
  // entered, so a wrong index fails loudly instead of reading as unchecked.
  bool isChecked(window::MenuGroup group, int index) const { return checked.at({group, index}); }
  // An item without an entry counts as enabled, so the map can start empty.
  bool isEnabled(window::MenuGroup group, int index) const {
    const auto found = disabled.find({group, index});
    return found == disabled.end() || !found->second;
  }

  std::string Text(window::TextLine line) const override { return get(line).text; }
  std::size_t TextLength(window::TextLine line) const override { return get(line).text.size(); }
  void SetText(window::TextLine line, std::string_view text) override {
    get(line).text = text;
    get(line).selStart = text.size();
    get(line).selLength = 0;
  }
  // Leaves the selection where it was, unlike SetText, and counts the call so that a test can tell
  // appending from rewriting.
  void AppendText(window::TextLine line, std::string_view text) override {
    get(line).text += text;
    ++appends;
  }
  // Drops the selected length, so a caller has to set the start first and the length after it.
  void SetSelStart(window::TextLine line, std::size_t start) override {
    get(line).selStart = start;
    get(line).selLength = 0;
  }
  void SetSelLength(window::TextLine line, std::size_t length) override { get(line).selLength = length; }
  void SetStatusPanel(int panel, std::string_view text) override { panels.at(static_cast<std::size_t>(panel)) = text; }
  void SetConnectCaption(std::string_view caption) override { connectCaption = caption; }
  void SetMenuChecked(window::MenuGroup group, int index, bool value) override { checked[{group, index}] = value; }
  // Stored inverted, as the map holds what is disabled.
  void SetMenuEnabled(window::MenuGroup group, int index, bool value) override { disabled[{group, index}] = !value; }
  void SetSendEnabled(bool value) override { sendEnabled = value; }
  void ShowMessage(std::string_view text, window::MessageIcon icon, std::string_view title) override {
    messages.push_back({std::string(text), icon, std::string(title)});
    // The message is recorded before the hook runs, so the hook already finds it in messages.
    if (whileMessageShown) whileMessageShown(messages.back());
  }
  // Only sets a flag and returns, so the calling code runs on after it.
  void EndProgram() override { ended = true; }

  Line output;
  Line response;
  // Sized 5 so that the panel numbers index it directly.
  std::vector<std::string> panels = std::vector<std::string>(5);  // 1 to 4
  std::string connectCaption = "&Connect";
  bool sendEnabled = true;
  std::map<std::pair<window::MenuGroup, int>, bool> checked;
  std::map<std::pair<window::MenuGroup, int>, bool> disabled;
  std::vector<Message> messages;
  std::function<void(const Message&)> whileMessageShown;
  bool ended = false;
  int appends = 0;

 private:
  Line& get(window::TextLine line) { return line == window::TextLine::Output ? output : response; }
  const Line& get(window::TextLine line) const { return line == window::TextLine::Output ? output : response; }
};

}  // namespace terminal::testing
