#include "core/keptotals.h"
#include "core/dbfile.h"
#include "platform/dbconn.h"
#include "platform/dberror.h"
#include "platform/errors.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <sqlite3.h>

namespace keptotals {

namespace {

// Raised whenever a table or trigger definition changes: the file's kept
// totals are then made again. 3: a sum column holds the sum rounded, not
// the running sum of its additions.
constexpr int kVersion = 3;

// A value beyond this could make a sum overflow on its way: such a line is
// wild (kept as 0, counted in kept_info.wild).
constexpr double kLimit = 1e290;
const QString kLimitText = QStringLiteral("1e290");

struct Side {
  const char *table, *qty, *date;
  bool sales;
};
const Side kPurchases{"yprk", "入库数量", "入库日期", false};
const Side kSales{"ypck", "出库数量", "出库日期", true};

QString u8(const char *s) { return QString::fromUtf8(s); }

QString col(const QString &alias, const char *name) { return alias + QLatin1Char('.') + u8(name); }

// The exact sum of a group's values as the triggers keep it: the sum
// rounded to the nearest double (kept_sum_hi) and what that leaves out
// (kept_sum_lo).
struct Acc {
  double hi = 0, lo = 0;
};

void addExactly(double &hi, double &lo, double x) {
  const double s = hi + x, b = s - hi;
  lo += (hi - (s - b)) + (x - b);
  hi = s;
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv) {
  auto *a = static_cast<Acc *>(sqlite3_aggregate_context(ctx, sizeof(Acc)));
  if (!a) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
    return;
  const double x = sqlite3_value_double(argv[0]);
  if (std::fabs(x) < kLimit)
    addExactly(a->hi, a->lo, x);
}

void sumFinal(sqlite3_context *ctx) {
  auto *a = static_cast<Acc *>(sqlite3_aggregate_context(ctx, 0));
  double hi = 0, lo = 0;
  if (a) {
    addExactly(hi, lo, a->hi);
    addExactly(hi, lo, a->lo);
  }
  sqlite3_result_double(ctx, reinterpret_cast<std::intptr_t>(sqlite3_user_data(ctx)) ? lo : hi);
}

void registerSums() {
  QSqlDatabase c = db::connection();
  auto *h = *static_cast<sqlite3 *const *>(c.driver()->handle().data());
  for (std::intptr_t part : {0, 1})
    sqlite3_create_function(h, part ? "kept_sum_lo" : "kept_sum_hi", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                            reinterpret_cast<void *>(part), nullptr, sumStep, sumFinal);
}

QString wild(const QString &expr) { return QStringLiteral("NOT (abs(ifnull(%1, 0)) < %2)").arg(expr, kLimitText); }

QStringList productKey(const QString &a) {
  QStringList key;
  for (const char *c : {"商品大类", "商品名称", "商品规格", "商品编码"})
    key << QStringLiteral("ifnull(%1, '')").arg(col(a, c));
  return key << nullMask(a);
}

QString productMatch(const QString &a, const QString &p = QString()) {
  return QStringLiteral("%6c = ifnull(%1, '') AND %6n = ifnull(%2, '') AND %6g = ifnull(%3, '') AND %6b = ifnull(%4, '') "
                        "AND %6z = %5")
      .arg(col(a, "商品大类"), col(a, "商品名称"), col(a, "商品规格"), col(a, "商品编码"), nullMask(a), p);
}

// A sum column and the value a line adds to it.
struct Term {
  QString column, value;
};

// Adds the terms to the row `keys` of `table` (made when missing): each sum
// exactly, and rounded again, so the sum column alone is the nearest double
// to the exact sum and its remainder column holds the rest; counts plainly.
QString upsert(const QString &table, const QStringList &keyColumns, const QStringList &keyValues,
               const QList<Term> &sums, const QList<Term> &counts, const QString &where = QStringLiteral("1")) {
  QStringList columns = keyColumns, values = keyValues, set;
  for (const Term &t : sums) {
    columns << t.column;
    values << t.value;
    const QString a = t.column, b = QStringLiteral("excluded.") + t.column;
    // s = a + b; r = the remainder plus what s lost to rounding (two-sum);
    // then s + r rounded, and what that loses (two-sum again). The right
    // sides all read the row as it was.
    const QString s = QStringLiteral("(%1 + %2)").arg(a, b);
    const QString r = QStringLiteral("(%1x + ((%1 - (%3 - (%3 - %1))) + (%2 - (%3 - %1))))").arg(a, b, s);
    const QString n = QStringLiteral("(%1 + %2)").arg(s, r);
    set << QStringLiteral("%1 = %2").arg(a, n)
        << QStringLiteral("%1x = ((%2 - (%3 - (%3 - %2))) + (%4 - (%3 - %2)))").arg(a, s, n, r);
  }
  for (const Term &t : counts) {
    columns << t.column;
    values << t.value;
    set << QStringLiteral("%1 = %1 + excluded.%1").arg(t.column);
  }
  return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE %4 ON CONFLICT (%5) DO UPDATE SET %6")
      .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), where,
           keyColumns.join(QStringLiteral(", ")), set.join(QStringLiteral(", ")));
}

