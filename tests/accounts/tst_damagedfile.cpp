// A shop file with one page of its sales lines overwritten while the program
// was closed (as a bad sector leaves it), read through every list, view,
// statistic, export and print that reads the sales lines: each shows exactly
// what the whole file showed, or says "文件损坏" and shows no part of the
// lines as the whole list or total. The trading lists are also read with the
// damage where their reading starts (the newest lines), in the middle, where
// it ends (the oldest lines) and in the kept totals, through every way their
// rows leave the program. Damaged kept totals alone change nothing the user
// sees after the start: the views work their figures out from the lines.
#include "accounts/OLEExpExcel.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "core/keptotals.h"
#include "documents/TFrm_findcode.h"
#include "documents/documentnumbers.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridheader.h"
#include "platform/report/prepared.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "support/program.h"
#include "support/xlsxreader.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <functional>

namespace {

constexpr int salesLines = 407;
const QString damaged = QStringLiteral("数据库出错：文件损坏");
const QString failed = QStringLiteral("<no rows: the read failed>");

// What one run of the program showed.
struct Seen {
  QMap<QString, QString> grids; // "<window>/<grid>": rows and footers as shown, or `failed`
  QStringList exported;         // the workbooks written, cell by cell
  QStringList printed;          // the previewed pages' texts
  QStringList messages;
  QStringList started; // what the start said
};

// A grid as the user gets to see it: scrolled to its end (the reads that
// scrolling makes), its footers painted, what they told handled.
QString shown(DataGrid *g) {
  grid::GridModel *m = g->gridModel();
  while (m->canFetchMore({}))
    m->fetchMore({});
  g->footerTexts();
  QCoreApplication::processEvents();
  if (!m->readError().isEmpty())
    return failed;
  QStringList lines;
  for (const QStringList &row : g->allRowTexts())
    lines << row.join('|');
  lines << "footer:" + g->footerTexts().join('|');
  return lines.join('\n');
}

void seeGrids(QWidget *window, Seen &seen) {
  for (DataGrid *g : window->findChildren<DataGrid *>())
    seen.grids[window->objectName() + '/' + g->objectName()] = shown(g);
}

} // namespace

class TestDamagedFile : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  // Each site of damage is its own function, so that a parallel run
  // spreads the rows over the cores.
  void everyReadOfTheLines_data() { readRows("middle lines"); }
  void everyReadOfTheLines();
  void everyReadWithDamagedTotals_data() { readRows("kept totals"); }
  void everyReadWithDamagedTotals() { everyReadOfTheLines(); }
  void everyReadWithTotalsAndLinesDamaged_data() { readRows("kept totals and middle lines"); }
  void everyReadWithTotalsAndLinesDamaged() { everyReadOfTheLines(); }
  void damagedList_data() { listRows({"sales"}); }
  void damagedList();
  void damagedReturnsList_data() { listRows({"sales returns"}); }
  void damagedReturnsList() { damagedList(); }
  void damagedStockList_data() { listRows({"purchases", "stock", "profit"}); }
  void damagedStockList() { damagedList(); }
  void sellsWithDamagedTotals();

private:
  void buildShop();
  static void readRows(const QString &site);
  static void listRows(const QStringList &lists);
  Seen run(const QString &how);
  void runOnList(TFrm_shopmanage *w, const QString &list, const QString &action);
  void compare(const Seen &whole, const Seen &seen, const QString &expect);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<QTemporaryDir> m_out;
  std::unique_ptr<MessageRecorder> m_messages;
  QMap<QString, QList<int>> m_sites; // damage site -> pages
};

void TestDamagedFile::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_out = std::make_unique<QTemporaryDir>();
  m_messages = std::make_unique<MessageRecorder>();
  buildShop();
}

void TestDamagedFile::cleanup() {
  resetHooks();
  m_messages.reset();
  m_out.reset();
  m_folder.reset();
}

