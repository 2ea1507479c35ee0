// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/Words.h"

#include <algorithm>

namespace line {
namespace {

// Moves pos back while the character before it is (isWord) or is not a word
// character, no further than `limit`.
std::size_t Back(const TextRef& text, std::size_t pos, bool isWord, std::size_t limit) {
  while (pos > limit && IsWordChar(text[pos - 1]) == isWord) --pos;
  return pos;
}

std::size_t Forward(const TextRef& text, std::size_t pos, bool isWord, std::size_t limit) {
  while (pos < limit && IsWordChar(text[pos]) == isWord) ++pos;
  return pos;
}

std::size_t LowLimit(std::size_t pos) { return pos - std::min(pos, kWordReach); }
// pos must not exceed text.size(), or the subtraction wraps; the callers clamp it first.
std::size_t HighLimit(const TextRef& text, std::size_t pos) { return pos + std::min(kWordReach, text.size() - pos); }

}  // namespace

bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_';
  // From U+0080 to U+00FF the letters count, without the multiplication and division signs but
  // with U+00AA, U+00B5 and U+00BA.
  if (c <= 0xFF) return (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xB5 || c == 0xBA;
  const bool space = (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
                     c == 0x3000 || c == 0xFEFF;
  const bool punctuation = (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) ||
                           (c >= 0x3001 && c <= 0x3003) || (c >= 0x3008 && c <= 0x3011) || (c >= 0xFF01 && c <= 0xFF0F);
  const bool currency = c >= 0x20A0 && c <= 0x20CF;
  // Beyond U+00FF whatever is not listed above counts as a word character, so ideographs and emoji
  // form words.
  return !space && !punctuation && !currency;
}

// Skips non-word characters, then the word before them: in "foo  bar" from 5 to 3, then to 0. One
// limit covers both scans, so a long run can end the move partway.
std::size_t PreviousWordStart(const TextRef& text, std::size_t pos) {
  pos = std::min(pos, text.size());
  const std::size_t limit = LowLimit(pos);
  return Back(text, Back(text, pos, false, limit), true, limit);
}

std::size_t NextWordStart(const TextRef& text, std::size_t pos) {
  pos = std::min(pos, text.size());
  const std::size_t limit = HighLimit(text, pos);
  return Forward(text, Forward(text, pos, true, limit), false, limit);
}

std::pair<std::size_t, std::size_t> WordAt(const TextRef& text, std::size_t pos) {
  pos = std::min(pos, text.size());
  const std::size_t start = Back(text, pos, true, LowLimit(pos));
  const std::size_t end = Forward(text, pos, true, HighLimit(text, pos));
  // With no word touching pos both scans stay put, so the single character at pos is taken; at the
  // end of the text the range stays empty.
  if (start == end && end < text.size()) return {end, end + 1};
  return {start, end};
}

// Unlike WordAt, ignores a word that only ends at pos: in "ab, c" at 2, WordAt gives {0, 2} and
// this gives {2, 3}.
std::pair<std::size_t, std::size_t> PieceHolding(const TextRef& text, std::size_t pos) {
  if (pos >= text.size()) return {text.size(), text.size()};
  if (!IsWordChar(text[pos])) return {pos, pos + 1};
  return WordAt(text, pos);
}

}  // namespace line