// The statements that add (sign +) or take away (sign -) the line `r` (NEW
// or OLD) of one side. The product comes first, so its id exists; taking
// away drops the rows left without lines at the end.
QStringList lineChange(const Side &s, const QString &r, int sign) {
  auto v = [sign](const QString &e) { return sign > 0 ? value(e) : QStringLiteral("-") + value(e); };
  const QString qty = v(col(r, s.qty)), amt = v(col(r, "合计"));
  const QString one = sign > 0 ? QStringLiteral("1") : QStringLiteral("-1");
  const QString date = col(r, s.date);
  const QString month = QStringLiteral("substr(%1, 1, 7)").arg(date);
  const QString pid = productId(r);
  const QString p = s.sales ? QStringLiteral("s") : QStringLiteral("p");
  const QStringList productColumns{"c", "n", "g", "b", "z"};
  const QStringList productValues = productKey(r);
  QStringList out;
  if (s.sales) {
    out << upsert(QStringLiteral("kept_product"), productColumns, productValues, {{"sq", qty}, {"sa", amt}},
                  {{"sn", one}});
  } else {
    const QString positive = col(r, s.qty) + QStringLiteral(" > 0");
    out << upsert(QStringLiteral("kept_product"), productColumns, productValues,
                  {{"pq", qty},
                   {"pa", amt},
                   {"pq3", QStringLiteral("iif(%1, %2, 0.0)").arg(positive, qty)},
                   {"pa3", QStringLiteral("iif(%1, %2, 0.0)").arg(positive, amt)}},
                  {{"pn", one}});
  }
  out << upsert(QStringLiteral("kept_month"), {"m", "pid"}, {month, pid}, {{p + "q", qty}, {p + "a", amt}},
                {{p + "n", one}}, monthDate(date));
  QString wildLine = wild(col(r, s.qty)) + QStringLiteral(" OR ") + wild(col(r, "合计"));
  if (s.sales) {
    const QString clerk = QStringLiteral("ifnull(%1, '')").arg(col(r, "出库人"));
    const QString customer = QStringLiteral("ifnull(%1, '')").arg(col(r, "客户"));
    out << upsert(QStringLiteral("kept_clerk"), {"k", "pid"}, {clerk, pid},
                  {{"sq", qty}, {"sa", amt}, {"sp", v(col(r, "已付金额"))}}, {{"sn", one}});
    out << upsert(QStringLiteral("kept_customer"), {"k", "pid"}, {customer, pid}, {{"sq", qty}, {"sa", amt}},
                  {{"sn", one}});
    wildLine += QStringLiteral(" OR ") + wild(col(r, "已付金额"));
    if (sign < 0) {
      out << QStringLiteral("DELETE FROM kept_clerk WHERE k = %1 AND pid = %2 AND sn = 0").arg(clerk, pid);
      out << QStringLiteral("DELETE FROM kept_customer WHERE k = %1 AND pid = %2 AND sn = 0").arg(customer, pid);
    }
  }
  out << QStringLiteral("UPDATE kept_info SET wild = wild %1 WHERE %2").arg(sign > 0 ? "+ 1" : "- 1", wildLine);
  if (sign < 0) {
    out << QStringLiteral("DELETE FROM kept_month WHERE m = %1 AND pid = %2 AND pn = 0 AND sn = 0").arg(month, pid);
    out << QStringLiteral("DELETE FROM kept_product WHERE %1 AND pn = 0 AND sn = 0").arg(productMatch(r));
  }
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

// The shape of each kept table: its key (after the product for the others),
// its line counts and its sums.
struct Shape {
  const char *name;
  QStringList keys, counts, sums;
};
const Shape kShapes[] = {{"product", {"c", "n", "g", "b", "z"}, {"pn", "sn"}, {"pq", "pa", "pq3", "pa3", "sq", "sa"}},
                         {"month", {"m"}, {"pn", "sn"}, {"pq", "pa", "sq", "sa"}},
                         {"clerk", {"k"}, {"sn"}, {"sq", "sa", "sp"}},
                         {"customer", {"k"}, {"sn"}, {"sq", "sa"}}};

QStringList tableDefinitions(const QString &prefix, bool temp) {
  const QString create = temp ? QStringLiteral("CREATE TEMP TABLE ") : QStringLiteral("CREATE TABLE ");
  const QString text = QStringLiteral("TEXT COLLATE NOCASE NOT NULL");
  auto columns = [](const Shape &s) {
    QStringList c;
    for (const QString &n : s.counts)
      c << n + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    for (const QString &n : s.sums)
      c << n + QStringLiteral(" REAL NOT NULL DEFAULT 0") << n + QStringLiteral("x REAL NOT NULL DEFAULT 0");
    return c.join(QStringLiteral(", "));
  };
  return {create + prefix +
              QStringLiteral("product (pid INTEGER PRIMARY KEY, c %1, n %1, g %1, b %1, z INTEGER NOT NULL, %2)")
                  .arg(text, columns(kShapes[0])),
          QStringLiteral("CREATE UNIQUE INDEX %1%2product_key ON %2product (c, n, g, b, z)")
              .arg(temp ? QStringLiteral("temp.") : QString(), prefix),
          create + prefix +
              QStringLiteral("month (m TEXT NOT NULL, pid INTEGER NOT NULL, %1, PRIMARY KEY (m, pid)) WITHOUT ROWID")
                  .arg(columns(kShapes[1])),
          create + prefix +
              QStringLiteral("clerk (k %1, pid INTEGER NOT NULL, %2, PRIMARY KEY (k, pid)) WITHOUT ROWID")
                  .arg(text, columns(kShapes[2])),
          create + prefix +
              QStringLiteral("customer (k %1, pid INTEGER NOT NULL, %2, PRIMARY KEY (k, pid)) WITHOUT ROWID")
                  .arg(text, columns(kShapes[3]))};
}

// The exact sum of a column of values, as a kept sum's two columns.
QString exactSum(const QString &expr, const QString &as) {
  return QStringLiteral("kept_sum_hi(%1) AS %2, kept_sum_lo(%1) AS %2x").arg(expr, as);
}

// Steps of a filling: the count of wild lines, then the four tables.
constexpr int kFillSteps = 5;

// Fills the empty tables `prefix`… from the lines, telling progress after
// each table (steps 2 to 5).
void fill(const QString &prefix, const std::function<void(int, int)> &progress = {}) {
  auto step = [&](int done) {
    if (progress)
      progress(done, kFillSteps);
  };
  const QString nocase = QStringLiteral(" COLLATE NOCASE");
  const QString key = QStringLiteral("ifnull(商品大类, '')%1 AS c, ifnull(商品名称, '')%1 AS n, ifnull(商品规格, '')%1 AS g, "
                                     "ifnull(商品编码, '')%1 AS b, %2 AS z")
                          .arg(nocase, nullMask(QStringLiteral("x")));
  QStringList sums;
  for (const char *c : {"pq", "pa", "pq3", "pa3", "sq", "sa"})
    sums << exactSum(u8(c), u8(c));
  db::exec(QStringLiteral(
               "INSERT INTO %1product (c, n, g, b, z, pq, pqx, pa, pax, pq3, pq3x, pa3, pa3x, sq, sqx, sa, sax, pn, sn) "
               "SELECT c, n, g, b, z, %2, sum(pn), sum(sn) FROM ("
               "SELECT %3, 入库数量 AS pq, 合计 AS pa, 1 AS pn, iif(入库数量 > 0, 入库数量, NULL) AS pq3, "
               "iif(入库数量 > 0, 合计, NULL) AS pa3, NULL AS sq, NULL AS sa, 0 AS sn FROM yprk AS x "
               "UNION ALL SELECT %3, NULL, NULL, 0, NULL, NULL, 出库数量, 合计, 1 FROM ypck AS x) "
               "GROUP BY c COLLATE NOCASE, n COLLATE NOCASE, g COLLATE NOCASE, b COLLATE NOCASE, z")
               .arg(prefix, sums.join(QStringLiteral(", ")), key));
  step(2);
  const QString join = QStringLiteral(" JOIN %1product AS p ON ").arg(prefix);
  const QString match = productMatch(QStringLiteral("x"), QStringLiteral("p."));
  db::exec(QStringLiteral("INSERT INTO %1month (m, pid, pq, pqx, pa, pax, sq, sqx, sa, sax, pn, sn) "
                          "SELECT m, pid, %2, %3, %4, %5, sum(pn), sum(sn) FROM ("
                          "SELECT substr(x.入库日期, 1, 7) AS m, p.pid, x.入库数量 AS pq, x.合计 AS pa, 1 AS pn, NULL AS sq, "
                          "NULL AS sa, 0 AS sn FROM yprk AS x%6%7 WHERE %8 "
                          "UNION ALL SELECT substr(x.出库日期, 1, 7), p.pid, NULL, NULL, 0, x.出库数量, x.合计, 1 "
                          "FROM ypck AS x%6%7 WHERE %9) GROUP BY m, pid")
               .arg(prefix, exactSum("pq", "pq"), exactSum("pa", "pa"), exactSum("sq", "sq"), exactSum("sa", "sa"), join,
                    match, monthDate("x.入库日期"), monthDate("x.出库日期")));
  step(3);
  db::exec(QStringLiteral("INSERT INTO %1clerk (k, pid, sq, sqx, sa, sax, sp, spx, sn) "
                          "SELECT ifnull(x.出库人, '') COLLATE NOCASE AS k, p.pid, %2, %3, %4, count(*) "
                          "FROM ypck AS x%5%6 GROUP BY k, p.pid")
               .arg(prefix, exactSum("x.出库数量", "sq"), exactSum("x.合计", "sa"), exactSum("x.已付金额", "sp"), join,
                    match));
  step(4);
  db::exec(QStringLiteral("INSERT INTO %1customer (k, pid, sq, sqx, sa, sax, sn) "
                          "SELECT ifnull(x.客户, '') COLLATE NOCASE AS k, p.pid, %2, %3, count(*) "
                          "FROM ypck AS x%4%5 GROUP BY k, p.pid")
               .arg(prefix, exactSum("x.出库数量", "sq"), exactSum("x.合计", "sa"), join, match));
  step(5);
}

// The number of wild lines.
QString wildCount() {
  return QStringLiteral("(SELECT count(*) FROM yprk WHERE %1 OR %2) + (SELECT count(*) FROM ypck WHERE %3 OR %2 OR %4)")
      .arg(wild(u8("入库数量")), wild(u8("合计")), wild(u8("出库数量")), wild(u8("已付金额")));
}

bool countsAgree() {
  const QVariant v = db::scalar(QStringLiteral(
      "SELECT (SELECT count(*) FROM yprk) = (SELECT ifnull(sum(pn), 0) FROM kept_product) "
      "AND (SELECT count(*) FROM ypck) = (SELECT ifnull(sum(sn), 0) FROM kept_product)"));
  return v.toInt() == 1;
}

// The file whose kept totals the last start could not read or bring up to
// date: until the next start its views compute from the lines, as the start
// said.
QString &unusableIn() {
  static QString file;
  return file;
}

QString databaseFile() { return db::connection().databaseName(); }

// Reads every page of the kept tables and their indexes (a fraction of the
// lines' pages: some 0.3 s for a million lines); throws Error with the cause
// at the first damage.
void checkReadable() {
  const QStringList present = db::column(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
      "('kept_product', 'kept_month', 'kept_clerk', 'kept_customer', 'kept_info')"));
  for (const QString &t : present) {
    QSqlQuery q = db::exec(QStringLiteral("PRAGMA quick_check(%1)").arg(t));
    while (db::next(q))
      if (q.value(0).toString() != QLatin1String("ok")) {
        qWarning().noquote() << "kept totals damaged:" << t << q.value(0).toString();
        throw Error(QStringLiteral("数据库出错：") + dberror::cause(SQLITE_CORRUPT));
      }
  }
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

QString value(const QString &expr) {
  return QStringLiteral("iif(abs(ifnull(%1, 0)) < %2, ifnull(%1, 0) + 0.0, 0.0)").arg(expr, kLimitText);
}

QString sum(const QString &column) { return column; }

QString nullMask(const QString &a) {
  return QStringLiteral("((%1 IS NULL) + 2 * (%2 IS NULL) + 4 * (%3 IS NULL) + 8 * (%4 IS NULL))")
      .arg(col(a, "商品大类"), col(a, "商品名称"), col(a, "商品规格"), col(a, "商品编码"));
}

QString monthDate(const QString &d) { return QStringLiteral("substr(%1, 8) >= '-01'").arg(d); }

QString oddDate(const QString &d) { return QStringLiteral("(%1 IS NULL OR substr(%1, 8) < '-01')").arg(d); }

QString productId(const QString &a) {
  return QStringLiteral("(SELECT pid FROM kept_product WHERE %1)").arg(productMatch(a));
}

void install(const std::function<void(int, int)> &progress, bool newFile) {
  if (!dbtableexist(QStringLiteral("yprk")) || !dbtableexist(QStringLiteral("ypck")))
    return;
  const QString file = databaseFile();
  unusableIn().clear();
  bool damaged = false;
  try {
    registerSums();
    db::Transaction tx;
    try {
      checkReadable();
    } catch (const Error &) {
      damaged = true;
      throw;
    }
    if (!current()) {
      if (progress)
        progress(0, kFillSteps);
      for (const QString &t : kTriggerNames)
        db::exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + t);
      for (const QString &t : kTables + QStringList{QStringLiteral("kept_info")})
        db::exec(QStringLiteral("DROP TABLE IF EXISTS ") + t);
      for (const QString &sql : tableDefinitions(QStringLiteral("kept_"), false))
        db::exec(sql);
      db::exec(QStringLiteral("CREATE TABLE kept_info (version INTEGER NOT NULL, wild INTEGER NOT NULL)"));
      db::exec(QStringLiteral("INSERT INTO kept_info (version, wild) SELECT ?, ") + wildCount(), {kVersion});
      for (const QString &sql : triggers())
        db::exec(sql);
      if (progress)
        progress(1, kFillSteps);
      fill(QStringLiteral("kept_"), progress);
    } else if (!countsAgree()) {
      if (progress)
        progress(0, kFillSteps);
      for (const QString &t : kTables)
        db::exec(QStringLiteral("DELETE FROM ") + t);
      db::exec(QStringLiteral("UPDATE kept_info SET wild = ") + wildCount());
      if (progress)
        progress(1, kFillSteps);
      fill(QStringLiteral("kept_"), progress);
    }
    tx.commit();
  } catch (const Error &e) {
    if (newFile)
      throw; // the new file is not made: its cause alone is told
    // Totals that may be damaged, stale or missing are not read again until
    // the next start: what the message says is what the views do.
    unusableIn() = file;
    // Nor are they written: their triggers would refuse every line stored
    // into damaged pages. Without them the next start builds the totals anew.
    try {
      db::Transaction drop;
      for (const QString &t : kTriggerNames)
        db::exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + t);
      drop.commit();
    } catch (const Error &dropped) {
      qWarning().noquote() << "kept totals' triggers not dropped:" << dropped.message();
    }
    throw Error((damaged ? QStringLiteral("商品汇总已损坏，无法读取，")
                         : QStringLiteral("商品汇总无法建立，")) +
                QStringLiteral("库存利润等统计改为直接从明细计算（较慢）。原因：%1").arg(e.message()));
  }
}

