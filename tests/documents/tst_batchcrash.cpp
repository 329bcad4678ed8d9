// A program killed inside the batch save's transaction: the next start-up
// road finds the stored document as it was before the save.
#include "core/Tfrmjxclogin.h"
#include "core/dbfile.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Lists document D1's lines in ID order as quantity/total/customer joined by ';', so one string
// comparison catches any change in the values, the order or the number of lines.
QString documentLines() {
  QSqlQuery q = db::exec("SELECT 出库数量, 合计, 客户 FROM ypck WHERE 单据号 = 'D1' ORDER BY ID");
  QStringList rows;
  while (q.next())
    rows << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
  return rows.join(';');
}

} // namespace

class TestBatchCrash : public QObject {
  Q_OBJECT
private slots:
  void killedSaveLeavesTheOldDocument();
};

void TestBatchCrash::killedSaveLeavesTheOldDocument() {
  TempProgramFolder folder;
  MessageRecorder rec;
  QString before;
  {
    // This object lives in an inner block, so it is closed and destroyed before the child process
    // opens the same program folder.
    Tfrmjxclogin first;
    for (double qty : {2.0, 3.0})
      seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                               {"出库单价", 10.0}, {"出库数量", qty}, {"合计", qty * 10}, {"已付金额", qty * 10},
                               {"欠款金额", 0.0}, {"客户", "老客户"}, {"出库人", "艾米"}, {"出库日期", "2024-03-02"},
                               {"单据号", "D1"}});
    before = documentLines();
    first.close();
  }
  // Both seeded lines are priced at 10, so quantities 2 and 3 give totals 20 and 30.
  QCOMPARE(before, QString("2/20/老客户;3/30/老客户"));

  QProcess child;
  // The helper gets the folder path. It must print "in the save" and then die, and it is allowed
  // up to 60000 ms to do so.
  child.start(QCoreApplication::applicationDirPath() + "/helper_batchsave", {folder.path()});
  QVERIFY(child.waitForFinished(60000));
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QString("in the save"));
  // CrashExit shows that the helper died rather than returned, so the save it was inside never
  // finished.
  QCOMPARE(child.exitStatus(), QProcess::CrashExit);

  // A second start-up on the same folder must raise no message through the recorder and must find
  // D1 as before. A count of 2 rules out a row left behind by the interrupted save.
  Tfrmjxclogin again;
  QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
  QCOMPARE(documentLines(), before);
  QCOMPARE(seed::count("ypck"), 2);
  again.close();
}

QTEST_MAIN(TestBatchCrash)
#include "tst_batchcrash.moc"
