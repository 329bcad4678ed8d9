/*
 * Builds the staff-commission query and the captions around it. range turns the chosen period into
 * a half-open day range and the period text. salesSums chooses where per-clerk sales sums come
 * from: the kept all-time totals or the period's sales lines. statement checks the typed ratio,
 * then joins common table expressions for unit cost, sales lines, sales sums, repayments and the
 * clerk set into one SELECT. The cost table's binds come first and the ratio is bound last.
 */
#include "accounts/commission.h"
#include "core/keptotals.h"
#include "documents/unitcost.h"
#include "platform/errors.h"
#include "platform/numtext.h"

namespace commission {

QStringList baseCaptions() {
  return {QStringLiteral("按销售金额提成"), QStringLiteral("按已付金额提成"), QStringLiteral("按销售利润提成"),
          QStringLiteral("按销售数量提成"), QStringLiteral("按还款金额提成")};
}

QStringList periodCaptions() {
  return {QStringLiteral("按日提成"), QStringLiteral("按月提成"), QStringLiteral("按年提成"),
          QStringLiteral("按时间段提成"), QStringLiteral("所有时间提成")};
}

QString baseWord(Base b) {
  static const QStringList words{QStringLiteral("按销售额"), QStringLiteral("按已付金额"), QStringLiteral("按利润"),
                                 QStringLiteral("按销售数量"), QStringLiteral("按还款金额")};
  // An index outside the five words gives an empty QString rather than failing.
  return words.value(int(b));
}

QString listTitle(const QString &periodtext) { return periodtext + QStringLiteral("员工销售业绩提成表"); }

// For example, with t "3月": "销售金额合计" gives "3月销售金额合计", and "提成金额" with Base::Profit gives
// "3月按利润提成金额". Any other field comes back unchanged.
QString columnTitle(const QString &field, const QString &t, Base b) {
  if (field == QStringLiteral("员工利润"))
    return t + QStringLiteral("员工业绩(利润)");
  if (field == QStringLiteral("提成金额"))
    return t + baseWord(b) + QStringLiteral("提成金额");
  if (field == QStringLiteral("销售数量合计") || field == QStringLiteral("销售金额合计") ||
      field == QStringLiteral("已付金额合计") || field == QStringLiteral("还款金额"))
    return t + field;
  return field;
}

namespace {

// The period as a half-open range of days [f, e), with its text; all for
// all time. A month or year that names no real day gives invalid days.
struct Range {
  bool all = false;
  QDate f, e;
};

Range range(const Query &q, QString *periodtext) {
  Range r;
  switch (q.period) {
  case Period::Day:
    r.f = q.day;
    // The end is the next day because the range is half-open, so every time on the chosen day
    // counts.
    r.e = q.day.addDays(1);
    *periodtext = QStringLiteral("%1月%2日").arg(q.day.month()).arg(q.day.day());
    break;
  case Period::Month: {
    // strToInt throws on text that is not a whole number. A number outside 1–12 makes QDate(y, m,
    // 1) invalid, and statement then treats the range as empty.
    const int m = numtext::strToInt(q.month, QStringLiteral("月份")), y = numtext::strToInt(q.year, QStringLiteral("年份"));
    r.f = QDate(y, m, 1);
    // For example, month 12 of 2023 gives f 2023-12-01 and e 2024-01-01.
    r.e = r.f.addMonths(1);
    *periodtext = q.month.trimmed() + QStringLiteral("月");
    break;
  }
  case Period::Year:
    r.f = QDate(numtext::strToInt(q.year, QStringLiteral("年份")), 1, 1);
    r.e = r.f.addYears(1);
    *periodtext = q.year.trimmed() + QStringLiteral("年");
    break;
  case Period::Range:
    r.f = q.from;
    // One day is added so the last day is included: from 3-1 to 3-5 becomes [3-1, 3-6).
    r.e = q.to.addDays(1);
    *periodtext = numtext::dateText(q.from) + QStringLiteral("至") + numtext::dateText(q.to);
    break;
  case Period::All:
    r.all = true;
    *periodtext = QStringLiteral("所有时间");
    break;
  }
  return r;
}

// The per-clerk sales sums s: from the kept totals per clerk and product
// (all time, when they serve), else from the period's lines ln.
QString salesSums(bool kept) {
  // In the kept branch, profit is the summed amount minus quantity times the unit cost U from a
  // cost table named ygtc_cost, joined per product. Profit is left unrounded in both branches.
  if (kept)
    return QStringLiteral("s AS (SELECT t.k AS clerk, round_half_even(sum(%2), 3) AS 销售数量合计, "
                          "round_half_even(sum(%3), 3) AS 销售金额合计, round_half_even(sum(%4), 3) AS 已付金额合计, "
                          "sum(%3 - %2 * u.U) AS 员工利润 "
                          "FROM kept_clerk AS t JOIN %1 AS u ON u.pid = t.pid GROUP BY t.k)")
        .arg(unitcost::costs({}, unitcost::Quantities::Unrounded, QStringLiteral("ygtc_cost")),
             keptotals::sum(QStringLiteral("t.sq")), keptotals::sum(QStringLiteral("t.sa")),
             keptotals::sum(QStringLiteral("t.sp")));
  // Paid amounts that are all null sum to 0, not null. ln has already been narrowed to the period.
  return QStringLiteral("s AS (SELECT clerk, round_half_even(sum(qty), 3) AS 销售数量合计, "
                        "round_half_even(sum(amt), 3) AS 销售金额合计, "
                        "round_half_even(ifnull(sum(paid), 0), 3) AS 已付金额合计, sum(amt - qty * U) AS 员工利润 "
                        "FROM ln GROUP BY clerk)");
}

} // namespace

Statement statement(const Query &q) {
  Statement st;
  const QString ratioField = QStringLiteral("提成比例");
  // The ratio is checked in this order: it must be a number, within the entry range, and not
  // negative. Each failure throws with a text naming 提成比例.
  const std::optional<double> ratio = numtext::tryStrToFloat(q.ratio);
  if (!ratio)
    throw Error(numtext::notANumberText(ratioField));
  if (!numtext::withinEntryRange(*ratio))
    throw Error(numtext::outOfRangeText(ratioField));
  if (*ratio < 0)
    throw Error(ratioField + QStringLiteral("不能小于0，请重新输入"));
  const Range r = range(q, &st.periodtext);
  const bool all = r.all;
  // A month or year that names no real day finds nothing.
  const bool none = !all && (!r.f.isValid() || !r.e.isValid());
  // in(col) gives "1" for all time, "0" for an empty range, and otherwise compares col against f
  // and e of the p row. The comparisons add no placeholders, so the binds stay cost binds then
  // ratio.
  auto in = [&](const QString &col) {
    if (all)
      return QStringLiteral("1");
    return none ? QStringLiteral("0") : QStringLiteral("(%1 >= p.f AND %1 < p.e)").arg(col);
  };

  // This is indexed by int(q.base) and follows the enum order Amount, Paid, Profit, Quantity,
  // Repaid. The chosen column is multiplied by the bound ratio. Repaid reads the repayment sums h
  // rather than s.
  static const char *const kBase[] = {"s.销售金额合计", "s.已付金额合计", "s.员工利润", "s.销售数量合计", "h.还款金额"};
  // A month or year that names no real day: an empty range.
  const unitcost::Cte cost = unitcost::costTable(
      {all, none ? QString() : numtext::dayBound(r.f), none ? QString() : numtext::dayBound(r.e)},
      unitcost::Quantities::Unrounded);
  // The kept totals serve only for all time, and only when keptotals::exact() holds. Any real
  // period reads the lines.
  const bool kept = all && keptotals::exact();
  // BINARY collation keeps the clerk keys compared byte by byte against the other clerk texts.
  const QString clerks = kept ? QStringLiteral("SELECT k COLLATE BINARY AS clerk FROM kept_clerk")
                             : QStringLiteral("SELECT ifnull(出库人, '') AS clerk FROM ypck, p WHERE ") + in(QStringLiteral("出库日期"));
  // The placeholders are: %1 cost table, %2 line-to-cost join, %3 sales-line filter, %4 repayment
  // filter, %5 base column, %6 sales sums, %7 sales clerks. ck unions sales clerks with the
  // period's repayment clerks of every HDLX, and UNION removes duplicates. A clerk with only
  // repayments gets null sales columns, and a null base gives a null 提成金额. The name is looked up
  // first by userId, then by userName.
  st.sql =
      QStringLiteral(
          "WITH %1, p AS (SELECT f, e FROM spcb_p), "
          "ln AS (SELECT ifnull(k.出库人, '') AS clerk, k.出库数量 AS qty, k.合计 AS amt, k.已付金额 AS paid, spcb.U "
          "FROM p CROSS JOIN ypck k LEFT JOIN spcb ON %2 WHERE %3), "
          "%6, "
          "h AS (SELECT ifnull(JSR, '') AS clerk, round_half_even(ifnull(sum(HKJE), 0), 3) AS 还款金额 "
          "FROM hkjl, p WHERE HDLX = '客户还款' AND %4 GROUP BY ifnull(JSR, '')), "
          "ck AS (%7 "
          "UNION SELECT ifnull(JSR, '') FROM hkjl, p WHERE %4) "
          "SELECT ck.clerk AS 员工, "
          "coalesce((SELECT userName FROM userinfo WHERE userId = ck.clerk LIMIT 1), "
          "(SELECT userName FROM userinfo WHERE userName = ck.clerk LIMIT 1), '') AS 员工名, "
          "s.销售数量合计, s.销售金额合计, s.已付金额合计, s.员工利润, h.还款金额, "
          "round_half_even(%5 * ?, 5) AS 提成金额 "
          "FROM ck LEFT JOIN s ON s.clerk = ck.clerk LEFT JOIN h ON h.clerk = ck.clerk ORDER BY ck.clerk DESC")
          .arg(cost.sql, unitcost::joinOn(QStringLiteral("k")), in(QStringLiteral("k.出库日期")),
               in(QStringLiteral("HKRQ")), QString::fromUtf8(kBase[int(q.base)]), salesSums(kept), clerks);
  // The cost binds go first because cost.sql opens the WITH clause. The ratio's ? is the only
  // other placeholder and comes last in the text.
  st.binds = cost.binds;
  st.binds << *ratio;
  return st;
}

} // namespace commission
