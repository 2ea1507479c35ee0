// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineFrame.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>

namespace widgets {
namespace {

// The margins a line edit keeps between its frame and its text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// Every function below builds its option here, so the frame that is painted, the text area inside
// it and the size hints agree as long as the caller passes the same readOnly.
QStyleOptionFrame FrameOption(const QWidget& line, bool readOnly) {
  QStyleOptionFrame option;
  option.initFrom(&line);
  option.rect = line.contentsRect();
  option.lineWidth = line.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &line);
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (readOnly) option.state |= QStyle::State_ReadOnly;
  option.features = QStyleOptionFrame::None;
  return option;
}

// Adds the margins that LineTextArea takes off again, then lets the style add its frame: a text of
// 100 by 14 goes to the style as 104 by 16.
QSize FromText(const QWidget& line, bool readOnly, QSize text) {
  const QStyleOptionFrame option = FrameOption(line, readOnly);
  return line.style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                        text + QSize(2 * kHorizontalMargin, 2 * kVerticalMargin), &line);
}

}  // namespace

void SetUpLine(QWidget& line) {
  line.setFocusPolicy(Qt::StrongFocus);
  line.setCursor(Qt::IBeamCursor);
  line.setBackgroundRole(QPalette::Base);
  line.setAttribute(Qt::WA_MacShowFocusRect);
  line.setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

void PaintLineFrame(QPainter& painter, const QWidget& line, bool readOnly) {
  const QStyleOptionFrame option = FrameOption(line, readOnly);
  line.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &line);
}

QRect LineTextArea(const QWidget& line, bool readOnly) {
  const QStyleOptionFrame option = FrameOption(line, readOnly);
  return line.style()
      ->subElementRect(QStyle::SE_LineEditContents, &option, &line)
      .adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

QRect LineBand(const QWidget& line, bool readOnly) {
  const QRect area = LineTextArea(line, readOnly);
  // The + 1 puts an odd spare pixel above the text: with an area 20 high and a font 15 high, the
  // band starts 3 below the area's top and leaves 2 under it. When the font is taller than the
  // area, the offset is zero or negative and the band sticks out of the area, where paintText's
  // clip cuts it.
  const int height = line.fontMetrics().height();
  return QRect(area.left(), area.top() + (area.height() - height + 1) / 2, area.width(), height);
}

QSize LineSizeHint(const QWidget& line, bool readOnly) {
  // A layout may ask for the hint before the line is first shown; polishing now lets the style
  // settle the font before it is measured.
  line.ensurePolished();
  const QFontMetrics metrics = line.fontMetrics();
  return FromText(line, readOnly,
                  QSize(metrics.horizontalAdvance(QLatin1Char('x')) * 17, std::max(metrics.height(), 14)));
}

// Room for one character of the font's greatest width. The floor of 14 pixels in LineSizeHint is
// not applied here, so a small font gives a lower minimum than hint.
QSize LineMinimumSizeHint(const QWidget& line, bool readOnly) {
  line.ensurePolished();
  const QFontMetrics metrics = line.fontMetrics();
  return FromText(line, readOnly, QSize(metrics.maxWidth(), metrics.height()));
}

}  // namespace widgets
