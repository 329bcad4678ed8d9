// The stock and profit statement over a seeded database: figures per
// period kind (stock with returns, the three unit-cost branches, party
// narrowing) and which products each query lists.
#include "documents/stockprofit.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Derives the unit price as amount / qty, and a zero quantity gives price 0 instead of a division
// by zero. 商品名称 is the code plus 名.
void buy(const QString &cls, const QString &code, double qty, double amount, const QString &date) {
  seed::insertRow("yprk", {{"商品大类", cls}, {"商品名称", code + "名"}, {"商品规格", ""}, {"商品编码", code},
                           {"入库数量", qty}, {"入库单价", qty ? amount / qty : 0}, {"合计", amount},
                           {"入库日期", date}, {"入库人", "店员"}});
}

// The customer defaults to 散客 and the seller to 店员. Only PA's lines name other parties, which the
// narrowing rows rely on.
void sell(const QString &cls, const QString &code, double qty, double amount, const QString &date,
          const QString &customer = "散客", const QString &seller = "店员") {
  seed::insertRow("ypck", {{"商品大类", cls}, {"商品名称", code + "名"}, {"商品规格", ""}, {"商品编码", code},
                           {"出库数量", qty}, {"出库单价", qty ? amount / qty : 0}, {"合计", amount},
                           {"出库日期", date}, {"客户", customer}, {"出库人", seller}});
}

// Products PA to PF; see the figures table for what each one shows.
void seedShop() {
  // PA: purchases and sales with returns on both sides.
  buy("电器", "PA", 5, 60, "2020-12-05");
  // A purchase return is a negative quantity and amount. Its 09:30 time is used by the range row
  // to show that the end day counts whole.
  buy("电器", "PA", -1, -12, "2020-12-20 09:30:00");
  sell("电器", "PA", 2, 40, "2020-12-10 15:00:00", "张三", "店员");
  // The sale return on 12-15 nets December sales to 2 − 1 = 1 unit for 40 − 20 = 20.
  sell("电器", "PA", -1, -20, "2020-12-15", "张三", "店员");
  // This is PA's only line outside 2020, sold to 李四 by 老板. It is the line the customer "李" and
  // seller "老板" rows pick out.
  sell("电器", "PA", 1, 25, "2021-01-03 10:00:00", "李四", "老板");
  // PB: the period's purchases fall short of its sales; those up to the end do not.
  buy("电器", "PB", 10, 100, "2020-11-10");
  // December alone buys 1 unit against 4 sold. Up to the end of December, 10 + 1 = 11 units for
  // 115 cover the sale, giving 115 / 11 ≈ 10.4545, which is expected as 10.45.
  buy("电器", "PB", 1, 15, "2020-12-05");
  // This purchase falls after December, so it only enters the all-time figures. 21 units are
  // bought for 415 and 17 remain; 17 × 415 / 21 = 335.952…, which is expected as 335.95.
  buy("电器", "PB", 10, 300, "2021-01-05");
  sell("电器", "PB", 4, 80, "2020-12-08");
  // PC: both fall short: the all-time average.
  buy("电器", "PC", 1, 10, "2020-12-05");
  // PC buys 1 unit by the end of December against 5 sold, so neither purchase test covers the
  // sale. The cost falls to the all-time (10 + 190) / 10 = 20, giving a profit of 150 − 100 = 50
  // and a stock of 1 − 5 = −4 worth −80.
  buy("电器", "PC", 9, 190, "2021-01-05");
  sell("电器", "PC", 5, 150, "2020-12-08");
  // PD: only sold.
  sell("食品", "PD", 2, 50, "2020-12-08");
  // PE: purchase and return cancel out: the average of the positive rows.
  buy("食品", "PE", 4, 40, "2020-12-01");
  // This row cancels the purchase, so 累计进货数量 is 0. The unit cost is taken from the positive row
  // alone, 40 / 4 = 10, so the sale of 1 for 15 earns 5 and the stock of −1 is worth −10.
  buy("食品", "PE", -4, -40, "2020-12-02");
  sell("食品", "PE", 1, 15, "2020-12-03");
  // PF: purchased in the period, no sales in it.
  buy("食品", "PF", 2, 30, "2020-12-05");
  // PF's sale falls in January, so December shows NULL sales and profit. The all-time profit is 20
  // − 15 = 5, a rate of 25 %.
  sell("食品", "PF", 1, 20, "2021-01-02");
}

