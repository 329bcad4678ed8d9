// The print holder over the shipped document templates and the sales and
// purchase lists: number, issue date and partner at page start; the number
// stored into the rows without one only when the report is printed.
#include "documents/Tfpreview.h"
#include "documents/documentnumbers.h"
#include "documents/recordlists.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/report/report.h"
#include "support/fixtures.h"
#include "support/hooks.h"

#include <QtTest>

namespace {

// One line; the lists show the newest first.
qint64 line(Side side, const QString &partner, const QString &number) {
  // p picks the purchase side: table yprk with its 入库 columns and 供货商, otherwise ypck with the 出库
  // columns and 客户. The id returned by seed::insertRow lets a test address one row, as
  // failedStoreKeepsEveryRow does for its trigger.
  const bool p = side == Side::Purchase;
  return seed::insertRow(p ? "yprk" : "ypck", {{"商品大类", "饮料"},
                                               {"商品名称", "商品甲"},
                                               {"商品规格", "500ml"},
                                               {"商品编码", "A001"},
                                               {p ? "入库数量" : "出库数量", 2.0},
                                               {p ? "入库单价" : "出库单价", 3.0},
                                               {"合计", 6.0},
                                               {"已付金额", 6.0},
                                               {"欠款金额", 0.0},
                                               {p ? "供货商" : "客户", partner},
                                               {p ? "入库人" : "出库人", "艾米"},
                                               {p ? "入库日期" : "出库日期", "2026-12-08"},
                                               {"单据号", number},
                                               {"备注", ""}});
}

QStringList numbers(const QString &table) {
  // Rows come back in ID order, which is insertion order. Expected lists therefore read oldest
  // first, the reverse of the grid, which shows the newest line first.
  QSqlQuery q = db::exec(QStringLiteral("SELECT 单据号 FROM %1 ORDER BY ID").arg(table));
  QStringList out;
  while (q.next())
    out << q.value(0).toString();
  return out;
}

// The list of a tab as the document print links it.
void linkList(Tfpreview *p, Side side) {
  // Only side is set in the options, so the holder's first data set runs exactly the statement the
  // tab's list uses for that side.
  ListOptions o;
  o.side = side;
  const ListStatement s = listStatement(o);
  p->RMDBDataSet1()->setQuery(s.sql, s.binds);
  // The partner set is narrowed by peotype: "1" for sales and "2" for purchases. init seeds only
  // type-1 partners, so the purchase side finds no partner row here.
  p->RMDBDataSet2()->setQuery(QStringLiteral("select * from khghs where peotype=?"),
                              {side == Side::Sales ? "1" : "2"});
}

} // namespace

class TestPreviewHolder : public QObject {
  Q_OBJECT
private slots:
  // init runs before every test function and every data row, so each case starts with a fresh
  // folder, database and owner.
  void init() {
    // A preview that the user closes at once.
    PrintableDocument::setPreviewHook([](PrintableDocument &, QWidget *) {});
    // The program folder is created before the database is seeded, and cleanup drops it last.
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    // The fixed letter makes generated numbers predictable: today's date, a four-digit serial,
    // then Q. Seeded numbers end in K so they can be told apart.
    docnumbers::setLetterSource([] { return QChar(u'Q'); });
    for (const char *c : {"张三", "李四"})
      seed::insertRow("KhGHS", {{"Peocode", c}, {"PeoType", "1"}, {"PeoTel", QString(c) + "的电话"}});
    m_owner = std::make_unique<QObject>();
  }
  void cleanup() {
    // Teardown runs in reverse of init: the owner, then the hooks, then the folder.
    m_owner.reset();
    resetHooks();
    m_folder.reset();
  }

  void onePerOwner();
  void pageStart_data();
  void pageStart();
  void captionCarriesNumberWithoutNumberMemos();
  void numberStoredOnlyWhenPrinted_data();
  void numberStoredOnlyWhenPrinted();
  void otherPrintsStoreNothing_data();
  void otherPrintsStoreNothing();
  void failedStoreKeepsEveryRow();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
  // A fresh owner each test means Tfpreview::of hands out a holder with no state left from an
  // earlier test.
  std::unique_ptr<QObject> m_owner;
};

void TestPreviewHolder::onePerOwner() {
  // Setting djhtext marks the holder, so the second lookup is shown to return that same object
  // rather than an equal new one.
  Tfpreview *p = Tfpreview::of(m_owner.get());
  p->djhtext = "x";
  QCOMPARE(Tfpreview::of(m_owner.get()), p);
  QObject other;
  QVERIFY(Tfpreview::of(&other) != p);
}

