// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "line/ChunkedText.h"
#include "line/LineView.h"

namespace window {

// An editable one-line text without Qt: the text (one char32_t per
// character), the caret, the selection, an input method's composition, the
// part in view, and the history of edits for undo and redo.
//
// Costs: an edit costs what it adds or removes (plus one chunk of the text,
// see ChunkedText); everything about the view costs O(view width). The history
// holds only text that is not in the line (what an edit removed, or what an
// undone edit had inserted), so undoing a paste of 10 MB moves the 10 MB out
// of the line instead of copying it.
class OutputLineModel {
 public:
  enum class Step { PreviousChar, NextChar, PreviousWord, NextWord, Start, End };
  // The advance of one character in pixels, at least 1.
  using WidthOf = std::function<int(char32_t)>;

  const ChunkedText& Text() const { return text_; }
  std::u32string TextCopy() const { return text_.all(); }
  std::size_t Length() const { return text_.size(); }
  // Replaces the text as a whole, not as an edit: the history is dropped, the
  // caret goes to the end and nothing is selected.
  void SetText(std::u32string_view text);
  void SetLatin1Text(std::string_view text);

  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelectionStart() const;
  std::size_t SelectionEnd() const;
  bool HasSelection() const { return caret_ != anchor_; }
  std::u32string SelectedText() const;

  // Positions beyond the end count as the end. Extending keeps the anchor;
  // otherwise nothing stays selected.
  void SetCaret(std::size_t pos, bool extend = false);
  // Selects up to `length` characters from `start`; the caret goes after them.
  void Select(std::size_t start, std::size_t length);
  void SelectAll();
  // The run of letters and digits around pos, or the single character at pos.
  void SelectWordAt(std::size_t pos);
  // Without extending, a character step from a selection lands on the
  // selection's edge on that side, as in a line edit.
  void Move(Step step, bool extend);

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
  // way to `insertedLength`, in change number `revision`.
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
  bool CanRedo() const { return done_ < history_.size(); }
  void Undo();
  void Redo();

  // An input method's composition: shown at the caret, not yet in the text.
  // Starting one removes the selection, as a line edit does.
  void SetPreedit(std::u32string_view preedit, std::size_t cursor);
  const std::u32string& Preedit() const { return preedit_; }

  // The geometry the view is computed from.
  void SetWidthOf(WidthOf widthOf);
  void SetViewWidth(int width);
  int ViewWidth() const { return viewWidth_; }

  // The text as shown: the composition spliced in at the caret. Positions in
  // the shown text are those of the text, those after the caret shifted by
  // the composition's length.
  struct Shown {
    const ChunkedText& text;
    std::size_t at;
    std::u32string_view preedit;
    std::size_t size() const { return text.size() + preedit.size(); }
    char32_t operator[](std::size_t i) const {
      if (i < at) return text[i];
      if (i - at < preedit.size()) return preedit[i - at];
      return text[i - preedit.size()];
    }
  };
  Shown ShownText() const { return {text_, caret_, preedit_}; }
  // Where the caret is drawn in the shown text.
  std::size_t ShownCaret() const { return caret_ + preeditCursor_; }
  // The shown position of a text position.
  std::size_t ShownPos(std::size_t pos) const { return pos <= caret_ ? pos : pos + preedit_.size(); }
  LineView View() const { return view_; }
  // x of the boundary before shown[pos] in the view (see BoundaryX).
  int X(std::size_t shownPos) const;
  // The text position nearest to x in the view.
  std::size_t PositionAt(int x) const;
  // One past the last shown character that is at least partly visible.
  std::size_t VisibleEnd() const;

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

  std::size_t StepFrom(std::size_t pos, Step step) const;
  void Apply(std::size_t start, std::size_t length, std::u32string_view text, bool typed);
  void ScrollToCaret();
  void Changed(std::size_t pos, std::size_t removed, std::size_t inserted, const std::u32string* removedText);
  int Width(char32_t c) const;

  ChunkedText text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::vector<Edit> history_;
  std::size_t done_ = 0;  // history_[0, done_) are done, the rest undone
  bool typing_ = false;   // the last edit was typing and the caret has not moved since
  Change change_;
  const std::u32string* lastRemoved_ = nullptr;  // in history_
  std::u32string preedit_;
  std::size_t preeditCursor_ = 0;
  WidthOf widthOf_;
  int viewWidth_ = 0;
  LineView view_;
};

}  // namespace window
