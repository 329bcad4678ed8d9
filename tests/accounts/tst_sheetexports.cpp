// The Excel buttons of the main window's list sheets, pressed as a user
// does (button, drop-down item, function key): each writes the list its
// sheet shows under the sheet's title into a workbook in the output folder,
// read back here, and opens it; the restriction "不允许导出EXCEL" refuses;
// the import items of the 导入/出 drop-downs are disabled and say why.
#include "accounts/OLEExpExcel.h"
#include "accounts/accountsheets.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "support/xlsxreader.h"

#include <QAction>
#include <QChartView>
#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

// Each test gets a fresh program folder, output folder and message recorder; exports are written
// into m_out, and a request to open a workbook is recorded in m_opened instead of opening
// anything.
class TestSheetExports : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> m_folder;
  // Output folder handed to TOLEExcel::setOutputFolder in init; written() lists the workbooks
  // found in it.
  std::unique_ptr<QTemporaryDir> m_out;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  // Local paths of the files the exporter asked to open, in order; cleared in init.
  QStringList m_opened;

  // Names of the .xlsx files in the output folder, sorted by name; an export row expects exactly
  // one.
  QStringList written() const { return QDir(m_out->path()).entryList({"*.xlsx"}, QDir::Files, QDir::Name); }

  // Opens the main window with the given rights, shown and active, then runs the handler that
  // brings up the sheet; an unregistered handler name stops the whole run with qFatal instead of
  // failing one row.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights, const QString &opener) {
    auto w = openMainWindow(m_login.get(), rights, Shown::Active);
    if (!w->runHandler(opener))
      qFatal("%s is not registered", qPrintable(opener));
    return w;
  }

  // A missing control stops the run with qFatal, naming the control and the sheet.
  static QWidget *child(TFrm_shopmanage *w, const QString &sheet, const QString &name) {
    QWidget *c = w->sheet(sheet)->findChild<QWidget *>(name);
    if (!c)
      qFatal("no %s on %s", qPrintable(name), qPrintable(sheet));
    return c;
  }

  // Takes the first QMenu found under the button and then the action by name under it; a missing
  // menu or action stops the run.
  static QAction *item(TFrm_shopmanage *w, const QString &sheet, const QString &button, const QString &name) {
    QMenu *menu = child(w, sheet, button)->findChild<QMenu *>();
    QAction *a = menu ? menu->findChild<QAction *>(name) : nullptr;
    if (!a)
      qFatal("no item %s under %s", qPrintable(name), qPrintable(button));
    return a;
  }

  // "click:<button>", "item:<button>:<item>", "F7:<control>", "F8:<control>".
  static void press(TFrm_shopmanage *w, const QString &sheet, const QString &how) {
    // "item:Btn_ExcelRK:Mdcexcel" splits into three parts and triggers Mdcexcel; "F8:DBGridEh1"
    // sends F8 to DBGridEh1; any first part other than click, item or F7 sends F8.
    const QStringList p = how.split(':');
    if (p[0] == "click")
      QTest::mouseClick(qobject_cast<QAbstractButton *>(child(w, sheet, p[1])), Qt::LeftButton);
    else if (p[0] == "item")
      item(w, sheet, p[1], p[2])->trigger();
    else
      QTest::keyClick(child(w, sheet, p[1]), p[0] == "F7" ? Qt::Key_F7 : Qt::Key_F8);
  }

