/*
 * Builds the SQL of the monthly and daily sales statistics, and reads and writes the chart
 * choices. monthlyStatement and dailyStatement turn the year and month texts into a date range and
 * a count of periods. Both then go through periodStatement, so the two views share one query
 * shape. readChoice and writeChoice map a ChartChoice onto ini keys, prefixed with DAY for the
 * daily view.
 */
#include "accounts/salesstats.h"
#include "documents/periodfilter.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/numtext.h"

#include <QDate>

namespace salesstats {

namespace {

const QString kSys = QStringLiteral("Sys");

// One statement for both views: the periods 1..count (none when ypck is
// empty) left-joined to the sums of the lines in [from, to) grouped by the
// strftime part.
Statement periodStatement(const QString &periodName, const QString &part, int count, int decimals,
                          const QString &from, const QString &to) {
  // The binds follow the order of the ? marks: first the period count of the recursive list, then
  // the two range bounds. Sales and returns are summed separately by the sign of 出库数量, rounded to
  // 4 decimals, then to the view's decimals. A missing period becomes 0. Example: count 12 with
  // lines only in months 3 and 7 gives 12 rows, ten of them zeros.
  Statement s;
  s.sql = QStringLiteral(
              "WITH RECURSIVE periods(a) AS ("
              " SELECT 1 WHERE EXISTS (SELECT 1 FROM ypck)"
              " UNION ALL SELECT a + 1 FROM periods WHERE a < ?),"
              " sums(b, summoney, tkmoney) AS ("
              " SELECT CAST(strftime('%2', 出库日期) AS INTEGER),"
              " round_half_even(SUM(CASE WHEN 出库数量 >= 0 THEN 合计 END), 4),"
              " round_half_even(SUM(CASE WHEN 出库数量 < 0 THEN 合计 END), 4)"
              " FROM ypck WHERE 出库日期 >= ? AND 出库日期 < ? GROUP BY 1),"
              " amounts(a, s, t) AS ("
              " SELECT a, round_half_even(coalesce(summoney, 0.0), %3), round_half_even(coalesce(tkmoney, 0.0), %3)"
              " FROM periods LEFT JOIN sums ON sums.b = periods.a)"
              " SELECT a AS %1, s + t AS 实际销售金额, s AS 销售出货金额, t AS 销售退货金额"
              " FROM amounts ORDER BY a")
              .arg(periodName, part)
              .arg(decimals);
  s.binds << count << from << to;
  return s;
}

// Trims first, so " 2024 " reads as 2024. "2024.5" and "" fail.
bool wholeNumber(const QString &text, int *value) {
  bool ok = false;
  *value = text.trimmed().toInt(&ok);
  return ok;
}

// E.g. key(true, "XSFS") gives "DAYXSFS"; the monthly view uses the bare name.
QString key(bool daily, const char *name) {
  return (daily ? QStringLiteral("DAY") : QString()) + QLatin1String(name);
}

} // namespace

QStringList salesYears() { return periodfilter::years(periodfilter::YearsOf::Sales); }

// E.g. (2000, 2) gives 29 and (1900, 2) gives 28. A month outside 1..12 gives 0.
int daysofmonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  if (month == 2 && QDate::isLeapYear(year))
    return 29;
  return days[month - 1];
}

Statement monthlyStatement(const QString &yearText) {
  int year = 0;
  QString from, to; // an empty range when the text names no year
  // Year 2024 gives the half-open range from 2024-01-01 up to, but not including, 2025-01-01.
  if (wholeNumber(yearText, &year) && year >= 1) {
    from = numtext::dayBound(QDate(year, 1, 1));
    to = numtext::dayBound(QDate(year + 1, 1, 1));
  }
  return periodStatement(QStringLiteral("月份"), QStringLiteral("%m"), 12, 2, from, to);
}

Statement dailyStatement(const QString &yearText, const QString &monthText) {
  int year = 0, month = 0;
  // Unlike the monthly view, bad text here throws instead of giving a statement.
  if (!wholeNumber(yearText, &year))
    throw Error(numtext::notAWholeNumberText(QStringLiteral("年份")));
  if (!wholeNumber(monthText, &month))
    throw Error(numtext::notAWholeNumberText(QStringLiteral("月份")));
  if (month < 1 || month > 12)
    throw Error(QStringLiteral("月份必须是1到12之间的数字"));
  QString from, to;
  // The range is built only for years of 1 and above. The period count still comes from
  // daysofmonth.
  if (year >= 1) {
    const QDate first(year, month, 1);
    from = numtext::dayBound(first);
    to = numtext::dayBound(first.addMonths(1));
  }
  return periodStatement(QStringLiteral("日"), QStringLiteral("%d"), daysofmonth(year, month), 3, from, to);
}

QString monthlyTitle(const QString &yearText) { return yearText + QStringLiteral("年各月销售额统计"); }

QString dailyTitle(const QString &yearText, const QString &monthText) {
  return yearText + QStringLiteral("年") + monthText + QStringLiteral("月各日销售额统计");
}

ChartChoice readChoice(const IniFile &ini, bool daily) {
  ChartChoice c;
  // Without stored keys: 0 (bars), with only the first amount shown.
  c.display = ini.readInteger(kSys, key(daily, "XSFS"), 0);
  for (int i = 0; i < 3; ++i)
    c.shown[i] = ini.readBool(kSys, key(daily, "XSNR") + QString::number(i + 1), i == 0);
  // If every amount is off, the first is turned on so the chart always has something to show.
  if (!c.shown[0] && !c.shown[1] && !c.shown[2])
    c.shown[0] = true;
  return c;
}

void writeChoice(IniFile &ini, bool daily, const ChartChoice &c) {
  // The settings object writes a key only when its stored value differs.
  IniFile::Batch batch(ini); // one save, one message when it fails
  ini.writeInteger(kSys, key(daily, "XSFS"), c.display);
  for (int i = 0; i < 3; ++i)
    ini.writeBool(kSys, key(daily, "XSNR") + QString::number(i + 1), c.shown[i]);
}

} // namespace salesstats
