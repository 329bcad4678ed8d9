// Printing from the purchase, sales and stock tabs of a real main window:
// document prints of the selected (or all listed) rows with header, debts
// and a number stored only when printed; list reports; the print after a
// batch save; the header dialog; the designer; F9 and F10.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/TFrmGSSZ.h"
#include "documents/Tfpreview.h"
#include "documents/cgsheet.h"
#include "documents/documentnumbers.h"
#include "documents/documentsheets.h"
#include "documents/kcsheet.h"
#include "documents/printing.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/report/report.h"
#include "platform/report/reporttemplates.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_TFrmGSSZ.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// What the last preview showed.
struct Previewed {
  // Counts previews, so a test can tell a single preview from none (a failed print) or several.
  int count = 0;
  QString file;
  QList<PreparedPage> pages;
  // When set, the hook prints to pdf from inside the preview, like a user printing from it. This
  // is what triggers storing a number.
  bool print = false; // the user prints from the preview
  QString pdf;
};
// The hook installed in init writes to this global. init resets it, so nothing carries over
// between tests or data rows.
Previewed shown;

QString today() { return QDate::currentDate().toString("yyyyMMdd"); }

qint64 line(bool purchase, const QString &partner, double owed, const QString &number = QString()) {
  // The product name encodes the owed amount; for example, owed 7 gives 商品7, so printed names
  // identify rows. The paid amount is 20 minus owed, and the date is today.
  return seed::insertRow(purchase ? "yprk" : "ypck",
                         {{"商品大类", "饮料"},
                          {"商品名称", QStringLiteral("商品%1").arg(owed)},
                          {"商品规格", "500ml"},
                          {"商品编码", "A001"},
                          {purchase ? "入库数量" : "出库数量", 1.0},
                          {purchase ? "入库单价" : "出库单价", 20.0},
                          {"合计", 20.0},
                          {"已付金额", 20.0 - owed},
                          {"欠款金额", owed},
                          {purchase ? "供货商" : "客户", partner},
                          {purchase ? "入库人" : "出库人", "艾米"},
                          {purchase ? "入库日期" : "出库日期", QDate::currentDate().toString("yyyy-MM-dd")},
                          {"单据号", number},
                          {"备注", ""}});
}

QStringList numbers(const QString &table) {
  // Rows come in ID order, oldest first, while the grids list the newest first.
  QSqlQuery q = db::exec(QStringLiteral("SELECT 单据号 FROM %1 ORDER BY ID").arg(table));
  QStringList out;
  while (q.next())
    out << q.value(0).toString();
  return out;
}

QStringList printedNames() {
  QStringList out;
  // Memo13 is collected from every page, so the names of a document spanning pages come back in
  // print order.
  for (const PreparedPage &p : shown.pages)
    out += p.textsOf("Memo13");
  return out;
}

