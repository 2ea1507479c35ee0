// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/LineGlyphs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <algorithm>

namespace window {
namespace {

void DrawRun(QPainter& painter, const QRawFont& font, const QList<quint32>& indexes, const QList<QPointF>& positions,
             const QPointF& origin) {
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.drawGlyphRun(origin, run);
}

}  // namespace

LineGlyphs GlyphsOf(const QFont& font) {
  LineGlyphs result;
  result.font = QRawFont::fromFont(font);
  QString all(256, Qt::Uninitialized);
  for (int c = 0; c < 256; ++c) all[c] = QChar(c);
  const QList<quint32> indexes = result.font.glyphIndexesForString(all);
  const QFontMetrics metrics(font);
  for (int c = 0; c < 256; ++c) {
    result.glyphs[static_cast<std::size_t>(c)] = c < indexes.size() ? indexes[c] : 0;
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
    const auto byte = static_cast<unsigned char>(c);
    indexes.append(glyphs.glyphs[byte]);
    positions.append(QPointF(x, 0));
    x += glyphs.widths[byte];
  }
  DrawRun(painter, glyphs.font, indexes, positions, origin);
}

}  // namespace window

namespace window {

WideGlyphs::WideGlyphs(const QFont& font) : font_(font), latin1_(GlyphsOf(font)) {}

int WideGlyphs::width(char32_t c) const {
  if (c <= 0xFF) return latin1_.widths[c];
  const auto found = wider_.find(c);
  if (found != wider_.end()) return found->second;
  const int w = std::max(1, QFontMetrics(font_).horizontalAdvance(QString::fromUcs4(&c, 1)));
  return wider_.emplace(c, w).first->second;
}

// Latin-1 characters go out as one glyph run; the few others one by one
// through the text engine, which finds them in a fallback font.
void WideGlyphs::draw(QPainter& painter, std::u32string_view chars, const QPointF& origin) const {
  QList<quint32> indexes;
  QList<QPointF> positions;
  int x = 0;
  for (const char32_t c : chars) {
    if (c <= 0xFF) {
      indexes.append(latin1_.glyphs[c]);
      positions.append(QPointF(x, 0));
    } else {
      painter.setFont(font_);
      painter.drawText(origin + QPointF(x, 0), QString::fromUcs4(&c, 1));
    }
    x += width(c);
  }
  if (!indexes.isEmpty()) DrawRun(painter, latin1_.font, indexes, positions, origin);
}

}  // namespace window
