// The kept totals against a full recomputation from the lines after every
// kind of change (adds, returns, modifies, deletes, repayments, batch
// inserts, plain statements of other code), their rebuild when they
// disagree, the unit costs read from them against those read from the
// lines for periods of every kind, and every view that reads them against
// the same view computed from the lines; damaged kept totals found at the
// start, after which every view computes from the lines.
#include "accounts/commission.h"
#include "accounts/finalincome.h"
#include "accounts/profitstats.h"
#include "accounts/repayment.h"
#include "core/keptotals.h"
#include "core/schema.h"
#include "documents/addline.h"
#include "documents/modifyline.h"
#include "documents/stockprofit.h"
#include "documents/unitcost.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

const QDate kToday(2024, 3, 20);

addline::Entry entry(Side side, int mode, const QString &code, const QString &qty, const QString &total,
                     const QString &date, const QString &spec = QStringLiteral("规"), const QString &paid = {}) {
  addline::Entry e;
  e.quantityCaption = mode == 2 ? QStringLiteral("退货数量") : side == Side::Purchase ? QStringLiteral("进货数量")
                                                                                  : QStringLiteral("出货数量");
  e.productClass = QStringLiteral("类");
  e.product = QStringLiteral("品");
  e.spec = spec;
  e.code = code;
  e.date = date;
  e.quantity = qty;
  e.price = QStringLiteral("10");
  e.total = total;
  e.paid = paid.isEmpty() ? (mode == 2 ? QStringLiteral("0") : total) : paid;
  e.owed = mode == 2 ? QStringLiteral("0") : QString::number(total.toDouble() - e.paid.toDouble());
  e.partner = side == Side::Purchase ? QStringLiteral("供货商") : QStringLiteral("张三");
  e.clerk = QStringLiteral("店员");
  return e;
}

qint64 add(Side side, int mode, const QString &code, const QString &qty, const QString &total, const QString &date,
           const QString &spec = QStringLiteral("规"), const QString &paid = {}) {
  addline::Context c;
  c.side = side;
  c.mode = mode;
  c.dqyhm = QStringLiteral("店员");
  c.today = kToday;
  const addline::Result r = addline::add(entry(side, mode, code, qty, total, date, spec, paid), c);
  if (r.kind != addline::Result::Kind::Stored)
    FAIL_SETUP("the seeded line was not stored: " + r.message);
  return r.lineId;
}

QString agreement() {
  QString d;
  return keptotals::agree(&d) ? QString() : d;
}

// The cost table's rows, one text per product, by a source.
QStringList costRows(const unitcost::Cte &cte) {
  QSqlQuery q = db::exec(QStringLiteral("WITH ") + cte.sql +
                             QStringLiteral(" SELECT c, n, g, b, QA, AA, Q3, A3, Q1, A1, Q2, A2, SA, SAA, ifnull(S2, 0), "
                                            "QS, SP, A, U FROM spcb ORDER BY c, n, g, b"),
                         cte.binds);
  QStringList out;
  while (q.next()) {
    QStringList r;
    for (int i = 0; i < q.record().count(); ++i) {
      const QVariant v = q.value(i);
      r << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'g', 12));
      if (i < 4)
        r.last() = v.toString();
    }
    out << r.join('/');
  }
  return out;
}

// A statement's rows as the grids show them: figures rounded by the
// statement as they come, the unrounded ones ("#0.##") to two decimals.
QStringList shown(const QString &sql, const QVariantList &binds) {
  static const QStringList twoDecimals{"累计销售成本", "销售成本", "累计利润", "利润", "客户利润", "员工利润"};
  QSqlQuery q = db::exec(sql, binds);
  QStringList out;
  while (db::next(q)) {
    const QSqlRecord rec = q.record();
    QStringList r;
    for (int i = 0; i < rec.count(); ++i) {
      const QVariant v = q.value(i);
      QString t = v.isNull() ? QStringLiteral("-") : v.toString();
      if (!v.isNull() && v.typeId() == QMetaType::Double) {
        const double d = twoDecimals.contains(rec.fieldName(i)) ? numtext::roundHalfEven(v.toDouble(), 2) : v.toDouble();
        t = numtext::floatToStr(d == 0 ? 0.0 : d);
      }
      r << rec.fieldName(i) + QLatin1Char('=') + t;
    }
    out << r.join(QLatin1Char(' '));
  }
  return out;
}