// Builds a StockQuery from the row texts. For a month, a is the month and b the year; for a range,
// both are ISO dates. The data rows use kinds 0–4 for day, month, year, range and all time, as
// periodTexts_data shows.
StockQuery query(int kind, const QString &a, const QString &b) {
  StockQuery q;
  q.kind = static_cast<StockPeriodKind>(kind);
  switch (q.kind) {
  case StockPeriodKind::Day: q.day = QDate::fromString(a, Qt::ISODate); break;
  case StockPeriodKind::Month: q.month = a; q.year = b; break;
  case StockPeriodKind::Year: q.year = a; break;
  case StockPeriodKind::Range:
    q.from = QDate::fromString(a, Qt::ISODate);
    q.to = QDate::fromString(b, Qt::ISODate);
    break;
  case StockPeriodKind::AllTime: break;
  }
  return q;
}

QList<QSqlRecord> run(const StockQuery &q) {
  const StockStatement st = stockStatement(q);
  QSqlQuery r = db::exec(st.sql, st.binds);
  QList<QSqlRecord> rows;
  while (r.next())
    rows << r.record();
  return rows;
}

// Keeps the query's order, so listed() checks the order of the products as well as the set.
QStringList codes(const QList<QSqlRecord> &rows) {
  QStringList out;
  for (const QSqlRecord &r : rows)
    out << r.value("商品编码").toString();
  return out;
}

} // namespace

class TestStockProfit : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void figures_data();
  void figures();
  void listed_data();
  void listed();
  void periodTexts_data();
  void periodTexts();
  void badMonthOrYear_data();
  void badMonthOrYear();
  void titles();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// Each test row gets its own folder, an empty database and the PA–PF lines.
void TestStockProfit::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
  seedShop();
}

void TestStockProfit::cleanup() { m_folder.reset(); }

// --- figures ----------------------------------------------------------------------------

void TestStockProfit::figures_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<QString>("customer");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QVariantMap>("expected"); // an invalid value: NULL

  // A default QVariant is invalid, and figures() reads it as "must be SQL NULL".
  const QVariant null;
  // PA all time: bought 5 - 1, sold 2 - 1 + 1; average cost 48 / 4 = 12.
  QTest::newRow("PA all time") << 4 << "" << "" << "" << "PA"
      << QVariantMap{{"累计进货数量", 4}, {"累计进货金额", 48}, {"累计出货数量", 2}, {"累计出货金额", 45},
                     {"当前库存数", 2},   {"当前库存金额", 24}, {"累计销售成本", 24}, {"累计利润", 21},
                     {"利润率", " 46.7%"}, {"进货数量", 4},     {"出货数量", 2},     {"单件成本", 12},
                     {"利润", 21},        {"库存数", 2},       {"库存金额", 24}};
  QTest::newRow("PA December, returns count in the period, January sale not") << 1 << "12" << "2020" << "" << "PA"
      << QVariantMap{{"进货数量", 4}, {"进货金额", 48}, {"出货数量", 1}, {"出货金额", 20}, {"库存数", 3},
                     {"库存金额", 36}, {"单件成本", 12}, {"销售成本", 12}, {"利润", 8}, {"当前库存数", 2}};
  // The expected 库存数 values follow the balance up to the period's end, not the period's own
  // movement. For January that is 4 bought minus 2 sold = 2, while purchases up to the end still
  // give a unit cost of 12.
  QTest::newRow("PA January: no purchase in the period, those up to its end") << 1 << "1" << "2021" << "" << "PA"
      << QVariantMap{{"进货数量", null}, {"出货数量", 1}, {"出货金额", 25}, {"库存数", 2}, {"单件成本", 12}, {"利润", 13}};
  // The sale at 15:00 on the queried day counts: 2 sold for 40 − 2 × 12 = 16.
  QTest::newRow("PA one day, a moment inside the day counts") << 0 << "2020-12-10" << "" << "" << "PA"
      << QVariantMap{{"进货数量", null}, {"出货数量", 2}, {"出货金额", 40}, {"库存数", 3}, {"利润", 16}};
  QTest::newRow("PA year 2020") << 2 << "2020" << "" << "" << "PA"
      << QVariantMap{{"进货数量", 4}, {"出货数量", 1}, {"库存数", 3}, {"利润", 8}};
  QTest::newRow("PA range, both ends included") << 3 << "2020-12-10" << "2020-12-20" << "" << "PA"
      << QVariantMap{{"进货数量", -1}, {"出货数量", 1}, {"出货金额", 20}, {"库存数", 3}, {"单件成本", 12}};
  // The customer text "李" matches 李四 by part of the name. The unit cost of 12 still comes from all
  // purchases.
  QTest::newRow("PA customer narrows the sales, not the cost") << 1 << "1" << "2021" << "李" << "PA"
      << QVariantMap{{"出货数量", 1}, {"出货金额", 25}, {"单件成本", 12}, {"利润", 13}};

  // The three branches of the unit cost in December 2020.
  QTest::newRow("PB purchases up to the period's end") << 1 << "12" << "2020" << "" << "PB"
      << QVariantMap{{"单件成本", 10.45}, {"利润", 80 - 4 * 115.0 / 11}, {"销售成本", 4 * 115.0 / 11},
                     {"库存数", 7}, {"当前库存数", 17}, {"当前库存金额", 335.95}};
  QTest::newRow("PC average purchase cost") << 1 << "12" << "2020" << "" << "PC"
      << QVariantMap{{"单件成本", 20}, {"利润", 50}, {"库存数", -4}, {"库存金额", -80}};
  // A product that was never bought has a unit cost of 0, so the whole 50 is profit and the rate
  // is " 100%".
  QTest::newRow("PD only sold") << 1 << "12" << "2020" << "" << "PD"
      << QVariantMap{{"进货数量", null}, {"累计进货数量", null}, {"单件成本", 0}, {"利润", 50}, {"当前库存数", -2},
                     {"累计利润", 50}, {"利润率", " 100%"}};
  QTest::newRow("PE returns cancel out") << 1 << "12" << "2020" << "" << "PE"
      << QVariantMap{{"累计进货数量", 0}, {"单件成本", 10}, {"利润", 5}, {"当前库存金额", -10}};
  QTest::newRow("PF no sales in the period") << 1 << "12" << "2020" << "" << "PF"
      << QVariantMap{{"单件成本", 15}, {"出货数量", null}, {"利润", null}, {"库存数", 2}, {"库存金额", 30}};
  QTest::newRow("PF all-time rate") << 2 << "2020" << "" << "" << "PF"
      << QVariantMap{{"利润率", " 25%"}, {"累计利润", 5}};
}

