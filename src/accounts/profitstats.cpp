#include "accounts/profitstats.h"

#include "core/keptotals.h"
#include "documents/unitcost.h"
#include "platform/dbconn.h"

namespace profitstats {
namespace {

struct Parts {
  QString costs;      // the temporary table of the period's unit costs
  QString lines;      // conditions on ypck rows (period, product, party)
  QVariantList binds; // lines' binds
};

StockQuery periodOnly(const Query &q) {
  StockQuery s;
  s.kind = q.kind;
  s.day = q.day;
  s.month = q.month;
  s.year = q.year;
  s.from = q.from;
  s.to = q.to;
  s.shortcut = true;
  return s;
}

// The period as a half-open day range; null bounds for all time. Throws
// Error on a bad month or year text.
std::pair<QVariant, QVariant> bounds(const Query &q) {
  const unitcost::Period p = stockPeriod(periodOnly(q));
  if (p.all)
    return {};
  return {p.from, p.end};
}

// The unit costs of a tab's period, one table per tab: its list and the
// lines behind a row (shown, summed or printed) value them once.
QString periodCosts(By by, const Query &q) {
  const auto [from, end] = bounds(q);
  return unitcost::costs({!from.isValid(), from.toString(), end.toString()}, unitcost::Quantities::AllPurchases,
                         by == By::Customer ? QStringLiteral("khlr_cost") : QStringLiteral("yglr_cost"));
}

Parts parts(By by, const Query &q) {
  Parts r;
  const auto [from, end] = bounds(q);
  const bool all = !from.isValid();
  r.costs = periodCosts(by, q);

  QString cond = all ? QString() : QStringLiteral(" AND 出库日期 >= ? AND 出库日期 < ?");
  if (!all)
    r.binds << from << end;
  const std::pair<QString, const char *> product[]{
      {q.productClass, "商品大类"}, {q.name, "商品名称"}, {q.spec, "商品规格"}, {q.code, "商品编码"}};
  for (const auto &[text, col] : product) {
    // The specification only when given; the others always (a line
    // without the column is not listed).
    if (QString::fromUtf8(col) == QStringLiteral("商品规格") && q.spec.trimmed().isEmpty())
      continue;
    // An empty box: "contains nothing" is any present value, tested without
    // a pattern on every line.
    if (text.trimmed().isEmpty()) {
      cond += QStringLiteral(" AND %1 IS NOT NULL").arg(QString::fromUtf8(col));
      continue;
    }
    cond += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QString::fromUtf8(col));
    r.binds << db::containsPattern(text.trimmed());
  }
  if (!q.shortcut) {
    if (!q.customer.trimmed().isEmpty()) {
      cond += QStringLiteral(" AND 客户 LIKE ? ESCAPE '\\'");
      r.binds << db::containsPattern(q.customer.trimmed());
    }
    if (!q.seller.trimmed().isEmpty()) {
      cond += QStringLiteral(" AND 出库人 LIKE ? ESCAPE '\\'");
      r.binds << db::containsPattern(q.seller.trimmed());
    }
  }
  r.lines = cond;
  return r;
}

QString costJoin(const QString &costs) {
  return QStringLiteral(" LEFT JOIN %1 AS spcb ON ").arg(costs) + unitcost::joinOn(QStringLiteral("x"));
}

} // namespace

std::pair<QString, QString> periodTexts(const Query &q) {
  std::pair<QString, QString> texts;
  stockPeriod(periodOnly(q), &texts.first, &texts.second);
  return texts;
}

