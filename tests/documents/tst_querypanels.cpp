// The purchase and sales query panels: the statements over a seeded
// database (product fields, partner, clerk, note, document number, the
// owed-only box, each period kind, the line kinds and the own-records
// restriction), the panels' look-ups, and the panels on a real main window:
// opening, the product cascade, the period kinds, 查询 replacing the list
// with its caption and footers and staying the list's statement, 取消 and
// 全部记录, and the keys.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/querylists.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using querylists::PeriodKind;
using querylists::Query;

namespace {

// One seeded trade line. A negative qty marks a return, as n4 is the only line the return-mode
// rows list. owed fills 欠款金额 and djh fills 单据号.
struct Line {
  const char *cls, *name, *spec, *code;
  double qty, owed;
  const char *date, *partner, *clerk, *djh, *note;
};

// Ids 1 to 5 in this order; the lists show them newest id first.
const Line kLines[] = {
    {"电器", "电视机", "39寸", "DSJ", 2, 0, "2024-02-10", "老王", "甲", "202402100001A", "n1"},
    {"电器", "电视机", "42寸", "DSJ42", 1, 5, "2024-02-29", "老王", "乙", "202402290001B", "n2 50%"},
    {"家具", "沙发", "", "SF_1", 3, 0, "2024-03-01", "阿里", "甲", "", "n3"},
    {"家具", "沙发", "", "SF_1", -1, 0, "2024-02-15", "老王", "甲", "", "n4"},
    {"电器", "冰箱", "大", "BX", 1, 3, "2023-12-31", "王五", "甲", "", "n5"},
};

// Inserts every kLines entry into yprk for purchases or ypck for sales, switching the
// side-specific column names. The unit price is fixed at 2.0, so 合计 is qty*2 and the paid amount
// is the total less owed. For example, n2 has qty 1, so its total is 2, it owes 5 and its paid
// amount is -3.
void seedLines(bool purchase) {
  for (const Line &l : kLines)
    seed::insertRow(purchase ? "yprk" : "ypck", {{"商品大类", l.cls},
                                                 {"商品名称", l.name},
                                                 {"商品规格", l.spec},
                                                 {"商品编码", l.code},
                                                 {purchase ? "入库数量" : "出库数量", l.qty},
                                                 {purchase ? "入库单价" : "出库单价", 2.0},
                                                 {"合计", l.qty * 2},
                                                 {"已付金额", l.qty * 2 - l.owed},
                                                 {"欠款金额", l.owed},
                                                 {purchase ? "入库日期" : "出库日期", l.date},
                                                 {purchase ? "供货商" : "客户", l.partner},
                                                 {purchase ? "入库人" : "出库人", l.clerk},
                                                 {"单据号", l.djh},
                                                 {"备注", l.note}});
}

// Runs the statement straight against the database with its binds and keeps the first word of each
// 备注 in result order. section(' ', 0, 0) cuts "n2 50%" down to "n2", so the expected lists can
// name notes alone.
QStringList notesOf(const ListStatement &s) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList out;
  while (q.next())
    out << q.value(QStringLiteral("备注")).toString().section(' ', 0, 0);
  return out;
}

// Reads the same first-word notes from the grid instead of the database. fetchAll comes first so
// that rowCount covers every row of the grid's statement.
QStringList listedNotes(DataGrid *g) {
  g->fetchAll();
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r)
    out << g->value(r, "备注").toString().section(' ', 0, 0);
  return out;
}

} // namespace

class TestQueryPanels : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void statements_data();
  void statements();
  void lookups();

  void salesPanel();
  void purchasePanel();
  void periodKinds_data();
  void periodKinds();
  void ownRecordsOnly();

private:
  // Opens the main window visible with the given rights and logs in as clerk 乙. ownRecordsOnly and
  // the "own" data rows compare against that clerk.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights = {"all"});

  // Created afresh in init and released in cleanup in the reverse order.
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

// Each test gets a new temporary program folder, message recorder and login. The modal runner only
// hides a dialog, so no modal loop can block a test.
void TestQueryPanels::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  Navigation::setModalRunner([](QDialog *d) { d->hide(); });
}