// Every view that reads the kept totals, for all time, February 2024 and
// the year 2024: stock and profit, final income, customer profit, staff
// performance (masters, and a customer's total against his detail lines)
// and staff commission.
QStringList views() {
  QStringList out;
  const std::pair<StockPeriodKind, commission::Period> kinds[] = {{StockPeriodKind::AllTime, commission::Period::All},
                                                                  {StockPeriodKind::Month, commission::Period::Month},
                                                                  {StockPeriodKind::Year, commission::Period::Year}};
  for (const auto &[kind, commissionKind] : kinds) {
    StockQuery sq;
    sq.kind = kind;
    sq.month = QStringLiteral("2");
    sq.year = QStringLiteral("2024");
    sq.shortcut = true;
    const StockStatement st = stockStatement(sq);
    out << shown(st.sql, st.binds);
    QStringList income;
    for (const QVariant &v : finalincome::row(finalincome::compute(sq)))
      income << numtext::floatToStr(v.toDouble());
    out << income.join(QLatin1Char(' '));
    profitstats::Query pq;
    pq.kind = kind;
    pq.month = sq.month;
    pq.year = sq.year;
    pq.shortcut = true;
    for (const profitstats::By by : {profitstats::By::Customer, profitstats::By::Staff}) {
      const profitstats::Statement m = profitstats::master(by, pq);
      out << shown(m.sql, m.binds);
    }
    const profitstats::Statement d = profitstats::detail(profitstats::By::Customer, pq, QStringLiteral("张三"));
    out << QStringLiteral("张三's lines: %1")
               .arg(numtext::floatToStr(numtext::roundHalfEven(
                   db::scalar(QStringLiteral("SELECT sum(出货合计) FROM (%1)").arg(d.sql), d.binds).toDouble(), 3)));
    commission::Query cq;
    cq.base = commission::Base::Profit;
    cq.ratio = QStringLiteral("0.1");
    cq.period = commissionKind;
    cq.month = sq.month;
    cq.year = sq.year;
    const commission::Statement c = commission::statement(cq);
    out << shown(c.sql, c.binds);
  }
  return out;
}

// The views as they read the kept totals and as they compute from the lines
// (while a wild line is counted, the kept totals do not serve).
std::pair<QStringList, QStringList> keptAndFromLines() {
  if (!keptotals::exact())
    return {{QStringLiteral("the kept totals do not serve")}, {}};
  const QStringList kept = views();
  db::exec(QStringLiteral("UPDATE kept_info SET wild = wild + 1"));
  const QStringList lines = views();
  db::exec(QStringLiteral("UPDATE kept_info SET wild = wild - 1"));
  return {kept, lines};
}

// A sales or purchase line of the product 类/品/规/code on its own.
void line(bool sales, const QString &code, double qty, double total, const QString &date,
          const QString &party = QStringLiteral("张三"), const QString &clerk = QStringLiteral("店员")) {
  seed::insertRow(sales ? "ypck" : "yprk", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", code},
                                            {sales ? "出库数量" : "入库数量", qty}, {"合计", total},
                                            {"已付金额", total * 0.7}, {sales ? "客户" : "供货商", party},
                                            {sales ? "出库人" : "入库人", clerk}, {sales ? "出库日期" : "入库日期", date}});
}

// Lines "side code quantity total date party clerk [times]"; side P or S.
void addLines(const QStringList &lines) {
  for (const QString &l : lines) {
    const QStringList f = l.split(QLatin1Char(' '));
    for (int i = 0; i < (f.size() > 7 ? f[7].toInt() : 1); ++i)
      line(f[0] == QStringLiteral("S"), f[1], f[2].toDouble(), f[3].toDouble(), f[4], f[5], f[6]);
  }
}

// The rows of one view for a period, by their first text (party, product
// code; "" for the one row of final income), each as column -> value.
using ViewRows = QMap<QString, QVariantMap>;

ViewRows viewRows(const QString &view, StockPeriodKind kind) {
  auto read = [](const QString &sql, const QVariantList &binds, const QString &key) {
    ViewRows rows;
    QSqlQuery q = db::exec(sql, binds);
    while (db::next(q)) {
      QVariantMap r;
      for (int i = 0; i < q.record().count(); ++i)
        r.insert(q.record().fieldName(i), q.value(i));
      rows.insert(q.record().value(key).toString(), r);
    }
    return rows;
  };
  profitstats::Query pq;
  pq.kind = kind;
  pq.month = QStringLiteral("3");
  pq.year = QStringLiteral("2024");
  pq.shortcut = true;
  StockQuery sq;
  sq.kind = kind;
  sq.month = pq.month;
  sq.year = pq.year;
  sq.shortcut = true;
  if (view == QStringLiteral("customer profit") || view == QStringLiteral("staff performance")) {
    const auto by = view == QStringLiteral("customer profit") ? profitstats::By::Customer : profitstats::By::Staff;
    const profitstats::Statement m = profitstats::master(by, pq);
    return read(m.sql, m.binds, profitstats::keyColumn(by));
  }
  if (view == QStringLiteral("customer profit lines")) {
    const profitstats::Statement d = profitstats::detail(profitstats::By::Customer, pq);
    return read(d.sql, d.binds, QStringLiteral("商品编码"));
  }
  if (view == QStringLiteral("commission by profit")) {
    commission::Query cq;
    cq.base = commission::Base::Profit;
    cq.ratio = QStringLiteral("0.05");
    cq.period = kind == StockPeriodKind::AllTime ? commission::Period::All
                : kind == StockPeriodKind::Year  ? commission::Period::Year
                                                 : commission::Period::Month;
    cq.month = pq.month;
    cq.year = pq.year;
    const commission::Statement c = commission::statement(cq);
    return read(c.sql, c.binds, QStringLiteral("员工"));
  }
  if (view == QStringLiteral("final income")) {
    const QVariantList row = finalincome::row(finalincome::compute(sq));
    QVariantMap r;
    for (int i = 0; i < row.size(); ++i)
      r.insert(finalincome::columns().value(i), row[i]);
    return {{QString(), r}};
  }
  const StockStatement st = stockStatement(sq);
  return read(st.sql, st.binds, QStringLiteral("商品编码"));
}

} // namespace

