/*
 * Keeps the caret, the selection and the visible part of a one-line text consistent. Changes to
 * the text, caret or geometry end in ScrollToCaret(), which derives the new view_ from the old
 * one, so the view is current when a call returns. caret_ and anchor_ are clamped to the text;
 * when they are equal, nothing is selected.
 */
#include "window/ResponseLineModel.h"

#include <algorithm>

namespace window {
namespace {

// ASCII only: an accented Latin-1 letter separates words.
bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Skips the rest of the current word, then the separators: in "ab, cd" position 0 leads to 4.
std::size_t NextWordStart(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsWordChar(text[pos])) ++pos;
  while (pos < text.size() && !IsWordChar(text[pos])) ++pos;
  return pos;
}

// The mirror image, separators first: in "ab, cd" position 4 leads to 0.
std::size_t PreviousWordStart(std::string_view text, std::size_t pos) {
  while (pos > 0 && !IsWordChar(text[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(text[pos - 1])) --pos;
  return pos;
}

}  // namespace

CharWidths ResponseLineModel::UnitWidths() {
  CharWidths widths;
  widths.fill(1);
  return widths;
}

void ResponseLineModel::SetText(std::string_view text) {
  text_.assign(text);
  caret_ = anchor_ = text_.size();
  view_ = {};
  ScrollToCaret();
}

void ResponseLineModel::Append(std::string_view text) {
  // Read before the append, since a caret at the old end is no longer at the end afterwards.
  const bool follow = !HasSelection() && caret_ == text_.size();
  text_.append(text);
  if (follow) caret_ = anchor_ = text_.size();
  ScrollToCaret();
}

void ResponseLineModel::Clear() {
  text_.clear();
  caret_ = anchor_ = 0;
  view_ = {};
  ScrollToCaret();
}

std::size_t ResponseLineModel::SelectionStart() const { return std::min(caret_, anchor_); }

std::size_t ResponseLineModel::SelectionEnd() const { return std::max(caret_, anchor_); }

std::string_view ResponseLineModel::SelectedText() const {
  return text_.view().substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void ResponseLineModel::SetCaret(std::size_t pos, bool extend) {
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
  ScrollToCaret();
}

void ResponseLineModel::Select(std::size_t start, std::size_t length) {
  anchor_ = std::min(start, text_.size());
  // Limits the length to what is left rather than adding first, so a huge length selects to the
  // end without overflow.
  caret_ = anchor_ + std::min(length, text_.size() - anchor_);
  ScrollToCaret();
}

void ResponseLineModel::SelectAll() { Select(0, text_.size()); }

void ResponseLineModel::SelectWordAt(std::size_t pos) {
  std::size_t start = std::min(pos, text_.size());
  std::size_t end = start;
  while (start > 0 && IsWordChar(text_[start - 1])) --start;
  while (end < text_.size() && IsWordChar(text_[end])) ++end;
  // No word touches pos, so the one character there is taken; at the end of the text the selection
  // stays empty. In "ab, cd" position 2 still selects "ab", because the word ends there.
  if (start == end && end < text_.size()) ++end;
  Select(start, end - start);
}

void ResponseLineModel::Move(Step step, bool extend) {
  // Only the character steps use this; word steps start from the caret even when there is a
  // selection.
  const bool collapse = !extend && HasSelection();
  switch (step) {
    case Step::PreviousChar:
      return SetCaret(collapse ? SelectionStart() : caret_ - std::min<std::size_t>(caret_, 1), extend);
    // May go one past the end; SetCaret() clamps it.
    case Step::NextChar:
      return SetCaret(collapse ? SelectionEnd() : caret_ + 1, extend);
    case Step::PreviousWord:
      return SetCaret(PreviousWordStart(text_.view(), caret_), extend);
    case Step::NextWord:
      return SetCaret(NextWordStart(text_.view(), caret_), extend);
    case Step::Start:
      return SetCaret(0, extend);
    case Step::End:
      return SetCaret(text_.size(), extend);
  }
}

void ResponseLineModel::SetWidths(const CharWidths& widths) {
  // Keeps the rule of CharWidths that no entry is below 1, on which the bounded walks in LineView
  // depend.
  std::ranges::transform(widths, widths_.begin(), [](int w) { return std::max(w, 1); });
  ScrollToCaret();
}

void ResponseLineModel::SetViewWidth(int width) {
  viewWidth_ = std::max(width, 0);
  ScrollToCaret();
}

int ResponseLineModel::X(std::size_t pos) const { return BoundaryX(text_.view(), widths_, viewWidth_, view_, pos); }

std::size_t ResponseLineModel::PositionAt(int x) const { return window::PositionAt(text_.view(), widths_, view_, x); }

std::size_t ResponseLineModel::VisibleEnd() const { return window::VisibleEnd(text_.view(), widths_, viewWidth_, view_); }

void ResponseLineModel::ScrollToCaret() { view_ = window::ScrollToCaret(text_.view(), widths_, viewWidth_, caret_, view_); }

}  // namespace window