// Hooks are reset first, then the members are released in the reverse of their creation order.
void TestQueryPanels::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestQueryPanels::open(const QStringList &rights) {
  return openMainWindow(m_login.get(), rights, Shown::Visible, {"clerk", "乙"});
}

// --- statements -----------------------------------------------------------------

void TestQueryPanels::statements_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QVariantMap>("fields"); // Query members by name; "mode" 2 for returns
  QTest::addColumn<QStringList>("notes");

  // Adds one data row: the side, the Query fields to set, and the notes expected in list order.
  const auto row = [](const char *name, bool purchase, const QVariantMap &f, const QStringList &notes) {
    QTest::newRow(name) << purchase << f << notes;
  };
  // With no fields the period defaults to all time and trades only. This drops the return n4 and
  // leaves the others newest id first.
  row("all time: trades only", false, {}, {"n5", "n3", "n2", "n1"});
  row("all time: with returns", false, {{"both", true}}, {"n5", "n4", "n3", "n2", "n1"});
  // n4 owes nothing yet is still listed with the owed box set, so return mode does not apply that
  // box.
  row("return mode: returns only, owed box ignored", false, {{"mode", 2}, {"owed", true}}, {"n4"});
  row("purchase return mode", true, {{"mode", 2}}, {"n4"});
  row("class by part", false, {{"cls", "电"}}, {"n5", "n2", "n1"});
  row("name and specification by part", false, {{"name", " 电视 "}, {"spec", "42"}}, {"n2"});
  // If _ were a wildcard, "J_2" would match the "J42" inside DSJ42. The empty result shows the
  // match is literal.
  row("code: _ is no wildcard", false, {{"code", "J_2"}}, {});
  // n4 also carries SF_1 but is a return, so trades-only leaves n3 alone.
  row("code with _", false, {{"code", "SF_"}}, {"n3"});
  // As a wildcard, "n%" would match every note. No note contains the literal "n%", so nothing is
  // listed.
  row("note: % is no wildcard", false, {{"note", "n%"}}, {});
  row("note with %", false, {{"note", "50%"}}, {"n2"});
  // The padding is trimmed before matching. n4 is also 老王's but is a return, so it is dropped.
  row("customer, trimmed", false, {{"partner", " 老王 "}}, {"n2", "n1"});
  row("supplier with returns", true, {{"partner", "老王"}, {"both", true}}, {"n4", "n2", "n1"});
  row("clerk", false, {{"clerk", "乙"}}, {"n2"});
  // Only n2 (owing 5) and n5 (owing 3) have anything owed.
  row("owed only", false, {{"owed", true}}, {"n5", "n2"});
  // Adding returns changes nothing here, because n4 owes 0.
  row("owed only with returns", true, {{"owed", true}, {"both", true}}, {"n5", "n2"});
  row("document number by part", false, {{"number", "0229"}}, {"n2"});
  row("day", false, {{"period", 0}, {"day", QDate(2024, 2, 10)}}, {"n1"});
  // February 2024 with returns covers n1 on the 10th, n4 on the 15th and n2 on the leap day, the
  // 29th.
  row("month", false, {{"period", 1}, {"month", "2"}, {"year", "2024"}, {"both", true}}, {"n4", "n2", "n1"});
  // An empty month yields no lines at all rather than skipping the month filter.
  row("month left empty", false, {{"period", 1}, {"month", ""}, {"year", "2024"}}, {});
  // n5 is dated 2023-12-31, so only the three 2024 trade lines remain.
  row("year", true, {{"period", 2}, {"year", "2024"}}, {"n3", "n2", "n1"});
  row("year 2023", false, {{"period", 2}, {"year", "2023"}}, {"n5"});
  // n4 falls on the start day and n3 on the end day, so both ends count.
  row("range, both days included", false,
      {{"period", 3}, {"from", QDate(2024, 2, 15)}, {"to", QDate(2024, 3, 1)}, {"both", true}}, {"n4", "n3", "n2"});
  // The result is empty, so a typed clerk cannot widen the restriction to 乙's own records.
  row("own records: another clerk typed", false, {{"own", "乙"}, {"clerk", "甲"}}, {});
  row("own records", true, {{"own", "乙"}}, {"n2"});
}

