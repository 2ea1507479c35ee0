// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bytes/ByteLog.h"
#include "line/LineView.h"
#include "line/ReceivedText.h"

namespace window {

// A read-only one-line text without Qt: the rendering of a byte log (see
// ReceivedText), the caret, the selection and the part in view. The
// selection runs between an anchor and the caret.
//
// It renders only a slice of the text around what it works on, a few view
// widths long (each character is at least 1 pixel wide, so a view never
// holds more characters than it has pixels), and keeps the last slice: the
// log only grows until cleared, so a rendered character never changes. Every
// operation costs O(view width) plus the log's O(log n) lookup, never
// O(text length), except the word steps, which walk one word, and copying
// the selection.
class ResponseLineModel {
 public:
  enum class Step { PreviousChar, NextChar, PreviousWord, NextWord, Start, End };

  const ReceivedText& Text() const { return text_; }
  std::size_t Length() const { return length_; }
  // Shows bytes in the ASCII view (ascii) or the hex view; the caret goes to
  // the end, nothing selected. The log must outlive the model or the next
  // Show.
  void Show(const bytes::ByteLog& bytes, bool ascii);
  // The log has grown or has been cleared. A caret at the old end with
  // nothing selected follows the new end; otherwise the caret and the
  // selection stay, and so does the view once the text is wider than it.
  void Changed();

  std::size_t Caret() const { return caret_; }
  std::size_t SelectionStart() const;
  std::size_t SelectionEnd() const;
  bool HasSelection() const { return caret_ != anchor_; }
  std::string SelectedText() const;

  // Positions beyond the end count as the end. Extending keeps the anchor,
  // so the selection runs from it to the new caret; otherwise nothing stays
  // selected.
  void SetCaret(std::size_t pos, bool extend = false);
  // Selects up to `length` characters from `start`; the caret goes after them.
  void Select(std::size_t start, std::size_t length);
  void SelectAll();
  // The run of letters and digits around pos, or the single character at pos
  // when it is neither.
  void SelectWordAt(std::size_t pos);
  // Moves the caret one step. Without extending, a character step from a
  // selection lands on the selection's edge on that side, as in a line edit.
  void Move(Step step, bool extend);

  // The geometry the view is computed from: per-character advances and the
  // width of the view in pixels.
  void SetWidths(const CharWidths& widths);
  void SetViewWidth(int width);
  int ViewWidth() const { return viewWidth_; }
  const CharWidths& Widths() const { return widths_; }

  LineView View() const { return view_; }
  // x of the boundary before the character at pos in the view (see BoundaryX).
  int X(std::size_t pos) const;
  // The boundary nearest to x; x is taken within one view width either side
  // of the view, so a drag far outside moves one view at a time.
  std::size_t PositionAt(int x) const;
  std::size_t VisibleEnd() const;
  // The characters [from, to) near the view (within a few view widths of its
  // first character), clamped to the text; valid until the next call of any
  // member.
  std::string_view Chars(std::size_t from, std::size_t to) const;

 private:
  void ScrollToCaret();
  // How far the slice around a point must reach so that every walk of the
  // LineView functions from that point ends inside it.
  std::size_t Margin() const;
  void DropSlice();
  template <typename IsWord>
  std::size_t SkipForward(std::size_t pos, IsWord isWord) const;
  template <typename IsWord>
  std::size_t SkipBackward(std::size_t pos, IsWord isWord) const;

  ReceivedText text_;
  std::size_t length_ = 0;  // of the text as of the last Show or Changed
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  CharWidths widths_ = UnitWidths();
  int widest_ = 1;
  int viewWidth_ = 0;
  LineView view_;
  mutable std::string slice_;  // the characters from sliceStart_ on
  mutable std::size_t sliceStart_ = 0;

  static CharWidths UnitWidths();
};

}  // namespace window
