// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

class QPainter;
class QWidget;

namespace widgets {

// The look of a one-line text box drawn by the style, for the lines that do
// their own text: the frame, where the text goes, and the size hints of a
// line edit in the widget's font.

// What a line edit sets on itself: focus by Tab and click, the I-beam, the
// base colour behind the text, and a fixed height and growing width in a
// layout.
void SetUpLine(QWidget& line);
void PaintLineFrame(QPainter& painter, const QWidget& line, bool readOnly);
// Inside the frame and the margins a line edit keeps.
QRect LineTextArea(const QWidget& line, bool readOnly);
// The band of one text line, centred vertically in LineTextArea.
QRect LineBand(const QWidget& line, bool readOnly);
QSize LineSizeHint(const QWidget& line, bool readOnly);
QSize LineMinimumSizeHint(const QWidget& line, bool readOnly);

}  // namespace widgets