// A shop whose sales lines of today fill many pages, every tenth a
// customer's return; the page holding the middle line is the one damaged
// later.
void TestDamagedFile::buildShop() {
  auto login = startProgram();
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  const QStringList customers{"张三", "李四", "王五"}, clerks{"超级用户", "店员"};
  db::Transaction t;
  for (const QString &c : customers)
    seed::insertRow("KhGHS", {{"Peocode", c}, {"Peotype", "1"}});
  for (int p = 0; p < 5; ++p)
    seed::insertRow("yprk", {{"商品大类", "五金"}, {"商品名称", QString("螺丝%1").arg(p)}, {"商品规格", "M3"},
                             {"商品编码", QString("00%1").arg(p)}, {"入库数量", 1000}, {"入库单价", 1.5},
                             {"合计", 1500}, {"已付金额", 1500}, {"欠款金额", 0}, {"供货商", "供货商甲"},
                             {"入库人", "超级用户"}, {"入库日期", today}});
  for (int i = 0; i < salesLines; ++i) {
    const int p = i % 5;
    const int quantity = i % 10 == 9 ? -1 : 2;
    const double owed = i % 4 == 0 && quantity > 0 ? 2 : 0;
    seed::insertRow("ypck", {{"商品大类", "五金"}, {"商品名称", QString("螺丝%1").arg(p)}, {"商品规格", "M3"},
                             {"商品编码", QString("00%1").arg(p)}, {"出库数量", quantity}, {"出库单价", 3 + p},
                             {"合计", quantity * (3 + p)}, {"已付金额", quantity * (3 + p) - owed}, {"欠款金额", owed},
                             {"客户", customers[i % 3]}, {"出库人", clerks[i % 2]}, {"出库日期", today},
                             {"备注", QString("第%1行，备注写得长一些，让一页只放下几十行").arg(i)}});
  }
  t.commit();
  // The sales list reads the newest lines first.
  const int middle = seed::leafPageOf("ypck", salesLines / 2), kept = seed::leafPageOf("kept_product", 0);
  m_sites = {{"newest lines", {seed::leafPageOf("ypck", salesLines - 1)}},
             {"middle lines", {middle}},
             {"oldest lines", {seed::leafPageOf("ypck", 0)}},
             {"kept totals", {kept}},
             {"kept totals and middle lines", {kept, middle}},
             {"purchase lines", {seed::leafPageOf("ypRk", 0)}}}; // all of them: one page
  login->close();
}

Seen TestDamagedFile::run(const QString &how) {
  Seen seen;
  m_messages->clear();
  auto login = startProgram();
  // The program's own windows replaced by what the test sees.
  PrintableDocument::setPreviewHook([&seen](PrintableDocument &d, QWidget *) {
    for (const PreparedPage &p : d.preparedPages())
      for (const PlacedText &t : p.texts)
        seen.printed << t.text;
  });
  TOLEExcel::setOutputFolder(m_out->path());
  TOLEExcel::setOpener([&seen](const QUrl &url) {
    XlsxSheet book(url.toLocalFile());
    for (int r : book.rows())
      seen.exported << book.row(r).join('|');
    QFile::remove(url.toLocalFile());
    return true;
  });
  // A dialog is driven as the row says and seen as it stands.
  std::function<void(QDialog *)> drive;
  Navigation::setModalRunner([&](QDialog *d) {
    d->show();
    if (drive)
      drive(d);
    seeGrids(d, seen);
    d->hide();
  });

  TFrm_shopmanage *w = logIn(login.get());
  if (!w)
    FAIL_SETUP("no login");
  // What the reads below tell, apart from what the start-up found.
  seen.started = m_messages->texts();
  m_messages->clear();
  // As the buttons run them: an error is shown, never let out.
  const auto handlers = [w](std::initializer_list<const char *> names) {
    for (const char *n : names) {
      if (!w->hasHandler(QString::fromLatin1(n)))
        FAIL_SETUP(QStringLiteral("no handler ") + n);
      msg::guarded(w, [&] { w->runHandler(QString::fromLatin1(n)); });
    }
  };
  if (how == "salesAll") {
    handlers({"SBXschClick", "qbxsjlClick"});
  } else if (how == "salesMonth") {
    handlers({"SBXschClick", "byxsjlClick"});
  } else if (how == "salesQuery") {
    handlers({"SBXschClick", "But_findallClick"});
  } else if (how == "stockMonth") {
    handlers({"SBKCCKClick", "sbqbspbytjClick"});
  } else if (how == "stockAll") {
    handlers({"SBKCCKClick", "SBKCALLClick"});
  } else if (how == "profitAll") {
    handlers({"SBKCLRClick", "SBKCALLClick"});
  } else if (how == "customerProfit") {
    handlers({"BTQBKHLRClick"});
  } else if (how == "staffPerformance") {
    handlers({"BTQBYGLRClick"});
  } else if (how == "monthlySales") {
    handlers({"N1Click"});
  } else if (how == "dailySales") {
    handlers({"NRXSTJClick"});
  } else if (how == "staffSales") {
    handlers({"N2Click"});
  } else if (how == "customerSales") {
    handlers({"NKHXSTJClick"});
  } else if (how == "debtStats") {
    drive = [](QDialog *d) {
      // A customer's owed lines under the list of customers.
      auto *g = d->findChild<DataGrid *>("DBGridEh1");
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    };
    handlers({"KHQKTJClick"});
  } else if (how == "repayment") {
    drive = [](QDialog *d) {
      d->findChild<ComboBox *>("hykh")->setItemIndex(0);
      d->findChild<QAbstractButton *>("btnqbhq")->click();
    };
    handlers({"btnhyhkClick"});
  } else if (how == "commission") {
    handlers({"BTYGTCClick"});
  } else if (how == "finalIncome") {
    handlers({"SBSZClick"});
    QWidget *s = w->sheet("spSkinTabSheet8");
    s->findChild<QAbstractButton *>("RB_SeltimeTypeLR_4")->click();
    s->findChild<QAbstractButton *>("btncxsz")->click();
  } else if (how == "salesExport") {
    handlers({"SBXschClick", "qbxsjlClick"});
    QTest::keyClick(w->sheet("spSkinTabSheet2")->findChild<DataGrid *>("DBGridEh2"), Qt::Key_F8);
  } else if (how == "salesPrint") {
    handlers({"SBXschClick", "qbxsjlClick", "cButton_spintClick"});
  } else if (how.contains('/')) {
    runOnList(w, how.section('/', 0, 0), how.section('/', 1));
  } else if (how == "productLookup") {
    TFrm_findcode *d = findCodeDialog(w);
    d->findini = &w->sysini();
    d->findmode.clear();
    d->show();
    d->findChild<QLineEdit *>("Edbh")->setText("00");
    seeGrids(d, seen);
    d->hide();
  }
  QCoreApplication::processEvents();
  seeGrids(w, seen);
  login->close();
  seen.messages = m_messages->texts();
  return seen;
}

