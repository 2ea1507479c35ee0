// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TypedText.h"

namespace window {

// Turns UTF-16 into one char32_t per character; the unit count reserved is an upper bound, since a
// surrogate pair becomes one character.
std::u32string CharsOf(QStringView text) {
  std::u32string chars;
  chars.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      chars.push_back(QChar::surrogateToUcs4(unit, text[++i]));
    } else {
      // A surrogate without its partner becomes U+FFFD, so no surrogate code point gets into the
      // result.
      chars.push_back(unit.isSurrogate() ? U'\uFFFD' : static_cast<char32_t>(unit.unicode()));
    }
  }
  return chars;
}

QString TextOf(std::u32string_view chars) {
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

}  // namespace window
