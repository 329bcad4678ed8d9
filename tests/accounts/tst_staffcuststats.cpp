// The staff and customer statistics statements over a seeded ypck: amounts
// and shares per clerk and per customer, returns, a total of 0, whole
// years, all time, empty and impossible periods, refused texts, titles.
#include "accounts/staffcuststats.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace staffcuststats;
using Rows = QList<QStringList>; // name, amount, share
// Registering Rows and Party lets them serve as QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(staffcuststats::Party)

namespace {

// Inserts one ypck line. A null QVariant stores NULL in that column.
void line(const QString &date, const QVariant &clerk, const QVariant &customer, double total) {
  seed::insertRow("ypck", {{"出库日期", date}, {"出库人", clerk}, {"客户", customer}, {"合计", total}});
}

// Worked sums for 2024: 甲 is 100+50+60 = 210, 乙 is 300-50+0 = 250 and 丙 is -20. The total is 440,
// so 甲's share is 210/440 = 47.73%.
void seedLines() {
  // This is the last second of 2023. The 2023-12 row below shows that the period includes it.
  line("2023-12-31 23:59:59", "甲", "王五", 1.23456);
  line("2024-03-05 10:00:00", "甲", "张三", 100);
  line("2024-03-20", "乙", "李四", 300);
  line("2024-04-01", "甲", "张三", 50);
  line("2024-04-02", "乙", QVariant(), -50); // a return without a customer
  line("2024-04-03", "乙", "", 0);
  line("2024-05-10", "丙", "张三", -20);    // a clerk with returns only
  line("2024-05-11", "甲", "李四", 60);
}

// Runs the statement with its binds. The amount is printed with 'g' and 12 digits, so 300.0 reads
// "300". The share is taken as the statement's own text.
Rows rows(const salesstats::Statement &s) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  Rows out;
  while (q.next())
    out << QStringList{q.value(0).toString(), QString::number(q.value(1).toDouble(), 'g', 12), q.value(2).toString()};
  return out;
}

} // namespace

class TestStaffCustStats : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void statement_data();
  void statement();
  void fieldNames();
  void refused_data();
  void refused();
  void titles_data();
  void titles();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestStaffCustStats::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
}

void TestStaffCustStats::cleanup() { m_folder.reset(); }

void TestStaffCustStats::statement_data() {
  QTest::addColumn<Party>("party");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("month");
  QTest::addColumn<Rows>("expected");
  // Rows in the order of the names' code points: 丙 < 乙 < 甲, 张 < 李.
  QTest::newRow("staff, month") << Staff << "2024" << "3"
                                << Rows{{"乙", "300", "75.00%"}, {"甲", "100", "25.00%"}};
  // In April 甲's 50 and 乙's -50 add up to a total of 0. Each row then shows 100.00%, not a
  // division by zero.
  QTest::newRow("staff, total 0") << Staff << "2024" << "04"
                                  << Rows{{"乙", "-50", "100.00%"}, {"甲", "50", "100.00%"}};
  // May's total is 60-20 = 40, so 丙's -20 is -50.00% and 甲's 60 is 150.00%.
  QTest::newRow("staff, returns only") << Staff << "2024" << "5"
                                       << Rows{{"丙", "-20", "-50.00%"}, {"甲", "60", "150.00%"}};
  QTest::newRow("staff, whole year") << Staff << "2024" << "所有月份"
                                     << Rows{{"丙", "-20", "-4.55%"}, {"乙", "250", "56.82%"}, {"甲", "210", "47.73%"}};
  // All time adds the 2023 line's 1.23456 to 甲, which gives 211.2346 after rounding to four
  // places, and a total of 441.23456.
  QTest::newRow("staff, all time") << Staff << "所有年" << "所有月份"
                                   << Rows{{"丙", "-20", "-4.53%"}, {"乙", "250", "56.66%"},
                                           {"甲", "211.2346", "47.87%"}};
  QTest::newRow("staff, last moment of the year") << Staff << "2023" << "12"
                                                  << Rows{{"甲", "1.2346", "100.00%"}};
  // With 所有年 the month text is ignored, and the rows equal those of all time.
  QTest::newRow("staff, all time ignores the month") << Staff << "所有年" << "3" << Rows{{"丙", "-20", "-4.53%"}, {"乙", "250", "56.66%"}, {"甲", "211.2346", "47.87%"}};
  QTest::newRow("no sales") << Staff << "2022" << "1" << Rows{};
  // A month outside 1 to 12 gives no rows, not an error.
  QTest::newRow("month 13") << Staff << "2024" << "13" << Rows{};
  QTest::newRow("customers, month") << Customer << "2024" << "3"
                                    << Rows{{"张三", "100", "25.00%"}, {"李四", "300", "75.00%"}};
  // A missing and an empty customer are one row.
  QTest::newRow("customers, no customer") << Customer << "2024" << "4"
                                          << Rows{{"", "-50", "100.00%"}, {"张三", "50", "100.00%"}};
  // 张三 is 100+50-20 = 130 and 李四 is 300+60 = 360. With the empty customer's -50 the total is 440,
  // so 李四's share is 81.82%.
  QTest::newRow("customers, whole year") << Customer << "2024" << "所有月份"
                                         << Rows{{"", "-50", "-11.36%"}, {"张三", "130", "29.55%"},
                                                 {"李四", "360", "81.82%"}};
}