// How a damaged run must compare with the whole one: "tells" (the cause is
// told and what read the damage shows nothing), "may" (the same, or told as
// "tells") or "same" (the same figures, nothing told). The rows of one
// damage site.
void TestDamagedFile::readRows(const QString &site) {
  QTest::addColumn<QString>("site");
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("expect");
  const struct {
    const char *name, *how;
    bool lines; // reads the sales lines themselves
    bool kept;  // reads the kept totals, or the lines in their place
  } reads[]{
      {"sales list, all records", "salesAll", true, false},
      {"sales list, this month", "salesMonth", true, false},
      {"sales query, all", "salesQuery", true, false},
      {"stock, all products this month", "stockMonth", false, true},
      {"stock, all time", "stockAll", false, true},
      {"product profit, all time", "profitAll", false, true},
      {"customer profit, all", "customerProfit", false, true},
      {"staff performance, all", "staffPerformance", false, true},
      {"monthly sales statistics", "monthlySales", false, false},
      {"daily sales statistics", "dailySales", false, false},
      {"staff sales statistics", "staffSales", false, false},
      {"customer sales statistics", "customerSales", false, false},
      {"customer debt statistics", "debtStats", true, false},
      {"customer repayment", "repayment", true, false},
      {"staff commission", "commission", false, true},
      {"final income, all time", "finalIncome", false, true},
      {"sales list to Excel", "salesExport", true, false},
      {"sales list printed", "salesPrint", true, false},
      {"product lookup with stock", "productLookup", false, false},
  };
  for (const auto &r : reads) {
    if (site == "middle lines")
      QTest::newRow(r.name) << site << r.how << (r.lines ? "tells" : "may");
    // The kept totals damaged in place of the lines: the start finds them
    // damaged, and every view shows what the whole file showed, from the
    // lines.
    else if (site == "kept totals")
      QTest::addRow("%s, kept totals damaged", r.name) << site << r.how << "same";
    // Both: a view that reads the kept totals reads the damaged lines
    // instead.
    else
      QTest::addRow("%s, kept totals and lines damaged", r.name) << site << r.how << (r.lines || r.kept ? "tells" : "may");
  }
}

void TestDamagedFile::everyReadOfTheLines() {
  QFETCH(QString, site);
  QFETCH(QString, how);
  QFETCH(QString, expect);
  const Seen whole = run(how);
  QVERIFY2(!whole.messages.join('|').contains(damaged), qPrintable(whole.messages.join('|')));
  TFrmdataconn::instance()->close();
  for (int page : m_sites.value(site))
    seed::damagePage(TFrmdataconn::instance()->databasePath(), page);
  const Seen seen = run(how);
  // The start tells of damaged kept totals, and of the views that compute
  // from the lines in their place, what the views then do.
  const QStringList told = seen.started.filter(QStringLiteral("商品汇总"));
  if (site.startsWith("kept totals"))
    QCOMPARE(told, QStringList{QStringLiteral("商品汇总已损坏，无法读取，库存利润等统计改为直接从明细计算（较慢）。"
                                              "原因：数据库出错：文件损坏")});
  else
    QCOMPARE(told, QStringList());
  compare(whole, seen, expect);
}