class TestKeptTotals : public QObject {
  Q_OBJECT
private slots:
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
  }
  void cleanup() { m_folder.reset(); }

  void followEveryChange();
  void rebuiltWhenMissingOrDisagreeing();
  void costsFromKeptTotals_data();
  void costsFromKeptTotals();
  void viewsShowTheLinesFigures_data();
  void viewsShowTheLinesFigures();
  void linesWithoutAProductColumn_data();
  void linesWithoutAProductColumn();
  void eachViewRoundsItsQuantities_data();
  void eachViewRoundsItsQuantities();
  void hugeAndWildAmounts();
  void damagedTotals_data();
  void damagedTotals();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestKeptTotals::followEveryChange() {
  // Adds and returns through the entry code.
  add(Side::Purchase, 1, "A", "10", "50", "2024-01-10");
  const qint64 a2 = add(Side::Purchase, 1, "A", "2.5", "13.75", "2024-02-01");
  add(Side::Purchase, 1, "E", "4", "40", "2024-02-03", QString()); // no specification
  const qint64 s1 = add(Side::Sales, 1, "A", "3", "36", "2024-02-05", QStringLiteral("规"), QStringLiteral("20"));
  const qint64 s2 = add(Side::Sales, 1, "E", "1", "12.5", "2024-03-01", QString(), QStringLiteral("2.5"));
  add(Side::Sales, 2, "A", "1", "12", "2024-03-02");
  add(Side::Purchase, 2, "A", "1", "5", "2024-03-03");
  QCOMPARE(agreement(), QString());

  // Modifies: quantity, product, date and clerk, through the modify code.
  addline::Context c;
  c.side = Side::Sales;
  c.dqyhm = QStringLiteral("店员");
  c.today = kToday;
  addline::Entry e = entry(Side::Sales, 1, "E", "2", "25", "2024-01-31", QString(), QStringLiteral("25"));
  e.clerk = QStringLiteral("新店员");
  QCOMPARE(modifyline::modify(s2, e, c).kind, addline::Result::Kind::Stored);
  c.side = Side::Purchase;
  QCOMPARE(modifyline::modify(a2, entry(Side::Purchase, 1, "B", "2", "20", "2024-02-01"), c).kind,
           addline::Result::Kind::Stored);
  QCOMPARE(agreement(), QString());

  // A repayment raises the paid amount of a sales line.
  repayment::Request r;
  r.kind = repayment::Kind::Customer;
  r.rows = {{s1, 16, true, {}}};
  r.party = QStringLiteral("张三");
  r.clerk = QStringLiteral("店员");
  r.date = kToday;
  repayment::pay(r, 10);
  QCOMPARE(agreement(), QString());

  // Statements of other code: a batch save from the staging table, ticks,
  // a product renamed on every line, lines without a product column or
  // with dates no month keeps, case variants of one product.
  seed::insertRow("ypcktemp", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", "A"},
                               {"出库数量", 2}, {"合计", 30}, {"已付金额", 30}, {"客户", "李四"}, {"出库日期", "2024-03-05"}});
  db::exec(QStringLiteral("INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 已付金额, 客户, 出库日期) "
                          "SELECT 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 已付金额, 客户, 出库日期 FROM ypcktemp"));
  db::exec(QStringLiteral("UPDATE yprk SET 是否还款 = 1"));
  db::exec(QStringLiteral("UPDATE yprk SET 商品编码 = 'A1' WHERE 商品编码 = 'A'"));
  seed::insertRow("yprk", {{"商品名称", "空"}, {"入库数量", 1.00005}, {"合计", 0.33333}, {"入库日期", QVariant()}});
  seed::insertRow("ypck", {{"商品名称", "空"}, {"出库数量", 1}, {"合计", 2}, {"出库日期", "2024-3-7"}});
  seed::insertRow("ypck", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", "a1"},
                           {"出库数量", 1}, {"合计", 9}, {"出库日期", "2024-03-00"}});
  QCOMPARE(agreement(), QString());

  // Deletes, through the delete code and plainly; a product whose last
  // line goes leaves no kept row.
  modifyline::deleteLines(Side::Sales, {s1, s2});
  db::exec(QStringLiteral("DELETE FROM yprk WHERE 商品编码 = 'B'"));
  QCOMPARE(agreement(), QString());
  QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM kept_product WHERE b = 'B'")).toInt(), 0);
  db::exec(QStringLiteral("DELETE FROM ypck"));
  db::exec(QStringLiteral("DELETE FROM yprk"));
  QCOMPARE(agreement(), QString());
  for (const char *t : {"kept_product", "kept_month", "kept_clerk", "kept_customer"})
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(t)).toInt(), 0);
}

