// Commission per clerk over a seeded file: each base on each period kind,
// the unit cost behind the profit, clerks from sales and repayments alike,
// and the texts that stop a run.
#include "accounts/commission.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QtTest>

using commission::Base;
using commission::Period;

// Registered so that QTest::addColumn and QFETCH can carry the two enums as data columns.
Q_DECLARE_METATYPE(commission::Base)
Q_DECLARE_METATYPE(commission::Period)

namespace {

// Records a purchase of product X in yprk; the expectations treat a different specification as
// another product, so the empty-spec product below costs 8 / 2 = 4 on its own.
void buy(const QString &date, double qty, double total, const QString &spec = "g") {
  seed::insertRow("yprk", {{"商品大类", "A"}, {"商品名称", "X"}, {"商品规格", spec}, {"商品编码", "1"},
                           {"入库数量", qty}, {"合计", total}, {"入库日期", date}});
}

// The clerk is a QVariant so that a sale can be stored with a null clerk, which the statement
// lists as a row with an empty first column, always last.
void sell(const QVariant &clerk, const QString &date, double qty, double total, double paid,
          const QString &spec = "g") {
  seed::insertRow("ypck", {{"商品大类", "A"}, {"商品名称", "X"}, {"商品规格", spec},
                           {"商品编码", "1"}, {"出库数量", qty}, {"合计", total}, {"已付金额", paid},
                           {"出库人", clerk}, {"出库日期", date}});
}

// Only the 客户还款 kind counts: 赵六's 还供货商款 leaves his 还款 column empty, yet he still gets a row in the
// periods that cover it.
void repaid(const QString &clerk, const QString &kind, double amount, const QString &date) {
  seed::insertRow("hkjl", {{"JSR", clerk}, {"HDLX", kind}, {"HKJE", amount}, {"HKRQ", date}});
}

// One "员工/员工名/数量/金额/已付/利润/还款/提成" line per row, in order.
QStringList rows(const commission::Query &q) {
  const commission::Statement s = commission::statement(q);
  QSqlQuery r = db::exec(s.sql, s.binds);
  QStringList out;
  while (r.next()) {
    QStringList v;
    // Eight columns are read; a null value becomes an empty string, so an empty field shows as
    // nothing between two slashes.
    for (int i = 0; i < 8; ++i)
      v << r.value(i).toString();
    out << v.join('/');
  }
  return out;
}

} // namespace