void TestQueryPanels::statements() {
  QFETCH(bool, purchase);
  QFETCH(QVariantMap, fields);
  QFETCH(QStringList, notes);
  seedLines(purchase);
  // The other table holds lines that must never show.
  seed::insertRow(purchase ? "ypck" : "yprk", {{"商品大类", "电器"}, {"备注", "other"}});

  // Keys missing from the map fall back as follows: mode 1, trades only, period 4 (all time),
  // empty strings and invalid dates.
  Query q;
  q.side = purchase ? Side::Purchase : Side::Sales;
  q.mode = fields.value("mode", 1).toInt();
  q.tradesOnly = !fields.value("both").toBool();
  q.owedOnly = fields.value("owed").toBool();
  // The restriction is switched on by the key's presence, and its value becomes dqyhm.
  q.ownOnly = fields.contains("own");
  q.dqyhm = fields.value("own").toString();
  q.cls = fields.value("cls").toString();
  q.name = fields.value("name").toString();
  q.spec = fields.value("spec").toString();
  q.code = fields.value("code").toString();
  q.number = fields.value("number").toString();
  q.partner = fields.value("partner").toString();
  q.clerk = fields.value("clerk").toString();
  q.note = fields.value("note").toString();
  q.period = PeriodKind(fields.value("period", 4).toInt());
  q.day = fields.value("day").toDate();
  q.month = fields.value("month").toString();
  q.year = fields.value("year").toString();
  q.from = fields.value("from").toDate();
  q.to = fields.value("to").toDate();
  QCOMPARE(notesOf(querylists::queryStatement(q)), notes);
}

void TestQueryPanels::lookups() {
  seedLines(true);
  seed::insertRow("ypck", {{"客户", "x"}, {"出库日期", "2021-05-01"}});
  seed::insertRow("ypck", {{"客户", "y"}}); // no date: no year
  seed::insertRow("KhGHS", {{"Peocode", "宏达"}, {"Peotype", "2"}});
  seed::insertRow("KhGHS", {{"Peocode", "客甲"}, {"Peotype", "1"}});
  // Suppliers come from the purchase partners plus KhGHS rows with Peotype 2. 客甲 (Peotype 1) and
  // the sales customers are left out, and 老王 appears once despite three lines.
  QCOMPARE(querylists::querySuppliers(), QStringList({"阿里", "宏达", "老王", "王五"}));
  // Years come from the purchase dates, each listed once.
  QCOMPARE(querylists::yearKindYears(Side::Purchase), QStringList({"2023", "2024"}));
  // The undated sales row contributes no year, so only 2021 remains.
  QCOMPARE(querylists::yearKindYears(Side::Sales), QStringList({"2021"}));
  // The month kind's years merge both tables: 2021 from sales, 2023 and 2024 from purchases.
  QCOMPARE(querylists::monthKindYears(), QStringList({"2021", "2023", "2024"}));

  seed::insertRow("yprk", {{"商品大类", "A类"}, {"商品名称", "Z"}, {"商品规格", "s"}, {"商品编码", "BX"}});
  // BX now sits on both n5 and the row just inserted, and the expected fields are those of the
  // later row.
  const querylists::CodeProduct p = querylists::productOfCode("BX");
  QVERIFY(p.found);
  QCOMPARE(QStringList({p.cls, p.name, p.spec}), QStringList({"A类", "Z", "s"}));
  QVERIFY(!querylists::productOfCode("nope").found);
}

// --- panels on the main window -----------------------------------------------------