void TestKeptTotals::rebuiltWhenMissingOrDisagreeing() {
  add(Side::Purchase, 1, "A", "10", "50", "2024-01-10");
  add(Side::Sales, 1, "A", "3", "36", "2024-02-05");
  // Lines written while the triggers were gone (another program).
  db::exec(QStringLiteral("DROP TRIGGER kept_ypck_insert"));
  seed::insertRow("ypck", {{"商品编码", "X"}, {"出库数量", 1}, {"合计", 5}, {"出库日期", "2024-02-06"}});
  QVERIFY(!agreement().isEmpty());
  keptotals::install();
  QCOMPARE(agreement(), QString());
  // Kept rows lost: the line counts disagree.
  db::exec(QStringLiteral("DELETE FROM kept_product WHERE b = 'X'"));
  keptotals::install();
  QCOMPARE(agreement(), QString());
  // Their triggers keep working after the rebuild.
  seed::insertRow("ypck", {{"商品编码", "X"}, {"出库数量", 2}, {"合计", 7}, {"出库日期", "2024-02-07"}});
  QCOMPARE(agreement(), QString());
}

void TestKeptTotals::costsFromKeptTotals_data() {
  QTest::addColumn<bool>("all");
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("end");
  QTest::newRow("all time") << true << "" << "";
  QTest::newRow("one day") << false << "2024-02-05" << "2024-02-06";
  QTest::newRow("last day of a month") << false << "2024-01-31" << "2024-02-01";
  QTest::newRow("month") << false << "2024-02-01" << "2024-03-01";
  QTest::newRow("first month") << false << "2023-12-01" << "2024-01-01";
  QTest::newRow("range over months") << false << "2024-01-15" << "2024-03-04";
  QTest::newRow("year") << false << "2024-01-01" << "2025-01-01";
  QTest::newRow("after every line") << false << "2025-01-01" << "2025-02-01";
  QTest::newRow("empty range") << false << "2024-02-10" << "2024-02-10";
  QTest::newRow("range ending before it starts") << false << "2024-02-10" << "2024-01-20";
}

void TestKeptTotals::costsFromKeptTotals() {
  QFETCH(bool, all);
  QFETCH(QString, from);
  QFETCH(QString, end);
  // Purchases and sales over three months, returns, a product without a
  // specification, lines with dates no month keeps and without a date.
  add(Side::Purchase, 1, "A", "10", "50", "2024-01-10");
  add(Side::Purchase, 1, "A", "4", "44", "2024-02-20");
  add(Side::Purchase, 1, "B", "2", "30", "2024-01-31");
  add(Side::Purchase, 1, "E", "3", "27", "2024-02-05", QString());
  add(Side::Sales, 1, "A", "5", "60", "2024-02-05");
  add(Side::Sales, 1, "A", "6", "72", "2024-03-03");
  add(Side::Sales, 1, "B", "1", "20", "2024-01-31");
  add(Side::Sales, 1, "E", "1", "12", "2024-02-05", QString());
  add(Side::Sales, 2, "A", "1", "12", "2024-02-06");
  add(Side::Purchase, 2, "B", "1", "15", "2024-02-07");
  add(Side::Sales, 1, "C", "2", "8", "2024-02-08"); // never purchased
  seed::insertRow("yprk", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", "A"},
                           {"入库数量", 1}, {"合计", 13}, {"入库日期", "2024-02-00"}});
  seed::insertRow("ypck", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", "A"},
                           {"出库数量", 1}, {"合计", 15}, {"出库日期", "2024-2-9"}});
  seed::insertRow("yprk", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", "B"},
                           {"入库数量", 1}, {"合计", 14}, {"入库日期", QVariant()}});
  // Quantities of five decimals, which the views round differently.
  seed::insertRow("yprk", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", "A"},
                           {"入库数量", 1.00003}, {"合计", 3.3}, {"入库日期", "2024-02-12"}});
  seed::insertRow("ypck", {{"商品大类", "类"}, {"商品名称", "品"}, {"商品规格", "规"}, {"商品编码", "B"},
                           {"出库数量", 0.00004}, {"合计", 0.1}, {"出库日期", "2024-02-05"}});
  const unitcost::Period p{all, from, end};
  for (const auto rounding : {unitcost::Quantities::Rounded, unitcost::Quantities::AllPurchases,
                              unitcost::Quantities::Unrounded}) {
    const QStringList kept = costRows(unitcost::costTable(p, rounding));
    QCOMPARE(kept.size(), 4);
    QCOMPARE(kept, costRows(unitcost::costTableFromLines(p, rounding)));
  }
}

