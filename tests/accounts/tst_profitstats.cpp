// Customer profit and staff performance: the statements over a seeded
// database (unit cost per product for the period, grouping, contacts,
// clerk names, detail lines, party filters, all time), the two sheets
// opened under rights with the wait box of the all-time shortcut, and their
// buttons to the other profit views and the commission.
#include "accounts/TFrmYGTC.h"
#include "accounts/accountsheets.h"
#include "accounts/profitstats.h"
#include "accounts/profitstatsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/report/prepared.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/mainwindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QtTest>

using namespace profitstats;

namespace {

// Seeds one purchase line at 08:00 of the date, with class 类, name 品 and specification 规 unless
// another is given. Only the quantity and the total are stored, no unit price.
void buy(const char *date, const char *code, double qty, double total, const QString &spec = "规") {
  seed::insertRow("yprk", {{"入库日期", QString::fromLatin1(date) + " 08:00:00"}, {"商品大类", "类"}, {"商品名称", "品"},
                           {"商品规格", spec}, {"商品编码", code}, {"入库数量", qty}, {"合计", total}});
}

// Seeds one fully paid sale at 09:00 of the date. The unit price is total / qty, or 0 for a zero
// quantity, and nothing is owed.
void sell(const char *date, const char *code, const QString &customer, const QString &clerk, double qty, double total,
          const QString &spec = "规") {
  seed::insertRow("ypck", {{"出库日期", QString::fromLatin1(date) + " 09:00:00"}, {"商品大类", "类"}, {"商品名称", "品"},
                           {"商品规格", spec}, {"商品编码", code}, {"客户", customer}, {"出库人", clerk},
                           {"出库数量", qty}, {"出库单价", qty ? total / qty : 0}, {"合计", total},
                           {"已付金额", total}, {"欠款金额", 0}});
}

// Runs the statement with its binds and keeps the named columns row by row in query order, so
// every comparison checks the order too. Doubles go through QString::number, so 67.5 reads "67.5"
// and 12.0 reads "12"; other values, null included, go through toString, which gives an empty text
// for a missing contact.
QList<QStringList> rows(const Statement &s, const QStringList &cols) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  QList<QStringList> out;
  while (q.next()) {
    QStringList r;
    for (const QString &c : cols) {
      const QVariant v = q.value(c);
      r << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
    }
    out << r;
  }
  return out;
}

// March 2024, by month. The month and year are texts, as the sheets' boxes give them.
Query march() {
  Query q;
  q.kind = StockPeriodKind::Month;
  q.month = "3";
  q.year = "2024";
  return q;
}

} // namespace

class TestProfitStats : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void customers_data();
  void customers();
  void staff();
  void detailLines();
  void badMonth();
  void sheets();
  void crossButtons_data();
  void crossButtons();
  void titlesShowWhole_data();
  void titlesShowWhole();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
};

void TestProfitStats::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  // Every test starts from a fresh database holding the same rows.
  seed::freshDatabase();
  // C1: March purchases cover March sales, so it costs 10 in March; C2's
  // March purchases (2) do not cover its March sales (5), nor do those up
  // to March's end, so it costs its all-time average 120 / 10.
  buy("2024-01-10", "C1", 10, 50);
  // C1 in March: 10 bought for 100 gives a unit cost of 10. Its January purchase counts only for
  // all time, where C1 costs 150 / 20 = 7.5.
  buy("2024-03-05", "C1", 10, 100);
  // C2: only 2 bought by the end of March against 5 sold, so its cost falls back to all of its
  // purchases, 120 / 10 = 12.
  buy("2024-03-06", "C2", 2, 40);
  buy("2024-05-01", "C2", 8, 80);
  sell("2024-03-10", "C1", "张三", "甲", 3, 60);
  sell("2024-03-12", "C1", "李四", "乙", 1, 25);
  sell("2024-03-20", "C2", "李四", "乙", 5, 150);
  // An April sale, outside every March figure but inside all time.
  sell("2024-04-02", "C1", "张三", "甲", 2, 40);
  sell("2024-03-25", "C9", "王五", "甲", -1, -30); // a return of a product never bought: cost 0
  // C3 has no specification and costs 10 like any other product.
  buy("2024-03-01", "C3", 2, 20, "");
  sell("2024-03-26", "C3", "王五", "甲", 1, 25, "");
  // 张三 is a customer contact (type 1), so its phone and address join its statement row.
  seed::insertRow("KhGHS", {{"Peocode", "张三"}, {"Peotype", "1"}, {"PeoTel", "123"}, {"PeoAddr", "街"}});
  seed::insertRow("KhGHS", {{"Peocode", "李四"}, {"Peotype", "2"}, {"PeoTel", "999"}}); // a supplier: not a contact
  // Only 甲 has a user name, so 乙's staff row gets an empty one.
  seed::insertRow("userinfo", {{"userId", "甲"}, {"userName", "老甲"}});
}

