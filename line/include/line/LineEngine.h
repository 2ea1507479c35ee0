// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "line/Scroll.h"
#include "line/TextSource.h"

namespace line {

enum class Step { PreviousChar, NextChar, PreviousWord, NextWord, Start, End };

// Where a text narrower than the view stands: at the left edge, as in a line
// edit, or at the right edge, as the received bytes are shown.
enum class Align { Left, Right };

// A one-line text without Qt, over a text source that it reads and never
// changes: the caret and the selection (between an anchor and the caret), the
// word rule of Words.h, the part in view and hit testing, and an input
// method's composition shown at the caret without being in the text.
//
// Every operation reads O(view width) characters of the source around the
// view and the caret, or at most kWordReach for a word, never the whole text.
// Positions are positions in the source; those of the shown text (with the
// composition) are named so.
class LineEngine {
 public:
  // The advance of one character in pixels; anything below 1 counts as 1.
  using WidthOf = std::function<int(char32_t)>;

  LineEngine(TextRef text, Align align) : text_(text), align_(align) {}

  std::size_t Length() const { return text_.size(); }
  const TextRef& Text() const { return text_; }

  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelectionStart() const { return std::min(caret_, anchor_); }
  std::size_t SelectionEnd() const { return std::max(caret_, anchor_); }
  bool HasSelection() const { return caret_ != anchor_; }
  // How many times the caret or the anchor has been set: an editor tells by
  // it whether anyone moved the caret since it last looked.
  std::size_t Placements() const { return placements_; }

  // Positions beyond the end count as the end. Extending keeps the anchor, so
  // the selection runs from it to the new caret; otherwise nothing stays
  // selected. Returns whether the caret or the anchor moved.
  bool SetCaret(std::size_t pos, bool extend = false);
  // The caret and the anchor at once, clamped to the text.
  void Place(std::size_t caret, std::size_t anchor);
  // Selects up to `length` characters from `start`; the caret goes after them.
  void Select(std::size_t start, std::size_t length);
  void SelectAll() { Select(0, Length()); }
  // The word around pos, or the one character there when it is none.
  void SelectWordAt(std::size_t pos);
  // Where `step` goes from pos.
  std::size_t StepFrom(std::size_t pos, Step step) const;
  // Moves the caret one step. Without extending, a character step from a
  // selection lands on the selection's edge on that side, as in a line edit.
  void Move(Step step, bool extend);

  // The caret to the end, nothing selected, the view found afresh: a new text.
  void Reset();
  // The source has changed: caret and anchor are clamped to it and the view
  // keeps the caret in sight. A text that shrank (cleared) is viewed afresh.
  void TextChanged();

  // An input method's composition, shown at the caret.
  void SetPreedit(std::u32string_view preedit, std::size_t cursor);
  const std::u32string& Preedit() const { return preedit_; }
  // Where the caret is drawn in the shown text, and a text position there.
  std::size_t ShownCaret() const { return caret_ + preeditCursor_; }
  std::size_t ShownPos(std::size_t pos) const { return pos <= caret_ ? pos : pos + preedit_.size(); }
  std::size_t ShownLength() const { return Length() + preedit_.size(); }
  // The shown characters [from, to), clamped.
  std::u32string ShownChars(std::size_t from, std::size_t to) const;

  void SetWidthOf(WidthOf widthOf);
  void SetVisibleWidth(int width);
  int VisibleWidth() const { return visibleWidth_; }
  int Width(char32_t c) const { return widthOf_ ? std::max(widthOf_(c), 1) : 1; }

  Scroll Scrolled() const { return scroll_; }
  // x of the boundary before shown[shownPos] (see BoundaryX).
  int X(std::size_t shownPos) const;
  // The text position nearest to x; x is taken within one view width either
  // side of the view, so a drag far outside moves one view at a time.
  std::size_t PositionAt(int x) const;
  // One past the last shown character at least partly visible.
  std::size_t VisibleEnd() const;

 private:
  // The text as shown: the composition spliced in at the caret.
  struct Shown {
    const LineEngine& engine;
    std::size_t size() const { return engine.ShownLength(); }
    char32_t operator[](std::size_t i) const;
  };
  struct Measure {
    const LineEngine& engine;
    int operator()(char32_t c) const { return engine.Width(c); }
  };
  void ScrollToCaret();

  TextRef text_;
  Align align_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::u32string preedit_;
  std::size_t preeditCursor_ = 0;
  WidthOf widthOf_;
  int visibleWidth_ = 0;
  Scroll scroll_;
  std::size_t length_ = 0;  // as of the last Reset or TextChanged
  std::size_t placements_ = 0;
};

}  // namespace line