void TestKeptTotals::viewsShowTheLinesFigures_data() {
  // Lines as addLines() takes them.
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("half ten-thousandths, many times")
      << QStringList{"P A 20 20.137 2024-01-05 供 店员", "S A 0.5 0.61715 2024-02-03 张三 店员 23",
                     "S A 0.5 0.61715 2024-01-20 李四 王五 7"};
  QTest::newRow("fifth and sixth decimals")
      << QStringList{"P A 3.123456 7.777777 2024-01-05 供 店员", "P B 2.000001 4.000003 2024-02-01 供 店员",
                     "S A 1.000005 2.345675 2024-02-03 张三 店员 3", "S B 0.999999 3.141593 2024-02-04 李四 王五",
                     "S A -0.000001 -0.000002 2024-02-05 张三 店员", "S B 1.5 0.0000015 2024-01-09 张三 王五 5"};
  QTest::newRow("halves at every shown place")
      << QStringList{"P A 4 0.0002 2024-01-05 供 店员", "S A 0.00005 0.00005 2024-02-03 张三 店员 3",
                     "S A 2 1.0005 2024-02-08 张三 店员", "P B 1 0.0625 2024-02-01 供 店员",
                     "S B 1 0.125 2024-02-09 李四 王五", "S B 0.00015 2.0025 2024-02-10 张三 王五 5"};
  QTest::newRow("mixed signs, purchases that cancel out")
      << QStringList{"P A 10 100.55555 2024-01-05 供 店员", "P A -10 -100.55555 2024-02-05 供 店员",
                     "P A 3 30.00003 2024-01-06 供 店员", "S A 5 80.12345 2024-02-03 张三 店员",
                     "S A -2 -32.04938 2024-02-04 张三 店员", "S B -1 -9.99995 2024-02-05 李四 王五",
                     "P B -2 -3.33333 2024-02-06 供 店员", "S B 3 0.33335 2024-01-30 张三 王五 9"};
}

void TestKeptTotals::viewsShowTheLinesFigures() {
  QFETCH(QStringList, lines);
  addLines(lines);
  // A line modified and one deleted: the triggers take them away again.
  db::exec(QStringLiteral("UPDATE ypck SET 合计 = 合计 * 3, 出库数量 = 出库数量 + 0.00005 WHERE id = (SELECT min(id) FROM ypck)"));
  db::exec(QStringLiteral("DELETE FROM ypck WHERE id = (SELECT max(id) FROM ypck)"));
  QCOMPARE(agreement(), QString());
  const auto [kept, fromLines] = keptAndFromLines();
  QCOMPARE(kept, fromLines);
}

void TestKeptTotals::linesWithoutAProductColumn_data() {
  QTest::addColumn<bool>("kept");
  QTest::addColumn<StockPeriodKind>("kind");
  QTest::newRow("all time, kept totals") << true << StockPeriodKind::AllTime;
  QTest::newRow("all time, from the lines") << false << StockPeriodKind::AllTime;
  QTest::newRow("month, kept totals") << true << StockPeriodKind::Month;
  QTest::newRow("month, from the lines") << false << StockPeriodKind::Month;
}

void TestKeptTotals::linesWithoutAProductColumn() {
  QFETCH(bool, kept);
  QFETCH(StockPeriodKind, kind);
  // The product 类/品/(empty)/A, and lines whose specification or class is
  // missing: another product, found by no unit cost.
  auto add = [](bool sales, const QVariant &productClass, const QVariant &spec, double qty, double total) {
    seed::insertRow(sales ? "ypck" : "yprk",
                    {{"商品大类", productClass}, {"商品名称", "品"}, {"商品规格", spec}, {"商品编码", "A"},
                     {sales ? "出库数量" : "入库数量", qty}, {"合计", total}, {"已付金额", total},
                     {sales ? "客户" : "供货商", "张三"}, {sales ? "出库人" : "入库人", "店员"},
                     {sales ? "出库日期" : "入库日期", "2024-02-03"}});
  };
  const QVariant none;
  add(false, "类", "", 10, 100);
  add(false, "类", none, 10, 500);
  add(true, "类", "", 2, 30);
  add(true, "类", none, 1, 20);
  add(true, none, "规", 1, 7);
  if (!kept)
    db::exec(QStringLiteral("UPDATE kept_info SET wild = wild + 1"));
  QCOMPARE(keptotals::exact(), kept);

  // Customer and staff: the line without a class is not listed; the one
  // without a specification counts in quantity and amount, not in cost.
  profitstats::Query pq;
  pq.kind = kind;
  pq.month = QStringLiteral("2");
  pq.year = QStringLiteral("2024");
  pq.shortcut = true;
  for (const profitstats::By by : {profitstats::By::Customer, profitstats::By::Staff}) {
    const profitstats::Statement m = profitstats::master(by, pq);
    QSqlQuery q = db::exec(m.sql, m.binds);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 3.0);
    QCOMPARE(q.value(2).toDouble(), 50.0);
    QCOMPARE(q.value(3).toDouble(), 20.0);
    QCOMPARE(q.value(4).toDouble(), 10.0);
    QVERIFY(!q.next());
  }
  // Commission: every line of the clerk, the profit of those with a cost.
  commission::Query cq;
  cq.base = commission::Base::Profit;
  cq.ratio = QStringLiteral("1");
  cq.period = kind == StockPeriodKind::AllTime ? commission::Period::All : commission::Period::Month;
  cq.month = pq.month;
  cq.year = pq.year;
  const commission::Statement c = commission::statement(cq);
  QSqlQuery q = db::exec(c.sql, c.binds);
  QVERIFY(q.next());
  QCOMPARE(q.value(2).toDouble(), 4.0);
  QCOMPARE(q.value(3).toDouble(), 57.0);
  QCOMPARE(q.value(5).toDouble(), 10.0);
  // Final income: the product's own profit alone.
  StockQuery sq;
  sq.kind = kind;
  sq.month = pq.month;
  sq.year = pq.year;
  QCOMPARE(finalincome::compute(sq).productProfit, 10.0);
  // Stock and profit: the product's purchases are its own; the others are
  // listed without figures.
  sq.shortcut = true;
  const StockStatement st = stockStatement(sq);
  q = db::exec(st.sql, st.binds);
  int rows = 0, withFigures = 0;
  while (q.next()) {
    ++rows;
    const QSqlRecord r = q.record();
    if (r.value("累计进货金额").isNull() && r.value("累计出货金额").isNull()) {
      QVERIFY(r.value("利润").isNull());
      continue;
    }
    ++withFigures;
    QCOMPARE(r.value("累计进货金额").toDouble(), 100.0);
    QCOMPARE(r.value("单件成本").toDouble(), 10.0);
    QCOMPARE(r.value("利润").toDouble(), 10.0);
  }
  QCOMPARE(rows, 3);
  QCOMPARE(withFigures, 1);
}