// Only the columns named in the row's map are checked. A string must match as exact text (the 利润率
// texts). A number must be non-NULL and within 1e-6. An invalid value demands NULL.
void TestStockProfit::figures() {
  QFETCH(int, kind);
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(QString, customer);
  QFETCH(QString, code);
  QFETCH(QVariantMap, expected);

  StockQuery q = query(kind, a, b);
  q.customer = customer;
  const QList<QSqlRecord> rows = run(q);
  // indexOf gives −1 when the product is missing, which the QVERIFY2 turns into a named failure.
  const int i = codes(rows).indexOf(code);
  QVERIFY2(i >= 0, qPrintable(code + " not listed"));
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    const QVariant got = rows[i].value(it.key());
    if (!it.value().isValid()) {
      QVERIFY2(got.isNull(), qPrintable(it.key() + " = " + got.toString()));
    } else if (it.value().typeId() == QMetaType::QString) {
      QCOMPARE(got.toString(), it.value().toString());
    } else {
      QVERIFY2(!got.isNull() && qAbs(got.toDouble() - it.value().toDouble()) < 1e-6,
               qPrintable(QString("%1 = %2, expected %3").arg(it.key(), got.toString(), it.value().toString())));
    }
  }
}

// --- which products are listed ---------------------------------------------------------------

void TestStockProfit::listed_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<QString>("customer");
  QTest::addColumn<QString>("seller");
  QTest::addColumn<QString>("productClass");
  QTest::addColumn<int>("states"); // 1 above, 2 zero, 4 below zero
  QTest::addColumn<bool>("shortcut");
  QTest::addColumn<QStringList>("expected");

  const QStringList all{"PA", "PB", "PC", "PD", "PE", "PF"};
  // Every product has at least one December line, so all six are listed.
  QTest::newRow("December: products that moved") << 1 << "12" << "2020" << "" << "" << "" << 0 << false << all;
  QTest::newRow("November: only PB moved") << 1 << "11" << "2020" << "" << "" << "" << 0 << false << QStringList{"PB"};
  // Any stock box drops the movement test. The results follow the all-time stock: PD −2 and PE −1
  // are below zero, while PA 2, PB 17, PC 5 and PF 1 are above.
  QTest::newRow("a stock box drops the movement test") << 1 << "11" << "2020" << "" << "" << "" << 4 << false
                                                       << QStringList{"PD", "PE"};
  QTest::newRow("two stock boxes") << 1 << "11" << "2020" << "" << "" << "" << 3 << false
                                   << QStringList{"PA", "PB", "PC", "PF"};
  // Only PA was sold to 张三. A product with no sale to the customer drops out even though it moved
  // in December.
  QTest::newRow("customer: products sold to them") << 1 << "12" << "2020" << "张" << "" << "" << 0 << false
                                                   << QStringList{"PA"};
  QTest::newRow("seller") << 1 << "1" << "2021" << "" << "老板" << "" << 0 << false << QStringList{"PA"};
  QTest::newRow("class contains") << 4 << "" << "" << "" << "" << "食" << 0 << false << QStringList{"PD", "PE", "PF"};
  // A quote or a percent sign in a filter is matched as plain text: nothing matches and no error
  // is raised.
  QTest::newRow("a quote is plain text") << 4 << "" << "" << "O'Neil" << "" << "" << 0 << false << QStringList{};
  QTest::newRow("a percent sign is plain text") << 4 << "" << "" << "" << "" << "%" << 0 << false << QStringList{};
  // The shortcut lists all six products in November despite a customer, a class and a stock box
  // that would each narrow the list.
  QTest::newRow("shortcut ignores party, product and stock boxes") << 1 << "11" << "2020" << "张" << "" << "食" << 4
                                                                   << true << all;
}