void TestQueryPanels::salesPanel() {
  seedLines(false);
  seedLines(true); // the product lists read the purchases
  auto w = open();
  // The sales sheet is on the second tab, so it is activated before its form is read.
  w->activateSheet("spSkinTabSheet2");
  XsSheet *sheet = XsSheet::of(w.get());
  Ui::XsSheet *f = sheet->form();
  DataGrid *g = sheet->DBGridEh2();
  TradingState *st = TradingState::of(w.get());

  f->cButton_find->click();
  QVERIFY(f->Panel_find->isVisible());
  // The class list reads the purchase lines seeded just above.
  QCOMPARE(f->Com_productClass2->items(), QStringList({"电器", "家具"}));
  QVERIFY(f->Com_Kh1->items().contains("老王"));

  // The cascade: class -> names; a name without specifications goes on to
  // its code.
  f->Com_productClass2->setItemIndex(1); // 家具
  QCOMPARE(f->Com_product2->items(), QStringList({"沙发"}));
  f->Com_product2->setItemIndex(0);
  // 沙发's only specification is empty, so the cascade skips that step. It offers the code SF_1
  // without filling it in.
  QCOMPARE(f->Com_number2->text(), QString());
  QCOMPARE(f->Com_number2->items(), QStringList({"SF_1"}));
  // A typed code names its product.
  f->Com_productClass2->setText("");
  f->Com_number2->setText("DSJ42");
  QCOMPARE(f->Com_productClass2->text(), QString("电器"));
  QCOMPARE(f->Com_product2->text(), QString("电视机"));
  QCOMPARE(f->Com_model2->text(), QString("42寸"));
  // Filling in the product from a typed code also reloads the name list for the class it found.
  QCOMPARE(f->Com_product2->items(), QStringList({"冰箱", "电视机"}));

  // A customer only: every line of the customer, newest first.
  for (ComboBox *c : {f->Com_productClass2, f->Com_product2, f->Com_model2, f->Com_number2})
    c->setText("");
  f->Com_Kh1->setText("老王");
  // The listed n4 shows that this button lets returns in alongside trades.
  f->RGCHandTH->click();
  f->But_find->click();
  QVERIFY(!f->Panel_find->isVisible());
  QCOMPARE(listedNotes(g), QStringList({"n4", "n2", "n1"}));
  QCOMPARE(f->GPXS->title(), QString("查询结果合计"));
  QCOMPARE(st->xshjtext, QString("查询结果合计"));
  QCOMPARE(g->footerText(g->fieldAt(1)), QString("查询结果合计"));
  // The quantities 2 (n1), 1 (n2) and -1 (n4) sum to 2.
  QCOMPARE(g->footerText("出货数量"), QString("2"));
  // Only n2 owes anything among the listed lines.
  QCOMPARE(g->footerText("欠款金额"), QString("5"));
  QCOMPARE(g->sortMarker("单据号"), DataGrid::Marker::Down);
  // Editing and deleting stay disabled while a query result is listed.
  QVERIFY(!f->BtnEditCK->isEnabled());
  QVERIFY(!f->cButton_del->isEnabled());

  // The query stays the list: a refresh after an added line runs it again.
  seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "x"}, {"商品规格", ""}, {"商品编码", "X"},
                           {"出库数量", 1}, {"客户", "老王"}, {"出库人", "甲"}, {"备注", "n6"},
                           {"出库日期", "2024-01-01"}});
  // n7 belongs to another customer, so the rerun must leave it out while picking up n6.
  seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "x"}, {"商品规格", ""}, {"商品编码", "X"},
                           {"出库数量", 1}, {"客户", "别人"}, {"出库人", "甲"}, {"备注", "n7"}});
  sheet->refreshxsrecords();
  QCOMPARE(listedNotes(g), QStringList({"n6", "n4", "n2", "n1"}));

  // 取消 keeps the list; 全部记录 on the panel and on the tab list all.
  f->cButton_find->click();
  QVERIFY(f->Panel_find->isVisible());
  f->But_findcancel->click();
  QVERIFY(!f->Panel_find->isVisible());
  // Cancelling leaves the four query rows in place.
  QCOMPARE(listedNotes(g).size(), 4);
  f->cButton_find->click();
  f->spSkinButton5->click();
  QVERIFY(!f->Panel_find->isVisible());
  QCOMPARE(f->GPXS->title(), QString("全部销售出货和退货记录合计"));
  // Seven rows: the five seeded sales lines plus n6 and n7.
  QCOMPARE(g->rowCount(), 7);
  f->cButton_find->click();
  // A query is run again here, so the tab's 全部记录 has a query caption to replace.
  f->But_find->click();
  f->But_findall->click();
  QCOMPARE(st->xshjtext, f->GPXS->title());
  QVERIFY(st->xshjtext != "查询结果合计");
  // No message was raised at any point during the run.
  QCOMPARE(m_messages->texts(), QStringList());
}

