// The sales statistics statements over a seeded ypck: months of a year,
// days of a month, returns, quantity-0 lines, rounding, empty periods and
// an empty table; the year list, the calendar and the chart choices.
#include "accounts/salesstats.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QtTest>

using Amounts = QMap<int, QList<double>>; // period -> 实际, 出货, 退货 (others all 0)
// Registered so the map can be a QTest data column.
Q_DECLARE_METATYPE(Amounts)

namespace {

void line(const QString &date, double qty, double total) {
  seed::insertRow("ypck", {{"出库日期", date}, {"出库数量", qty}, {"合计", total}, {"商品名称", "p"}});
}

// Dates sit on year and month boundaries, and there are a return-only month, a quantity-0 line
// with and without an amount, and a line in the next year.
void seedLines() {
  line("2023-12-31 23:59:59", 1, 100);   // the year before: never in 2024's January
  line("2024-01-15", 2, 10.005);
  line("2024-01-16 08:00:00", 1, 1.23456);
  line("2024-01-20 10:30:00", 1, 5);
  line("2024-03-01", -1, -4.5);          // a month with returns only
  line("2024-05-10", 1, 3);
  line("2024-05-11", -1, -1.25);
  line("2024-05-12", 0, 2);              // quantity 0 counts as a sale
  line("2024-05-31 23:59:59", 0, 0);
  line("2025-01-01", 1, 7);
}

QList<QVariantList> rows(const salesstats::Statement &s) {
  // Only the first four columns are taken: the period number, then 实际, 出货 and 退货.
  QSqlQuery q = db::exec(s.sql, s.binds);
  QList<QVariantList> out;
  while (q.next())
    out << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
  return out;
}

void compareTable(const QList<QVariantList> &got, int count, const Amounts &expected) {
  // Every period of the range must come back as a row numbered from 1, even one with no sales.
  QCOMPARE(got.size(), count);
  for (int i = 0; i < count; ++i) {
    QCOMPARE(got[i][0].toInt(), i + 1);
    // Periods missing from the expectation must be all zeros.
    const QList<double> want = expected.value(i + 1, {0, 0, 0});
    for (int c = 0; c < 3; ++c)
      if (!qFuzzyCompare(1 + got[i][c + 1].toDouble(), 1 + want[c]))
        QFAIL(qPrintable(QString("period %1 column %2: %3, expected %4")
                             .arg(i + 1).arg(c + 1).arg(got[i][c + 1].toDouble()).arg(want[c])));
  }
}

} // namespace

class TestSalesStats : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void monthly_data();
  void monthly();
  void daily_data();
  void daily();
  void dailyRefused_data();
  void dailyRefused();
  void emptyTable();
  void years();
  void daysofmonth_data();
  void daysofmonth();
  void choices();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestSalesStats::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
}

void TestSalesStats::cleanup() { m_folder.reset(); }

void TestSalesStats::monthly_data() {
  QTest::addColumn<QString>("year");
  QTest::addColumn<Amounts>("expected");
  // January: 16.23956 -> 16.2396 -> 16.24.
  QTest::newRow("2024") << "2024"
                        << Amounts{{1, {16.24, 16.24, 0}}, {3, {-4.5, 0, -4.5}}, {5, {3.75, 5, -1.25}}};
  // The line at 23:59:59 on the last day of 2023 counts in 2023's December.
  QTest::newRow("2023, last moment of the year") << "2023" << Amounts{{12, {100, 100, 0}}};
  QTest::newRow("year without sales") << "2022" << Amounts{};
  // A partial or non-numeric year gives twelve zero rows, not an error as in dailyRefused.
  QTest::newRow("partial year typed") << "20" << Amounts{};
  QTest::newRow("not a number") << "2o24" << Amounts{};
}

void TestSalesStats::monthly() {
  QFETCH(QString, year);
  QFETCH(Amounts, expected);
  // May: 3 + 2 + 0 sold gives 出货 5, the -1.25 return gives 退货 -1.25, and 实际 is 3.75.
  seedLines();
  compareTable(rows(salesstats::monthlyStatement(year)), 12, expected);
}

