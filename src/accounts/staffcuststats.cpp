#include "accounts/staffcuststats.h"
#include "platform/numtext.h"

#include <QDate>

namespace staffcuststats {

QString allYears() { return QStringLiteral("所有年"); }
QString allMonths() { return QStringLiteral("所有月份"); }

salesstats::Statement partyStatement(Party party, const QString &yearText, const QString &monthText) {
  const QString column = party == Staff ? QStringLiteral("出库人") : QStringLiteral("客户");
  const QString alias = party == Staff ? QStringLiteral("员工") : QStringLiteral("客户");
  salesstats::Statement s;
  QString where;
  if (yearText != allYears()) {
    const int year = numtext::strToInt(yearText, QStringLiteral("年份"));
    const bool wholeYear = monthText == allMonths();
    const int month = wholeYear ? 1 : numtext::strToInt(monthText, QStringLiteral("月份"));
    // Half-open ranges keep to the date index and take dates with or
    // without a time; a period the calendar does not have matches nothing.
    QString from, to;
    if (year >= 1 && month >= 1 && month <= 12) {
      const QDate first(year, month, 1);
      from = numtext::dayBound(first);
      to = numtext::dayBound(wholeYear ? first.addYears(1) : first.addMonths(1));
    }
    where = QStringLiteral(" WHERE 出库日期 >= ? AND 出库日期 < ?");
    s.binds << from << to;
  }
  // One pass over the lines in the order of the party's index (names
  // differing in case already fall together there), then the missing name
  // joins the empty one; the total is the sum of the people's raw sums.
  s.sql = QStringLiteral(
              "SELECT who AS %2, 金额 AS 销售金额,"
              " iif(合计1 = 0, '100.00%', printf('%.2f%%', 100.0 * 金额 / 合计1)) AS 所占百分比"
              " FROM (SELECT who, coalesce(round_half_even(raw, 4), 0) AS 金额,"
              " round_half_even(SUM(raw) OVER (), 4) AS 合计1"
              " FROM (SELECT coalesce(who, '') COLLATE NOCASE AS who, SUM(raw) AS raw FROM"
              " (SELECT %1 AS who, SUM(合计) AS raw FROM ypck%3 GROUP BY %1) GROUP BY 1))"
              " ORDER BY who")
              .arg(column, alias, where);
  return s;
}

QString partyTitle(Party party, const QString &yearText, const QString &monthText) {
  const QString tail = party == Staff ? QStringLiteral("各员工销售成绩统计") : QStringLiteral("客户销售统计");
  return yearText + QStringLiteral("年") + monthText + (monthText == allMonths() ? QString() : QStringLiteral("月")) +
         tail;
}

QString chartLabel(Party party, const QString &name) {
  return party == Customer && name.isEmpty() ? QStringLiteral("未知客户") : name;
}

} // namespace staffcuststats
