/*
 * Draws 8-bit text from a table built once per font. GlyphsOf() looks up a glyph and a whole-pixel
 * advance for each byte value, read as Latin-1, and DrawChars() places glyphs by those advances
 * alone, without shaping or kerning.
 */
#include "window/LineGlyphs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <algorithm>

namespace window {

LineGlyphs GlyphsOf(const QFont& font) {
  LineGlyphs result;
  result.font = QRawFont::fromFont(font);
  QString all(256, Qt::Uninitialized);
  for (int c = 0; c < 256; ++c) all[c] = QChar(c);
  const QList<quint32> indexes = result.font.glyphIndexesForString(all);
  const QFontMetrics metrics(font);
  for (int c = 0; c < 256; ++c) {
    result.glyphs[static_cast<std::size_t>(c)] = c < indexes.size() ? indexes[c] : 0;
    // At least 1, as walks over the text count on each character using up width.
    result.widths[static_cast<std::size_t>(c)] = std::max(1, metrics.horizontalAdvance(QChar(c)));
  }
  return result;
}

void DrawChars(QPainter& painter, const LineGlyphs& glyphs, std::string_view chars, const QPointF& origin) {
  if (chars.empty()) return;
  QList<quint32> indexes;
  QList<QPointF> positions;
  indexes.reserve(static_cast<qsizetype>(chars.size()));
  positions.reserve(static_cast<qsizetype>(chars.size()));
  int x = 0;
  for (const char c : chars) {
    // Where char is signed, bytes from 0x80 up would otherwise index below the table.
    const auto byte = static_cast<unsigned char>(c);
    indexes.append(glyphs.glyphs[byte]);
    positions.append(QPointF(x, 0));
    x += glyphs.widths[byte];
  }
  QGlyphRun run;
  run.setRawFont(glyphs.font);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.drawGlyphRun(origin, run);
}

}  // namespace window