void select(DataGrid *g, const QList<int> &rows) {
  // Any earlier selection is cleared first, and whole rows are selected. An empty list leaves no
  // selection, which the prints treat as all listed rows.
  g->clearSelection();
  for (int r : rows)
    g->selectionModel()->select(g->model()->index(r, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

class TestPrinting : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void documentPrint_data();
  void documentPrint();
  void headerRule_data();
  void headerRule();
  void typedTextIsData_data();
  void typedTextIsData();
  void failedPrintTellsWhy();
  void listPrint_data();
  void listPrint();
  void stockReport();
  void longNamesShowWhole_data();
  void longNamesShowWhole();
  void printAfterBatchSave();
  void oldSalesTemplateCorrected();
  void headerDialog();
  void designerAndKeys();

private:
  TFrm_shopmanage *open(bool purchase, int mode = 1);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<TFrm_shopmanage> m_w;
  QDialog *m_dialog = nullptr;
};

void TestPrinting::init() {
  // Pages are copied into shown, so tests can inspect them after the preview returns. A non-Report
  // document leaves file empty.
  PrintableDocument::setPreviewHook([](PrintableDocument &d, QWidget *) {
    ++shown.count;
    auto *r = dynamic_cast<Report *>(&d);
    shown.file = r ? QFileInfo(r->fileName()).fileName() : QString();
    shown.pages = d.preparedPages();
    if (shown.print)
      QVERIFY(d.printToPdf(shown.pdf));
  });
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  // Dialogs are shown without blocking, and the pointer is kept so a test can drive the fields and
  // buttons of the dialog.
  Navigation::setModalRunner([this](QDialog *d) {
    m_dialog = d;
    d->show();
  });
  docnumbers::setLetterSource([] { return QChar(u'Q'); });
  shown = Previewed();
  // The pdf goes into this test's program folder, which cleanup removes.
  shown.pdf = m_folder->file("out.pdf");
}

void TestPrinting::cleanup() {
  // The window is destroyed before hooks are reset and before the login and folder it was opened
  // with.
  m_w.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

TFrm_shopmanage *TestPrinting::open(bool purchase, int mode) {
  m_w = openMainWindow(m_login.get(), {"all"}, Shown::Exposed);
  // These ini values give the expected header texts 甲公司 and 电话:123 / 电话：123 in the tests below.
  m_w->sysini().writeString("Sys", "top1", "甲公司");
  m_w->sysini().writeString("Sys", "top2", "123");
  // mode 2 opens the other list of the side through its menu handler; mode 1 uses the tab button.
  // For sales, mode 2 prints the returns list in listPrint.
  const char *handler = purchase ? (mode == 2 ? "MenuItem2Click" : "SBCgjhClick")
                                 : (mode == 2 ? "MenuItem4Click" : "SBXschClick");
  if (!m_w->runHandler(handler))
    FAIL_SETUP(QStringLiteral("no handler ") + handler);
  // Messages raised while opening are dropped, so only those of the tested action are counted.
  m_messages->clear();
  return m_w.get();
}

// --- document printing ---------------------------------------------------------------

void TestPrinting::documentPrint_data() {
  QTest::addColumn<bool>("purchase");
  // Grid rows are newest first, so row 0 is the line owed 11 and row 2 the line owed 5.
  QTest::addColumn<QList<int>>("selected"); // grid rows, newest line first
  QTest::addColumn<bool>("print");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("previousDebt");

  // All four 张三 lines owe 2+5+7+11 = 25. Printing all leaves a previous debt of 0. Selecting rows
  // 0 and 2 prints 11 and 5, so 25-16 = 9 remains.
  const QStringList all{"商品11", "商品7", "商品5", "商品2"};
  QTest::newRow("sale, nothing selected, preview only") << false << QList<int>{} << false << all << "0";
  QTest::newRow("sale, nothing selected, printed") << false << QList<int>{} << true << all << "0";
  QTest::newRow("sale, two selected, printed") << false << QList<int>{0, 2} << true
                                               << QStringList{"商品11", "商品5"} << "9";
  QTest::newRow("purchase, two selected, printed")
      << true << QList<int>{0, 2} << true << QStringList{"商品11", "商品5"} << "9";
}

// Four lines of one partner (owed 2, 5, 7, 11; the oldest already numbered)
// and a line of another partner that is not listed in the debts.
void TestPrinting::documentPrint() {
  QFETCH(bool, purchase);
  QFETCH(QList<int>, selected);
  QFETCH(bool, print);
  const QString table = purchase ? "yprk" : "ypck";
  const QString own = "202001010001A";
  // own is dated 2020, so today's first generated number is serial 0001.
  line(purchase, "张三", 2, own);
  for (double owed : {5.0, 7.0, 11.0})
    line(purchase, "张三", owed);
  // A line on the other side for the same partner, which must count neither in the list nor in the
  // debts.
  line(!purchase, "张三", 100);
  TFrm_shopmanage *w = open(purchase);
  DataGrid *g = purchase ? CgSheet::of(w)->DBGridEh1() : XsSheet::of(w)->DBGridEh2();
  QCOMPARE(g->rowCount(), 4);
  select(g, selected);
  shown.print = print;

  QVERIFY(w->runHandler("MenuItem7Click"));

  QCOMPARE(shown.count, 1);
  QCOMPARE(shown.file, QString(purchase ? "CGDJ.chm" : "XSDJ.chm"));
  QTEST(printedNames(), "names");
  const PreparedPage &page = shown.pages.first();
  const QString number = today() + "0001Q";
  QCOMPARE(page.text("MDJH"), "单据号:" + number);
  QCOMPARE(page.text("mcaption"), QString(purchase ? "甲公司商品采购单" : "甲公司商品销售单"));
  QCOMPARE(page.text("mcaption1"), QString("电话:123"));
  const PreparedPage &last = shown.pages.last();
  QCOMPARE(last.text("mkdr"), "开单人：" + w->dqyhm());
  QCOMPARE(last.text("kdr"), w->dqyhm());
  QTEST(last.text("mwqqk"), "previousDebt");
  // The accumulated debt covers every line of the partner on this side, whichever rows were
  // printed.
  QCOMPARE(last.text("Mljqk"), QString("25"));

  Tfpreview *p = Tfpreview::of(w);
  QCOMPARE(p->djhtext, number);
  QCOMPARE(purchase ? p->cgkind : p->xskind, 1);
  // The print narrows the data set to the chosen rows and lifts the filter afterwards.
  QVERIFY(!p->RMDBDataSet1()->isFiltered());
  QStringList expected{own, "", "", ""};
  if (print) {
    // The printed lines without a number get the new one; the list shows it.
    for (int row : selected.isEmpty() ? QList<int>{0, 1, 2} : selected)
      expected[3 - row] = number;
    // Row 0 is printed in every case here, so the refreshed grid shows the new number at the top.
    QCOMPARE(g->value(0, "单据号").toString(), number);
  }
  QCOMPARE(numbers(table), expected);
  QVERIFY(m_messages->messages().isEmpty());
}

// --- the header rule ---------------------------------------------------------------------

void TestPrinting::headerRule_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<QString>("templateCaption");
  QTest::addColumn<QStringList>("tops");
  QTest::addColumn<QString>("mcaption");
  QTest::addColumn<QString>("mcaption1");
  // Report and AfterBatch headers use full-width colons, while Document uses ASCII colons. Report
  // and Document join parts with three spaces, AfterBatch with one.
  const int report = int(printheader::Style::Report), document = int(printheader::Style::Document),
            batch = int(printheader::Style::AfterBatch);
  // Whitespace-only parts count as empty: addressOnly drops the company and phone, and none leaves
  // nothing at all.
  const QStringList all{"甲公司", "123", "路1号"}, addressOnly{"", "  ", "路1号"}, none{" ", "", ""};
  QTest::newRow("report, all") << report << "" << all << "甲公司商品销售单" << "电话：123   地址：路1号";
  QTest::newRow("report, address only") << report << "" << addressOnly << "商品销售单" << " 地址：路1号";
  // With every part empty, a report keeps the template's own second line, and mcaption falls back
  // to the title alone.
  QTest::newRow("report, nothing: the template's own")
      << report << "我的抬头" << none << "商品销售单" << "我的抬头";
  QTest::newRow("document, all") << document << "" << all << "甲公司商品销售单" << "电话:123   地址:路1号";
  QTest::newRow("document, address only") << document << "" << addressOnly << "商品销售单" << " 地址:路1号";
  // After a batch save, mcaption is the company alone, without the title.
  QTest::newRow("after batch, all") << batch << "" << all << "甲公司" << "电话：123 地址：路1号";
  QTest::newRow("after batch, address only") << batch << "电话：" << addressOnly << "商品销售单" << "地址：路1号";
  // After a batch save, a template line other than the bare phone label is kept, while "电话：" in
  // the previous row is replaced.
  QTest::newRow("after batch, own header kept") << batch << "本店地址" << all << "甲公司" << "本店地址";
}

void TestPrinting::headerRule() {
  QFETCH(int, style);
  QFETCH(QString, templateCaption);
  QFETCH(QStringList, tops);
  Report r;
  QVERIFY(reporttemplates::loadTemplate(r, "XSDJ.chm"));
  r.setMemoText("mcaption1", templateCaption);
  IniFile ini(m_folder->file("filename.ini"));
  for (int i = 0; i < 3; ++i)
    ini.writeString("Sys", QString("top%1").arg(i + 1), tops[i]);
  // The last argument chooses the style. The user name goes into mkdr in every style, as the last
  // check shows.
  printheader::write(r, ini, "商品销售单", "小王", printheader::Style(style));
  QTEST(r.memoText("mcaption"), "mcaption");
  QTEST(r.memoText("mcaption1"), "mcaption1");
  QCOMPARE(r.memoText("mkdr"), QString("开单人：小王"));
}

// What users typed (shop name, address, partner, product, note) prints as
// it is, brackets and quotes included: it is data, never a report expression.
void TestPrinting::typedTextIsData_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("line1");
  // The two rows differ in colon style because one is a document print and the other a list
  // report.
  QTest::newRow("单据打印") << "MenuItem7Click" << "商品销售单" << "电话:123   地址:路[1]号";
  QTest::newRow("报表打印") << "cButton_spintClick" << "销售出货报表" << "电话：123   地址：路[1]号";
}

void TestPrinting::typedTextIsData() {
  QFETCH(QString, handler);
  QFETCH(QString, title);
  seed::insertRow("ypck", {{"商品大类", "饮料"}, {"商品名称", "茶[大]"}, {"商品规格", "500ml"},
                           {"商品编码", "A001"}, {"出库数量", 1.0}, {"出库单价", 20.0}, {"合计", 20.0},
                           {"已付金额", 20.0}, {"欠款金额", 0.0}, {"客户", "张[三]"}, {"出库人", "艾米"},
                           {"出库日期", QDate::currentDate().toString("yyyy-MM-dd")}, {"备注", "['Sum(1)']"}});
  TFrm_shopmanage *w = open(false);
  w->sysini().writeString("Sys", "top1", "好运商店[总店]");
  w->sysini().writeString("Sys", "top3", "路[1]号");

  QVERIFY(w->runHandler(handler));

  // No message at all, so no expression in the typed text was evaluated and failed.
  QCOMPARE(m_messages->texts(), QStringList());
  QCOMPARE(shown.count, 1);
  const PreparedPage &page = shown.pages.first();
  QCOMPARE(page.text("mcaption"), "好运商店[总店]" + title);
  QTEST(page.text("mcaption1"), "line1");
  if (handler == "MenuItem7Click") {
    QCOMPARE(page.text("Memo2"), QString("张[三]"));
    QCOMPARE(printedNames(), QStringList{"茶[大]"});
    QCOMPARE(page.text("Memo20"), QString("['Sum(1)']"));
  }
}

// A print that cannot be made says why instead of doing nothing.
void TestPrinting::failedPrintTellsWhy() {
  Report broken;
  QVERIFY(reporttemplates::loadTemplate(broken, "XSDJ.chm"));
  // The expression names a column the data set lacks. Saving replaces the template the print later
  // loads from the program folder.
  broken.setMemoText("Memo30", "[RMDBDataSet1.\"没有的列\"]");
  QVERIFY(broken.save());
  line(false, "张三", 1);
  TFrm_shopmanage *w = open(false);
  QVERIFY(w->runHandler("MenuItem7Click"));
  // No preview is shown, and the single message names the missing column after the prefix 单据打印失败：.
  QCOMPARE(shown.count, 0);
  QCOMPARE(m_messages->messages().size(), 1);
  QVERIFY2(m_messages->last().startsWith("单据打印失败：") && m_messages->last().contains("没有的列"),
           qPrintable(m_messages->last()));
  // The filter set for the print is lifted even when the print fails.
  QVERIFY(!Tfpreview::of(w)->RMDBDataSet1()->isFiltered());
}

// --- list reports ---------------------------------------------------------------------------

void TestPrinting::listPrint_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QList<int>>("selected");
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("previousDebt");
  // The lines are owed 3, 5 and 10, listed newest first, so row 1 is owed 5 and 18-5 = 13 remains.
  // The returns list finds none of these sales lines.
  QTest::newRow("sales list, all rows") << 1 << QList<int>{} << "xsbb.chm" << 3 << "0";
  QTest::newRow("sales list, one row") << 1 << QList<int>{1} << "xsbb.chm" << 1 << "13";
  QTest::newRow("returns list") << 2 << QList<int>{} << "xsthbb.chm" << 0 << "0";
}