void TestProfitStats::cleanup() {
  resetHooks();
  m_messages.reset();
  m_folder.reset();
}

void TestProfitStats::customers_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("seller");
  QTest::addColumn<QList<QStringList>>("expected");
  // 李四 in March: C1, 1 for 25 at cost 10, and C2, 5 for 150 at cost 12, give 6, 175, 70 and a
  // profit of 105, with no contact data.
  const QStringList 李四{"李四", "6", "175", "70", "105", "", ""};
  // 张三 in March: 3 of C1 for 60 at cost 10. All time adds the April 2 for 40 with C1 at 7.5,
  // giving 5, 100, 37.5 and 62.5; 李四's C1 line also costs 7.5 then, so 60 + 7.5 = 67.5.
  const QStringList 张三{"张三", "3", "60", "30", "30", "123", "街"};
  // 王五: the C9 return (-1, -30, cost 0) and the C3 sale (1, 25, cost 10) give quantity 0, sales
  // -5, cost 10 and a profit of -15.
  const QStringList 王五{"王五", "0", "-5", "10", "-15", "", ""};
  // Rows come in descending profit: 105, 30, -15.
  QTest::newRow("march") << 1 << QString() << QList<QStringList>{李四, 张三, 王五};
  // 乙 sold only to 李四, so the seller filter leaves one row.
  QTest::newRow("march, seller 乙") << 1 << "乙" << QList<QStringList>{李四};
  // All time: C1 costs 150 / 20.
  QTest::newRow("all time") << 4 << QString()
                            << QList<QStringList>{{"李四", "6", "175", "67.5", "107.5", "", ""},
                                                  {"张三", "5", "100", "37.5", "62.5", "123", "街"},
                                                  王五};
}

void TestProfitStats::customers() {
  QFETCH(int, kind);
  QFETCH(QString, seller);
  QFETCH(QList<QStringList>, expected);
  Query q = march();
  q.kind = static_cast<StockPeriodKind>(kind);
  q.seller = seller;
  QCOMPARE(rows(master(By::Customer, q), {"客户", "销售数量合计", "销售金额合计", "销售成本", "客户利润", "联系电话", "地址"}),
           expected);
  // A shortcut drops the party boxes.
  q.shortcut = true;
  // Even with the seller 乙 set, the shortcut returns all three customers.
  QCOMPARE(rows(master(By::Customer, q), {"客户"}).size(), 3);
}

// 甲 in March: 60 to 张三 at cost 30, the -30 return at cost 0 and 25 of C3 at cost 10 give 55, 40
// and 15. As text, 甲 sorts after 乙, so descending order lists it first.
void TestProfitStats::staff() {
  // Ordered by the clerk text, descending; 乙 has no userinfo row.
  QCOMPARE(rows(master(By::Staff, march()), {"员工", "销售金额合计", "销售成本", "员工利润", "员工名"}),
           (QList<QStringList>{{"甲", "55", "40", "15", "老甲"}, {"乙", "175", "70", "105", ""}}));
}

