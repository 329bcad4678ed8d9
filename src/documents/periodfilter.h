// The period a query panel filters its lines by: a day, a month or a year
// chosen in combos, a range of days, or all time. One rule for every panel,
// so the lists and the statistics of a period always agree.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>

namespace periodfilter {

// The radio items of the period group, in their order.
enum class PeriodKind { Day = 0, Month = 1, Year = 2, Range = 3, All = 4 };

struct Period {
  PeriodKind kind = PeriodKind::All;
  QDate day;           // Day
  QString month, year; // Month: both; Year: year. Text that is no number finds nothing.
  QDate from, to;      // Range, both days included
};

// A whole number from a combo's text; 0 when it holds none.
int number(const QString &text);

// Appends " AND col >= ? AND col < ?" over the days first..last; a period
// that names no real day finds nothing.
void dayRange(QString *where, QVariantList *binds, const QString &col, const QDate &first, const QDate &last);

// Appends the condition of the period on a date column (nothing for All).
void condition(QString *where, QVariantList *binds, const QString &col, const Period &p);

// The month combos' items: "1" to "12".
QStringList months();

// The years of the month and year combos: every year in which a line of the
// chosen sides was entered, each once, ascending. A year is read from the
// first four characters of a date text (the day range of that year holds the
// text); a text without four leading digits (empty or malformed in an old
// file) adds none, and the year 0 none.
enum class YearsOf { Sales, Purchases, SalesAndPurchases };
QStringList years(YearsOf of);
// The same over any date columns, as (table, column) pairs of the schema.
QStringList yearsOf(const QList<std::pair<QString, QString>> &dateColumns);

} // namespace periodfilter
