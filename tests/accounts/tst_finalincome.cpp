// The final income of periods over a seeded database: business items (other
// categories ignored), paid amounts of purchases, sales and returns, and the
// profit on the goods sold by the stock unit-cost rule.
#include "accounts/finalincome.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QtTest>

namespace {

void item(const QString &text, double amount, const QString &date) {
  seed::insertRow("zjsz", {{"活动名称", text}, {"金额", amount}, {"日期", date}});
}
// A line of the product 类/product/spec/product (a product with a missing
// column finds no unit cost and has no profit).
void buy(const QString &product, const QString &date, double qty, double total, double paid,
         const QVariant &spec = QStringLiteral("规")) {
  seed::insertRow("yprk", {{"商品大类", "类"}, {"商品名称", product}, {"商品规格", spec}, {"商品编码", product},
                           {"入库日期", date}, {"入库数量", qty}, {"合计", total}, {"已付金额", paid}});
}
void sell(const QString &product, const QString &date, double qty, double total, double paid,
          const QVariant &spec = QStringLiteral("规")) {
  seed::insertRow("ypck", {{"商品大类", "类"}, {"商品名称", product}, {"商品规格", spec}, {"商品编码", product},
                           {"出库日期", date}, {"出库数量", qty}, {"合计", total}, {"已付金额", paid}});
}

} // namespace

class TestFinalIncome : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup() { m_folder.reset(); }
  void periods_data();
  void periods();
  void derivedRow();
  void badMonth();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestFinalIncome::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
  item("房租(经营支出)", -3000, "2026-05-10");
  item("服务费(经营收入)", 500, "2026-05-20");
  item("午餐(日常支出)", -50, "2026-05-11");
  item("存款(银行存入)", 1000, "2026-05-12");
  item("工资(经营支出)", -200, "2026-04-30");
  // A: the period's purchases do not cover May's sales, those up to its end do.
  buy("A", "2026-04-01", 10, 50, 50);
  buy("A", "2026-05-05", 4, 40, 30);
  buy("A", "2026-05-06", -1, -10, -10);
  sell("A", "2026-05-15 09:30:00", 10, 100, 60); // profit on the total, not the paid part
  // B: never purchased, so its unit cost is 0.
  sell("B", "2026-05-16", 2, 30, 30);
  sell("B", "2026-05-17", -1, -15, -15);
  // C: a purchase on the first of January is past December's end.
  buy("C", "2026-11-01", 4, 20, 20);
  buy("C", "2027-01-01", 4, 60, 60);
  sell("C", "2026-12-20", 4, 60, 60);
  // D has an empty specification and costs 10 / 2 like any other product.
  buy("D", "2026-12-01", 2, 10, 10, "");
  sell("D", "2026-12-21", 1, 8, 8, "");
}

void TestFinalIncome::periods_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("a"); // day, month or from
  QTest::addColumn<QString>("b"); // year or to
  QTest::addColumn<QList<double>>("figures"); // 经营收入 .. 商品利润

  const int day = int(StockPeriodKind::Day), month = int(StockPeriodKind::Month), year = int(StockPeriodKind::Year),
            range = int(StockPeriodKind::Range), all = int(StockPeriodKind::AllTime);
  // A in May: 80/13 a unit, 100 - 61.538 = 38.46; B: 15.
  QTest::newRow("month") << month << "5" << "2026" << QList<double>{500, 3000, 30, 10, 90, 15, 53.46};
  QTest::newRow("december") << month << "12" << "2026" << QList<double>{0, 0, 10, 0, 68, 0, 43};
  QTest::newRow("day with time") << day << "2026-05-15" << "" << QList<double>{0, 0, 0, 0, 60, 0, 38.46};
  QTest::newRow("range") << range << "2026-05-15" << "2026-05-16" << QList<double>{0, 0, 0, 0, 90, 0, 68.46};
  // C in 2026: its 2026 purchases cover its sales, 60 - 4 * 5; D: 8 - 5.
  QTest::newRow("year") << year << "" << "2026" << QList<double>{500, 3200, 110, 10, 158, 15, 96.46};
  // All time: C's unit cost is 80/8.
  QTest::newRow("all time") << all << "" << "" << QList<double>{500, 3200, 170, 10, 158, 15, 76.46};
  QTest::newRow("empty period") << day << "2026-06-01" << "" << QList<double>{0, 0, 0, 0, 0, 0, 0};
}

void TestFinalIncome::periods() {
  QFETCH(int, kind);
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(QList<double>, figures);
  StockQuery q;
  q.kind = StockPeriodKind(kind);
  if (q.kind == StockPeriodKind::Day || q.kind == StockPeriodKind::Range)
    q.day = q.from = QDate::fromString(a, Qt::ISODate);
  q.to = QDate::fromString(b, Qt::ISODate);
  q.month = a;
  q.year = b;
  const finalincome::Figures f = finalincome::compute(q);
  const QList<double> got{f.income, f.expense, f.purchases, f.purchaseReturns, f.sales, f.salesReturns,
                          round_half_even(f.productProfit, 4)};
  QCOMPARE(got, figures);
}

void TestFinalIncome::derivedRow() {
  StockQuery q;
  q.kind = StockPeriodKind::Month;
  q.month = "5";
  q.year = "2026";
  const finalincome::Statement s = finalincome::statement(finalincome::compute(q));
  QSqlQuery r = db::exec(s.sql, s.binds);
  QVERIFY(r.next());
  QVariantMap got;
  for (const QString &c : finalincome::columns())
    got[c] = r.value(c).toDouble();
  const QVariantMap want{{"经营收入", 500.0}, {"经营支出", 3000.0}, {"采购进货", 30.0},  {"采购退货", 10.0},
                         {"销售出货", 90.0},  {"销售退货", 15.0},   {"商品利润", 53.46}, {"经营利润", -2446.54},
                         {"累计收入", 600.0}, {"累计支出", 3045.0}, {"最终收益", -2445.0}};
  QCOMPARE(got, want);
}

void TestFinalIncome::badMonth() {
  StockQuery q;
  q.kind = StockPeriodKind::Month;
  q.month = "x";
  q.year = "2026";
  QVERIFY_THROWS_EXCEPTION(Error, finalincome::compute(q));
}

QTEST_GUILESS_MAIN(TestFinalIncome)
#include "tst_finalincome.moc"