void TestStockProfit::listed() {
  QFETCH(int, kind);
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(QString, customer);
  QFETCH(QString, seller);
  QFETCH(QString, productClass);
  QFETCH(int, states);
  QFETCH(bool, shortcut);
  QFETCH(QStringList, expected);

  StockQuery q = query(kind, a, b);
  q.customer = customer;
  q.seller = seller;
  q.productClass = productClass;
  // The states column packs the three boxes into bits: 1 above, 2 zero, 4 below zero.
  q.stockAbove = states & 1;
  q.stockZero = states & 2;
  q.stockBelow = states & 4;
  q.shortcut = shortcut;
  QCOMPARE(codes(run(q)), expected);
}

// --- texts of a run ---------------------------------------------------------------------------

void TestStockProfit::periodTexts_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<QString>("periodkind");
  QTest::addColumn<QString>("periodtext");

  // The day text drops the year and the zero padding: 2020-03-05 gives 3月5日.
  QTest::newRow("day") << 0 << "2020-03-05" << "" << "日期" << "3月5日";
  QTest::newRow("month") << 1 << "12" << "2020" << "12月" << "12月";
  QTest::newRow("year") << 2 << "2020" << "" << "2020年" << "2020年";
  QTest::newRow("range") << 3 << "2020-03-01" << "2020-03-31" << "时间段" << "2020-03-01至2020-03-31";
  QTest::newRow("all time") << 4 << "" << "" << "所有时间" << "所有时间";
}

// The customer " 张三 " is trimmed and joined to the seller with no separator in partytext. With the
// shortcut on, the party text is empty.
void TestStockProfit::periodTexts() {
  QFETCH(int, kind);
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(QString, periodkind);
  QFETCH(QString, periodtext);

  StockQuery q = query(kind, a, b);
  q.customer = " 张三 ";
  q.seller = "店员";
  const StockStatement st = stockStatement(q);
  QCOMPARE(st.periodkind, periodkind);
  QCOMPARE(st.periodtext, periodtext);
  QCOMPARE(st.partytext, QString("张三店员"));
  q.shortcut = true;
  QCOMPARE(stockStatement(q).partytext, QString());
}

void TestStockProfit::badMonthOrYear_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  // The month must be a number from 1 to 12 and the year a number. Both "十二" and 13 are rejected.
  QTest::newRow("month text") << 1 << "十二" << "2020";
  QTest::newRow("month 13") << 1 << "13" << "2020";
  QTest::newRow("year text in the month kind") << 1 << "12" << "abc";
  QTest::newRow("year text") << 2 << "abc" << "";
}

void TestStockProfit::badMonthOrYear() {
  QFETCH(int, kind);
  QFETCH(QString, a);
  QFETCH(QString, b);
  // stockStatement itself throws Error, before any SQL runs.
  QVERIFY_THROWS_EXCEPTION(Error, stockStatement(query(kind, a, b)));
}

void TestStockProfit::titles() {
  // The title is a group and a caption split by "|". Here the party and period texts precede 出货数,
  // while 库存金额 takes the period text alone.
  QCOMPARE(stockTitle("出货数量", "12月", "张三"), QString("销售统计|张三12月出货数"));
  QCOMPARE(stockTitle("库存金额", "12月", "张三"), QString("库存统计|12月库存金额"));
  QCOMPARE(stockTitle("销售成本", "所有时间", ""), QString("销售成本统计|所有时间销售成本"));
  // Running totals ignore both period and party. A column with no statistics title comes back
  // unchanged.
  QCOMPARE(stockTitle("累计利润", "12月", "张三"), QString("利润统计|累计利润"));
  QCOMPARE(stockTitle("商品编码", "12月", "张三"), QString("商品编码"));
}

QTEST_GUILESS_MAIN(TestStockProfit)
#include "tst_stockprofit.moc"
