#include "accounts/commission.h"
#include "documents/unitcost.h"
#include "platform/errors.h"
#include "platform/numtext.h"

namespace commission {

namespace {

int wholeNumber(const QString &text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok)
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return n;
}

QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

} // namespace

QString baseWord(Base b) {
  static const QStringList words{QStringLiteral("按销售额"), QStringLiteral("按已付金额"), QStringLiteral("按利润"),
                                 QStringLiteral("按销售数量"), QStringLiteral("按还款金额")};
  return words.value(int(b));
}

QString listTitle(const QString &periodtext) { return periodtext + QStringLiteral("员工销售业绩提成表"); }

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

// The period as a half-open range of days [f, e), and its words in titles.
struct Span {
  bool all = false;
  QDate f, e;
  QString text;
};

Span span(const Query &q) {
  Span s;
  switch (q.period) {
  case Period::Day:
    s.f = q.day;
    s.e = q.day.addDays(1);
    s.text = QStringLiteral("%1月%2日").arg(q.day.month()).arg(q.day.day());
    break;
  case Period::Month: {
    const int m = wholeNumber(q.month), y = wholeNumber(q.year);
    s.f = QDate(y, m, 1);
    s.e = s.f.addMonths(1);
    s.text = q.month.trimmed() + QStringLiteral("月");
    break;
  }
  case Period::Year:
    s.f = QDate(wholeNumber(q.year), 1, 1);
    s.e = s.f.addYears(1);
    s.text = q.year.trimmed() + QStringLiteral("年");
    break;
  case Period::Range:
    s.f = q.from;
    s.e = q.to.addDays(1);
    s.text = iso(q.from) + QStringLiteral("至") + iso(q.to);
    break;
  case Period::All:
    s.all = true;
    s.text = QStringLiteral("所有时间");
    break;
  }
  return s;
}

} // namespace

Statement statement(const Query &q) {
  Statement st;
  const std::optional<double> ratio = numtext::tryStrToFloat(q.ratio);
  if (!ratio)
    throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(q.ratio));

  const Span period = span(q);
  const bool all = period.all;
  const QDate f = period.f, e = period.e;
  st.periodtext = period.text;
  // A month or year that names no real day finds nothing.
  const bool none = !all && (!f.isValid() || !e.isValid());
  auto in = [&](const QString &col) {
    if (all)
      return QStringLiteral("1");
    return none ? QStringLiteral("0") : QStringLiteral("(%1 >= p.f AND %1 < p.e)").arg(col);
  };

  static const char *const kBase[] = {"s.销售金额合计", "s.已付金额合计", "s.员工利润", "s.销售数量合计", "h.还款金额"};
  // A month or year that names no real day: an empty range.
  const unitcost::Cte cost = unitcost::costTable({all, none ? QString() : iso(f), none ? QString() : iso(e)});
  // All time reads the kept totals per clerk and product.
  const QString sums =
      all ? QStringLiteral("s AS (SELECT t.k AS clerk, round_half_even(sum(t.sq) / 10000.0, 3) AS 销售数量合计, "
                           "round_half_even(sum(t.sa) / 10000.0, 3) AS 销售金额合计, "
                           "round_half_even(sum(t.sp) / 10000.0, 3) AS 已付金额合计, "
                           "sum(t.sa / 10000.0 - t.sq / 10000.0 * u.U) AS 员工利润 "
                           "FROM kept_clerk AS t JOIN %1 AS u ON u.pid = t.pid GROUP BY t.k)")
                .arg(unitcost::allTimeCosts())
          : QStringLiteral("s AS (SELECT clerk, round_half_even(sum(qty), 3) AS 销售数量合计, "
                           "round_half_even(sum(amt), 3) AS 销售金额合计, "
                           "round_half_even(ifnull(sum(paid), 0), 3) AS 已付金额合计, sum(amt - qty * U) AS 员工利润 "
                           "FROM ln GROUP BY clerk)");
  const QString clerks = all ? QStringLiteral("SELECT k COLLATE BINARY AS clerk FROM kept_clerk")
                             : QStringLiteral("SELECT ifnull(出库人, '') AS clerk FROM ypck, p WHERE ") + in(QStringLiteral("出库日期"));
  st.sql =
      QStringLiteral(
          "WITH %1, p AS (SELECT f, e FROM spcb_p), "
          "ln AS (SELECT ifnull(k.出库人, '') AS clerk, k.出库数量 AS qty, k.合计 AS amt, k.已付金额 AS paid, spcb.U "
          "FROM ypck k CROSS JOIN p LEFT JOIN spcb ON %2 WHERE %3), "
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
               in(QStringLiteral("HKRQ")), QString::fromUtf8(kBase[int(q.base)]), sums, clerks);
  st.binds = cost.binds;
  st.binds << *ratio;
  return st;
}

} // namespace commission