void TestPrinting::listPrint() {
  QFETCH(int, mode);
  QFETCH(QList<int>, selected);
  for (double owed : {3.0, 5.0, 10.0})
    line(false, "李四", owed);
  TFrm_shopmanage *w = open(false, mode);
  Tfpreview *p = Tfpreview::of(w);
  // Stale document state is set first, to show that a list report clears it instead of storing a
  // number.
  p->djhtext = "stale";
  p->xskind = 1;
  select(XsSheet::of(w)->DBGridEh2(), selected);
  shown.print = true;

  // The click goes to the tab's button itself, so the real signal path to the handler is used.
  QTest::mouseClick(XsSheet::of(w)->findChild<QWidget *>("cButton_spint"), Qt::LeftButton, {}, QPoint(5, 5));

  QCOMPARE(shown.count, 1);
  QTEST(shown.file, "file");
  int rows = 0;
  for (const PreparedPage &pg : shown.pages)
    rows += pg.textsOf("Memo5").size();
  QTEST(rows, "rows");
  const PreparedPage &first = shown.pages.first();
  QCOMPARE(first.text("mcaption"), "甲公司" + QString(mode == 2 ? "销售退货报表" : "销售出货报表"));
  QCOMPARE(first.text("mcaption1"), QString("电话：123"));
  if (mode == 1)
    QTEST(shown.pages.last().text("mwqqk"), "previousDebt");
  // A report is no document: no number, nothing stored.
  QCOMPARE(p->xskind, 0);
  QVERIFY(p->djhtext.isEmpty());
  QCOMPARE(numbers("ypck"), (QStringList{"", "", ""}));
  QVERIFY(!p->RMDBDataSet1()->isFiltered());
}

