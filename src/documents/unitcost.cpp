#include "documents/unitcost.h"

#include "core/keptotals.h"
#include "platform/dbconn.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <cstring>
#include <map>

namespace unitcost {

namespace {

// The quantity sum `sum` of the column `as` (QA, Q3, Q1, Q2, QS, SA, S2) as
// the view rounds it.
QString quantity(Quantities q, const char *as, const QString &sum) {
  const bool rounded = q == Quantities::Rounded || (q == Quantities::AllPurchases && std::strcmp(as, "QA") == 0);
  return rounded ? QStringLiteral("round_half_even(%1, 4)").arg(sum) : sum;
}

} // namespace

QString joinOn(const QString &l, const QString &c) {
  // A line with a missing product column finds no cost (z = 0 rows only).
  return QStringLiteral("%2.c = %1.商品大类 AND %2.n = %1.商品名称 AND %2.g = %1.商品规格 AND %2.b = %1.商品编码 AND %2.z = 0")
      .arg(l, c);
}

Cte costTableFromLines(const Period &p, Quantities rounding, const QString &name) {
  const QString pn = name + QStringLiteral("_p");
  auto in = [&](const char *date) {
    return p.all ? QStringLiteral("1")
                 : QStringLiteral("%1 >= %2.f AND %1 < %2.e").arg(QString::fromUtf8(date), pn);
  };
  auto toEnd = [&](const char *date) {
    return p.all ? QStringLiteral("1") : QStringLiteral("%1 < %2.e").arg(QString::fromUtf8(date), pn);
  };
  auto sum = [rounding](const QString &cond, const char *col, const char *as, bool qty) {
    const QString s = QStringLiteral("sum(CASE WHEN %1 THEN %2 END)").arg(cond, QString::fromUtf8(col));
    return (qty ? quantity(rounding, as, s) : s) + QStringLiteral(" AS ") + QString::fromUtf8(as);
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
    // A product with a missing column has no figures.
    merged << QStringLiteral("iif(z = 0, max(%1), NULL) AS %1").arg(n);
    (merged.size() <= purchases.size() ? nullPurchases : nullSales) << QStringLiteral("NULL AS ") + n;
  }
  const QString product = QStringLiteral("ifnull(商品大类, '') COLLATE NOCASE AS c, ifnull(商品名称, '') COLLATE NOCASE AS n, "
                                         "ifnull(商品规格, '') COLLATE NOCASE AS g, ifnull(商品编码, '') COLLATE NOCASE AS b, "
                                         "%1 AS z")
                              .arg(keptotals::nullMask(QStringLiteral("x")));
  const QString group = QStringLiteral(" GROUP BY c, n, g, b, z");

  // Each table grouped by the product on its own, then the two merged per
  // product. Reading the lines in table order and sorting once is faster
  // than visiting them in product-index order (a row look-up per line).
  Cte cte;
  cte.sql = QStringLiteral(
                "%1(f, e) AS (SELECT ?, ?), "
                "%2_t AS (SELECT c, n, g, b, z, %3 FROM ("
                "SELECT %4, %5, %6 FROM yprk AS x NOT INDEXED, %1%7 "
                "UNION ALL SELECT %4, %8, %9 FROM ypck AS x NOT INDEXED, %1%7) GROUP BY c, n, g, b, z), "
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


namespace {

// A date text of the form yyyy-MM-dd: the kept months serve its period.
bool monthly(const QString &d) {
  static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  return re.match(d).hasMatch();
}

// One branch of the period sums: per product id, the period's purchases and
// sales (P…) and those before the period's end (E…), each measure in whole
// with a line count.
struct Branch {
  QString pid, from, where;
  QString p[6]; // Ppq, Ppa, Ppn, Psq, Psa, Psn
  QString e[4]; // Epq, Epa, Epn, Esq
  QString sql() const {
    static const char *const names[] = {"Ppq", "Ppa", "Ppn", "Psq", "Psa", "Psn", "Epq", "Epa", "Epn", "Esq"};
    QStringList v{pid + QStringLiteral(" AS pid")};
    for (int i = 0; i < 10; ++i) {
      const QString &x = i < 6 ? p[i] : e[i - 6];
      v << (x.isEmpty() ? QStringLiteral("0") : x) + QStringLiteral(" AS ") + QString::fromLatin1(names[i]);
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(v.join(QStringLiteral(", ")), from, where);
  }
};

QString neg(const QString &x) { return QStringLiteral("-") + x; }

// Lines of one side as branches: into the period (P), before its end (E),
// or both; sign -1 takes them away.
Branch lineBranch(bool sales, const QString &where, bool intoP, bool intoE, int sign) {
  const QString x = QStringLiteral("x");
  const QString qty = keptotals::value(sales ? QStringLiteral("x.出库数量") : QStringLiteral("x.入库数量"));
  const QString amt = keptotals::value(QStringLiteral("x.合计"));
  const QString one = QStringLiteral("1");
  auto sg = [sign](const QString &v) { return sign < 0 ? neg(v) : v; };
  Branch b;
  b.pid = keptotals::productId(x);
  b.from = (sales ? QStringLiteral("ypck") : QStringLiteral("yprk")) + QStringLiteral(" AS x, spcb_p");
  b.where = where;
  if (intoP) {
    const int o = sales ? 3 : 0;
    b.p[o] = sg(qty);
    b.p[o + 1] = sg(amt);
    b.p[o + 2] = sg(one);
  }
  if (intoE) {
    if (sales) {
      b.e[3] = sg(qty);
    } else {
      b.e[0] = sg(qty);
      b.e[1] = sg(amt);
      b.e[2] = sg(one);
    }
  }
  return b;
}

// Whole months of the kept totals: the period's months (P) and the months
// before its end's month (E), counted forward or as all time less the months
// from the end's month on, whichever reads fewer; forward says which.
std::vector<Branch> monthBranches(const QString &pn, const QString &em, bool *forward) {
  Branch months;
  months.pid = QStringLiteral("pid");
  months.from = QStringLiteral("kept_month, %1").arg(pn);
  months.where = QStringLiteral("m >= %1.fm AND m < %1.em").arg(pn);
  const char *const pc[] = {"pq", "pa", "pn", "sq", "sa", "sn"};
  for (int i = 0; i < 6; ++i)
    months.p[i] = i % 3 == 2 ? QString::fromUtf8(pc[i]) : keptotals::sum(QString::fromUtf8(pc[i]));
  // Two subqueries: min and max together would scan the table.
  QSqlQuery span = db::exec(QStringLiteral("SELECT (SELECT min(m) FROM kept_month), (SELECT max(m) FROM kept_month)"));
  *forward = true;
  if (db::next(span) && !span.value(0).isNull()) {
    auto n = [](const QString &m) { return m.left(4).toInt() * 12 + m.mid(5, 2).toInt(); };
    *forward = n(em) - n(span.value(0).toString()) <= n(span.value(1).toString()) - n(em);
  }
  Branch before;
  before.pid = QStringLiteral("pid");
  before.from = QStringLiteral("kept_month, %1").arg(pn);
  before.where = *forward ? QStringLiteral("m < %1.em").arg(pn) : QStringLiteral("m >= %1.em").arg(pn);
  const char *const ec[] = {"pq", "pa", "pn", "sq"};
  for (int i = 0; i < 4; ++i) {
    const QString v = i == 2 ? QString::fromUtf8(ec[i]) : keptotals::sum(QString::fromUtf8(ec[i]));
    before.e[i] = *forward ? v : neg(v);
  }
  return {months, before};
}

// The lines the months do not cover: the start's month before the start,
// the end's month before the end, and lines no month keeps.
std::vector<Branch> lineBranches(const QString &pn, bool cutStart, bool cutEnd, bool forward) {
  std::vector<Branch> out;
  for (const bool sales : {false, true}) {
    const QString d = sales ? QStringLiteral("x.出库日期") : QStringLiteral("x.入库日期");
    const QString odd = keptotals::oddDate(d), inMonths = keptotals::monthDate(d);
    if (cutStart)
      out.push_back(lineBranch(sales, QStringLiteral("%1 >= %2.f01 AND %1 < %2.f AND %3").arg(d, pn, inMonths), true, false, -1));
    if (cutEnd)
      out.push_back(lineBranch(sales, QStringLiteral("%1 >= %2.e01 AND %1 < %2.e AND %3").arg(d, pn, inMonths), true, true, +1));
    out.push_back(lineBranch(sales, QStringLiteral("%1 AND %2 >= %3.f AND %2 < %3.e").arg(odd, d, pn), true, false, +1));
    out.push_back(lineBranch(sales, QStringLiteral("%1 AND %2 < %3.e").arg(odd, d, pn), false, true, +1));
    if (!forward)
      out.push_back(lineBranch(sales, odd, false, true, -1));
  }
  if (!forward) {
    Branch total;
    total.pid = QStringLiteral("pid");
    total.from = QStringLiteral("kept_product");
    total.where = QStringLiteral("1");
    const char *const ec[] = {"pq", "pa", "pn", "sq"};
    for (int i = 0; i < 4; ++i)
      total.e[i] = i == 2 ? QString::fromUtf8(ec[i]) : keptotals::sum(QString::fromUtf8(ec[i]));
    out.push_back(total);
  }
  return out;
}

// The period's sums per product id (one UNION ALL of branches) and their
// binds after the period's own two.
QString periodSums(const Period &p, const QString &pn, QVariantList *binds) {
  if (p.all) {
    *binds << QVariant() << QVariant();
    return QStringLiteral("SELECT pid, 0 AS Ppq, 0 AS Ppa, 0 AS Ppn, 0 AS Psq, 0 AS Psa, 0 AS Psn, 0 AS Epq, 0 AS Epa, "
                          "0 AS Epn, 0 AS Esq FROM kept_product WHERE 0");
  }
  // A range that ends before it starts holds nothing.
  const QString from = p.from < p.end ? p.from : p.end;
  const QString fm = from.left(7), em = p.end.left(7);
  const QString f01 = fm + QStringLiteral("-01"), e01 = em + QStringLiteral("-01");
  bool forward = true;
  std::vector<Branch> branches = monthBranches(pn, em, &forward);
  for (Branch &b : lineBranches(pn, from != f01, p.end != e01, forward))
    branches.push_back(std::move(b));
  QStringList parts;
  for (const Branch &b : branches)
    parts << b.sql();
  *binds << from << p.end << fm << em << f01 << e01;
  return parts.join(QStringLiteral(" UNION ALL "));
}

// The per-product columns of the cost table from kept_product (k) and the
// period's sums (x); quantities rounded as the lines' sums are. A product
// with a missing column has no figures.
QStringList costColumns(bool all, Quantities rounding) {
  auto a = [](const QString &lines, const QString &sum, const char *as) {
    return QStringLiteral("CASE WHEN k.z = 0 AND %1 > 0 THEN %2 END AS %3").arg(lines, sum, QString::fromUtf8(as));
  };
  auto q = [&](const QString &lines, const QString &sum, const char *as) {
    return a(lines, quantity(rounding, as, sum), as);
  };
  const QString pq = keptotals::sum("k.pq"), pa = keptotals::sum("k.pa"), pq3 = keptotals::sum("k.pq3");
  const QString sq = keptotals::sum("k.sq"), sa = keptotals::sum("k.sa");
  QStringList cols{q("k.pn", pq, "QA"), a("k.pn", pa, "AA"), q(pq3, pq3, "Q3"), a(pq3, keptotals::sum("k.pa3"), "A3"),
                   q("k.sn", sq, "SA"), a("k.sn", sa, "SAA")};
  if (all)
    cols << q("k.pn", pq, "Q1") << a("k.pn", pa, "A1") << q("k.pn", pq, "Q2") << a("k.pn", pa, "A2")
         << q("k.sn", sq, "S2") << q("k.sn", sq, "QS") << a("k.sn", sa, "SP");
  else
    cols << q("x.Ppn", "x.Ppq", "Q1") << a("x.Ppn", "x.Ppa", "A1") << q("x.Epn", "x.Epq", "Q2")
         << a("x.Epn", "x.Epa", "A2")
         << QStringLiteral("CASE WHEN k.z = 0 THEN %1 END AS S2").arg(quantity(rounding, "S2", "x.Esq"))
         << q("x.Psn", "x.Psq", "QS") << a("x.Psn", "x.Psa", "SP");
  return cols;
}

// What a filled cost table holds: its period and the connection's count of
// changes right after the fill.
struct Filled {
  bool all = true;
  QString from, end;
  Quantities rounding = Quantities::Rounded;
  qint64 changes = -1;
};

qint64 totalChanges() { return db::scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); }

} // namespace

Cte costTable(const Period &p, Quantities rounding, const QString &name) {
  if (!keptotals::exact() || (!p.all && !(monthly(p.from) && monthly(p.end))))
    return costTableFromLines(p, rounding, name);
  const QString pn = name + QStringLiteral("_p");
  Cte cte;
  const QString sums = periodSums(p, pn, &cte.binds);
  cte.sql = QStringLiteral(
                "%1(f, e, fm, em, f01, e01) AS (SELECT ?, ?%3), "
                "%2_x AS (SELECT pid, sum(Ppq) AS Ppq, sum(Ppa) AS Ppa, sum(Ppn) AS Ppn, sum(Psq) AS Psq, sum(Psa) AS Psa, "
                "sum(Psn) AS Psn, sum(Epq) AS Epq, sum(Epa) AS Epa, sum(Epn) AS Epn, sum(Esq) AS Esq FROM (%4) GROUP BY pid), "
                "%2_t AS (SELECT k.pid, k.c, k.n, k.g, k.b, k.z, ")
                .arg(pn, name, p.all ? QStringLiteral(", NULL, NULL, NULL, NULL") : QStringLiteral(", ?, ?, ?, ?"), sums);
  // Materialized: joined to many lines or totals, the table is looked up by
  // an index made once instead of computed again per row.
  cte.sql += costColumns(p.all, rounding).join(QStringLiteral(", ")) +
             QStringLiteral(" FROM kept_product AS k LEFT JOIN %1_x AS x ON x.pid = k.pid), "
                            "%1_a AS (SELECT *, CASE WHEN QA <> 0 THEN 1.0 * AA / QA WHEN Q3 <> 0 THEN 1.0 * A3 / Q3 ELSE 0 END "
                            "AS A FROM %1_t), "
                            "%1 AS MATERIALIZED (SELECT *, CASE WHEN Q1 <> 0 AND (QS IS NULL OR Q1 >= QS) THEN 1.0 * A1 / Q1 "
                            "WHEN Q2 <> 0 AND (QS IS NULL OR Q2 >= QS) THEN 1.0 * A2 / Q2 ELSE A END AS U FROM %1_a)")
                 .arg(name);
  return cte;
}

QString costs(const Period &p, Quantities rounding, const QString &name) {
  static std::map<QString, Filled> filled;
  const QString table = QStringLiteral("temp.") + name;
  Filled &f = filled[name];
  const bool exists = db::scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = ?"),
                                 {name})
                          .toInt() > 0;
  if (exists && f.changes == totalChanges() && f.rounding == rounding && f.all == p.all &&
      (p.all || (f.from == p.from && f.end == p.end)))
    return table;
  if (!exists) {
    // Keyed by the product (one look-up per line finds U) and indexed by
    // pid with U (one look-up per kept row, without the table).
    db::exec(QStringLiteral("CREATE TEMP TABLE %1 (c TEXT COLLATE NOCASE NOT NULL, n TEXT COLLATE NOCASE NOT NULL, "
                            "g TEXT COLLATE NOCASE NOT NULL, b TEXT COLLATE NOCASE NOT NULL, z INTEGER NOT NULL, "
                            "pid INTEGER, U REAL, PRIMARY KEY (c, n, g, b, z)) WITHOUT ROWID")
                 .arg(name));
    db::exec(QStringLiteral("CREATE INDEX temp.%1_pid ON %1 (pid, U)").arg(name));
  }
  db::exec(QStringLiteral("DELETE FROM ") + table);
  const Cte cost = costTable(p, rounding);
  // The lines' own table has no product id: the kept one's is looked up
  // (none is read while the kept totals do not serve). A product with a
  // missing column has no unit cost.
  const bool kept = cost.sql.contains(QStringLiteral("kept_product AS k"));
  const QString pid = kept                ? QStringLiteral("pid")
                      : keptotals::exact() ? QStringLiteral("(SELECT k.pid FROM kept_product AS k WHERE k.c = spcb.c AND "
                                                            "k.n = spcb.n AND k.g = spcb.g AND k.b = spcb.b AND k.z = spcb.z)")
                                           : QStringLiteral("NULL");
  db::exec(QStringLiteral("WITH ") + cost.sql +
               QStringLiteral(" INSERT INTO %1 (pid, c, n, g, b, z, U) SELECT %2, c, n, g, b, z, iif(z = 0, U, NULL) FROM spcb")
                   .arg(table, pid),
           cost.binds);
  f = {p.all, p.from, p.end, rounding, totalChanges()};
  return table;
}

} // namespace unitcost
