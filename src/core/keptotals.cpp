#include "core/keptotals.h"
#include "core/dbfile.h"
#include "platform/dbconn.h"
#include "platform/errors.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace keptotals {

namespace {

// Raised whenever a table or trigger definition changes: the file's kept
// totals are then made again.
constexpr int kVersion = 1;

struct Side {
  const char *table, *qty, *date;
  bool sales;
};
const Side kPurchases{"yprk", "入库数量", "入库日期", false};
const Side kSales{"ypck", "出库数量", "出库日期", true};

QString u8(const char *s) { return QString::fromUtf8(s); }

QString col(const QString &alias, const char *name) { return alias + QLatin1Char('.') + u8(name); }

QString productKey(const QString &a) {
  return QStringLiteral("ifnull(%1, ''), ifnull(%2, ''), ifnull(%3, ''), ifnull(%4, '')")
      .arg(col(a, "商品大类"), col(a, "商品名称"), col(a, "商品规格"), col(a, "商品编码"));
}

QString productMatch(const QString &a) {
  return QStringLiteral("c = ifnull(%1, '') AND n = ifnull(%2, '') AND g = ifnull(%3, '') AND b = ifnull(%4, '')")
      .arg(col(a, "商品大类"), col(a, "商品名称"), col(a, "商品规格"), col(a, "商品编码"));
}

// The statements that add (sign +) or take away (sign -) the line `r` (NEW
// or OLD) of one side. Adding upserts the product first, so its id exists;
// taking away empties the children first and drops rows left without lines.
QStringList lineChange(const Side &s, const QString &r, int sign) {
  const QString qty = units(col(r, s.qty)), amt = units(col(r, "合计"));
  const QString date = col(r, s.date);
  const QString month = QStringLiteral("substr(%1, 1, 7)").arg(date);
  const QString pid = productId(r);
  const QString p = s.sales ? QStringLiteral("s") : QStringLiteral("p");
  QStringList out;
  if (sign > 0) {
    if (s.sales)
      out << QStringLiteral("INSERT INTO kept_product (c, n, g, b, sq, sa, sn) VALUES (%1, %2, %3, 1) "
                            "ON CONFLICT (c, n, g, b) DO UPDATE SET sq = sq + excluded.sq, sa = sa + excluded.sa, sn = sn + 1")
                 .arg(productKey(r), qty, amt);
    else
      out << QStringLiteral("INSERT INTO kept_product (c, n, g, b, pq, pa, pn, pq3, pa3) VALUES (%1, %2, %3, 1, "
                            "iif(%4 > 0, %2, 0), iif(%4 > 0, %3, 0)) "
                            "ON CONFLICT (c, n, g, b) DO UPDATE SET pq = pq + excluded.pq, pa = pa + excluded.pa, "
                            "pn = pn + 1, pq3 = pq3 + excluded.pq3, pa3 = pa3 + excluded.pa3")
                 .arg(productKey(r), qty, amt, col(r, s.qty));
    out << QStringLiteral("INSERT INTO kept_month (m, pid, %1q, %1a, %1n) SELECT %2, %3, %4, %5, 1 WHERE %6 "
                          "ON CONFLICT (m, pid) DO UPDATE SET %1q = %1q + excluded.%1q, %1a = %1a + excluded.%1a, "
                          "%1n = %1n + 1")
               .arg(p, month, pid, qty, amt, monthDate(date));
    if (s.sales) {
      out << QStringLiteral("INSERT INTO kept_clerk (k, pid, sq, sa, sp, sn) VALUES (ifnull(%1, ''), %2, %3, %4, %5, 1) "
                            "ON CONFLICT (k, pid) DO UPDATE SET sq = sq + excluded.sq, sa = sa + excluded.sa, "
                            "sp = sp + excluded.sp, sn = sn + 1")
                 .arg(col(r, "出库人"), pid, qty, amt, units(col(r, "已付金额")));
      out << QStringLiteral("INSERT INTO kept_customer (k, pid, sq, sa, sn) VALUES (ifnull(%1, ''), %2, %3, %4, 1) "
                            "ON CONFLICT (k, pid) DO UPDATE SET sq = sq + excluded.sq, sa = sa + excluded.sa, sn = sn + 1")
                 .arg(col(r, "客户"), pid, qty, amt);
    }
    return out;
  }
  if (s.sales) {
    out << QStringLiteral("UPDATE kept_clerk SET sq = sq - %1, sa = sa - %2, sp = sp - %3, sn = sn - 1 "
                          "WHERE k = ifnull(%4, '') AND pid = %5")
               .arg(qty, amt, units(col(r, "已付金额")), col(r, "出库人"), pid);
    out << QStringLiteral("DELETE FROM kept_clerk WHERE k = ifnull(%1, '') AND pid = %2 AND sn = 0").arg(col(r, "出库人"), pid);
    out << QStringLiteral("UPDATE kept_customer SET sq = sq - %1, sa = sa - %2, sn = sn - 1 WHERE k = ifnull(%3, '') AND pid = %4")
               .arg(qty, amt, col(r, "客户"), pid);
    out << QStringLiteral("DELETE FROM kept_customer WHERE k = ifnull(%1, '') AND pid = %2 AND sn = 0").arg(col(r, "客户"), pid);
  }
  out << QStringLiteral("UPDATE kept_month SET %1q = %1q - %2, %1a = %1a - %3, %1n = %1n - 1 "
                        "WHERE m = %4 AND pid = %5 AND %6")
             .arg(p, qty, amt, month, pid, monthDate(date));
  out << QStringLiteral("DELETE FROM kept_month WHERE m = %1 AND pid = %2 AND pn = 0 AND sn = 0").arg(month, pid);
  if (s.sales)
    out << QStringLiteral("UPDATE kept_product SET sq = sq - %1, sa = sa - %2, sn = sn - 1 WHERE %3")
               .arg(qty, amt, productMatch(r));
  else
    out << QStringLiteral("UPDATE kept_product SET pq = pq - %1, pa = pa - %2, pn = pn - 1, "
                          "pq3 = pq3 - iif(%3 > 0, %1, 0), pa3 = pa3 - iif(%3 > 0, %2, 0) WHERE %4")
               .arg(qty, amt, col(r, s.qty), productMatch(r));
  out << QStringLiteral("DELETE FROM kept_product WHERE %1 AND pn = 0 AND sn = 0").arg(productMatch(r));
  return out;
}

QString body(const QStringList &statements) { return QStringLiteral(" BEGIN ") + statements.join(QStringLiteral("; ")) + QStringLiteral("; END"); }

// The columns whose change moves a kept total.
QString watched(const Side &s) {
  QStringList c{"商品大类", "商品名称", "商品规格", "商品编码", u8(s.qty), "合计", u8(s.date)};
  if (s.sales)
    c << "出库人" << "客户" << "已付金额";
  return c.join(QStringLiteral(", "));
}

QStringList triggers() {
  QStringList out;
  for (const Side *s : {&kPurchases, &kSales}) {
    const QString t = u8(s->table);
    out << QStringLiteral("CREATE TRIGGER kept_%1_insert AFTER INSERT ON %1").arg(t) + body(lineChange(*s, "NEW", +1));
    out << QStringLiteral("CREATE TRIGGER kept_%1_delete AFTER DELETE ON %1").arg(t) + body(lineChange(*s, "OLD", -1));
    out << QStringLiteral("CREATE TRIGGER kept_%1_update AFTER UPDATE OF %2 ON %1").arg(t, watched(*s)) +
               body(lineChange(*s, "OLD", -1) + lineChange(*s, "NEW", +1));
  }
  return out;
}

const QStringList kTriggerNames{"kept_yprk_insert", "kept_yprk_delete", "kept_yprk_update",
                                "kept_ypck_insert", "kept_ypck_delete", "kept_ypck_update"};
const QStringList kTables{"kept_product", "kept_month", "kept_clerk", "kept_customer"};

QStringList tableDefinitions(const QString &prefix, bool temp) {
  const QString create = temp ? QStringLiteral("CREATE TEMP TABLE ") : QStringLiteral("CREATE TABLE ");
  const QString text = QStringLiteral("TEXT COLLATE NOCASE NOT NULL");
  const QString sum = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
  return {create + prefix + QStringLiteral("product (pid INTEGER PRIMARY KEY, c %1, n %1, g %1, b %1, pq %2, pa %2, pn %2, "
                                           "pq3 %2, pa3 %2, sq %2, sa %2, sn %2)")
                                .arg(text, sum),
          QStringLiteral("CREATE UNIQUE INDEX %1%2product_key ON %2product (c, n, g, b)")
              .arg(temp ? QStringLiteral("temp.") : QString(), prefix),
          create + prefix + QStringLiteral("month (m TEXT NOT NULL, pid INTEGER NOT NULL, pq %1, pa %1, pn %1, sq %1, "
                                           "sa %1, sn %1, PRIMARY KEY (m, pid)) WITHOUT ROWID")
                                .arg(sum),
          create + prefix + QStringLiteral("clerk (k %1, pid INTEGER NOT NULL, sq %2, sa %2, sp %2, sn %2, "
                                           "PRIMARY KEY (k, pid)) WITHOUT ROWID")
                                .arg(text, sum),
          create + prefix + QStringLiteral("customer (k %1, pid INTEGER NOT NULL, sq %2, sa %2, sn %2, "
                                           "PRIMARY KEY (k, pid)) WITHOUT ROWID")
                                .arg(text, sum)};
}

// Fills the empty tables `prefix`… from the lines.
void fill(const QString &prefix) {
  const QString nocase = QStringLiteral(" COLLATE NOCASE");
  const QString key = QStringLiteral("ifnull(商品大类, '')%1 AS c, ifnull(商品名称, '')%1 AS n, ifnull(商品规格, '')%1 AS g, "
                                     "ifnull(商品编码, '')%1 AS b")
                          .arg(nocase);
  db::exec(QStringLiteral(
               "INSERT INTO %1product (c, n, g, b, pq, pa, pn, pq3, pa3, sq, sa, sn) "
               "SELECT c, n, g, b, sum(pq), sum(pa), sum(pn), sum(pq3), sum(pa3), sum(sq), sum(sa), sum(sn) FROM ("
               "SELECT %2, %3 AS pq, %4 AS pa, 1 AS pn, iif(入库数量 > 0, %3, 0) AS pq3, iif(入库数量 > 0, %4, 0) AS pa3, "
               "0 AS sq, 0 AS sa, 0 AS sn FROM yprk "
               "UNION ALL SELECT %2, 0, 0, 0, 0, 0, %5, %4, 1 FROM ypck) "
               "GROUP BY c COLLATE NOCASE, n COLLATE NOCASE, g COLLATE NOCASE, b COLLATE NOCASE")
               .arg(prefix, key, units("入库数量"), units("合计"), units("出库数量")));
  const QString join = QStringLiteral(" JOIN %1product AS p ON ").arg(prefix);
  auto match = [](const QString &a) {
    return QStringLiteral("p.c = ifnull(%1.商品大类, '') AND p.n = ifnull(%1.商品名称, '') AND p.g = ifnull(%1.商品规格, '') "
                          "AND p.b = ifnull(%1.商品编码, '')")
        .arg(a);
  };
  db::exec(QStringLiteral("INSERT INTO %1month (m, pid, pq, pa, pn, sq, sa, sn) "
                          "SELECT m, pid, sum(pq), sum(pa), sum(pn), sum(sq), sum(sa), sum(sn) FROM ("
                          "SELECT substr(x.入库日期, 1, 7) AS m, p.pid, %2 AS pq, %3 AS pa, 1 AS pn, 0 AS sq, 0 AS sa, "
                          "0 AS sn FROM yprk AS x%4%5 WHERE %6 "
                          "UNION ALL SELECT substr(x.出库日期, 1, 7), p.pid, 0, 0, 0, %7, %8, 1 FROM ypck AS x%4%9 WHERE %10) "
                          "GROUP BY m, pid")
               .arg(prefix, units("x.入库数量"), units("x.合计"), join, match("x"), monthDate("x.入库日期"),
                    units("x.出库数量"), units("x.合计"), match("x"))
               .arg(monthDate("x.出库日期")));
  db::exec(QStringLiteral("INSERT INTO %1clerk (k, pid, sq, sa, sp, sn) SELECT ifnull(x.出库人, '') COLLATE NOCASE AS k, "
                          "p.pid, sum(%2), sum(%3), sum(%4), count(*) FROM ypck AS x%5%6 GROUP BY k, p.pid")
               .arg(prefix, units("x.出库数量"), units("x.合计"), units("x.已付金额"), join, match("x")));
  db::exec(QStringLiteral("INSERT INTO %1customer (k, pid, sq, sa, sn) SELECT ifnull(x.客户, '') COLLATE NOCASE AS k, "
                          "p.pid, sum(%2), sum(%3), count(*) FROM ypck AS x%4%5 GROUP BY k, p.pid")
               .arg(prefix, units("x.出库数量"), units("x.合计"), join, match("x")));
}

bool countsAgree() {
  const QVariant v = db::scalar(QStringLiteral(
      "SELECT (SELECT count(*) FROM yprk) = (SELECT ifnull(sum(pn), 0) FROM kept_product) "
      "AND (SELECT count(*) FROM ypck) = (SELECT ifnull(sum(sn), 0) FROM kept_product)"));
  return v.toInt() == 1;
}

bool current() {
  if (!dbtableexist(QStringLiteral("kept_info")))
    return false;
  if (db::scalar(QStringLiteral("SELECT version FROM kept_info")).toInt() != kVersion)
    return false;
  for (const QString &t : kTables)
    if (!dbtableexist(t))
      return false;
  const int present = db::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN "
                                                "('kept_yprk_insert', 'kept_yprk_delete', 'kept_yprk_update', "
                                                "'kept_ypck_insert', 'kept_ypck_delete', 'kept_ypck_update')"))
                          .toInt();
  return present == kTriggerNames.size();
}

} // namespace