void TestPrinting::stockReport() {
  // One purchased line with no partner gives the stock list its first product.
  line(true, "", 0);
  TFrm_shopmanage *w = open(false);
  QVERIFY(w->runHandler("SBKCCKClick"));
  KcSheet *kc = KcSheet::of(w);
  // SBKCCKClick switches the stock tab into the mode that spSkinButton9Click prints from.
  QCOMPARE(kc->kcckflag, 1);
  // A product bought after the list was made shows only when the print
  // lists the month again afterwards.
  seed::insertRow("yprk", {{"商品大类", "饮料"}, {"商品名称", "新品"}, {"商品规格", "1L"}, {"商品编码", "B002"},
                           {"入库数量", 1.0}, {"入库单价", 2.0}, {"合计", 2.0},
                           {"入库日期", QDate::currentDate().toString("yyyy-MM-dd")}});
  QVERIFY(w->runHandler("spSkinButton9Click"));
  QCOMPARE(shown.file, QString("kcck.chm"));
  const PreparedPage &page = shown.pages.first();
  QCOMPARE(page.text("mcaption"), QString("甲公司库存查看报表"));
  // The column title is built from the shown period followed by a line break.
  QCOMPARE(page.text("jhs"), kc->periodtext + "\n进货数");
  // The page holds one vjhs entry, while the grid lists both products once the print has run.
  QCOMPARE(page.textsOf("vjhs").size(), 1);
  QCOMPARE(kc->DBGridEh3()->rowCount(), 2);
}