void TestProfitStats::detailLines() {
  // 李四's two March lines with the unit costs 12 and 10 derived above; the April line is left out.
  const Statement d = detail(By::Customer, march(), "李四");
  QCOMPARE(rows(d, {"客户", "商品编码", "出货日期", "出货数量", "出货合计", "单件成本", "销售成本", "利润", "出货人"}),
           (QList<QStringList>{{"李四", "C2", "2024-03-20 09:00:00", "5", "150", "12", "60", "90", "乙"},
                               {"李四", "C1", "2024-03-12 09:00:00", "1", "25", "10", "10", "15", "乙"}}));
  // Without a party, every March line is listed: two of C1, one each of C2, C9 and C3.
  QCOMPARE(rows(detail(By::Customer, march()), {"客户"}).size(), 5);
  // 甲's March lines. The C9 return was never bought, so its unit cost is 0 and the whole -30 is
  // lost.
  QCOMPARE(rows(detail(By::Staff, march(), "甲"), {"员工", "客户", "商品规格", "单件成本", "利润"}),
           (QList<QStringList>{{"甲", "王五", "", "10", "15"}, {"甲", "王五", "规", "0", "-30"}, {"甲", "张三", "规", "10", "30"}}));
  // The label joins the seller, the customer, the period text and the title. With empty parties
  // only the period and the title remain.
  QCOMPARE(runLabel(By::Customer, "3月", "李四", "乙"), QString("出货人:乙客户:李四3月客户利润"));
  QCOMPARE(runLabel(By::Staff, "所有时间", "", ""), QString("所有时间员工销售业绩(利润)"));
}

void TestProfitStats::badMonth() {
  Query q = march();
  q.month = "三";
  // A month that is not a number makes building the statement throw Error.
  QVERIFY_THROWS_EXCEPTION(Error, master(By::Customer, q));
}

