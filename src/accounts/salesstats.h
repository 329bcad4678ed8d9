// Sales statistics by month of a year and by day of a month: the goods sold
// (销售出货金额, lines with a quantity of 0 or more), the customer returns
// (销售退货金额, lines with a negative quantity) and their sum
// (实际销售金额), computed from ypck each time; nothing is stored.
//
// Each view is one statement that sums the period's lines grouped by month
// or day over a half-open range of the date index, joined to the full list
// of months or days, so a period without sales still has its row of zeros.
// An empty ypck gives no rows at all.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class IniFile;

namespace salesstats {

struct Statement {
  QString sql;
  QVariantList binds;
};

// The years that have sales lines, ascending, as text ("2024").
QStringList salesYears();

// Days of a month by the Gregorian calendar (month 1 to 12).
int daysofmonth(int year, int month);

// Rows 月份 (1..12), 实际销售金额, 销售出货金额, 销售退货金额; amounts rounded
// to 4 then 2 decimals. A year text that is not a whole number matches no
// line (twelve rows of zeros), like a year without sales.
Statement monthlyStatement(const QString &yearText);
// Rows 日 (1..last day), then the same amounts rounded to 4 then 3 decimals.
// Throws Error when the year or month is not a whole number or the month is
// outside 1 to 12.
Statement dailyStatement(const QString &yearText, const QString &monthText);

QString monthlyTitle(const QString &yearText); // Y + "年各月销售额统计"
QString dailyTitle(const QString &yearText, const QString &monthText); // Y年M月各日销售额统计

// The chart choices kept in filename.ini, section Sys: XSFS, XSNR1..3 for
// the monthly chart and DAYXSFS, DAYXSNR1..3 for the daily one.
struct ChartChoice {
  int display = 0; // 0 bars, 1 lines
  bool shown[3] = {true, false, false}; // 实际, 出货, 退货
};
// Reads the choice; when no amount is ticked the first one is.
ChartChoice readChoice(const IniFile &ini, bool daily);
void writeChoice(IniFile &ini, bool daily, const ChartChoice &c);

} // namespace salesstats