// A long product name and specification wrap in their cells: the row grows
// to hold them, its cells keep one height, the next row starts below it,
// and the printed PDF holds them whole.
void TestPrinting::longNamesShowWhole_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("nameMemo");
  QTest::addColumn<QString>("specMemo");
  QTest::newRow("document") << "MenuItem7Click" << "XSDJ.chm" << "Memo13" << "Memo14";
  QTest::newRow("sales list") << "cButton_spintClick" << "xsbb.chm" << "Memo5" << "Memo7";
  QTest::newRow("stock list") << "spSkinButton9Click" << "kcck.chm" << "Memo9" << "Memo12";
}

void TestPrinting::longNamesShowWhole() {
  QFETCH(QString, handler);
  QFETCH(QString, file);
  QFETCH(QString, nameMemo);
  QFETCH(QString, specMemo);
  // The test depends on the external pdftotext tool and fails with a hint when it is missing.
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  QVERIFY2(!pdftotext.isEmpty(), "pdftotext not found: scripts/install-deps.sh installs poppler-utils");
  const QString name = "全自动滚筒洗衣机（变频静音款）", spec = "10公斤 银灰色 带烘干";
  // The stock list prints purchased lines, so those go into yprk; the other prints use ypck.
  const bool stock = handler == "spSkinButton9Click";
  const qint64 id = line(stock, "张三", 1);
  line(stock, "张三", 2);
  db::exec(QStringLiteral("UPDATE %1 SET 商品名称 = ?, 商品规格 = ? WHERE id = ?").arg(stock ? "yprk" : "ypck"),
           {name, spec, id});
  TFrm_shopmanage *w = open(false);
  if (stock)
    QVERIFY(w->runHandler("SBKCCKClick"));
  shown.print = true;

  QVERIFY(w->runHandler(handler));

  QCOMPARE(shown.file, file);
  QCOMPARE(shown.pages.size(), 1);
  const PreparedPage &page = shown.pages.first();
  // Nothing on the page is cut: every text fits its box.
  for (const PlacedText &t : page.texts)
    QVERIFY2(t.text.isEmpty() || textFits(TextMetrics(t.font), t.text, t.rect.size(), t.wordWrap),
             qPrintable(t.objectName + ": " + t.text));
  QList<PlacedText> rows;
  for (const PlacedText &t : page.texts)
    if (t.objectName == nameMemo)
      rows << t;
  QCOMPARE(rows.size(), 2);
  // The rows are sorted by vertical position, because page.texts need not follow print order.
  std::sort(rows.begin(), rows.end(), [](const PlacedText &a, const PlacedText &b) { return a.rect.top() < b.rect.top(); });
  const PlacedText &grown = rows[0].text == name ? rows[0] : rows[1];
  const PlacedText &plain = rows[0].text == name ? rows[1] : rows[0];
  QCOMPARE(grown.text, name);
  // The long row must be more than one unit taller than the plain row.
  QVERIFY(grown.rect.height() > plain.rect.height() + 1);
  // The 1e-6 tolerance absorbs rounding when the second row starts right at the first one's
  // bottom.
  QVERIFY(rows[1].rect.top() >= rows[0].rect.bottom() - 1e-6);
  bool specShown = false;
  for (const PlacedText &t : page.inBand("MasterData1")) {
    // Only the cells on the grown row's line are checked; each must share its height.
    if (t.rect.top() != grown.rect.top())
      continue;
    QCOMPARE(t.rect.height(), grown.rect.height()); // one row of cells
    specShown = specShown || (t.objectName == specMemo && t.text == spec);
  }
  QVERIFY(specShown);
  // The summary band starts no higher than the bottom of the last data row.
  for (const PlacedText &t : page.inBand("Summary1"))
    QVERIFY(t.rect.top() >= rows[1].rect.bottom() - 1e-6);

  QProcess text;
  text.start(pdftotext, {"-raw", shown.pdf, "-"});
  QVERIFY(text.waitForFinished(30000));
  QString out = QString::fromUtf8(text.readAllStandardOutput());
  // All whitespace is removed because wrapping splits the texts across lines. The spec is compared
  // without its spaces for the same reason.
  out.remove(QRegularExpression("\\s"));
  QVERIFY2(out.contains(name), qPrintable(out));
  QVERIFY2(out.contains(QString(spec).remove(' ')), qPrintable(out));
}