void TestProfitStats::sheets() {
  installAccountSheets();
  installGridWaitBox(); // as the program installs it
  // A sale dated today, so the sheet, which opens on the current month, shows this one line.
  sell(qPrintable(QDate::currentDate().toString("yyyy-MM-dd")), "C1", "赵六", "甲", 1, 9);
  for (const QString user : {"clerk", "boss"}) {
    Tfrmjxclogin login;
    // The clerk holds only rkright and the boss holds splrright, the right that the customer
    // profit sheet asks for.
    auto window = openMainWindow(&login, {user == "boss" ? "splrright" : "rkright"}, Shown::Exposed, {user, user});
    TFrm_shopmanage &w = *window;
    // xsmode is set to 1 to show that the menu handler resets it to 0, even when the right is
    // missing.
    TradingState::of(&w)->xsmode = 1;
    m_messages->clear();
    QVERIFY(w.runHandler("MenuKHLRClick"));
    QCOMPARE(TradingState::of(&w)->xsmode, 0);
    if (user == "clerk") {
      // Without the right, the refusal message is shown and the sheet is not made current.
      QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
      QVERIFY(w.pagecontrol_xz()->currentWidget()->objectName() != "TabSheetKHLR");
      continue;
    }
    QVERIFY(m_messages->texts().isEmpty());
    auto *sheet = qobject_cast<ProfitSheet *>(w.pagecontrol_xz()->currentWidget());
    QVERIFY(sheet);
    QCOMPARE(sheet->objectName(), QString("TabSheetKHLR"));
    QCOMPARE(sheet->masterGrid()->rowCount(), 1); // this month only
    QCOMPARE(sheet->detailGrid()->rowCount(), 1);
    QCOMPARE(sheet->masterGrid()->footerText("客户"), QString("合计"));
    QCOMPARE(sheet->masterGrid()->sortMarker("客户利润"), DataGrid::Marker::Down);
    QVERIFY(!sheet->shortcutRunning());

    // The all-time shortcut lists 张三, 李四, 王五 and 赵六, and its wait box is hidden again when it is
    // done.
    QVERIFY(w.runHandler("BTQBKHLRClick"));
    QCOMPARE(sheet->masterGrid()->rowCount(), 4);
    QCOMPARE(sheet->label()->text(), QString("所有时间客户利润"));
    auto *box = w.findChild<TFrmKCDD *>();
    QVERIFY(box);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->windowTitle(), QString("提醒"));
    QCOMPARE(box->progress(), 2); // the totals, then the lines, shown while it ran

    QStringList texts;
    // The preview hook collects every printed text instead of showing a preview. It is removed
    // right after the print.
    PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
      for (const PreparedPage &p : d.preparedPages())
        texts << p.allTexts();
    });
    // Sys/top1 in the ini file is printed ahead of the title.
    w.sysini().writeString("Sys", "top1", "小店");
    QVERIFY(w.runHandler("BTPrintKHLRClick"));
    PrintableDocument::setPreviewHook(nullptr);
    QVERIFY(texts.contains("小店所有时间客户利润"));
    // The logged-in user is printed as the one who made the list.
    QVERIFY(texts.contains("开单人：boss"));
    for (const char *name : {"张三", "李四", "王五", "赵六"})
      QVERIFY2(texts.join('|').contains(QString::fromUtf8(name)), name);

    QVERIFY(w.runHandler("MenuYGLRClick"));
    auto *staff = qobject_cast<ProfitSheet *>(w.pagecontrol_xz()->currentWidget());
    QVERIFY(staff && staff->objectName() == "TabSheetYGLR");
    // Row 0 is 甲, whose userinfo name is 老甲.
    QCOMPARE(staff->masterGrid()->value(0, "员工名").toString(), QString("老甲"));
    // The staff come by the clerk, descending, and the marker says so.
    QCOMPARE(staff->masterGrid()->sortMarker("员工"), DataGrid::Marker::Down);
    QCOMPARE(staff->masterGrid()->sortMarker("员工利润"), DataGrid::Marker::None);
  }
}

void TestProfitStats::crossButtons_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("opens"); // the sheet made current, or the dialog shown
  QTest::newRow("customer: product profit") << "TabSheetKHLR" << "btSPLR" << "商品利润" << "spSkinTabSheet3";
  QTest::newRow("customer: customer profit") << "TabSheetKHLR" << "BTKHKHLR" << "客户利润" << "TabSheetKHLR";
  QTest::newRow("customer: staff performance") << "TabSheetKHLR" << "spSkinButton36" << "员工销售业绩" << "TabSheetYGLR";
  QTest::newRow("customer: commission") << "TabSheetKHLR" << "btKHygTC" << "员工提成" << "TFrmYGTC";
  QTest::newRow("staff: 员工提成(F10)") << "TabSheetYGLR" << "BTYGTC" << "员工提成(F10)" << "TFrmYGTC";
  QTest::newRow("staff: product profit") << "TabSheetYGLR" << "btygsplr" << "商品利润" << "spSkinTabSheet3";
  QTest::newRow("staff: customer profit") << "TabSheetYGLR" << "btygkhlr" << "客户利润" << "TabSheetKHLR";
  QTest::newRow("staff: staff performance") << "TabSheetYGLR" << "BTYGLR" << "员工销售业绩" << "TabSheetYGLR";
  QTest::newRow("staff: commission") << "TabSheetYGLR" << "BTYGYGTC" << "员工提成" << "TFrmYGTC";
  QTest::newRow("customer: Excel") << "TabSheetKHLR" << "EXCkhlr" << "导出EXCEL(F8)" << "";
  QTest::newRow("staff: Excel") << "TabSheetYGLR" << "EXCYGlr" << "导出EXCEL(F8)" << "";
}