void TestQueryPanels::purchasePanel() {
  seedLines(true);
  seed::insertRow("KhGHS", {{"Peocode", "宏达"}, {"Peotype", "2"}});
  auto w = open();
  // Keys reach the sheets' shortcuts only in the active window.
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  w->activateSheet("spSkinTabSheet1");
  CgSheet *sheet = CgSheet::of(w.get());
  Ui::CgSheet *f = sheet->form();
  DataGrid *g = sheet->DBGridEh1();
  TradingState *st = TradingState::of(w.get());

  // F5 on the tab opens the panel with the focus on its query button.
  f->Com_productClass->setFocus();
  // The purchase sheet is the first tab and needs no activation before F5.
  QTest::keyClick(f->Com_productClass->lineEdit(), Qt::Key_F5);
  QVERIFY(f->Panel_find1->isVisible());
  QCOMPARE(QApplication::focusWidget(), f->But_find1);
  QCOMPARE(f->Com_Ghs1->items(), QStringList({"阿里", "宏达", "老王", "王五"}));
  // With the "all" right the clerk box stays editable, unlike in ownRecordsOnly.
  QVERIFY(f->Com_jhr1->isEnabled());

  // Esc inside the panel hides it and focuses the list.
  QTest::keyClick(f->But_find1, Qt::Key_Escape);
  QVERIFY(!f->Panel_find1->isVisible());
  // The focus may land on the grid itself or on one of its children.
  QVERIFY(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));

  // F5 inside the panel runs the query.
  f->Button_find->click();
  f->Com_productClass1->setItemIndex(0); // 电器
  // The result holds only the owing 电器 lines n5 and n2, leaving out n1 which owes nothing, so this
  // button acts as the owed-only box.
  f->RBCGQK->setChecked(true);
  f->Com_Ghs1->setFocus();
  QTest::keyClick(f->Com_Ghs1->lineEdit(), Qt::Key_F5);
  QVERIFY(!f->Panel_find1->isVisible());
  QCOMPARE(listedNotes(g), QStringList({"n5", "n2"}));
  QCOMPARE(f->GPCG->title(), QString("查询结果合计"));
  QCOMPARE(g->footerText(g->fieldAt(1)), QString("查询结果合计"));
  // n5 and n2 each have quantity 1, giving a total of 2.
  QCOMPARE(g->footerText("进货数量"), QString("2"));
  // The trading state keeps the statement the grid is showing, so later refreshes rerun the query.
  QCOMPARE(st->cgsql.sql, g->statement());

  // Return mode lists returns only, with its hidden columns.
  QVERIFY(w->runHandler("MenuItem2Click"));
  f->Button_find->click();
  // Clearing the class leaves no filter, so every purchase return is listed.
  f->Com_productClass1->setText("");
  f->But_find1->click();
  QCOMPARE(listedNotes(g), QStringList({"n4"}));
  QVERIFY(!g->isColumnVisible("入库数量"));
  QVERIFY(!g->isColumnVisible("退货合计"));
  // n4's quantity of -1 shows up as 1 under 退货数量.
  QCOMPARE(g->footerText("退货数量"), QString("1"));

  // F6 lists all records.
  QTest::keyClick(g, Qt::Key_F6);
  QCOMPARE(f->GPCG->title(), QString("全部采购退货记录合计"));
  QCOMPARE(m_messages->texts(), QStringList());
}

void TestQueryPanels::periodKinds_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("shown"); // of: label, day, seltime, year, range

  // Kinds 0 to 4 are day, month, year, range and all time. All time shows none of the period
  // widgets.
  QTest::newRow("sales day") << false << 0 << QStringList({"label", "day"});
  QTest::newRow("sales month") << false << 1 << QStringList({"label", "seltime", "year"});
  QTest::newRow("purchase year") << true << 2 << QStringList({"label", "seltime"});
  QTest::newRow("purchase range") << true << 3 << QStringList({"label", "range"});
  QTest::newRow("sales all time") << false << 4 << QStringList();
}