QString units(const QString &expr) { return QStringLiteral("CAST(round(ifnull(%1, 0) * 10000) AS INTEGER)").arg(expr); }

QString monthDate(const QString &d) { return QStringLiteral("substr(%1, 8) >= '-01'").arg(d); }

QString oddDate(const QString &d) { return QStringLiteral("(%1 IS NULL OR substr(%1, 8) < '-01')").arg(d); }

QString productId(const QString &a) {
  return QStringLiteral("(SELECT pid FROM kept_product WHERE %1)").arg(productMatch(a));
}

void install() {
  if (!dbtableexist(QStringLiteral("yprk")) || !dbtableexist(QStringLiteral("ypck")))
    return;
  db::Transaction tx;
  if (!current()) {
    for (const QString &t : kTriggerNames)
      db::exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + t);
    for (const QString &t : kTables + QStringList{QStringLiteral("kept_info")})
      db::exec(QStringLiteral("DROP TABLE IF EXISTS ") + t);
    for (const QString &sql : tableDefinitions(QStringLiteral("kept_"), false))
      db::exec(sql);
    db::exec(QStringLiteral("CREATE TABLE kept_info (version INTEGER NOT NULL)"));
    db::exec(QStringLiteral("INSERT INTO kept_info (version) VALUES (?)"), {kVersion});
    for (const QString &sql : triggers())
      db::exec(sql);
    fill(QStringLiteral("kept_"));
  } else if (!countsAgree()) {
    for (const QString &t : kTables)
      db::exec(QStringLiteral("DELETE FROM ") + t);
    fill(QStringLiteral("kept_"));
  }
  tx.commit();
}

