// Number texts of the data grid: cell display formats, footer texts and the
// fixed-point footer sums. Kept in this one file so that the grid follows
// the program's shared number-text rules once they are in place.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace gridtext {

// A display format such as "#0.##", "0.00" or "0.000000": after the point,
// '0' is a decimal always shown and '#' one shown when not zero; before it,
// each '0' is a digit always shown. Rounds halves away from zero on the
// value's 15 significant digits (2.675 -> "2.68"). An empty format gives
// generalNumber().
QString formatNumber(double x, const QString &format);

// Up to 15 significant digits, shortest form.
QString generalNumber(double x);

// x in whole ten-thousandths, halves to even (footer sums are exact sums of
// such units).
qint64 toTenThousandths(double x);

// True for the number types a query returns (integers, reals, booleans).
bool isNumber(const QVariant &v);

} // namespace gridtext
