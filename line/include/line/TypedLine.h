// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "line/ChunkedText.h"
#include "line/LineEngine.h"

namespace line {

// The typed characters of an editable line without Qt: the text (one
// char32_t per character, in chunks), the engine over it, and the history of
// edits for undo and redo.
//
// Costs: an edit costs what it adds or removes (plus one chunk of the text,
// see ChunkedText); everything about the view is the engine's, O(view width).
// The history holds only text that is not in the line (what an edit removed,
// or what an undone edit had inserted), so undoing a paste of 10 MB moves the
// 10 MB out of the line instead of copying it.
//
// The history is bounded: an edit that leaves it holding more than
// kHistorySteps steps or more than kHistoryChars characters of text drops
// its oldest steps until it fits, but always keeps the newest, so the last
// edit, however large, can be undone. Undo and Redo only move text between the
// line and the history, so the two together never grow but by an edit.
class TypedLine {
 public:
  // A step costs its text plus about 80 bytes, so the count bounds a history
  // of small edits (typing merges into one step per run); the characters, 4
  // bytes each, bound one of large ones to 64 MiB: a paste over a line of 10
  // MB can be undone, and fifty of them cost the line and one step.
  static constexpr std::size_t kHistorySteps = 1000;
  static constexpr std::size_t kHistoryChars = std::size_t{16} << 20;

  TypedLine() = default;
  TypedLine(const TypedLine&) = delete;
  TypedLine& operator=(const TypedLine&) = delete;

  const ChunkedText& Text() const { return text_; }
  std::u32string TextCopy() const { return text_.all(); }
  std::size_t Length() const { return text_.size(); }
  LineEngine& Engine() { return engine_; }
  const LineEngine& Engine() const { return engine_; }
  std::u32string SelectedText() const;

  // Replaces the text as a whole, not as an edit: the history is dropped, the
  // caret goes to the end and nothing is selected.
  void SetText(std::u32string_view text);
  void SetLatin1Text(std::string_view text);

  // Edits; each is one step of the history. Insert replaces the selection;
  // consecutive typed characters (`typed`) with no caret move between them
  // merge into one step, as a line edit undoes a typed word at once.
  void Insert(std::u32string_view text, bool typed = false);
  // Removes the selection, or else the text from the caret to where `step`
  // would move it (Backspace is PreviousChar, Delete NextChar).
  void Erase(Step step);
  // Replaces [start, start + length) as one edit; the caret goes after it.
  void Replace(std::size_t start, std::size_t length, std::u32string_view text);

  // The last change of the text: `removedLength` characters at `pos` gave
  // way to `insertedLength`, in change number `revision`. The revision counts
  // every change, SetText included, so an unchanged revision means the same
  // text.
  struct Change {
    std::size_t revision = 0;
    std::size_t pos = 0;
    std::size_t removedLength = 0;
    std::size_t insertedLength = 0;
  };
  const Change& LastChange() const { return change_; }
  // What the last edit, undo or redo took out of the text, until the next
  // change; nothing after SetText, which keeps no copy of the old text.
  std::u32string_view LastRemoved() const { return lastRemoved_ ? *lastRemoved_ : std::u32string_view(); }

  bool CanUndo() const { return done_ > 0; }
  // Steps that can be undone or redone, and the characters they hold.
  std::size_t HistorySteps() const { return history_.size(); }
  std::size_t HistoryChars() const { return heldChars_; }
  bool CanRedo() const { return done_ < history_.size(); }
  void Undo();
  void Redo();

  // An input method's composition (see LineEngine). Starting one removes the
  // selection, as a line edit does.
  void SetPreedit(std::u32string_view preedit, std::size_t cursor);

 private:
  struct Edit {
    std::size_t pos;
    std::size_t removedLength;
    std::size_t insertedLength;
    std::u32string removed;   // while done: the text the edit took out
    std::u32string inserted;  // while undone: the text the edit put in
    std::size_t caretBefore;
    std::size_t anchorBefore;
  };

  void Apply(std::size_t start, std::size_t length, std::u32string_view text, bool typed);
  void Changed(std::size_t pos, std::size_t removed, std::size_t inserted, const std::u32string* removedText);
  void Replaced(std::size_t oldLength);
  void DropRedo();
  void Trim();

  ChunkedText text_;
  LineEngine engine_{TextRef(text_), Align::Left};
  // A deque: dropping the oldest steps leaves lastRemoved_ where it points.
  std::deque<Edit> history_;
  std::size_t heldChars_ = 0;  // the sizes of every removed and inserted in history_
  std::size_t done_ = 0;       // history_[0, done_) are done, the rest undone
  // After typing: where the typed run ends and the engine's placement then,
  // so that a caret moved in between (by anyone) ends the run.
  bool typing_ = false;
  std::size_t typedPlacement_ = 0;
  Change change_;
  const std::u32string* lastRemoved_ = nullptr;  // in history_
};

}  // namespace line