class TestCommission : public QObject {
  Q_OBJECT
private slots:
  // QtTest calls init before each row of a data-driven test, so every row starts from the same
  // fresh database.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    // Unit cost of X: June 5, July 8; July alone cannot cover July's sales.
    buy("2024-06-10", 10, 50);
    // Profit uses the average over all purchases of the product, whatever their dates: (50 + 80) /
    // 20 = 6.5 per unit, so 张三's ten July units give 2000 - 65 = 1935 and the clerk-less unit
    // gives 50 - 6.5 = 43.5.
    buy("2024-07-03", 10, 80);
    sell("张三", "2024-07-05", 5, 1000, 800);
    sell("张三", "2024-07-20 09:30:00", 5, 1000, 1000);
    sell(QVariant(), "2024-07-05", 1, 50, 50);
    sell("李四", "2024-08-01", 2, 100, 0);
    // A product without a specification costs 8 / 2 like any other.
    buy("2023-12-01", 2, 8, "");
    // This December 2023 sale adds 1 unit, 10 of sales and 6 of profit to 张三 only over all time:
    // 11, 2010, 1941.
    sell("张三", "2023-12-31", 1, 10, 10, "");
    repaid("王五", "客户还款", 300, "2024-07-10");
    repaid("赵六", "还供货商款", 200, "2024-07-11");
    // Its time falls after the start of August 2, yet the range ending that day counts it: 100 ×
    // 0.05 = 5.
    repaid("张三", "客户还款", 100, "2024-08-02 15:00:00");
    // 王五 is named through userId (Wang) and 张三 through userName, which fills 员工名 with 张三; 李四 and
    // 赵六 match neither and stay empty.
    seed::insertRow("userinfo", {{"userId", "王五"}, {"userName", "Wang"}});
    seed::insertRow("userinfo", {{"userId", "007"}, {"userName", "张三"}});
  }
  void cleanup() { m_folder.reset(); }

  void perClerk_data() {
    QTest::addColumn<Base>("base");
    QTest::addColumn<Period>("period");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Rows come in descending order of clerk, 赵六 to 张三, the clerk-less row last; at the ratio a
    // Query starts with, 2000 of sales gives 100, that is 0.05.
    QTest::newRow("month amount") << Base::Amount << Period::Month << "7" << "2024" << "7月"
        << QStringList{"赵六///////", "王五/Wang/////300/", "张三/张三/10/2000/1800/1935//100", "//1/50/50/43.5//2.5"};
    QTest::newRow("month repaid") << Base::Repaid << Period::Month << "7" << "2024" << "7月"
        << QStringList{"赵六///////", "王五/Wang/////300/15", "张三/张三/10/2000/1800/1935//", "//1/50/50/43.5//"};
    // A day lists only clerks with sales on it: 张三's paid 800 × 0.05 = 40; no repayment falls on
    // July 5.
    QTest::newRow("day paid") << Base::Paid << Period::Day << "2024-07-05" << "" << "7月5日"
        << QStringList{"张三/张三/5/1000/800/967.5//40", "//1/50/50/43.5//2.5"};
    // 2024 leaves out the 2023 sale; the profit base gives 1935 × 0.05 = 96.75 and 李四's 87 × 0.05
    // = 4.35.
    QTest::newRow("year profit") << Base::Profit << Period::Year << "2024" << "" << "2024年"
        << QStringList{"赵六///////", "王五/Wang/////300/", "李四//2/100/0/87//4.35",
                       "张三/张三/10/2000/1800/1935/100/96.75", "//1/50/50/43.5//2.175"};
    QTest::newRow("range repaid, last day included") << Base::Repaid << Period::Range << "2024-07-20"
        << "2024-08-02" << "2024-07-20至2024-08-02"
        << QStringList{"李四//2/100/0/87//", "张三/张三/5/1000/1000/967.5/100/5"};
    QTest::newRow("all quantity") << Base::Quantity << Period::All << "" << "" << "所有时间"
        << QStringList{"赵六///////", "王五/Wang/////300/", "李四//2/100/0/87//0.1",
                       "张三/张三/11/2010/1810/1941/100/0.55", "//1/50/50/43.5//0.05"};
  }
  // Only the fields the period kind uses are set; the others keep the Query's defaults.
  void perClerk() {
    QFETCH(Base, base);
    QFETCH(Period, period);
    QFETCH(QString, a);
    QFETCH(QString, b);
    commission::Query q;
    q.base = base;
    q.period = period;
    if (period == Period::Day)
      q.day = QDate::fromString(a, Qt::ISODate);
    if (period == Period::Month) {
      q.month = a;
      q.year = b;
    }
    if (period == Period::Year)
      q.year = a;
    if (period == Period::Range) {
      q.from = QDate::fromString(a, Qt::ISODate);
      q.to = QDate::fromString(b, Qt::ISODate);
    }
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(commission::statement(q).periodtext, text);
    QCOMPARE(rows(q), expected);
  }

  void badTextsStop_data() {
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("month");
    QTest::newRow("ratio") << "5%" << "7";
    // Each row spoils one text, a ratio with a percent sign or a month in Chinese numerals, and
    // statement throws Error instead of giving SQL.
    QTest::newRow("month") << "0.05" << "七";
  }
  void badTextsStop() {
    QFETCH(QString, ratio);
    QFETCH(QString, month);
    commission::Query q;
    q.ratio = ratio;
    q.month = month;
    q.year = "2024";
    QVERIFY_THROWS_EXCEPTION(Error, commission::statement(q));
  }

  void titles() {
    // listTitle appends the fixed heading; columnTitle puts the period before a 提成金额 title and
    // names the base in it, turns 员工利润 into the profit heading and leaves other titles as they
    // are.
    QCOMPARE(commission::listTitle("7月5日"), QString("7月5日员工销售业绩提成表"));
    QCOMPARE(commission::columnTitle("提成金额", "7月5日", Base::Amount), QString("7月5日按销售额提成金额"));
    QCOMPARE(commission::columnTitle("员工利润", "3月", Base::Profit), QString("3月员工业绩(利润)"));
    QCOMPARE(commission::columnTitle("员工", "3月", Base::Profit), QString("员工"));
  }

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// No widget is made, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestCommission)
#include "tst_commission.moc"
