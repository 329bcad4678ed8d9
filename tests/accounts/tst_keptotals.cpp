// The kept totals against a full recomputation from the lines after every
// kind of change (adds, returns, modifies, deletes, repayments, batch
// inserts, plain statements of other code), their rebuild when they
// disagree, and the unit costs read from them against those read from the
// lines for periods of every kind.
#include "accounts/repayment.h"
#include "core/keptotals.h"
#include "documents/addline.h"
#include "documents/modifyline.h"
#include "documents/unitcost.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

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
  const unitcost::Period p{all, from, end};
  const QStringList kept = costRows(unitcost::costTable(p));
  QCOMPARE(kept.size(), 4);
  QCOMPARE(kept, costRows(unitcost::costTableFromLines(p)));
}

QTEST_GUILESS_MAIN(TestKeptTotals)
#include "tst_keptotals.moc"
