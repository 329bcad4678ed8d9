#include "documents/unitcost.h"

#include <QStringList>

namespace unitcost {

namespace {

QString round4(const QString &expr) { return QStringLiteral("round_half_even(%1, 4)").arg(expr); }

} // namespace

QString joinOn(const QString &l, const QString &c) {
  // A product column left NULL in an older file counts as empty.
  return QStringLiteral("%2.c = ifnull(%1.商品大类, '') AND %2.n = ifnull(%1.商品名称, '') AND %2.g = ifnull(%1.商品规格, '') "
                        "AND %2.b = ifnull(%1.商品编码, '')")
      .arg(l, c);
}

Cte costTable(const Period &p, const QString &name) {
  const QString pn = name + QStringLiteral("_p");
  auto in = [&](const char *date) {
    return p.all ? QStringLiteral("1")
                 : QStringLiteral("%1 >= %2.f AND %1 < %2.e").arg(QString::fromUtf8(date), pn);
  };
  auto toEnd = [&](const char *date) {
    return p.all ? QStringLiteral("1") : QStringLiteral("%1 < %2.e").arg(QString::fromUtf8(date), pn);
  };
  auto sum = [](const QString &cond, const char *col, const char *as, bool qty) {
    const QString s = QStringLiteral("sum(CASE WHEN %1 THEN %2 END)").arg(cond, QString::fromUtf8(col));
    return (qty ? round4(s) : s) + QStringLiteral(" AS ") + QString::fromUtf8(as);
  };
  const QStringList purchases{sum("1", "入库数量", "QA", true),          sum("1", "合计", "AA", false),
                              sum("入库数量 > 0", "入库数量", "Q3", true), sum("入库数量 > 0", "合计", "A3", false),
                              sum(toEnd("入库日期"), "入库数量", "Q2", true), sum(toEnd("入库日期"), "合计", "A2", false),
                              sum(in("入库日期"), "入库数量", "Q1", true),    sum(in("入库日期"), "合计", "A1", false)};
  const QStringList sales{sum("1", "出库数量", "SA", true), sum("1", "合计", "SAA", false),
                          sum(toEnd("出库日期"), "出库数量", "S2", true), sum(in("出库日期"), "出库数量", "QS", true),
                          sum(in("出库日期"), "合计", "SP", false)};
  const QStringList names{"QA", "AA", "Q3", "A3", "Q2", "A2", "Q1", "A1", "SA", "SAA", "S2", "QS", "SP"};
  QStringList merged, nullPurchases, nullSales; // a compound's columns are named by its first select
  for (const QString &n : names) {
    merged << QStringLiteral("max(%1) AS %1").arg(n);
    (merged.size() <= purchases.size() ? nullPurchases : nullSales) << QStringLiteral("NULL AS ") + n;
  }
  const QString product = QStringLiteral("ifnull(商品大类, '') COLLATE NOCASE AS c, ifnull(商品名称, '') COLLATE NOCASE AS n, "
                                         "ifnull(商品规格, '') COLLATE NOCASE AS g, ifnull(商品编码, '') COLLATE NOCASE AS b");
  const QString group = QStringLiteral(" GROUP BY c, n, g, b");

  // Each table grouped by the product on its own, then the two merged per
  // product. Reading the lines in table order and sorting once is faster
  // than visiting them in product-index order (a row look-up per line).
  Cte cte;
  cte.sql = QStringLiteral(
                "%1(f, e) AS (SELECT ?, ?), "
                "%2_t AS (SELECT c, n, g, b, %3 FROM ("
                "SELECT %4, %5, %6 FROM yprk NOT INDEXED, %1%7 "
                "UNION ALL SELECT %4, %8, %9 FROM ypck NOT INDEXED, %1%7) GROUP BY c, n, g, b), "
                "%2_a AS (SELECT *, CASE WHEN QA <> 0 THEN 1.0 * AA / QA WHEN Q3 <> 0 THEN 1.0 * A3 / Q3 ELSE 0 END "
                "AS A FROM %2_t), "
                "%2 AS (SELECT *, CASE WHEN Q1 <> 0 AND (QS IS NULL OR Q1 >= QS) THEN 1.0 * A1 / Q1 "
                "WHEN Q2 <> 0 AND (QS IS NULL OR Q2 >= QS) THEN 1.0 * A2 / Q2 ELSE A END AS U FROM %2_a)")
                .arg(pn, name, merged.join(QStringLiteral(", ")), product, purchases.join(QStringLiteral(", ")),
                     nullSales.join(QStringLiteral(", ")), group, nullPurchases.join(QStringLiteral(", ")),
                     sales.join(QStringLiteral(", ")));
  cte.binds << (p.all ? QVariant() : QVariant(p.from)) << (p.all ? QVariant() : QVariant(p.end));
  return cte;
}


} // namespace unitcost
