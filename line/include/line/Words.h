// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <utility>

#include "line/TextSource.h"

namespace line {

// The one word rule of both lines, for double-click, Ctrl+Left/Right and the
// words an accessibility client reads: a word is a run of letters, digits
// and underscores, as in a line edit; every other character (space,
// punctuation, symbol) stands between words. Letters and digits are those of
// ASCII and Latin-1 and, beyond Latin-1, every character except the spaces,
// the punctuation of the General Punctuation and CJK blocks and the currency
// signs: "日本" is one word, "a€b" three pieces.
bool IsWordChar(char32_t c);

// No word walk goes further than this from where it starts: a run of 300 MB
// of one letter has no useful inside, and a walk over it would cost seconds.
// A word longer than this is taken in pieces of this length.
inline constexpr std::size_t kWordReach = 8192;

// The start of the word before pos (Ctrl+Left): back over what stands between
// words, then over the word.
std::size_t PreviousWordStart(const TextRef& text, std::size_t pos);
// The start of the next word (Ctrl+Right): over the rest of this word, then
// over what stands between words.
std::size_t NextWordStart(const TextRef& text, std::size_t pos);
// The word around pos (pos may be at its end), or the one character at pos
// when that stands between words; [size, size) at the end of the text.
std::pair<std::size_t, std::size_t> WordAt(const TextRef& text, std::size_t pos);
// The piece holding the character at pos: its word, or the character alone
// when it stands between words; [size, size) at the end. What a screen reader
// reads as "the word at" an offset.
std::pair<std::size_t, std::size_t> PieceHolding(const TextRef& text, std::size_t pos);

}  // namespace line
