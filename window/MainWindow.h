#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "window/MenuGroup.h"

namespace window {

// The two text lines of the window.
enum class TextLine {
  Output,    // txtTextOut: where the user writes the bytes to send
  Response,  // txtResponse: what the line sent, read-only
};

enum class MessageIcon { None, Information };

// What the controller asks of the window. Plain C++ types only: texts are
// 8-bit strings, one char per character; the window maps them to and from
// what the user types (see TypedText.h).
class MainWindow {
 public:
  virtual ~MainWindow() = default;

  virtual std::string Text(TextLine line) const = 0;
  // Same as Text(line).size(), without copying the text.
  virtual std::size_t TextLength(TextLine line) const = 0;
  virtual void SetText(TextLine line, std::string_view text) = 0;
  virtual void AppendText(TextLine line, std::string_view text) = 0;
  // Setting the selection start puts the caret there with nothing selected;
  // setting the length then selects that many characters from the start.
  virtual void SetSelStart(TextLine line, std::size_t start) = 0;
  virtual void SetSelLength(TextLine line, std::size_t length) = 0;

  // Status panels are numbered 1 to 4.
  virtual void SetStatusPanel(int panel, std::string_view text) = 0;
  virtual void SetConnectCaption(std::string_view caption) = 0;
  virtual void SetMenuChecked(MenuGroup group, int index, bool checked) = 0;
  virtual void SetMenuEnabled(MenuGroup group, int index, bool enabled) = 0;
  virtual void SetSendEnabled(bool enabled) = 0;

  // A modal box with an OK button only; returns when the user dismisses it.
  // "\r\n" in the text starts a new line.
  virtual void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) = 0;
  // Ends the program at once: no Unload, no further events.
  virtual void EndProgram() = 0;
};

}  // namespace window
