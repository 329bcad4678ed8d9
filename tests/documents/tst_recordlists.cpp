// The record lists of the purchase and sales tabs: which lines each period,
// mode and filter selects, in which order, with which caption.
#include "documents/recordlists.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Runs the statement with its binds and collects the 备注 value of each row in the order the query
// returns them. The comparisons below therefore check both which lines are selected and their
// order.
QStringList notes(const ListStatement &s) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList out;
  while (q.next())
    out << q.value(QStringLiteral("备注")).toString();
  return out;
}

// Reads the field names from the query's record without stepping through any rows. The column
// check therefore works even when no row matches.
QStringList columns(const ListStatement &s) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList out;
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i)
    out << r.fieldName(i);
  return out;
}

// Inserts one line into yprk for a purchase or ypck for a sale, with the unit price fixed at 2.0,
// so 合计 is qty × 2. A negative quantity makes the line a return, as line c shows. The default
// clerk 艾米 matches o.dqyhm in lists(), so the "own lines" row keeps exactly the lines without a
// clerk argument.
void line(Side side, const QString &note, double qty, const QString &date, const QString &clerk = "艾米") {
  const bool p = side == Side::Purchase;
  seed::insertRow(p ? "yprk" : "ypck", {{"备注", note},
                                        {p ? "入库数量" : "出库数量", qty},
                                        {p ? "入库单价" : "出库单价", 2.0},
                                        {"合计", qty * 2},
                                        {p ? "入库日期" : "出库日期", date},
                                        {p ? "入库人" : "出库人", clerk}});
}

} // namespace

class TestRecordLists : public QObject {
  Q_OBJECT
private slots:
  // Each test row starts from a new folder and a fresh database. Both sides get the same six lines
  // a–f. Line a sits on the last second of 2023 to test the year edge. Line c is the only negative
  // quantity. Lines c and d share 2024-03-05, one with a time and one without. Line d is the only
  // line by 鲍勃.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    for (Side s : {Side::Purchase, Side::Sales}) {
      line(s, "a", 5, "2023-12-31 23:59:59");
      line(s, "b", 3, "2024-01-05");
      line(s, "c", -1, "2024-03-05 10:00:00");
      line(s, "d", 2, "2024-03-05", "鲍勃");
      line(s, "e", 1, "2024-03-06");
      line(s, "f", 4, "2025-02-01");
    }
  }
  void cleanup() { m_folder.reset(); }

  void ranges_data();
  void ranges();
  void lists_data();
  void lists();
  void returnColumns();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// Maps a period index and a given today to the year and monthday texts, where "0" means no limit
// on that part. Last month from 2024-01-20 rolls back to year 2023, month 12. Index 9 falls back
// to the same "0", "0" as index 0.
void TestRecordLists::ranges_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("monthday");
  QTest::newRow("all") << 0 << QDate(2024, 3, 5) << "0" << "0";
  QTest::newRow("today") << 1 << QDate(2024, 3, 5) << "2024" << "3-5";
  QTest::newRow("this month") << 2 << QDate(2024, 3, 5) << "2024" << "3";
  QTest::newRow("this year") << 3 << QDate(2024, 3, 5) << "2024" << "0";
  QTest::newRow("last month") << 4 << QDate(2024, 3, 5) << "2024" << "2";
  QTest::newRow("last month in January") << 4 << QDate(2024, 1, 20) << "2023" << "12";
  QTest::newRow("last year") << 5 << QDate(2024, 3, 5) << "2023" << "0";
  QTest::newRow("unknown index") << 9 << QDate(2024, 3, 5) << "0" << "0";
}

void TestRecordLists::ranges() {
  QFETCH(int, index);
  QFETCH(QDate, today);
  QFETCH(QString, year);
  QFETCH(QString, monthday);
  // rangePeriod takes today as an argument, so the expected texts do not depend on the clock.
  const Period p = rangePeriod(index, today);
  QCOMPARE(p.year, year);
  QCOMPARE(p.monthday, monthday);
}

