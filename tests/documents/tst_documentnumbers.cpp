// Document numbers: the next number of a day over a document table and its
// staging table, whatever else those tables hold.
#include "documents/documentnumbers.h"
#include "platform/errors.h"
#include "support/fixtures.h"
#include "support/hooks.h"

#include <QtTest>

namespace {

// Every number in these tests is made for this day, so the expected numbers begin with its eight
// date digits.
const QDate day(2026, 12, 10);

// Inserts one row per number, copying the number into 备注 as well.
void store(const QString &table, const QStringList &numbers) {
  for (const QString &n : numbers)
    seed::insertRow(table, {{"单据号", n}, {"备注", n}});
}

} // namespace

class TestDocumentNumbers : public QObject {
  Q_OBJECT
private slots:
  // Each test gets a new folder and database. The letter source is fixed to 'Q', so every expected
  // number ends in Q.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    docnumbers::setLetterSource([] { return QChar(u'Q'); });
  }
  // The hooks are reset before the folder is dropped.
  void cleanup() {
    resetHooks();
    m_folder.reset();
  }

  void next_data();
  void next();
  void refusals();
  void randomLetter();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestDocumentNumbers::next_data() {
  QTest::addColumn<QStringList>("ypck");
  QTest::addColumn<QStringList>("ypcktemp");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("staging");
  QTest::addColumn<QString>("expected");

  const QStringList none;
  // With nothing stored, the day's counter starts at 0001.
  QTest::newRow("first of the day") << none << none << "ypck" << "ypcktemp" << "202612100001Q";
  // Numbers of other days and empty numbers leave the counter at 0001. Among them is one with a
  // longer counter on a different day.
  QTest::newRow("other days and empty numbers ignored")
      << QStringList{"202612090057K", "202612110003A", "", "2026120100099B"} << QStringList{"202612119999Z"} << "ypck"
      << "ypcktemp" << "202612100001Q";
  // The highest counter, 0007, gives 0008, whatever the trailing letters are.
  QTest::newRow("next after the highest, letters aside")
      << QStringList{"202612100001K", "202612100007B", "202612100002Z"} << none << "ypck" << "" << "202612100008Q";
  // The staged 0005 outranks the stored 0003 only when the staging table is named. Without it, the
  // next row gives 0004.
  QTest::newRow("a staged number counts") << QStringList{"202612100003K"} << QStringList{"202612100005C"} << "ypck"
                                          << "ypcktemp" << "202612100006Q";
  QTest::newRow("staging table not given") << QStringList{"202612100003K"} << QStringList{"202612100005C"} << "ypck"
                                           << "" << "202612100004Q";
  QTest::newRow("only staged numbers") << none << QStringList{"202612100002C"} << "ypck" << "ypcktemp"
                                       << "202612100003Q";
  // All rows go into the sales tables, so a purchase number starts again at 0001.
  QTest::newRow("sales numbers do not count for purchases")
      << QStringList{"202612100003K"} << QStringList{"202612100005C"} << "yprk" << "ypRktemp" << "202612100001Q";
  // Both trailing capitals are dropped, so 0041AB counts as 0041 and gives 0042.
  QTest::newRow("capital among the last six is cut") << QStringList{"202612100041AB"} << none << "ypck" << ""
                                                     << "202612100042Q";
  // 0041aB is not counted, so 0004 is the highest and 0005 follows.
  QTest::newRow("lower case letter is not cut") << QStringList{"202612100004M", "202612100041aB"} << none << "ypck"
                                                << "" << "202612100005Q";
  QTest::newRow("capital further back is not cut")
      << QStringList{"202612100009K", "2026121000X1234567Q"} << none << "ypck" << "" << "202612100010Q";
  QTest::newRow("malformed numbers passed over")
      << QStringList{"202612100004M", "20261210abcd", "20261210-7X", "20261210 5X", "20261210Z", "20261210"}
      << QStringList{"20261210XYZ"} << "ypck" << "ypcktemp" << "202612100005Q";
  QTest::newRow("only malformed numbers") << QStringList{"20261210XYZ", "2026121099999999999999A"} << none << "ypck"
                                          << "" << "202612100001Q";
}

// Rows always go into ypck and ypcktemp, whichever table the row then asks about.
void TestDocumentNumbers::next() {
  QFETCH(QStringList, ypck);
  QFETCH(QStringList, ypcktemp);
  QFETCH(QString, table);
  QFETCH(QString, staging);
  QFETCH(QString, expected);
  store("ypck", ypck);
  store("ypcktemp", ypcktemp);
  QCOMPARE(newdjh(table, staging, day), expected);
}

void TestDocumentNumbers::refusals() {
  // The day's counter is used up: carrying into the date would make the
  // next day's numbers.
  store("yprk", {"202612109999K"});
  // A stored 9999 leaves no next counter on this day, so an Error is thrown.
  QVERIFY_THROWS_EXCEPTION(Error, newdjh("yprk", "ypRktemp", day));
  // A table name cannot be bound, so only the trading tables are taken.
  QVERIFY_THROWS_EXCEPTION(Error, newdjh("ypck", "KhGHS", day));
  QVERIFY_THROWS_EXCEPTION(Error, newdjh("ypck where 1=1 --", QString(), day));
}

// With no letter source set, 60 numbers are drawn from empty tables. Each must be counter 0001
// followed by one capital, and more than one distinct letter must appear.
void TestDocumentNumbers::randomLetter() {
  docnumbers::setLetterSource(nullptr);
  QSet<QChar> letters;
  for (int i = 0; i < 60; ++i) {
    const QString n = newdjh("ypck", "ypcktemp", day);
    QCOMPARE(n.left(12), QString("202612100001"));
    QCOMPARE(n.size(), 13);
    QVERIFY2(n[12] >= u'A' && n[12] <= u'Z', qPrintable(n));
    letters << n[12];
  }
  QVERIFY(letters.size() > 1);
}

QTEST_GUILESS_MAIN(TestDocumentNumbers)
#include "tst_documentnumbers.moc"