// --- after a batch save ------------------------------------------------------------------

void TestPrinting::printAfterBatchSave() {
  // Lines of 甲供货商 are owed 10 (D0), 3 and 4 (both D1), and 乙供货商 owes 50 (D2).
  line(true, "甲供货商", 10, "D0");
  line(true, "甲供货商", 3, "D1");
  line(true, "甲供货商", 4, "D1");
  line(true, "乙供货商", 50, "D2");
  TFrm_shopmanage *w = open(true);
  // The grid is emptied, so the print must find the D1 lines in the table by curdjh rather than
  // from the list.
  CgSheet::of(w)->DBGridEh1()->clear(); // the list need not show the document
  TradingState::of(w)->curdjh = "D1";
  QVERIFY(w->runHandler("printdj"));
  QCOMPARE(shown.file, QString("CGDJ.chm"));
  // Only the two D1 lines print, newest first.
  QCOMPARE(printedNames(), (QStringList{"商品4", "商品3"}));
  const PreparedPage &page = shown.pages.first();
  QCOMPARE(page.text("mcaption"), QString("甲公司"));
  QCOMPARE(page.text("mcaption1"), QString("电话：123"));
  QCOMPARE(page.text("MDJH"), QString("单据号:D1"));
  // The previous debt is the D0 line of the same supplier, 10. The accumulated debt is 10+3+4 =
  // 17; 乙供货商's 50 is excluded.
  QCOMPARE(shown.pages.last().text("mwqqk"), QString("10"));
  QCOMPARE(shown.pages.last().text("Mljqk"), QString("17"));
  QCOMPARE(Tfpreview::of(w)->djhtext, QString("D1"));
}