private slots:
  // Every dialog a handler opens returns at once through the empty modal runner, and the opener
  // only records the path and reports success, so exports run without any window appearing.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_out = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<MessageRecorder>();
    m_login = std::make_unique<Tfrmjxclogin>();
    installAccountSheets();
    Navigation::setModalRunner([](QDialog *) {});
    TOLEExcel::setOutputFolder(m_out->path());
    m_opened.clear();
    TOLEExcel::setOpener([this](const QUrl &url) {
      m_opened << url.toLocalFile();
      return true;
    });
    // Every seeded row carries today's date in the yyyy-MM-dd form.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Two purchase rows of the same product, 10 and -2 pieces, then one sale of 4 to 张三, the
    // partner 张三 and one expense of -1500.
    seed::insertRow("yprk", {{"商品大类", "五金"}, {"商品名称", "螺丝"}, {"商品规格", "M3"}, {"商品编码", "007"},
                             {"入库数量", 10}, {"入库单价", 1.5}, {"合计", 15}, {"入库日期", today}});
    seed::insertRow("yprk", {{"商品大类", "五金"}, {"商品名称", "螺丝"}, {"商品规格", "M3"}, {"商品编码", "007"},
                             {"入库数量", -2}, {"入库单价", 1.5}, {"合计", -3}, {"入库日期", today}});
    seed::insertRow("ypck", {{"商品大类", "五金"}, {"商品名称", "螺丝"}, {"商品规格", "M3"}, {"商品编码", "007"},
                             {"出库数量", 4}, {"出库单价", 3}, {"合计", 12}, {"已付金额", 12}, {"客户", "张三"},
                             {"出库人", "超级用户"}, {"出库日期", today}});
    seed::insertRow("KhGHS", {{"Peocode", "张三"}, {"Peotype", "1"}});
    seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -1500}, {"日期", today}, {"经手人", "超级用户"}});
  }

  // The login form goes before the recorder and the folders it was started with.
  void cleanup() {
    resetHooks();
    m_login.reset();
    m_messages.reset();
    m_out.reset();
    m_folder.reset();
  }

  // The stock and product-profit rows use the same sheet and button and are told apart by the
  // title; the four chart sheets take their title from the chart.
  void exportShownList_data() {
    QTest::addColumn<QString>("opener"); // handler that shows the sheet
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("title");  // empty: the sheet's chart title
    QTest::addColumn<QString>("record"); // a text of the first record; empty: not checked

    QTest::newRow("purchases: 导出EXCEL") << "SBCgjhClick" << "spSkinTabSheet1" << "item:Btn_ExcelRK:Mdcexcel"
                                        << "DBGridEh1" << "采购进货" << "螺丝";
    QTest::newRow("purchases: F8") << "SBCgjhClick" << "spSkinTabSheet1" << "F8:DBGridEh1" << "DBGridEh1"
                                   << "采购进货" << "螺丝";
    QTest::newRow("purchase returns") << "MenuItem2Click" << "spSkinTabSheet1" << "item:Btn_ExcelRK:Mdcexcel"
                                      << "DBGridEh1" << "采购退货" << "螺丝";
    QTest::newRow("sales: 导出EXCEL") << "SBXschClick" << "spSkinTabSheet2" << "item:Btn_ExcelcK:Mdcexcel"
                                    << "DBGridEh2" << "销售出货" << "张三";
    QTest::newRow("sales: F8") << "SBXschClick" << "spSkinTabSheet2" << "F8:DBGridEh2" << "DBGridEh2" << "销售出货"
                               << "张三";
    QTest::newRow("stock: button") << "SBKCCKClick" << "spSkinTabSheet3" << "click:spSkinButton10" << "DBGridEh3"
                                   << "库存查看" << "螺丝";
    QTest::newRow("stock: F8") << "SBKCCKClick" << "spSkinTabSheet3" << "F8:BtnFindXSTJ" << "DBGridEh3"
                               << "库存查看" << "螺丝";
    QTest::newRow("product profit") << "SBKCLRClick" << "spSkinTabSheet3" << "click:spSkinButton10"
                                    << "DBGridEh3" << "商品利润" << "螺丝";
    QTest::newRow("partners: 导出EXCEL") << "SBKhglClick" << "spSkinTabSheet7"
                                       << "item:SBKHGLExcel:MenuKHGLDCExcel" << "DBGridEh5" << "客户清单" << "张三";
    QTest::newRow("partners: F7") << "SBKhglClick" << "spSkinTabSheet7" << "F7:DBGridEh5" << "DBGridEh5"
                                  << "客户清单" << "张三";
    QTest::newRow("income and expenses: button") << "SBSZClick" << "spSkinTabSheet8" << "click:szexcelbtn"
                                                 << "DBGridEh6" << "经营收支清单" << "房租(经营支出)";
    QTest::newRow("income and expenses: F7") << "SBSZClick" << "spSkinTabSheet8" << "F7:DBGridEh6" << "DBGridEh6"
                                             << "经营收支清单" << "房租(经营支出)";
    QTest::newRow("monthly sales") << "N1Click" << "spSkinTabSheet6" << "click:btxstjexcel" << "DBGridEh9" << ""
                                   << "";
    QTest::newRow("daily sales") << "NRXSTJClick" << "spSkinTabSheet10" << "click:btRTJExcel" << "DBGridEh11" << ""
                                 << "";
    QTest::newRow("staff sales") << "N2Click" << "spSkinTabSheet5" << "click:btygtlexcel" << "DBGridEh8" << ""
                                 << "";
    QTest::newRow("customer sales") << "NKHXSTJClick" << "spSkinTabSheet9" << "click:btkhtjEXcel" << "DBGridEh10"
                                    << "" << "张三";
  }

  // Opens the sheet with every right, checks it is the current tab, loads all grid rows, presses
  // the export and reads the workbook back.
  void exportShownList() {
    QFETCH(QString, opener);
    QFETCH(QString, sheet);
    QFETCH(QString, press);
    QFETCH(QString, grid);
    QFETCH(QString, title);
    QFETCH(QString, record);
    auto w = open({"all"}, opener);
    QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), sheet);
    auto *g = qobject_cast<DataGrid *>(child(w.get(), sheet, grid));
    QVERIFY(g);
    // All rows are loaded before counting, so rowCount is the number of lines the workbook is
    // compared against.
    g->fetchAll();
    QVERIFY(g->rowCount() > 0);
    if (title.isEmpty()) {
      QChart *chart = w->sheet(sheet)->findChild<QChartView *>()->chart();
      title = chart->title();
      QVERIFY(!title.isEmpty());
    }
    m_messages->clear();

    // The press must show no message, write one workbook whose name begins with the title and a
    // '-', and ask to open exactly that file.
    TestSheetExports::press(w.get(), sheet, press);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(written().size(), 1);
    const QString name = written().first();
    QVERIFY2(name.startsWith(title + "-"), qPrintable(name));
    QCOMPARE(m_opened, QStringList{QDir(m_out->path()).filePath(name)});

    // The title, the shown columns under their titles, every shown line.
    XlsxSheet book(m_opened.first());
    // B1 holds the title, row 3 the column titles and data starts on row 4; the row count is the
    // title and column-title rows plus one per grid line, so 3 lines give 5.
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.text("B1"), title);
    QStringList titles;
    for (const DataGrid::ColumnInfo &c : g->visibleColumns())
      titles << g->model()->headerData(g->fields().indexOf(c.field), Qt::Horizontal).toString();
    QCOMPARE(book.row(3), titles);
    QCOMPARE(book.rows().size(), 2 + g->rowCount());
    // Row 4 is the first record; record is looked for among its cells, not at a fixed column.
    if (!record.isEmpty())
      QVERIFY2(book.row(4).contains(record), qPrintable(book.row(4).join(',')));
  }

  // Under "不允许导出EXCEL" the export is refused, by button and by key.
  void refusedWithoutRight_data() {
    // Each row grants only the right its sheet needs plus DCexcelright, with no "all", and presses
    // one way of exporting.
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("press");
    QTest::newRow("income button") << "SZright" << "SBSZClick" << "spSkinTabSheet8" << "click:szexcelbtn";
    QTest::newRow("stock F8") << "kcright" << "SBKCCKClick" << "spSkinTabSheet3" << "F8:BtnFindXSTJ";
  }

  // The refusal message must be the only message, and nothing may be written or opened.
  void refusedWithoutRight() {
    QFETCH(QString, grant);
    QFETCH(QString, opener);
    QFETCH(QString, sheet);
    QFETCH(QString, press);
    auto w = open({grant, "DCexcelright"}, opener);
    QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), sheet);
    m_messages->clear();
    TestSheetExports::press(w.get(), sheet, press);
    QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
    QVERIFY(written().isEmpty());
    QVERIFY(m_opened.isEmpty());
  }

  // The 导入/出 drop-downs: import disabled, with a tooltip saying it is not
  // provided (the menu shows item tooltips); export enabled.
  void importNotProvided_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("import");
    QTest::addColumn<QString>("exportItem");
    QTest::newRow("purchases") << "spSkinTabSheet1" << "Btn_ExcelRK" << "MenuDREXECEL" << "Mdcexcel";
    QTest::newRow("sales") << "spSkinTabSheet2" << "Btn_ExcelcK" << "MenuDREXECEL" << "Mdcexcel";
    QTest::newRow("partners") << "spSkinTabSheet7" << "SBKHGLExcel" << "MenuKHGLDRExcel" << "MenuKHGLDCExcel";
  }

  // No handler runs; the sheets' buttons and their drop-down items are looked up directly on the
  // main window.
  void importNotProvided() {
    QFETCH(QString, sheet);
    QFETCH(QString, button);
    QFETCH(QString, import);
    QFETCH(QString, exportItem);
    auto w = openMainWindow(m_login.get(), {"all"});
    QVERIFY(child(w.get(), sheet, button)->isEnabled());
    QAction *in = item(w.get(), sheet, button, import);
    QAction *out = item(w.get(), sheet, button, exportItem);
    QCOMPARE(in->text(), QString("导入EXCEL"));
    QVERIFY(!in->isEnabled());
    QVERIFY2(in->toolTip().contains("不提供"), qPrintable(in->toolTip()));
    // The action's parent is cast to QMenu, so the check concerns the menu that owns the import
    // item.
    QVERIFY(qobject_cast<QMenu *>(in->parent())->toolTipsVisible());
    QCOMPARE(out->text(), QString("导出EXCEL"));
    QVERIFY(out->isEnabled());
  }
};

QTEST_MAIN(TestSheetExports)
#include "tst_sheetexports.moc"
