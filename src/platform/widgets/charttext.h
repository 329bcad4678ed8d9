// Text boxes of the charts, shared by the bar/line and the pie fitting:
// laid out as plain text, measured exactly as they are then drawn.
#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextOption>

class QGraphicsItem;
class QGraphicsTextItem;

namespace charttext {

constexpr qreal kGap = 4; // between two labels, and a label and its bar, point or slice
constexpr qreal kSmallestPoints = 7; // no text of a chart is set smaller

// A font's size in points, also when it was set in pixels.
inline qreal pointsOf(const QFont &f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75; }

// Texts are laid out as plain text (names are data, never markup), wrapped
// at word boundaries where there are some and between any two characters
// otherwise (Chinese has no spaces).
QTextOption textOption(Qt::Alignment align);

struct Measured {
  qreal width = 0, height = 0;
  int lines = 0;
  QSizeF size() const { return {width, height}; }
};

// A text's box as textItem() lays it out: on one line (wrapWidth 0) or
// wrapped at wrapWidth (then as wide as its widest line).
Measured measure(const QString &text, const QFont &font, qreal wrapWidth);

// A text item of the chart laid out as measure() measures it.
QGraphicsTextItem *textItem(const QString &text, const QFont &font, qreal wrapWidth, Qt::Alignment align,
                            const QColor &colour, QGraphicsItem *parent);

} // namespace charttext