void TestKeptTotals::eachViewRoundsItsQuantities_data() {
  QTest::addColumn<StockPeriodKind>("kind");
  QTest::addColumn<bool>("kept");
  for (const bool kept : {true, false}) {
    const char *path = kept ? "kept totals" : "from the lines";
    QTest::addRow("March, %s", path) << StockPeriodKind::Month << kept;
    QTest::addRow("2024, %s", path) << StockPeriodKind::Year << kept;
    QTest::addRow("all time, %s", path) << StockPeriodKind::AllTime << kept;
  }
}

void TestKeptTotals::eachViewRoundsItsQuantities() {
  // Each view's figures for the period, by the rounding rule of the view:
  // the stock and profit list rounds every quantity sum of the unit cost to
  // 4 decimals, final income, customer profit and staff performance only
  // the all-time purchased quantity, commission none.
  //
  // A: 10 bought for 20 in February, 1.00001 for 1.00001 in March; 1.00004
  // sold to 张三 by 店员 for 3.00012 in March. Its March purchases (1.00001)
  // fall short of its March sales (1.00004), those up to the end of March
  // (11.00001) cover them: U = 21.00001 / 11.00001, for the year and all
  // time too. Rounded, March's purchases (1.0000) cover March's sales
  // (1.0000): U = 1.00001 / 1, and the year's U = 21.00001 / 11.
  // B: 2.00004 bought for 10.0002 in January; 3 sold to 李四 by 王五 for 24 in
  // March. No purchases cover the sales: U is the average purchase cost,
  // 10.0002 / 2 with the all-time quantity rounded, 10.0002 / 2.00004 = 5
  // without.
  QFETCH(StockPeriodKind, kind);
  QFETCH(bool, kept);
  line(false, "A", 10, 20, "2024-02-10", "供", "店员");
  line(false, "A", 1.00001, 1.00001, "2024-03-05", "供", "店员");
  line(true, "A", 1.00004, 3.00012, "2024-03-08", "张三", "店员");
  line(false, "B", 2.00004, 10.0002, "2024-01-15", "供", "王五");
  line(true, "B", 3, 24, "2024-03-09", "李四", "王五");
  if (!kept)
    db::exec(QStringLiteral("UPDATE kept_info SET wild = wild + 1"));
  QCOMPARE(keptotals::exact(), kept);

  const double uA = 21.00001 / 11.00001, costA = 1.00004 * uA, profitA = 3.00012 - costA;
  const double uB = 10.0002 / 2, costB = 3 * uB, profitB = 24 - costB;
  const double yearA = 21.00001 / 11;
  const bool month = kind == StockPeriodKind::Month;
  struct Case {
    const char *view, *key; // the row: party or product code; "" for final income
    QVariantMap figures;
  };
  const QList<Case> cases{
      {"customer profit", "张三", {{"销售成本", costA}, {"客户利润", profitA}}},
      {"customer profit", "李四", {{"销售成本", costB}, {"客户利润", profitB}}},
      {"customer profit lines", "A", {{"单件成本", uA}, {"销售成本", costA}, {"利润", profitA}}},
      {"customer profit lines", "B", {{"单件成本", uB}, {"销售成本", costB}, {"利润", profitB}}},
      {"staff performance", "店员", {{"销售成本", costA}, {"员工利润", profitA}}},
      {"staff performance", "王五", {{"销售成本", costB}, {"员工利润", profitB}}},
      {"commission by profit", "店员", {{"员工利润", profitA}, {"提成金额", 0.05455}}},
      {"commission by profit", "王五", {{"员工利润", 24 - 3 * (10.0002 / 2.00004)}, {"提成金额", 0.45}}},
      // Each product's profit to cents first: 1.09 + 9.00.
      {"final income", "", {{"商品利润", 10.09}}},
      {"stock profit", "A",
       {{"单件成本", month ? 1.0 : 1.91},
        {"销售成本", month ? 1.00001 : yearA},
        {"利润", 3.00012 - (month ? 1.00001 : yearA)},
        {"出货数量", 1.0},
        {"累计销售成本", yearA},
        {"累计利润", 3.00012 - yearA}}},
      {"stock profit", "B", {{"单件成本", 5.0}, {"销售成本", costB}, {"利润", profitB}, {"累计销售成本", costB}}},
  };
  for (const Case &c : cases) {
    const QString view = QString::fromUtf8(c.view), key = QString::fromUtf8(c.key);
    const ViewRows rows = viewRows(view, kind);
    QVERIFY2(rows.contains(key), qPrintable(QStringLiteral("%1: no row %2").arg(view, key)));
    const QVariantMap row = rows.value(key);
    for (auto it = c.figures.cbegin(); it != c.figures.cend(); ++it) {
      const double shown = row.value(it.key()).toDouble(), expected = it.value().toDouble();
      QVERIFY2(std::abs(shown - expected) <= 1e-9 * std::max(1.0, std::abs(expected)),
               qPrintable(QStringLiteral("%1 %2 %3: %4, expected %5")
                              .arg(view, key, it.key())
                              .arg(shown, 0, 'g', 17)
                              .arg(expected, 0, 'g', 17)));
    }
  }
}