// Each grid, workbook and print of the damaged run is the whole run's, or
// (told why) no rows at all, no workbook and no print.
void TestDamagedFile::compare(const Seen &whole, const Seen &seen, const QString &expect) {
  const bool told = std::any_of(seen.messages.begin(), seen.messages.end(),
                                [](const QString &t) { return t.contains(damaged); });
  QStringList differ;
  for (auto it = seen.grids.begin(); it != seen.grids.end(); ++it) {
    const QString before = whole.grids.value(it.key());
    if (it.value() == before)
      continue;
    differ << it.key();
    // What a damaged read leaves is no rows, never part of them.
    QVERIFY2(it.value() == failed || it.value().startsWith("footer:"),
             qPrintable(it.key() + " shows part of the lines:\n" + it.value().left(400)));
  }
  if (seen.exported != whole.exported) {
    differ << "export";
    QVERIFY2(seen.exported.isEmpty(), "a part of the list was exported");
  }
  if (seen.printed != whole.printed) {
    differ << "print";
    QVERIFY2(seen.printed.isEmpty(), "a part of the list was printed");
  }
  QVERIFY2(differ.isEmpty() || told, qPrintable("not told: " + differ.join(", ") + " / " + seen.messages.join('|')));
  // Nothing else is said of a list that could not be read (that it is
  // empty, that nothing is owed): only its cause.
  for (const QString &m : seen.messages)
    QVERIFY2(m.contains(damaged) || whole.messages.contains(m), qPrintable("said besides the cause: " + m));
  if (expect == "tells")
    QVERIFY2(told && !differ.isEmpty(), qPrintable(seen.messages.join('|')));
  else if (expect == "same")
    QVERIFY2(!told && differ.isEmpty(), qPrintable("differ: " + differ.join(", ") + " / " + seen.messages.join('|')));
}

// A trading list opened as its tab's buttons open it, then its rows taken out
// one way: only shown, 报表打印 (F9), 单据打印, 导出 EXCEL, or sorted by a
// title click.
void TestDamagedFile::runOnList(TFrm_shopmanage *w, const QString &list, const QString &action) {
  struct Way {
    QStringList open;
    const char *sheet, *grid, *excel;
  };
  static const QMap<QString, Way> ways{
      {"sales", {{"SBXschClick", "qbxsjlClick"}, "spSkinTabSheet2", "DBGridEh2", "Btn_ExcelcKClick"}},
      {"sales returns", {{"MenuItem4Click", "qbxsjlClick"}, "spSkinTabSheet2", "DBGridEh2", "Btn_ExcelcKClick"}},
      {"purchases", {{"SBCgjhClick", "But_findall1Click"}, "spSkinTabSheet1", "DBGridEh1", "Btn_ExcelRKClick"}},
      {"stock", {{"SBKCCKClick", "SBKCALLClick"}, "spSkinTabSheet3", "DBGridEh3", "spSkinButton10Click"}},
      {"profit", {{"SBKCLRClick", "SBKCALLClick"}, "spSkinTabSheet3", "DBGridEh3", "spSkinButton10Click"}},
  };
  const Way way = ways.value(list);
  const auto press = [w](const QString &handler) {
    if (!w->hasHandler(handler))
      FAIL_SETUP("no handler " + handler);
    msg::guarded(w, [&] { w->runHandler(handler); });
  };
  for (const QString &h : way.open)
    press(h);
  auto *g = w->sheet(QString::fromLatin1(way.sheet))->findChild<DataGrid *>(QString::fromLatin1(way.grid));
  if (!g)
    FAIL_SETUP("no list " + list);
  if (action == "report print") {
    press("cButton_spintClick");
  } else if (action == "document print") {
    press("MenuItem7Click");
  } else if (action == "excel") {
    press(QString::fromLatin1(way.excel));
  } else if (action == "sort") {
    // A list that could not be read has no title to click.
    if (const int c = g->fields().indexOf(QStringLiteral("商品名称")); c >= 0)
      emit g->gridHeader()->titleClicked(c);
  }
}

