// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineGlyphs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <algorithm>

namespace widgets {

LineGlyphs::LineGlyphs(const QFont& font) : font_(font), raw_(QRawFont::fromFont(font)) {
  QString all(256, Qt::Uninitialized);
  for (int c = 0; c < 256; ++c) all[c] = QChar(c);
  // Each of the 256 characters is one UTF-16 unit, so the index list lines up with the character
  // codes; where it comes back shorter, the rest get glyph 0.
  const QList<quint32> indexes = raw_.glyphIndexesForString(all);
  const QFontMetrics metrics(font);
  for (int c = 0; c < 256; ++c) {
    glyphs_[static_cast<std::size_t>(c)] = c < indexes.size() ? indexes[c] : 0;
    widths_[static_cast<std::size_t>(c)] = std::max(1, metrics.horizontalAdvance(QChar(c)));
  }
}

// The cache gains one entry per distinct character above 0xFF and drops none;
// LineWidget::fontChanged assigns a whole new object, so no width outlives its font.
int LineGlyphs::width(char32_t c) const {
  if (c <= 0xFF) return widths_[c];
  const auto found = wider_.find(c);
  if (found != wider_.end()) return found->second;
  const int w = std::max(1, QFontMetrics(font_).horizontalAdvance(QString::fromUcs4(&c, 1)));
  return wider_.emplace(c, w).first->second;
}

// Latin-1 characters go out as one glyph run; the few others one by one
// through the text engine, which finds them in a fallback font.
void LineGlyphs::draw(QPainter& painter, std::u32string_view chars, const QPointF& origin) const {
  QList<quint32> indexes;
  QList<QPointF> positions;
  indexes.reserve(static_cast<qsizetype>(chars.size()));
  positions.reserve(static_cast<qsizetype>(chars.size()));
  int x = 0;
  for (const char32_t c : chars) {
    if (c <= 0xFF) {
      indexes.append(glyphs_[c]);
      positions.append(QPointF(x, 0));
    } else {
      painter.setFont(font_);
      painter.drawText(origin + QPointF(x, 0), QString::fromUcs4(&c, 1));
    }
    // Both branches advance x, so the run keeps a gap for each character drawn apart: with widths
    // 7, 12 and 7, "a€b" has its run glyphs at 0 and 19 and "€" at 7.
    x += width(c);
  }
  // Empty when no character was Latin-1; the others are already painted by then.
  if (indexes.isEmpty()) return;
  QGlyphRun run;
  run.setRawFont(raw_);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.drawGlyphRun(origin, run);
}

}  // namespace widgets