void TestKeptTotals::hugeAndWildAmounts() {
  // A file from before the kept totals (or with another definition of them)
  // whose lines, summed per product, pass every 64-bit count of
  // ten-thousandths: the start builds them.
  for (const char *t : {"kept_yprk_insert", "kept_yprk_delete", "kept_yprk_update", "kept_ypck_insert",
                        "kept_ypck_delete", "kept_ypck_update"})
    db::exec(QStringLiteral("DROP TRIGGER %1").arg(QString::fromUtf8(t)));
  for (const char *t : {"kept_product", "kept_month", "kept_clerk", "kept_customer", "kept_info"})
    db::exec(QStringLiteral("DROP TABLE %1").arg(QString::fromUtf8(t)));
  db::exec(QStringLiteral("CREATE TABLE kept_info (version INTEGER NOT NULL)"));
  db::exec(QStringLiteral("INSERT INTO kept_info (version) VALUES (1)"));
  line(false, "A", 3e15, 1.5e15, "2024-01-05");
  line(true, "A", 1e15, 1e15, "2024-02-03");
  line(true, "A", 1e15, 1e15, "2024-02-04");
  line(true, "A", 0.5, 0.61715, "2024-02-05");
  QVERIFY(updatetables());
  QCOMPARE(agreement(), QString());
  QVERIFY(keptotals::exact());
  auto [kept, fromLines] = keptAndFromLines();
  QCOMPARE(kept, fromLines);
  // Nothing of the small line is lost beside the big ones.
  QCOMPARE(db::scalar(QStringLiteral("SELECT (sa - 2e15) + sax FROM kept_product")).toDouble(), 0.61715);
  // Nor where the triggers add them: the views read the sum of 1e16, 1 and
  // -1e16 as 1 (added in turn they give 0).
  line(true, "B", 1, 1e16, "2024-02-07");
  line(true, "B", 1, 1, "2024-02-07");
  line(true, "B", 1, -1e16, "2024-02-08");
  QCOMPARE(viewRows(QStringLiteral("stock profit"), StockPeriodKind::AllTime).value("B").value("累计出货金额").toDouble(), 1.0);
  QCOMPARE(viewRows(QStringLiteral("stock profit"), StockPeriodKind::Year).value("B").value("出货金额").toDouble(), 1.0);
  db::exec(QStringLiteral("DELETE FROM ypck WHERE 商品编码 = 'B'"));

  // A value no sum holds (infinite): the views compute from the lines until
  // it goes, and the kept totals follow throughout.
  line(true, "A", 1, std::numeric_limits<double>::infinity(), "2024-02-06");
  QVERIFY(!keptotals::exact());
  QCOMPARE(agreement(), QString());
  StockQuery sq;
  sq.kind = StockPeriodKind::AllTime;
  sq.shortcut = true;
  const StockStatement st = stockStatement(sq);
  {
    QSqlQuery q = db::exec(st.sql, st.binds);
    QVERIFY(q.next());
    QVERIFY(std::isinf(q.record().value("累计出货金额").toDouble()));
  }
  db::exec(QStringLiteral("DELETE FROM ypck WHERE abs(合计) > 1e300"));
  QVERIFY(keptotals::exact());
  std::tie(kept, fromLines) = keptAndFromLines();
  QCOMPARE(kept, fromLines);
  QCOMPARE(agreement(), QString());
}

