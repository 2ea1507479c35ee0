// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/OutputLineModel.h"

#include <algorithm>
#include <utility>

namespace window {
namespace {

// Letters and digits: ASCII, the letters of Latin-1, and everything beyond
// it except the spaces, so that a word step passes over "€" or "日本" as part
// of a word.
bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
  // 0xD7 and 0xF7 are the signs × and ÷, which sit among the letters of Latin-1.
  if (c <= 0xFF) return c >= 0xC0 && c != 0xD7 && c != 0xF7;
  return c != 0x2028 && c != 0x3000 && !(c >= 0x2000 && c <= 0x200B);
}

}  // namespace

void OutputLineModel::SetText(std::u32string_view text) {
  // Recorded before the assignment, while text_ still has its old length, and before history_ is
  // cleared, so that lastRemoved_ no longer points into it.
  Changed(0, text_.size(), text.size(), nullptr);
  text_.assign(text);
  history_.clear();
  history_.shrink_to_fit();
  done_ = 0;
  typing_ = false;
  preedit_.clear();
  preeditCursor_ = 0;
  caret_ = anchor_ = text_.size();
  view_ = {};
  ScrollToCaret();
}

void OutputLineModel::SetLatin1Text(std::string_view text) {
  const std::size_t old = text_.size();
  SetText({});
  text_.assignLatin1(text);
  // Replaces the record SetText({}) has just made, so that the change spans the old text and the
  // new one; old was saved for this. The revision goes up twice.
  Changed(0, old, text_.size(), nullptr);
  caret_ = anchor_ = text_.size();
  ScrollToCaret();
}

std::size_t OutputLineModel::SelectionStart() const { return std::min(caret_, anchor_); }

std::size_t OutputLineModel::SelectionEnd() const { return std::max(caret_, anchor_); }

std::u32string OutputLineModel::SelectedText() const {
  return text_.copy(SelectionStart(), SelectionEnd() - SelectionStart());
}

void OutputLineModel::SetCaret(std::size_t pos, bool extend) {
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
  typing_ = false;
  ScrollToCaret();
}

void OutputLineModel::Select(std::size_t start, std::size_t length) {
  anchor_ = std::min(start, text_.size());
  // Clamped against what is left after the anchor, so a huge length cannot overflow: in 10
  // characters, start 3 with the largest size_t puts the caret at 10.
  caret_ = anchor_ + std::min(length, text_.size() - anchor_);
  typing_ = false;
  ScrollToCaret();
}

void OutputLineModel::SelectAll() { Select(0, text_.size()); }

void OutputLineModel::SelectWordAt(std::size_t pos) {
  std::size_t start = std::min(pos, text_.size());
  std::size_t end = start;
  while (start > 0 && IsWordChar(text_[start - 1])) --start;
  while (end < text_.size() && IsWordChar(text_[end])) ++end;
  // No word touches pos, so the single character there is selected; at the end of the text the
  // selection stays empty.
  if (start == end && end < text_.size()) ++end;
  Select(start, end - start);
}

std::size_t OutputLineModel::StepFrom(std::size_t pos, Step step) const {
  switch (step) {
    case Step::PreviousChar: return pos - std::min<std::size_t>(pos, 1);
    case Step::NextChar: return std::min(pos + 1, text_.size());
    // In "ab, cd" a step from 4 goes back over the space and the comma to 2, then over "ab" to 0.
    case Step::PreviousWord:
      while (pos > 0 && !IsWordChar(text_[pos - 1])) --pos;
      while (pos > 0 && IsWordChar(text_[pos - 1])) --pos;
      return pos;
    case Step::NextWord:
      while (pos < text_.size() && IsWordChar(text_[pos])) ++pos;
      while (pos < text_.size() && !IsWordChar(text_[pos])) ++pos;
      return pos;
    case Step::Start: return 0;
    case Step::End: return text_.size();
  }
  return pos;
}

void OutputLineModel::Move(Step step, bool extend) {
  const bool collapse = !extend && HasSelection();
  // With a selection, a plain character step only drops it and goes to its near edge; word steps
  // still start from the caret.
  if (collapse && step == Step::PreviousChar) return SetCaret(SelectionStart());
  if (collapse && step == Step::NextChar) return SetCaret(SelectionEnd());
  SetCaret(StepFrom(caret_, step), extend);
}

void OutputLineModel::Insert(std::u32string_view text, bool typed) {
  Apply(SelectionStart(), SelectionEnd() - SelectionStart(), text, typed);
}

void OutputLineModel::Erase(Step step) {
  if (HasSelection()) return Apply(SelectionStart(), SelectionEnd() - SelectionStart(), {}, false);
  const std::size_t other = StepFrom(caret_, step);
  const std::size_t start = std::min(caret_, other);
  // At either end of the text the step goes nowhere, and no edit is recorded.
  if (other != caret_) Apply(start, std::max(caret_, other) - start, {}, false);
}

void OutputLineModel::Replace(std::size_t start, std::size_t length, std::u32string_view text) {
  start = std::min(start, text_.size());
  Apply(start, std::min(length, text_.size() - start), text, false);
}