// rows holds the expected 备注 values joined by commas. Mode 1 is trade lines and mode 2 is returns.
// tradesOnly false lets mode 1 also take the returns. The expected order is the reverse of
// insertion, so d comes before c although c carries a later time that day.
void TestRecordLists::lists_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("tradesOnly");
  QTest::addColumn<bool>("ownOnly");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("monthday");
  QTest::addColumn<QString>("rows");
  QTest::addColumn<QString>("caption");
  const int P = int(Side::Purchase), S = int(Side::Sales);
  QTest::newRow("purchases, all") << P << 1 << true << false << "0" << "0" << "f,e,d,b,a" << "全部采购进货记录合计";
  QTest::newRow("purchases and returns") << P << 1 << false << false << "0" << "0" << "f,e,d,c,b,a"
                                         << "全部采购进货和退货记录合计";
  QTest::newRow("purchase returns") << P << 2 << true << false << "0" << "0" << "c" << "全部采购退货记录合计";
  // Both 2024-03-05 lines match the day, the bare date as well as the one at 10:00.
  QTest::newRow("day") << P << 1 << false << false << "2024" << "3-5" << "d,c" << "2024年3月5日采购进货和退货记录合计";
  QTest::newRow("month") << S << 1 << true << false << "2024" << "3" << "e,d" << "2024年3月销售出货记录合计";
  QTest::newRow("year") << S << 1 << true << false << "2023" << "0" << "a" << "2023年销售出货记录合计";
  // Keeps only 2024 lines by 艾米: e, c and b. Line d is dropped for its clerk, a for 2023 and f for
  // 2025.
  QTest::newRow("own lines") << S << 1 << false << true << "2024" << "0" << "e,c,b" << "2024年销售出货和退货记录合计";
  // In mode 2, tradesOnly true still yields the return line c.
  QTest::newRow("sales returns") << S << 2 << true << false << "2024" << "3" << "c" << "2024年3月销售退货记录合计";
  // February 30 matches no line, yet the caption is still built from the period text.
  QTest::newRow("no such day") << S << 1 << true << false << "2024" << "2-30" << "" << "2024年2月30日销售出货记录合计";
}

void TestRecordLists::lists() {
  QFETCH(int, side);
  QFETCH(int, mode);
  QFETCH(bool, tradesOnly);
  QFETCH(bool, ownOnly);
  QFETCH(QString, year);
  QFETCH(QString, monthday);
  QFETCH(QString, rows);
  QFETCH(QString, caption);
  ListOptions o;
  o.side = Side(side);
  o.mode = mode;
  o.tradesOnly = tradesOnly;
  o.ownOnly = ownOnly;
  // Sets the current user's name, against which ownOnly compares each line's clerk.
  o.dqyhm = "艾米";
  o.period = {year, monthday};
  QCOMPARE(notes(listStatement(o)).join(','), rows);
  QCOMPARE(listCaption(o), caption);
}

// A default ListOptions with mode 2 gives the purchase columns, which names the side the default
// holds. Return columns are renamed to 退货…, gain a quantity column and 退货合计, and put 单据号 on
// different sides of that quantity for purchases and sales.
void TestRecordLists::returnColumns() {
  ListOptions o;
  o.mode = 2;
  QCOMPARE(columns(listStatement(o)).join(','),
           QString("id,商品大类,商品名称,商品规格,商品编码,退货日期,退货数量,退货单价,合计,已付金额,欠款金额,供货商,退货人,"
                   "单据号,入库数量,备注,退货合计"));
  o.side = Side::Sales;
  QCOMPARE(columns(listStatement(o)).join(','),
           QString("id,商品大类,商品名称,商品规格,商品编码,退货日期,退货数量,退货单价,合计,已付金额,欠款金额,客户,退货人,"
                   "出库数量,单据号,备注,退货合计"));
  o.mode = 1;
  QCOMPARE(columns(listStatement(o)).join(','),
           QString("id,商品大类,商品名称,商品规格,商品编码,出货日期,出货数量,出货单价,合计,已付金额,欠款金额,客户,出货人,"
                   "单据号,备注"));
  // The quantity of a return shows positive, its amounts stay negative.
  o.mode = 2;
  // The statement is built twice, once for the SQL and once for its binds. The first row is c, the
  // only return seeded: quantity −1 shows as 1.0 while 合计 keeps −1 × 2 = −2.
  QSqlQuery q = db::exec(listStatement(o).sql, listStatement(o).binds);
  QVERIFY(q.next());
  QCOMPARE(q.value("退货数量").toDouble(), 1.0);
  QCOMPARE(q.value("合计").toDouble(), -2.0);
  // The purchase footer names the year alone.
  o.side = Side::Purchase;
  o.mode = 1;
  o.period = {"2024", "0"};
  QCOMPARE(listFooterCaption(o), QString("2024年合计"));
  QCOMPARE(listCaption(o), QString("2024年采购进货记录合计"));
}

QTEST_GUILESS_MAIN(TestRecordLists)
#include "tst_recordlists.moc"