bool agree(QString *difference) {
  for (const QString &t : kTables)
    db::exec(QStringLiteral("DROP TABLE IF EXISTS temp.kx_") + t.mid(5));
  for (const QString &sql : tableDefinitions(QStringLiteral("kx_"), true))
    db::exec(sql);
  fill(QStringLiteral("kx_"));
  struct Check {
    const char *table, *columns;
  };
  const Check checks[] = {{"product", "c, n, g, b, pq, pa, pn, pq3, pa3, sq, sa, sn"},
                          {"month", "m, p.c, p.n, p.g, p.b, t.pq, t.pa, t.pn, t.sq, t.sa, t.sn"},
                          {"clerk", "k, p.c, p.n, p.g, p.b, t.sq, t.sa, t.sp, t.sn"},
                          {"customer", "k, p.c, p.n, p.g, p.b, t.sq, t.sa, t.sn"}};
  bool same = true;
  for (const Check &c : checks) {
    const QString name = u8(c.table);
    auto rows = [&](const QString &prefix) {
      if (name == QStringLiteral("product"))
        return QStringLiteral("SELECT %1 FROM %2product").arg(u8(c.columns), prefix);
      return QStringLiteral("SELECT %1 FROM %2%3 AS t JOIN %2product AS p USING (pid)").arg(u8(c.columns), prefix, name);
    };
    for (const auto &[a, b] : {std::pair{QStringLiteral("kept_"), QStringLiteral("kx_")},
                               std::pair{QStringLiteral("kx_"), QStringLiteral("kept_")}}) {
      QSqlQuery q = db::exec(rows(a) + QStringLiteral(" EXCEPT ") + rows(b) + QStringLiteral(" LIMIT 1"));
      if (q.next()) {
        same = false;
        if (difference) {
          QStringList values;
          for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
          *difference += QStringLiteral("%1 only in %2: %3\n").arg(name, a, values.join(QLatin1Char('/')));
        }
      }
    }
  }
  for (const QString &t : kTables)
    db::exec(QStringLiteral("DROP TABLE temp.kx_") + t.mid(5));
  return same;
}

} // namespace keptotals