// The one place that changes the text as an edit: drops what was undone,
// merges a typed character into the typing before it, records the rest.
void OutputLineModel::Apply(std::size_t start, std::size_t length, std::u32string_view text, bool typed) {
  if (length == 0 && text.empty()) return;
  // Leaves the newest edit still in effect at history_.back(), which the merge test below relies
  // on.
  history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(done_), history_.end());
  // Typing "abc" at 5 gives one edit: "a" records position 5 and length 1, "b" starts at 6 = 5 + 1
  // and only lengthens it, and so does "c". One Undo then removes all three. Typing over a
  // selection starts a new edit, as length is not 0; moving the caret clears typing_ and ends the
  // run.
  const bool merge =
      typed && typing_ && length == 0 && done_ > 0 && history_.back().pos + history_.back().insertedLength == start;
  if (merge) {
    history_.back().insertedLength += text.size();
    Changed(start, 0, text.size(), nullptr);
  } else {
    // The inserted text is left empty because it stands in text_ until Undo takes it out. Caret
    // and anchor are stored before they move, so that Undo can bring the selection back.
    history_.push_back({start, length, text.size(), text_.take(start, length), {}, caret_, anchor_});
    ++done_;
    // The pointer is taken after push_back, which may move the edits to new storage.
    Changed(start, length, text.size(), &history_.back().removed);
  }
  text_.insert(start, text);
  caret_ = anchor_ = start + text.size();
  typing_ = typed;
  ScrollToCaret();
}

// An edit keeps only the text that is not in the line: removed while it is done, inserted while it
// is undone. Undo swaps the two at edit.pos. If "do" replaced "cat" at 4, it takes 2 characters
// from 4 and puts 3 back there. The edit stays in history_ past done_ for Redo, until the next
// Apply drops it.
void OutputLineModel::Undo() {
  if (!CanUndo()) return;
  Edit& edit = history_[--done_];
  edit.inserted = text_.take(edit.pos, edit.insertedLength);
  text_.insert(edit.pos, edit.removed);
  edit.removed = {};
  Changed(edit.pos, edit.insertedLength, edit.removedLength, &edit.inserted);
  caret_ = edit.caretBefore;
  anchor_ = edit.anchorBefore;
  typing_ = false;
  ScrollToCaret();
}

void OutputLineModel::Redo() {
  if (!CanRedo()) return;
  Edit& edit = history_[done_++];
  edit.removed = text_.take(edit.pos, edit.removedLength);
  text_.insert(edit.pos, edit.inserted);
  edit.inserted = {};
  Changed(edit.pos, edit.removedLength, edit.insertedLength, &edit.removed);
  // The caret ends up behind the inserted text with no selection, just as Apply left it.
  caret_ = anchor_ = edit.pos + edit.insertedLength;
  typing_ = false;
  ScrollToCaret();
}

void OutputLineModel::Changed(std::size_t pos, std::size_t removed, std::size_t inserted,
                              const std::u32string* removedText) {
  change_ = {change_.revision + 1, pos, removed, inserted};
  // Only a pointer into history_ is kept, or null when no removed text is at hand; it holds until
  // the next change to the history.
  lastRemoved_ = removedText;
}

void OutputLineModel::SetPreedit(std::u32string_view preedit, std::size_t cursor) {
  // A composition replaces the selection, which is deleted as an edit of its own. The preedit
  // itself enters neither text_ nor history_, and an empty one leaves the selection alone.
  if (!preedit.empty() && HasSelection()) Insert({});
  preedit_ = preedit;
  preeditCursor_ = std::min(cursor, preedit_.size());
  ScrollToCaret();
}

void OutputLineModel::SetWidthOf(WidthOf widthOf) {
  widthOf_ = std::move(widthOf);
  ScrollToCaret();
}

void OutputLineModel::SetViewWidth(int width) {
  viewWidth_ = std::max(width, 0);
  ScrollToCaret();
}

// At least 1 for each character, also before a width function is set, so that every character
// takes up room in the view.
int OutputLineModel::Width(char32_t c) const { return widthOf_ ? std::max(widthOf_(c), 1) : 1; }

int OutputLineModel::X(std::size_t shownPos) const {
  return BoundaryX(
      ShownText(), [this](char32_t c) { return Width(c); }, viewWidth_, view_, shownPos);
}

std::size_t OutputLineModel::PositionAt(int x) const {
  const std::size_t shown = window::PositionAt(
      ShownText(), [this](char32_t c) { return Width(c); }, view_, x);
  // Maps a position in the shown text, where the preedit sits at the caret, back to text_. With
  // the caret at 5 and a preedit of 3, shown 4 stays 4, shown 5 to 8 give 5, and shown 10 gives 7.
  if (shown <= caret_) return shown;
  return shown <= caret_ + preedit_.size() ? caret_ : shown - preedit_.size();
}

// Unlike PositionAt, the result still counts the preedit's characters.
std::size_t OutputLineModel::VisibleEnd() const {
  return window::VisibleEnd(
      ShownText(), [this](char32_t c) { return Width(c); }, viewWidth_, view_);
}

// Works from the previous view_, so whatever moves the caret or changes the text, the preedit, the
// widths or the view width has to end here.
void OutputLineModel::ScrollToCaret() {
  view_ = window::ScrollToCaret(
      ShownText(), [this](char32_t c) { return Width(c); }, viewWidth_, ShownCaret(), view_);
  // The line view puts a text narrower than the view against its right edge,
  // as the read-only response line is shown; an edited line starts at the left.
  view_.x = std::min(view_.x, 0);
}

}  // namespace window
