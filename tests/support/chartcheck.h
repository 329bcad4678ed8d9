// Readability of a shown chart, measured on what it draws: the texts it
// places (names, values, axis labels, title, legend).
#pragma once

#include <QStringList>

class ChartFit;
class QChart;
class QChartView;

namespace chartcheck {

// What is wrong with the chart's placed texts: labels cut to "..." or "…",
// texts too light to read on the chart's background, texts that stand
// (partly) outside the chart, and pairs of visible texts that cover each
// other. Empty when all is well.
QStringList faults(QChart *chart);

// The names that no visible text of the chart gives: a text names name when
// it is the name, or the name followed by a space and more (a slice's share).
QStringList unnamed(QChart *chart, const QStringList &names);

// The values written over the bars and points, in drawing order.
QStringList valueTexts(QChart *chart);

// What is wrong with the value labels of a fitted chart, measured on what
// it draws: a label not drawn where the fit placed it, outside the plot,
// within a few pixels of another label or of any bar, point or line as
// rendered (its own too), in line with another label so near that the two
// read as one number; a bar's label not over its bar or reaching over a bar
// of another slot, a point's not beside its point or pointing at another
// point as much as at its own; a 0 written while a non-zero value is
// left off; the largest magnitude left off. Empty when all is well.
QStringList markFaults(QChart *chart, const ChartFit &fit);

// Moves the mouse over every bar and point of the view's fitted chart: one
// whose value is not written must offer it in a tool tip, one whose value
// is written no tool tip. Returns what did not; empty when all is well.
QStringList hoverFaults(QChartView &view, const ChartFit &fit);

// What is wrong with the value axis' labels as drawn (the numbers left of
// the plot): fewer than two, or not on one round step (1, 2 or 5 times a
// power of ten) counted from 0. Empty when all is well.
QStringList tickFaults(QChart *chart);

// Pixels between the highest shown point and the top of the plot.
double roomAbove(QChart *chart, double top);

} // namespace chartcheck
