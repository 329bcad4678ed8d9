// Readability of a shown chart, measured on what it draws: the texts it
// places (axis labels, value labels, title, legend).
#pragma once

#include <QStringList>

class QChart;

namespace chartcheck {

// What is wrong with the chart's placed texts: labels cut to "...", texts
// too light to read on the chart's background, and pairs of visible texts
// that cover each other. Empty when all is well.
QStringList faults(QChart *chart);

// The values written above the points of a line, in drawing order.
QStringList valueTexts(QChart *chart);

// Pixels between the highest shown point and the top of the plot.
double roomAbove(QChart *chart, double top);

} // namespace chartcheck