void TestStaffCustStats::statement() {
  QFETCH(Party, party);
  QFETCH(QString, year);
  QFETCH(QString, month);
  QFETCH(Rows, expected);
  seedLines();
  QCOMPARE(rows(partyStatement(party, year, month)), expected);
}

// The first column's name follows the party. The other two columns keep the same names for both
// parties.
void TestStaffCustStats::fieldNames() {
  seedLines();
  for (Party p : {Staff, Customer}) {
    const salesstats::Statement s = partyStatement(p, "2024", "3");
    QSqlQuery q = db::exec(s.sql, s.binds);
    QCOMPARE(q.record().fieldName(0), p == Staff ? QString("员工") : QString("客户"));
    QCOMPARE(q.record().fieldName(1), QString("销售金额"));
    QCOMPARE(q.record().fieldName(2), QString("所占百分比"));
  }
  // Names differing only in case are one person.
  line("2024-06-01", "Ann", "x", 1);
  line("2024-06-02", "ANN", "x", 3);
  const Rows june = rows(partyStatement(Staff, "2024", "6"));
  QCOMPARE(june.size(), 1);
  QCOMPARE(june[0].mid(1), (QStringList{"4", "100.00%"}));
}

void TestStaffCustStats::refused_data() {
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("month");
  QTest::newRow("year not a number") << "2o24" << "1";
  QTest::newRow("empty year") << "" << "所有月份";
  QTest::newRow("month not a number") << "2024" << "三";
  // A quote in the year text makes partyStatement throw, like any other text that is not a number.
  QTest::newRow("quote") << "2024'" << "1";
}

void TestStaffCustStats::refused() {
  QFETCH(QString, year);
  QFETCH(QString, month);
  // Every row of refused_data must throw Error from partyStatement.
  QVERIFY_THROWS_EXCEPTION(Error, partyStatement(Customer, year, month));
}

void TestStaffCustStats::titles_data() {
  QTest::addColumn<Party>("party");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("month");
  QTest::addColumn<QString>("title");
  QTest::newRow("staff month") << Staff << "2024" << "3" << "2024年3月各员工销售成绩统计";
  QTest::newRow("staff year") << Staff << "2024" << "所有月份" << "2024年所有月份各员工销售成绩统计";
  // The title adds 年 to the year text as it stands, so 所有年 gives 所有年年.
  QTest::newRow("staff all") << Staff << "所有年" << "所有月份" << "所有年年所有月份各员工销售成绩统计";
  // Customer titles end in 客户销售统计, not in 各员工销售成绩统计.
  QTest::newRow("customer month") << Customer << "2024" << "12" << "2024年12月客户销售统计";
  QTest::newRow("customer year") << Customer << "2024" << "所有月份" << "2024年所有月份客户销售统计";
}

void TestStaffCustStats::titles() {
  QFETCH(Party, party);
  QFETCH(QString, year);
  QFETCH(QString, month);
  QFETCH(QString, title);
  QCOMPARE(partyTitle(party, year, month), title);
}

// No window is created, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestStaffCustStats)
#include "tst_staffcuststats.moc"