bool exact() {
  if (!unusableIn().isEmpty() && unusableIn() == databaseFile())
    return false;
  return current() && db::scalar(QStringLiteral("SELECT wild FROM kept_info")).toInt() == 0;
}

bool agree(QString *difference) {
  registerSums();
  for (const QString &t : kTables)
    db::exec(QStringLiteral("DROP TABLE IF EXISTS temp.kx_") + t.mid(5));
  for (const QString &sql : tableDefinitions(QStringLiteral("kx_"), true))
    db::exec(sql);
  fill(QStringLiteral("kx_"));
  bool same = true;
  auto differs = [&](const QString &what, const QString &sql) {
    QSqlQuery q = db::exec(sql + QStringLiteral(" LIMIT 1"));
    if (!db::next(q))
      return;
    same = false;
    if (difference) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i)
        values << q.value(i).toString();
      *difference += QStringLiteral("%1: %2\n").arg(what, values.join(QLatin1Char('/')));
    }
  };
  for (const Shape &s : kShapes) {
    const QString name = u8(s.name);
    const bool product = name == QStringLiteral("product");
    // Key (the product's columns in place of its id), counts, then sums.
    QStringList keys, counts, sums, on, close;
    for (int i = 0; i < s.keys.size(); ++i)
      keys << QStringLiteral("t.%1 AS k%2").arg(s.keys[i]).arg(i);
    if (!product)
      for (const char *c : {"c", "n", "g", "b", "z"})
        keys << QStringLiteral("p.%1 AS k%1").arg(u8(c));
    for (int i = 0; i < s.counts.size(); ++i)
      counts << QStringLiteral("t.%1 AS n%2").arg(s.counts[i]).arg(i);
    for (int i = 0; i < s.sums.size(); ++i) {
      sums << sum(QStringLiteral("t.") + s.sums[i]) + QStringLiteral(" AS s%1").arg(i);
      // Equal but for the order in which the same values were added.
      close << QStringLiteral("abs(a.s%1 - b.s%1) <= 1e-13 * max(abs(a.s%1), abs(b.s%1))").arg(i);
    }
    QStringList keyNames;
    for (const QString &k : keys)
      keyNames << k.mid(k.lastIndexOf(QLatin1Char(' ')) + 1);
    for (const QString &k : keyNames)
      on << QStringLiteral("a.%1 = b.%1").arg(k);
    auto rows = [&](const QString &prefix, const QStringList &cols) {
      return QStringLiteral("SELECT %1 FROM %2%3 AS t%4")
          .arg(cols.join(QStringLiteral(", ")), prefix, name,
               product ? QString() : QStringLiteral(" JOIN %1product AS p USING (pid)").arg(prefix));
    };
    for (const auto &[a, b] : {std::pair{QStringLiteral("kept_"), QStringLiteral("kx_")},
                               std::pair{QStringLiteral("kx_"), QStringLiteral("kept_")}})
      differs(QStringLiteral("%1 only in %2").arg(name, a),
              rows(a, keys + counts) + QStringLiteral(" EXCEPT ") + rows(b, keys + counts));
    differs(QStringLiteral("%1 sums differ").arg(name),
            QStringLiteral("SELECT a.* FROM (%1) AS a JOIN (%2) AS b ON %3 WHERE NOT (%4)")
                .arg(rows(QStringLiteral("kept_"), keys + sums), rows(QStringLiteral("kx_"), keys + sums),
                     on.join(QStringLiteral(" AND ")), close.join(QStringLiteral(" AND "))));
  }
  differs(QStringLiteral("wild lines"), QStringLiteral("SELECT wild FROM kept_info WHERE wild <> ") + wildCount());
  for (const QString &t : kTables)
    db::exec(QStringLiteral("DROP TABLE temp.kx_") + t.mid(5));
  return same;
}

} // namespace keptotals
