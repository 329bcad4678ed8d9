// Readability of a shown chart, measured on what it draws: the texts it
// places (names, values, axis labels, title, legend).
#pragma once

#include <QStringList>

class QChart;

namespace chartcheck {

// What is wrong with the chart's placed texts: labels cut to "..." or "…",
// texts too light to read on the chart's background, texts that stand
// (partly) outside the chart, and pairs of visible texts that cover each
// other. Empty when all is well.
QStringList faults(QChart *chart);

// The names that no visible text of the chart gives: a text names name when
// it is the name, or the name followed by a space and more (a slice's share).
QStringList unnamed(QChart *chart, const QStringList &names);

// The values written above the points of a line, in drawing order.
QStringList valueTexts(QChart *chart);

// Pixels between the highest shown point and the top of the plot.
double roomAbove(QChart *chart, double top);

} // namespace chartcheck