void TestKeptTotals::damagedTotals_data() {
  QTest::addColumn<QStringList>("pages"); // the tables and indexes whose first leaf page is damaged
  QTest::addColumn<QString>("told");      // what the start says, before its cause
  const QString damaged = QStringLiteral("商品汇总已损坏，无法读取，库存利润等统计改为直接从明细计算（较慢）。原因：");
  QTest::newRow("products") << QStringList{"kept_product"} << damaged;
  QTest::newRow("the products' index") << QStringList{"kept_product_key"} << damaged;
  QTest::newRow("months") << QStringList{"kept_month"} << damaged;
  QTest::newRow("clerks") << QStringList{"kept_clerk"} << damaged;
  QTest::newRow("customers") << QStringList{"kept_customer"} << damaged;
  QTest::newRow("their version") << QStringList{"kept_info"} << damaged;
  QTest::newRow("products and the sales lines") << QStringList{"kept_product", "ypck"} << damaged;
  // Whole pages, but a kept row lost and its filling again refused: the
  // totals left disagree with the lines.
  QTest::newRow("not brought up to date") << QStringList{}
                                          << QStringLiteral("商品汇总无法建立，库存利润等统计改为直接从明细计算（较慢）。原因：");
}

// Kept totals damaged while the program was closed, or that the start cannot
// bring up to date: the start says so and that the views compute from the
// lines, and every view then shows the figures of the whole file; with the
// lines damaged too, each is refused with the cause.
void TestKeptTotals::damagedTotals() {
  QFETCH(QStringList, pages);
  QFETCH(QString, told);
  addLines({"P A 10 20 2024-01-10 供 店员", "P B 4 44 2024-02-20 供 王五", "S A 3 36 2024-02-05 张三 店员",
            "S A 1 13 2024-03-03 李四 王五", "S B 2 30 2024-02-08 张三 王五", "S A -1 -12 2024-02-09 张三 店员"});
  // The figures with one more sale, entered after the start below.
  const qint64 more = add(Side::Sales, 1, "A", "2", "30", "2024-02-10", QStringLiteral("规"), QStringLiteral("10"));
  const QStringList withSale = views();
  modifyline::deleteLines(Side::Sales, {more});
  const QStringList whole = views();
  QList<int> damaged;
  for (const QString &t : pages)
    damaged << seed::leafPageOf(t, 0);
  TFrmdataconn::instance()->close();
  for (int page : damaged)
    seed::damagePage(TFrmdataconn::instance()->databasePath(), page);
  if (pages.isEmpty()) {
    db::exec(QStringLiteral("DELETE FROM kept_product WHERE b = 'B'"));
    db::exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.kept_product BEGIN "
                            "SELECT RAISE(ABORT, 'refused'); END"));
  }

  QString error;
  try {
    keptotals::install();
  } catch (const Error &e) {
    error = e.message();
  }
  QVERIFY2(error.startsWith(told) && error.contains(QStringLiteral("数据库出错：")), qPrintable(error));
  if (!pages.isEmpty())
    QCOMPARE(error, told + QStringLiteral("数据库出错：文件损坏"));
  QVERIFY(!keptotals::exact());
  if (!pages.contains("ypck")) {
    QCOMPARE(views(), whole);
    // The shop goes on selling: lines are entered and taken back as ever,
    // and every view follows them from the lines.
    addline::Context c;
    c.side = Side::Sales;
    c.dqyhm = QStringLiteral("店员");
    c.today = kToday;
    const addline::Result r =
        addline::add(entry(Side::Sales, 1, "A", "2", "30", "2024-02-10", QStringLiteral("规"), QStringLiteral("10")), c);
    QVERIFY2(r.kind == addline::Result::Kind::Stored, qPrintable(r.message));
    const qint64 sale = r.lineId;
    QCOMPARE(views(), withSale);
    modifyline::deleteLines(Side::Sales, {sale});
    QCOMPARE(views(), whole);
    QVERIFY(!keptotals::exact());
    return;
  }
  for (const char *view : {"stock profit", "customer profit", "customer profit lines", "staff performance",
                           "commission by profit", "final income"})
    for (const StockPeriodKind kind : {StockPeriodKind::AllTime, StockPeriodKind::Month, StockPeriodKind::Year}) {
      QString refused;
      try {
        viewRows(QString::fromUtf8(view), kind);
      } catch (const Error &e) {
        refused = e.message();
      }
      QVERIFY2(refused == QStringLiteral("数据库出错：文件损坏"), qPrintable(QString::fromUtf8(view) + ": " + refused));
    }
}

QTEST_GUILESS_MAIN(TestKeptTotals)
#include "tst_keptotals.moc"