void TestQueryPanels::periodKinds() {
  QFETCH(bool, purchase);
  QFETCH(int, kind);
  QFETCH(QStringList, shown);
  // One dated row per table, so each side's year list can be told apart: 2022 for sales, 2021 for
  // purchases.
  seed::insertRow("ypck", {{"出库日期", "2022-01-05"}});
  seed::insertRow("yprk", {{"入库日期", "2021-01-05"}});
  auto w = open();
  const QDate today = QDate::currentDate();
  QWidget *sheet;
  QList<QRadioButton *> kinds;
  QWidget *label, *day, *range, *yearPanel;
  ComboBox *seltime, *year;
  QDateEdit *from, *to;
  if (purchase) {
    CgSheet *s = CgSheet::of(w.get());
    Ui::CgSheet *f = s->form();
    sheet = s;
    kinds = {f->RB_SeltimeType1_0, f->RB_SeltimeType1_1, f->RB_SeltimeType1_2, f->RB_SeltimeType1_3,
             f->RB_SeltimeType1_4};
    label = f->spSkinLabel29, day = f->com_selday1, range = f->PnlAsjdCxJH, yearPanel = f->cgpansely;
    seltime = f->com_seltime1, year = f->cgcbbcomyear, from = f->DateEditFromJH, to = f->DateEditToJH;
    f->Button_find->click();
  } else {
    w->activateSheet("spSkinTabSheet2");
    XsSheet *s = XsSheet::of(w.get());
    Ui::XsSheet *f = s->form();
    sheet = s;
    kinds = {f->RB_SeltimeType_0, f->RB_SeltimeType_1, f->RB_SeltimeType_2, f->RB_SeltimeType_3,
             f->RB_SeltimeType_4};
    label = f->spSkinLabel24, day = f->com_selday, range = f->PnlAsjdCxCH, yearPanel = f->xspansely;
    seltime = f->com_seltime, year = f->xscbbcomyear, from = f->DateEditFromCH, to = f->DateEditToCH;
    f->cButton_find->click();
  }
  // Start from another kind, so every widget's state comes from this click.
  kinds[kind == 3 ? 0 : 3]->click();
  // Set before the final click, so the range kind can show that the end date is kept.
  to->setDate(today.addDays(-1));
  kinds[kind]->click();

  const QList<std::pair<QString, QWidget *>> widgets{
      {"label", label}, {"day", day}, {"seltime", seltime}, {"year", yearPanel}, {"range", range}};
  for (const auto &[name, wdg] : widgets)
    QVERIFY2(wdg->isVisibleTo(sheet) == shown.contains(name), qPrintable(name));
  switch (kind) {
  case 0: QCOMPARE(static_cast<QDateEdit *>(day)->date(), today); break;
  case 1:
    QCOMPARE(seltime->text(), QString::number(today.month()));
    // The month combo always offers twelve months, while its year combo merges both tables' years.
    QCOMPARE(seltime->count(), 12);
    QCOMPARE(year->text(), QString::number(today.year()));
    QCOMPARE(year->items(), QStringList({"2021", "2022"}));
    break;
  case 2:
    QCOMPARE(seltime->text(), QString::number(today.year()));
    // The year kind lists only the years of its own side's table.
    QCOMPARE(seltime->items(), QStringList({purchase ? "2021" : "2022"}));
    break;
  case 3:
    // The range kind resets the start date to 30 days back but leaves the end date alone.
    QCOMPARE(from->date(), today.addDays(-30));
    QCOMPARE(to->date(), today.addDays(-1)); // kept
    break;
  default: break;
  }
}

void TestQueryPanels::ownRecordsOnly() {
  seedLines(false);
  // These rights lack "all", which restricts the panel to the logged-in clerk 乙's records.
  auto w = open({"rkright", "ckright", "Nockqtyhright"});
  w->activateSheet("spSkinTabSheet2");
  XsSheet *sheet = XsSheet::of(w.get());
  Ui::XsSheet *f = sheet->form();
  f->cButton_find->click();
  QCOMPARE(f->Com_chr1->text(), QString("乙"));
  QVERIFY(!f->Com_chr1->isEnabled());
  // Clearing the disabled combo must not lift the restriction, so only 乙's n2 is listed.
  f->Com_chr1->setText(""); // whatever the combo says
  f->But_find->click();
  QCOMPARE(listedNotes(sheet->DBGridEh2()), QStringList({"n2"}));
}

QTEST_MAIN(TestQueryPanels)
#include "tst_querypanels.moc"
