// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/TypedLine.h"

#include <algorithm>

namespace line {

// Keeps an editable line together with its undo history and a record of the latest change.
// Insertions, erasures and replacements go through Apply, which records a step in history_,
// changes text_ and places the caret through engine_. The first done_ steps of history_ are in
// effect and the rest are undone, waiting for Redo; a step holds only the text that is currently
// absent from the line. Setting the whole text bypasses Apply and empties the history.
std::u32string TypedLine::SelectedText() const {
  return text_.copy(engine_.SelectionStart(), engine_.SelectionEnd() - engine_.SelectionStart());
}

void TypedLine::SetText(std::u32string_view text) {
  const std::size_t old = text_.size();
  text_.assign(text);
  Replaced(old);
}

void TypedLine::SetLatin1Text(std::string_view text) {
  const std::size_t old = text_.size();
  text_.assignLatin1(text);
  Replaced(old);
}

// The recorded steps hold positions in the old text, so they are dropped, and the replacement
// itself cannot be undone.
void TypedLine::Replaced(std::size_t oldLength) {
  Changed(0, oldLength, text_.size(), nullptr);
  history_.clear();
  history_.shrink_to_fit();
  heldChars_ = 0;
  done_ = 0;
  typing_ = false;
  engine_.SetPreedit({}, 0);
  engine_.Reset();
}

void TypedLine::Insert(std::u32string_view text, bool typed) {
  Apply(engine_.SelectionStart(), engine_.SelectionEnd() - engine_.SelectionStart(), text, typed);
}

void TypedLine::Erase(Step step) {
  if (engine_.HasSelection()) return Insert({});
  const std::size_t caret = engine_.Caret();
  const std::size_t other = engine_.StepFrom(caret, step);
  const std::size_t start = std::min(caret, other);
  if (other != caret) Apply(start, std::max(caret, other) - start, {}, false);
}

void TypedLine::Replace(std::size_t start, std::size_t length, std::u32string_view text) {
  // Clamping start first keeps the subtraction below from wrapping: in a text of 5, start 9 and
  // length 3 become 5 and 0.
  start = std::min(start, text_.size());
  Apply(start, std::min(length, text_.size() - start), text, false);
}

// The one place that changes the text as an edit: drops what was undone,
// merges a typed character into the typing before it, records the rest.
void TypedLine::Apply(std::size_t start, std::size_t length, std::u32string_view text, bool typed) {
  // An edit that changes nothing returns before DropRedo, so undone steps stay available.
  if (length == 0 && text.empty()) return;
  DropRedo();
  const bool stillTyping = typing_ && typedPlacement_ == engine_.Placements();
  // After one character typed at 3, the next merges only at 3 + 1 = 4 and with no caret placement
  // in between.
  const bool merge =
      typed && stillTyping && length == 0 && done_ > 0 && history_.back().pos + history_.back().insertedLength == start;
  if (merge) {
    history_.back().insertedLength += text.size();
    Changed(start, 0, text.size(), nullptr);
  } else {
    history_.push_back({start, length, text.size(), text_.take(start, length), {}, engine_.Caret(), engine_.Anchor()});
    ++done_;
    heldChars_ += length;
    Changed(start, length, text.size(), &history_.back().removed);
    Trim();
  }
  text_.insert(start, text);
  engine_.Place(start + text.size(), start + text.size());
  typing_ = typed;
  typedPlacement_ = engine_.Placements();
}

void TypedLine::DropRedo() {
  for (std::size_t i = done_; i < history_.size(); ++i) heldChars_ -= history_[i].inserted.size();
  history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(done_), history_.end());
}

// Right after an edit every step is done, the newest last.
void TypedLine::Trim() {
  // The newest step stays whatever its size, since lastRemoved_ may point into it.
  while (history_.size() > 1 && (history_.size() > kHistorySteps || heldChars_ > kHistoryChars)) {
    heldChars_ -= history_.front().removed.size();
    history_.pop_front();
    --done_;
  }
}

void TypedLine::Undo() {
  if (!CanUndo()) return;
  Edit& edit = history_[--done_];
  edit.inserted = text_.take(edit.pos, edit.insertedLength);
  text_.insert(edit.pos, edit.removed);
  // The difference may wrap as unsigned, yet the sum comes out right: with 5 removed and 2
  // inserted, this step's share goes from 5 to 2.
  heldChars_ += edit.inserted.size() - edit.removed.size();
  edit.removed = {};
  Changed(edit.pos, edit.insertedLength, edit.removedLength, &edit.inserted);
  typing_ = false;
  engine_.Place(edit.caretBefore, edit.anchorBefore);
}

void TypedLine::Redo() {
  if (!CanRedo()) return;
  Edit& edit = history_[done_++];
  edit.removed = text_.take(edit.pos, edit.removedLength);
  text_.insert(edit.pos, edit.inserted);
  heldChars_ += edit.removed.size() - edit.inserted.size();
  edit.inserted = {};
  Changed(edit.pos, edit.removedLength, edit.insertedLength, &edit.removed);
  typing_ = false;
  engine_.Place(edit.pos + edit.insertedLength, edit.pos + edit.insertedLength);
}

void TypedLine::Changed(std::size_t pos, std::size_t removed, std::size_t inserted, const std::u32string* removedText) {
  change_ = {change_.revision + 1, pos, removed, inserted};
  lastRemoved_ = removedText;
}

void TypedLine::SetPreedit(std::u32string_view preedit, std::size_t cursor) {
  // Composing over a selection erases it first, as an undoable step of its own; an empty preedit
  // leaves it alone.
  if (!preedit.empty() && engine_.HasSelection()) Insert({});
  engine_.SetPreedit(preedit, cursor);
}

}  // namespace line