void TestSalesStats::daily_data() {
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("month");
  QTest::addColumn<int>("days");
  QTest::addColumn<Amounts>("expected");
  // Three decimals by day: 1.23456 -> 1.2346 -> 1.235.
  QTest::newRow("January") << "2024" << "1" << 31
                           << Amounts{{15, {10.005, 10.005, 0}}, {16, {1.235, 1.235, 0}}, {20, {5, 5, 0}}};
  QTest::newRow("leap February") << "2024" << "2" << 29 << Amounts{};
  QTest::newRow("February") << "2023" << "2" << 28 << Amounts{};
  // The leading space and zero in " 05" are accepted as May.
  QTest::newRow("May, returns and quantity 0") << "2024" << " 05" << 31
                                               << Amounts{{10, {3, 3, 0}}, {11, {-1.25, 0, -1.25}}, {12, {2, 2, 0}}};
  // The 2024 January lines stay out of 2023's December.
  QTest::newRow("December, not the next January") << "2023" << "12" << 31 << Amounts{{31, {100, 100, 0}}};
}

void TestSalesStats::daily() {
  QFETCH(QString, year);
  QFETCH(QString, month);
  QFETCH(int, days);
  QFETCH(Amounts, expected);
  seedLines();
  compareTable(rows(salesstats::dailyStatement(year, month)), days, expected);
}

void TestSalesStats::dailyRefused_data() {
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("month");
  QTest::newRow("year not a number") << "2024'" << "1";
  QTest::newRow("month not a number") << "2024" << "一";
  QTest::newRow("month 13") << "2024" << "13";
  QTest::newRow("month 0") << "2024" << "0";
}

void TestSalesStats::dailyRefused() {
  QFETCH(QString, year);
  QFETCH(QString, month);
  // Each of these inputs throws Error instead of building a statement.
  QVERIFY_THROWS_EXCEPTION(Error, salesstats::dailyStatement(year, month));
}

void TestSalesStats::emptyTable() {
  // With nothing in ypck the statements return no rows at all, not twelve zero rows as for a year
  // without sales.
  QVERIFY(rows(salesstats::monthlyStatement("2024")).isEmpty());
  QVERIFY(rows(salesstats::dailyStatement("2024", "2")).isEmpty());
  QVERIFY(salesstats::salesYears().isEmpty());
}

void TestSalesStats::years() {
  seedLines();
  line("2019-07-01", 1, 1);
  // Distinct and ascending: 2019 comes first although it was inserted last.
  QCOMPARE(salesstats::salesYears(), (QStringList{"2019", "2023", "2024", "2025"}));
}

void TestSalesStats::daysofmonth_data() {
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("days");
  QTest::newRow("leap") << 2024 << 2 << 29;
  QTest::newRow("common") << 2023 << 2 << 28;
  // 1900 is divisible by 100 but not 400, so it is not a leap year. 2000 is divisible by 400, so
  // it is.
  QTest::newRow("century") << 1900 << 2 << 28;
  QTest::newRow("400 years") << 2000 << 2 << 29;
  QTest::newRow("April") << 2024 << 4 << 30;
  QTest::newRow("December") << 2024 << 12 << 31;
}

void TestSalesStats::daysofmonth() {
  QFETCH(int, year);
  QFETCH(int, month);
  QFETCH(int, days);
  QCOMPARE(salesstats::daysofmonth(year, month), days);
}

void TestSalesStats::choices() {
  IniFile ini(m_folder->file("filename.ini"));
  // With no settings written, display 0 is chosen and only the first amount is shown.
  salesstats::ChartChoice c = salesstats::readChoice(ini, false);
  QCOMPARE(c.display, 0);
  QCOMPARE((QList<bool>{c.shown[0], c.shown[1], c.shown[2]}), (QList<bool>{true, false, false}));

  c.display = 1;
  c.shown[0] = false;
  c.shown[2] = true;
  salesstats::writeChoice(ini, true, c);
  // The daily flag puts the keys under a DAY prefix and leaves the monthly XSFS unwritten. Each
  // shown amount is stored as "0" or "1" under a number counted from 1.
  QCOMPARE(ini.readString("Sys", "DAYXSFS"), QString("1"));
  QCOMPARE(ini.readString("Sys", "DAYXSNR1"), QString("0"));
  QCOMPARE(ini.readString("Sys", "DAYXSNR3"), QString("1"));
  QVERIFY(!ini.contains("Sys", "XSFS"));
  const salesstats::ChartChoice back = salesstats::readChoice(ini, true);
  QCOMPARE(back.display, 1);
  QCOMPARE((QList<bool>{back.shown[0], back.shown[1], back.shown[2]}), (QList<bool>{false, false, true}));

  // Nothing ticked: the first amount is.
  c.shown[2] = false;
  salesstats::writeChoice(ini, false, c);
  QVERIFY(salesstats::readChoice(ini, false).shown[0]);
}

QTEST_GUILESS_MAIN(TestSalesStats)
#include "tst_salesstats.moc"