void TestPrinting::oldSalesTemplateCorrected() {
  Report old;
  QVERIFY(reporttemplates::loadTemplate(old, "XSDJ.chm"));
  // These two memos are set to the old texts that the print is expected to replace.
  old.setMemoText("Memo48", "本页已付");
  old.setMemoText("Memo19", "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]");
  QVERIFY(old.save());
  line(false, "张三", 1);
  TFrm_shopmanage *w = open(false);
  QVERIFY(w->runHandler("MenuItem7Click"));
  QCOMPARE(shown.count, 1);
  Report stored;
  // The template is reloaded from the program folder, so the changes are shown to have been saved
  // to the file.
  QVERIFY(stored.loadFromFile(m_folder->file("XSDJ.chm")));
  QCOMPARE(stored.memoText("Memo48"), QString("合计"));
  QCOMPARE(stored.memoText("Memo19"), QString("[RMDBDataSet1.\"合计\"]"));
}

// --- the header dialog -------------------------------------------------------------------

void TestPrinting::headerDialog() {
  TFrm_shopmanage *w = open(false);
  IniFile &ini = w->sysini();
  QVERIFY(w->runHandler("N3Click"));
  // The modal runner from init stored the dialog, so it can be driven while shown.
  auto *d = qobject_cast<TFrmGSSZ *>(m_dialog);
  QVERIFY(d);
  QCOMPARE(d->windowTitle(), QString("打印信息设置"));
  Ui::TFrmGSSZ *f = d->form();
  QCOMPARE(f->edtop1->text(), QString("甲公司"));
  QCOMPARE(f->edtop2->text(), QString("123"));

  // 取消 stores nothing; the next show loads the stored phone again.
  f->edtop2->setText("999");
  // spSkinButton11 cancels. The stored phone stays 123, and reopening reloads it into the edit.
  QTest::mouseClick(f->spSkinButton11, Qt::LeftButton);
  QCOMPARE(ini.readString("Sys", "top2"), QString("123"));
  QVERIFY(w->runHandler("N3Click"));
  QCOMPARE(f->edtop2->text(), QString("123"));

  // 确定 stores the texts as typed, an empty company name too.
  f->edtop1->clear();
  f->edtop3->setText(" 路1号 ");
  // btn1 confirms and hides the dialog. An empty company is stored as a present but empty key, and
  // the address keeps its spaces.
  QTest::mouseClick(f->btn1, Qt::LeftButton);
  QVERIFY(!d->isVisible());
  QVERIFY(ini.contains("Sys", "top1"));
  QCOMPARE(ini.readString("Sys", "top1"), QString());
  QCOMPARE(ini.readString("Sys", "top3"), QString(" 路1号 "));

  // The next print keeps the template's own company line.
  line(false, "张三", 1);
  QVERIFY(w->runHandler("cButton_spintClick"));
  // With the company empty, the report caption is the title alone.
  QCOMPARE(shown.pages.first().text("mcaption"), QString("销售出货报表"));
}

// --- designer and keys ---------------------------------------------------------------------

void TestPrinting::designerAndKeys() {
  struct Designed {
    int count = 0;
    QString file, caption1;
  } designed;
  // The hook records the call instead of opening the designer, capturing the template and its
  // second header line.
  Report::setDesignerHook([&designed](Report &r, QWidget *) {
    ++designed.count;
    designed.file = QFileInfo(r.fileName()).fileName();
    designed.caption1 = r.memoText("mcaption1");
  });
  line(false, "张三", 1);
  TFrm_shopmanage *w = open(false);
  Tfpreview *p = Tfpreview::of(w);

  // F9 on the tab: the list report.
  QTest::keyClick(XsSheet::of(w)->DBGridEh2(), Qt::Key_F9);
  QCOMPARE(shown.file, QString("xsbb.chm"));

  // A document print leaves its number; the designer drops it so that a
  // print from the designer's preview stores none.
  QVERIFY(w->runHandler("MenuItem7Click"));
  QVERIFY(!p->djhtext.isEmpty());
  // F10 opens the designer on the document template with the report-style header. It clears
  // djhtext but keeps xskind.
  QTest::keyClick(XsSheet::of(w)->DBGridEh2(), Qt::Key_F10);
  QCOMPARE(designed.count, 1);
  QCOMPARE(designed.file, QString("XSDJ.chm"));
  QCOMPARE(designed.caption1, QString("电话：123"));
  QVERIFY(p->djhtext.isEmpty());
  QCOMPARE(p->xskind, 1);
  QVERIFY(!p->RMDBDataSet1()->isFiltered());
  // Nothing was printed, so the line still has no number.
  QCOMPARE(numbers("ypck"), QStringList{""});
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
