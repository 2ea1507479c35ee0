// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <string_view>
#include <unordered_map>

class QPainter;
class QPointF;

namespace widgets {

// The glyphs and advances of one font for a line that is measured and drawn
// one character at a time, so that no text is ever laid out as a whole.
// Latin-1 comes from tables made once; every other character is measured on
// first use (with the font's fallbacks, so "€" or "日" get the advance they
// are drawn with) and remembered. Kerning and ligatures are left out on
// purpose: every character keeps its own advance wherever it stands.
class LineGlyphs {
 public:
  explicit LineGlyphs(const QFont& font = QFont());

  // At least 1, as the engine's view needs.
  int width(char32_t c) const;
  // Draws `chars` with the painter's pen, the first one's origin (on the
  // baseline) at `origin`, each next one its advance further right.
  void draw(QPainter& painter, std::u32string_view chars, const QPointF& origin) const;

 private:
  QFont font_;
  QRawFont raw_;
  std::array<quint32, 256> glyphs_{};
  std::array<int, 256> widths_{};
  mutable std::unordered_map<char32_t, int> wider_;
};

}  // namespace widgets