// The rows of the lists named.
void TestDamagedFile::listRows(const QStringList &names) {
  QTest::addColumn<QString>("site");
  QTest::addColumn<QString>("list");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("expect"); // as everyReadOfTheLines
  // Each list with the damage on the pages it reads; the stock and profit
  // lists read the lines when the kept totals are damaged.
  const QStringList salesSites{"newest lines", "middle lines", "oldest lines"};
  const QStringList keptSites{"kept totals", "kept totals and middle lines"};
  const QList<std::pair<QString, QStringList>> lists{{"sales", salesSites},
                                                     {"sales returns", salesSites},
                                                     {"purchases", {"purchase lines"}},
                                                     {"stock", keptSites},
                                                     {"profit", keptSites}};
  for (const auto &[list, sites] : lists)
    for (const QString &site : names.contains(list) ? sites : QStringList())
      for (const QString action : {"shown", "report print", "document print", "excel", "sort"})
        if (action != "document print" || list.startsWith("sales") || list == "purchases")
          QTest::addRow("%s, %s, %s", qPrintable(site), qPrintable(list), qPrintable(action))
              << site << list << action << (site == "kept totals" ? "same" : "tells");
}

// Damage where the list's reading starts fails its first read: the list, its
// prints, its workbook and its sort must say so as well as with damage met
// later, never go out empty.
void TestDamagedFile::damagedList() {
  QFETCH(QString, site);
  QFETCH(QString, list);
  QFETCH(QString, action);
  QFETCH(QString, expect);
  const QString how = list + '/' + action;
  // A document print's number ends in a random letter: the same in both runs.
  docnumbers::setLetterSource([] { return QChar('K'); });
  const Seen whole = run(how);
  QVERIFY2(whole.messages.isEmpty(), qPrintable(whole.messages.join('|')));
  // The way out was taken: the whole list went out.
  if (action.endsWith("print"))
    QVERIFY(!whole.printed.isEmpty());
  if (action == "excel")
    QVERIFY(!whole.exported.isEmpty());
  TFrmdataconn::instance()->close();
  for (int page : m_sites.value(site))
    seed::damagePage(TFrmdataconn::instance()->databasePath(), page);
  compare(whole, run(how), expect);
}

// Damaged kept totals never stop a sale: the start says so, the sale typed
// on 销售出货 is stored by 增加, and the stock it leaves comes from the
// lines.
void TestDamagedFile::sellsWithDamagedTotals() {
  TFrmdataconn::instance()->close();
  for (int page : m_sites.value("kept totals"))
    seed::damagePage(TFrmdataconn::instance()->databasePath(), page);
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QCOMPARE(m_messages->texts().filter(QStringLiteral("商品汇总已损坏")).size(), 1);
  m_messages->clear();
  QVERIFY(w->runHandler(QStringLiteral("SBXschClick")));
  XsSheet *xs = XsSheet::of(w);
  const auto type = [xs](const char *field, const QString &text) {
    auto *e = xs->findChild<QLineEdit *>(QString::fromLatin1(field));
    e->setFocus(Qt::MouseFocusReason);
    e->selectAll();
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
  };
  type("Edit_productNumber", QStringLiteral("001"));
  type("CEdit_productcount", QStringLiteral("300"));
  type("CEdit_productmoney", QStringLiteral("4"));
  const QString stockOf001 = QStringLiteral(
      "SELECT (SELECT sum(入库数量) FROM yprk WHERE 商品编码 = '001') - (SELECT sum(出库数量) FROM ypck WHERE 商品编码 = '001')");
  const double before = db::scalar(stockOf001).toDouble();
  QTest::mouseClick(xs->findChild<QPushButton *>(QStringLiteral("cButton_in")), Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("出货登记成功！")});
  QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM ypck")).toInt(), salesLines + 1);
  QCOMPARE(db::scalar(stockOf001).toDouble(), before - 300);
  QVERIFY(!keptotals::exact());
  // The stock view counts the sale, from the lines.
  m_messages->clear();
  QVERIFY(w->runHandler(QStringLiteral("SBKCCKClick")));
  QVERIFY(w->runHandler(QStringLiteral("SBKCALLClick")));
  bool seen = false;
  for (DataGrid *g : w->findChildren<DataGrid *>())
    for (const QStringList &row : g->allRowTexts())
      if (row.contains(QStringLiteral("001")) &&
          row.contains(QString::number(before - 300)))
        seen = true;
  QVERIFY2(seen, qPrintable(m_messages->texts().join('|')));
  QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('|')));
  login->close();
}

QTEST_MAIN(TestDamagedFile)
#include "tst_damagedfile.moc"