void TestProfitStats::crossButtons() {
  QFETCH(QString, sheet);
  QFETCH(QString, button);
  QFETCH(QString, caption);
  QFETCH(QString, opens);
  installAccountSheets();
  QStringList dialogs;
  // Dialogs are only recorded by object name, not run.
  Navigation::setModalRunner([&](QDialog *d) { dialogs << d->objectName(); });
  Tfrmjxclogin login;
  auto window = openMainWindow(&login, {"all"});
  TFrm_shopmanage &w = *window;
  installCommission(&w);
  showWindow(&w, Shown::Visible);
  QVERIFY(w.runHandler(sheet == "TabSheetKHLR" ? "MenuKHLRClick" : "MenuYGLRClick"));
  QCOMPARE(w.pagecontrol_xz()->currentWidget()->objectName(), sheet);
  auto *b = w.pagecontrol_xz()->currentWidget()->findChild<QPushButton *>(button);
  QVERIFY(b);
  QCOMPARE(b->text(), caption);
  if (opens.isEmpty()) {
    QVERIFY(!b->isEnabled()); // no function in this program
  } else {
    if (opens == sheet) // from another sheet, so that the click is what brings it back
      QVERIFY(w.runHandler("SBKCLRClick"));
    b->click();
    // A name starting with TFrm is a dialog and is checked against the first one recorded; any
    // other name is the sheet made current.
    QCOMPARE(opens.startsWith("TFrm") ? dialogs.value(0) : w.pagecontrol_xz()->currentWidget()->objectName(), opens);
  }
  QVERIFY(m_messages->texts().isEmpty());
}

void TestProfitStats::titlesShowWhole_data() {
  QTest::addColumn<QString>("tab"); // KHLR or YGLR
  QTest::addColumn<QString>("month");
  QTest::newRow("customer profit, December") << "KHLR" << "12";
  QTest::newRow("staff performance, December") << "YGLR" << "12";
  QTest::newRow("staff performance, March") << "YGLR" << "3";
}

// The period goes into the titles ("12月员工业绩(利润)"): each shows whole,
// as do the cells of both grids.
void TestProfitStats::titlesShowWhole() {
  QFETCH(QString, tab);
  QFETCH(QString, month);
  installAccountSheets();
  // A December sale with long customer, clerk and specification texts, so the grids have wide
  // cells to check.
  sell("2024-12-05", "C1", "孙小美", "王小二", 3, 7797, "BCD-215KJZF");
  Tfrmjxclogin login;
  auto window = openMainWindow(&login, {"all"}, Shown::Visible);
  TFrm_shopmanage &w = *window;
  QVERIFY(w.runHandler("Menu" + tab + "Click"));
  auto *sheet = qobject_cast<ProfitSheet *>(w.pagecontrol_xz()->currentWidget());
  QVERIFY(sheet);
  QVERIFY(w.runHandler("BTFind" + tab + "Click"));
  // Clicks the period group's second button, then fills the month and year boxes before the query
  // button runs.
  sheet->findChild<QWidget *>("RB_SeltimeType" + tab)->findChildren<QAbstractButton *>().value(1)->click();
  sheet->findChild<ComboBox *>("com_seltime" + tab)->setText(month);
  sheet->findChild<ComboBox *>("cbbcomyear" + tab)->setText("2024");
  QVERIFY(w.runHandler("btnCX" + tab + "Click"));
  QVERIFY(m_messages->texts().isEmpty());
  QVERIFY(sheet->masterGrid()->rowCount() > 0);
  for (DataGrid *g : {sheet->masterGrid(), sheet->detailGrid()}) {
    // gridcheck lists every column whose title or cells do not show whole.
    const QStringList cut = gridcheck::cutColumns(g);
    QVERIFY2(cut.isEmpty(), qPrintable(g->objectName() + ": " + cut.join("; ")));
  }
}

QTEST_MAIN(TestProfitStats)
#include "tst_profitstats.moc"
