#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/GrowingBytes.h"
#include "window/LineView.h"

namespace window {

// A read-only one-line text without Qt: the text, the caret, the selection and
// the part in view. The selection runs between an anchor and the caret. Every
// operation costs what it adds or O(view width), never O(text length), except
// the word steps, which walk one word.
class ResponseLineModel {
 public:
  enum class Step { PreviousChar, NextChar, PreviousWord, NextWord, Start, End };

  std::string_view Text() const { return text_.view(); }
  // The caret goes to the end, nothing selected.
  void SetText(std::string_view text);
  // A caret at the end with nothing selected follows the new end; otherwise
  // the caret and the selection stay, and so does the view once the text is
  // wider than it.
  void Append(std::string_view text);
  // Also gives the text's memory back.
  void Clear();

  std::size_t Caret() const { return caret_; }
  std::size_t SelectionStart() const;
  std::size_t SelectionEnd() const;
  bool HasSelection() const { return caret_ != anchor_; }
  std::string_view SelectedText() const;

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
  // x of the boundary before text[pos] in the view (see BoundaryX).
  int X(std::size_t pos) const;
  // The boundary nearest to x in the view.
  std::size_t PositionAt(int x) const;
  std::size_t VisibleEnd() const;

 private:
  void ScrollToCaret();

  common::GrowingBytes text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  CharWidths widths_ = UnitWidths();
  int viewWidth_ = 0;
  LineView view_;

  static CharWidths UnitWidths();
};

}  // namespace window
