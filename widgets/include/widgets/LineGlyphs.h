// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <string_view>
#include <unordered_map>

#include "line/LineView.h"

class QPainter;
class QPointF;

namespace window {

// The glyph and the advance of each byte value (as Latin-1) in one font, so
// that a line is measured and drawn one character at a time and no text is
// ever laid out as a whole. Kerning and ligatures are left out on purpose:
// every character keeps its own advance wherever it stands.
struct LineGlyphs {
  QRawFont font;
  std::array<quint32, 256> glyphs{};
  CharWidths widths{};  // at least 1 each, as the view needs
};

LineGlyphs GlyphsOf(const QFont& font);

// Draws `chars` with the painter's pen, the first one's origin (on the
// baseline) at `origin`, each next one its advance further right.
void DrawChars(QPainter& painter, const LineGlyphs& glyphs, std::string_view chars, const QPointF& origin);

// The same for characters of any code: Latin-1 from the tables above, every
// other character measured on first use (with the font's fallbacks, so "€"
// or "日" get the advance they are drawn with) and remembered.
class WideGlyphs {
 public:
  explicit WideGlyphs(const QFont& font = QFont());

  // At least 1, as the view needs.
  int width(char32_t c) const;
  void draw(QPainter& painter, std::u32string_view chars, const QPointF& origin) const;

 private:
  QFont font_;
  LineGlyphs latin1_;
  mutable std::unordered_map<char32_t, int> wider_;
};

}  // namespace window
