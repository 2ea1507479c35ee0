// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bytes/ByteLog.h"
#include "notation/notation.h"
#include "terminal/MenuGroup.h"

namespace terminal {

// The status panels by the numbers SetStatusPanel takes, left to right.
inline constexpr int kConnectionPanel = 1;
inline constexpr int kPortPanel = 2;
inline constexpr int kSettingsPanel = 3;
inline constexpr int kViewPanel = 4;
inline constexpr int kStatusPanelCount = 4;

// The Clear buttons by the index btnClear(index) and clear(index) take.
inline constexpr int kClearOutput = 1;
inline constexpr int kClearResponse = 2;

// The two text lines of the window.
enum class TextLine {
  Output,    // txtTextOut: where the user writes the bytes to send
  Response,  // txtResponse: what the line sent, read-only
};

enum class MessageIcon { None, Information };

// What the controller asks of the window. Plain C++ types only.
//
// Positions and lengths (TextLength, SetSelStart, SetSelLength) count
// characters as the line shows them: in the response line a rendered "\x0D"
// is four characters and a hex " 0D" three; in the output line a typed "é" or
// "€" is one character, and so is a character beyond U+FFFF.
class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // The output line's text as the user typed it, one char32_t per character.
  virtual std::u32string OutputText() const = 0;
  // Replaces the output line's text with `text`, one character per char
  // (Latin-1; the controller only ever sets renderings, which are ASCII).
  // The caret goes to the end, nothing selected.
  virtual void SetOutputText(std::string_view text) = 0;
  // Whether the output line's text has changed since the last SetOutputText
  // (true before the first: the line starts with a text of its own).
  virtual bool OutputEdited() const = 0;

  // From now on the response line shows the rendering of `bytes` in the ASCII
  // view or the hex view (`view`). It renders only what it must (what is in
  // view, what is copied, what an accessibility client reads) and keeps no
  // copy of its own. `bytes` stays alive and in place for as long as the
  // window may read it. The caret goes to the end, nothing selected.
  virtual void ShowReceived(const bytes::ByteLog& bytes, notation::View view) = 0;
  // The bytes shown have grown or have been cleared since the last call. The
  // caret and the selection stay where they are (within a cleared text); the
  // caller moves them.
  virtual void ReceivedChanged() = 0;

  virtual std::size_t TextLength(TextLine line) const = 0;
  // Setting the selection start puts the caret there with nothing selected;
  // setting the length then selects that many characters from the start.
  // Positions beyond the end count as the end.
  virtual void SetSelStart(TextLine line, std::size_t start) = 0;
  virtual void SetSelLength(TextLine line, std::size_t length) = 0;

  // `panel` is one of kConnectionPanel to kViewPanel.
  virtual void SetStatusPanel(int panel, std::string_view text) = 0;
  virtual void SetConnectCaption(std::string_view caption) = 0;
  virtual void SetMenuChecked(MenuGroup group, int index, bool checked) = 0;
  virtual void SetMenuEnabled(MenuGroup group, int index, bool enabled) = 0;
  virtual void SetSendEnabled(bool enabled) = 0;
  // A menu command has run, its messages shown and dismissed. `news` is what
  // it changed, told to a screen reader with the control that has the focus
  // again; empty when nothing needs telling beyond what the menu said.
  virtual void CommandDone(std::string_view news) = 0;

  // A modal box with an OK button only; returns when the user dismisses it.
  // "\r\n" in the text starts a new line. Texts are UTF-8.
  virtual void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) = 0;
  // Ends the program at once: no Unload, no further events.
  virtual void EndProgram() = 0;
};

}  // namespace terminal