// The older line is inserted first, so newerNumber lands in the first grid row. The issue date is
// taken from the shown number, not from the row's date: 202612100001Q gives 26年12月10日, while
// 202612080003K gives 26年12月08日. With kind 0 only the labels remain, and both partners stay
// listed.
void TestPreviewHolder::pageStart_data() {
  QTest::addColumn<QString>("olderNumber");
  QTest::addColumn<QString>("newerNumber"); // the first printed row
  QTest::addColumn<int>("xskind");
  QTest::addColumn<QString>("number");
  QTest::addColumn<QString>("issued");
  QTest::addColumn<int>("partners");

  QTest::newRow("first row without number: the new one")
      << "202612080003K" << "" << 1 << "单据号:202612100001Q" << "开单日期:26年12月10日" << 1;
  QTest::newRow("first row numbered: its own") << "" << "202612080003K" << 2 << "单据号:202612080003K"
                                               << "开单日期:26年12月08日" << 1;
  QTest::newRow("no document kind") << "" << "" << 0 << "单据号:" << "开单日期:年月日" << 2;
}

void TestPreviewHolder::pageStart() {
  QFETCH(QString, olderNumber);
  QFETCH(QString, newerNumber);
  QFETCH(int, xskind);
  // Both lines carry the same date, so only the number decides what the page shows.
  line(Side::Sales, "李四", olderNumber);
  line(Side::Sales, "张三", newerNumber);

  Tfpreview *p = Tfpreview::of(m_owner.get());
  p->xskind = xskind;
  // This number is used only when the first listed row has none, as in the first data row.
  p->djhtext = "202612100001Q";
  QVERIFY(p->loadTemplate("XSDJ.chm"));
  linkList(p, Side::Sales);
  p->preview();

  const PreparedPage &page = p->RMReport1()->preparedPages().first();
  // Both number memos of the template receive the same text.
  QTEST(page.text("MDJH"), "number");
  QTEST(page.text("MMDJH"), "number");
  QTEST(page.text("KDRQ"), "issued");
  // The partner block shows the printed partner only.
  QTEST(p->RMDBDataSet2()->rowCount(), "partners");
  // With a document kind the partner set is narrowed to the first row's partner, 张三, whose phone
  // then fills the block.
  if (xskind)
    QCOMPARE(p->RMDBDataSet2()->value("PeoTel").toString(), QString("张三的电话"));
}

void TestPreviewHolder::captionCarriesNumberWithoutNumberMemos() {
  line(Side::Purchase, "甲供货商", "");
  Tfpreview *p = Tfpreview::of(m_owner.get());
  p->cgkind = 1;
  p->djhtext = "202612100001Q";
  p->captiontext = "电话:123";
  QVERIFY(p->loadTemplate("CGDJ.chm"));
  // findMemo can return null, so a template lacking either memo still passes through this loop.
  for (const char *name : {"MDJH", "MMDJH"})
    if (ReportMemo *m = p->RMReport1()->findMemo(name))
      p->RMReport1()->bandOf(m)->removeMemo(m);
  linkList(p, Side::Purchase);
  p->preview();
  // With no number memo left, the number is appended to captiontext after one space: "电话:123" plus
  // " 单据号:202612100001Q".
  QCOMPARE(p->RMReport1()->preparedPages().first().text("mcaption1"), QString("电话:123 单据号:202612100001Q"));
}

void TestPreviewHolder::numberStoredOnlyWhenPrinted_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<QString>("templateFile");
  QTest::newRow("sale") << int(Side::Sales) << "XSDJ.chm";
  QTest::newRow("purchase") << int(Side::Purchase) << "CGDJ.chm";
}