QString keyColumn(By by) { return by == By::Customer ? QStringLiteral("客户") : QStringLiteral("员工"); }
QString profitColumn(By by) { return by == By::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工利润"); }

// The party a line is summed under: a missing one is empty, and names
// differing only in case are one party (the expression of the sales lines'
// party indexes).
QString partyKey(By by, const QString &alias) {
  return QStringLiteral("coalesce(%1.%2, '') COLLATE NOCASE")
      .arg(alias, by == By::Customer ? QStringLiteral("客户") : QStringLiteral("出库人"));
}

// All time reads the kept totals per party and product, unless a box names
// the other party (the seller on the customer tab, the customer on the staff
// tab), which they do not hold, or they do not serve.
bool fromKeptTotals(By by, const Query &q) {
  if (q.kind != StockPeriodKind::AllTime || !keptotals::exact())
    return false;
  if (q.shortcut)
    return true;
  return (by == By::Customer ? q.seller : q.customer).trimmed().isEmpty();
}

Statement master(By by, const Query &q) {
  const QString profit = profitColumn(by);
  QString sql, sums;
  QVariantList binds;
  if (fromKeptTotals(by, q)) {
    const QString costs = periodCosts(by, q);
    // As the lines' conditions: a line without class, name or code is not
    // listed.
    QString cond = QStringLiteral(" AND (u.z & 11) = 0"), join;
    const std::pair<QString, const char *> product[]{
        {q.productClass, "c"}, {q.name, "n"}, {q.spec, "g"}, {q.code, "b"}};
    for (const auto &[text, col] : product) {
      // Kept products have no missing column: an empty box passes every one.
      if (text.trimmed().isEmpty())
        continue;
      join = QStringLiteral(" JOIN kept_product AS kp ON kp.pid = t.pid");
      cond += QStringLiteral(" AND kp.%1 LIKE ? ESCAPE '\\'").arg(QString::fromUtf8(col));
      binds << db::containsPattern(text.trimmed());
    }
    const QString party = (by == By::Customer ? q.customer : q.seller).trimmed();
    if (!q.shortcut && !party.isEmpty()) {
      cond += QStringLiteral(" AND t.k LIKE ? ESCAPE '\\'");
      binds << db::containsPattern(party);
    }
    const QString sq = keptotals::sum(QStringLiteral("t.sq")), sa = keptotals::sum(QStringLiteral("t.sa"));
    sums = QStringLiteral("SELECT t.k AS k, round_half_even(sum(%6), 3) AS 销售数量合计, "
                          "round_half_even(sum(%7), 3) AS 销售金额合计, sum(%6 * u.U) AS 销售成本, "
                          "sum(%7 - %6 * u.U) AS %1 "
                          "FROM %2 AS t JOIN %3 AS u ON u.pid = t.pid%4 WHERE 1 = 1%5 GROUP BY t.k")
               .arg(profit, by == By::Customer ? QStringLiteral("kept_customer") : QStringLiteral("kept_clerk"), costs,
                    join, cond, sq, sa);
  } else {
    const Parts pr = parts(by, q);
    binds = pr.binds;
    sums = QStringLiteral("SELECT %1 AS k, round_half_even(sum(x.出库数量), 3) AS 销售数量合计, "
                          "round_half_even(sum(x.合计), 3) AS 销售金额合计, sum(x.出库数量 * spcb.U) AS 销售成本, "
                          "sum(x.合计 - x.出库数量 * spcb.U) AS %2 FROM (SELECT * FROM ypck WHERE 1 = 1%3) AS x%4 GROUP BY 1")
               .arg(partyKey(by, QStringLiteral("x")), profit, pr.lines, costJoin(pr.costs));
  }
  if (by == By::Customer)
    sql += QStringLiteral("SELECT z.k AS 客户, z.销售数量合计, z.销售金额合计, z.销售成本, z.客户利润, h.PeoTel AS 联系电话, "
                          "h.Peomobil AS 手机, h.PeoCompanyname AS 公司名, h.PeoAddr AS 地址 FROM (%1) AS z "
                          "LEFT JOIN (SELECT * FROM KhGHS WHERE Peotype = '1') AS h ON z.k = h.Peocode "
                          "ORDER BY z.客户利润 DESC")
               .arg(sums);
  else
    sql += QStringLiteral("SELECT z.k AS 员工, z.销售数量合计, z.销售金额合计, z.销售成本, z.员工利润, u.userName AS 员工名 "
                          "FROM (%1) AS z LEFT JOIN userinfo AS u ON z.k = u.userId ORDER BY z.k DESC")
               .arg(sums);
  return {sql, binds};
}

Statement detail(By by, const Query &q, const QVariant &masterKey) {
  Parts pr = parts(by, q);
  QString lines = pr.lines;
  if (masterKey.isValid()) {
    // The party's index (party, date) finds its lines already in date
    // order, so the first rows show without sorting them all. A missing
    // party is the empty one; only a file that holds such lines needs the
    // slower test.
    const QString col = by == By::Customer ? QStringLiteral("客户") : QStringLiteral("出库人");
    if (masterKey.toString().isEmpty() &&
        db::scalar(QStringLiteral("SELECT 1 FROM ypck WHERE %1 IS NULL LIMIT 1").arg(col)).isValid()) {
      lines += QStringLiteral(" AND (%1 = '' OR %1 IS NULL)").arg(col);
    } else {
      lines += QStringLiteral(" AND %1 = ?").arg(col);
      pr.binds << masterKey.toString();
    }
  }
  const QString head = by == By::Customer ? QStringLiteral("coalesce(x.客户, '') AS 客户, ")
                                          : QStringLiteral("coalesce(x.出库人, '') AS 员工, ");
  const QString tail = by == By::Customer ? QStringLiteral("x.出库人 AS 出货人, ") : QStringLiteral("x.客户 AS 客户, ");
  const QString sql = QStringLiteral("SELECT %1x.商品大类, x.商品名称, x.商品规格, x.商品编码, x.出库日期 AS 出货日期, "
                                     "x.出库数量 AS 出货数量, x.出库单价 AS 出货单价, x.合计 AS 出货合计, spcb.U AS 单件成本, "
                                     "spcb.U * x.出库数量 AS 销售成本, x.合计 - spcb.U * x.出库数量 AS 利润, "
                                     "x.已付金额, x.欠款金额, %2x.备注 FROM (SELECT * FROM ypck WHERE 1 = 1%3) AS x%4 "
                                     "ORDER BY x.出库日期 DESC, x.id DESC")
                          .arg(head, tail, lines, costJoin(pr.costs));
  return {sql, pr.binds};
}

QString runLabel(By by, const QString &periodtext, const QString &customer, const QString &seller) {
  QString text = periodtext + (by == By::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工销售业绩(利润)"));
  if (!customer.trimmed().isEmpty())
    text = (by == By::Customer ? QStringLiteral("客户:") : QStringLiteral("员工:")) + customer.trimmed() + text;
  if (!seller.trimmed().isEmpty())
    text = QStringLiteral("出货人:") + seller.trimmed() + text;
  return text;
}

} // namespace profitstats