void TestPreviewHolder::numberStoredOnlyWhenPrinted() {
  QFETCH(int, side);
  QFETCH(QString, templateFile);
  const Side s = Side(side);
  // The other side's table gets lines with the same ids, so a store that ignored the table would
  // show up in the final comparison.
  const Side otherSide = s == Side::Sales ? Side::Purchase : Side::Sales;
  const QString table = s == Side::Sales ? "ypck" : "yprk";
  // The staging table name differs by side, with its own capitalisation, and is passed to newdjh
  // as the second argument.
  const QString staging = s == Side::Sales ? "ypcktemp" : "ypRktemp";
  const QString today = QDate::currentDate().toString("yyyyMMdd");
  // own holds today's serial 0003, so the next number is 0004 with the letter Q, as checked below.
  const QString own = today + "0003K";
  for (const QString &n : {QString(), own, QString()})
    line(s, "张三", n);
  // Lines of the other side with the same ids must not be touched.
  for (int i = 0; i < 3; ++i)
    line(otherSide, "张三", "");

  Tfpreview *p = Tfpreview::of(m_owner.get());
  (s == Side::Sales ? p->xskind : p->cgkind) = 1;
  p->djhtext = newdjh(table);
  QCOMPARE(p->djhtext, today + "0004Q");
  QVERIFY(p->loadTemplate(templateFile));
  linkList(p, s);

  p->preview();
  // A preview alone writes nothing into the table.
  QCOMPARE(numbers(table), (QStringList{"", own, ""}));
  // Nothing was stored, so the next document gets the same number.
  QCOMPARE(newdjh(table, staging), today + "0004Q");

  QVERIFY(p->RMReport1()->printToPdf(m_folder->file("doc.pdf")));
  // After the real print, both unnumbered rows (the first and the third) hold 0004Q and own is
  // untouched. The next number then moves on to 0005.
  QCOMPARE(numbers(table), (QStringList{today + "0004Q", own, today + "0004Q"}));
  QCOMPARE(numbers(otherSide == Side::Sales ? "ypck" : "yprk"), (QStringList{"", "", ""}));
  QCOMPARE(newdjh(table, staging), today + "0005Q");
}

// A number is stored only for a document template with a kind set and a non-empty djhtext. Each
// row breaks at least one of these, including list (xsbb) and statistics (KHQK) templates that
// carry stale fields.
void TestPreviewHolder::otherPrintsStoreNothing_data() {
  QTest::addColumn<QString>("templateFile");
  QTest::addColumn<int>("xskind");
  QTest::addColumn<QString>("djhtext");
  QTest::newRow("list report") << "xsbb.chm" << 0 << "";
  QTest::newRow("list report, stale number") << "xsbb.chm" << 1 << "202612100001Q";
  QTest::newRow("statistics print, stale fields") << "KHQK.chm" << 1 << "202612100001Q";
  QTest::newRow("document without kind") << "XSDJ.chm" << 0 << "202612100001Q";
  QTest::newRow("document without number") << "XSDJ.chm" << 1 << "";
}

void TestPreviewHolder::otherPrintsStoreNothing() {
  QFETCH(QString, templateFile);
  line(Side::Sales, "张三", "");
  Tfpreview *p = Tfpreview::of(m_owner.get());
  QFETCH(int, xskind);
  QFETCH(QString, djhtext);
  p->xskind = xskind;
  p->djhtext = djhtext;
  QVERIFY(p->loadTemplate(templateFile));
  linkList(p, Side::Sales);
  // storePrintedNumber is called directly, without any preview or print, so only its own checks
  // decide the outcome.
  p->storePrintedNumber();
  QCOMPARE(numbers("ypck"), QStringList{""});
}

void TestPreviewHolder::failedStoreKeepsEveryRow() {
  const qint64 first = line(Side::Sales, "张三", "");
  line(Side::Sales, "张三", "");
  // The trigger aborts only updates of the older row. The list is newest first, so the newer row's
  // update has already run and must be rolled back together with the failure.
  db::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ypck WHEN OLD.ID = %1 "
                          "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END")
               .arg(first));
  Tfpreview *p = Tfpreview::of(m_owner.get());
  p->xskind = 1;
  p->djhtext = "202612100001Q";
  QVERIFY(p->loadTemplate("XSDJ.chm"));
  linkList(p, Side::Sales);
  // The newest line is written first and rolled back with the failing one.
  QVERIFY_THROWS_EXCEPTION(Error, p->storePrintedNumber());
  QCOMPARE(numbers("ypck"), (QStringList{"", ""}));

  // Printing shows the failure and stores nothing.
  MessageRecorder rec;
  // printToPdf still reports success: the store failure becomes one message instead of an
  // exception.
  QVERIFY(p->RMReport1()->printToPdf(m_folder->file("doc.pdf")));
  QCOMPARE(rec.messages().size(), 1);
  // The message carries the prefix 数据库出错： but not the SQL text, which is checked by the absence of
  // UPDATE.
  QVERIFY2(rec.last().contains("数据库出错：") && !rec.last().contains("UPDATE"), qPrintable(rec.last()));
  QCOMPARE(numbers("ypck"), (QStringList{"", ""}));
}

QTEST_MAIN(TestPreviewHolder)
#include "tst_previewholder.moc"
