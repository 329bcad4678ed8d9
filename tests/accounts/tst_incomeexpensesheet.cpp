// The income and expenses sheet on a real main window: opened from the
// navigation, adding an expense and an income through the widgets, loading
// a clicked row, modifying, deleting several rows, the edit and own-records
// restrictions, the summed find and the print.
#include "accounts/accountsheets.h"
#include "accounts/incomeexpensesheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <stdexcept>

namespace {

// Inserts one zjsz row dated 2026-05-03 with the given item, signed amount and clerk, and returns
// the id that seed::insertRow gives back. The tests pass expenses as negative amounts, e.g. -1500
// for 房租.
qint64 record(const QString &item, double amount, const QString &clerk = "超级用户") {
  return seed::insertRow("zjsz", {{"活动名称", item}, {"金额", amount}, {"日期", "2026-05-03"}, {"经手人", clerk}});
}

// Calls fetchAll before reading rowCount, then returns the 活动名称 of each grid row in display order.
// The tests compare that order exactly.
QStringList listed(DataGrid *g) {
  g->fetchAll();
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r)
    out << g->value(r, "活动名称").toString();
  return out;
}

// Clicks the centre of the row's 活动名称 cell, so the grid's own click handling runs, just as when a
// user picks a row. deleteSeveral passes Ctrl to build a multi-row selection. QVERIFY fails the
// test when the cell has no valid rectangle.
void clickRow(DataGrid *g, int row, Qt::KeyboardModifiers mods = {}) {
  const QRect cell = g->visualRect(g->model()->index(row, g->positionOf("活动名称")));
  QVERIFY(cell.isValid());
  QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, cell.center());
}

// Clears the field with select-all and Backspace, then types one key at a time, so the field's key
// filter sees every character. With "15o0" the letter is dropped and the field holds "150".
void type(QLineEdit *e, const QString &text) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, text);
}

} // namespace

class TestIncomeExpenseSheet : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void open();
  void addAndModify();
  void keysActOnChosenRowOnly();
  void deleteSeveral();
  void noEditRight();
  void ownRecords();
  void summedFind();
  void print();

private:
  // Opens a main window with the given rights and runs the SBSZClick handler so the income and
  // expenses sheet is the current page.
  std::unique_ptr<TFrm_shopmanage> window(const QStringList &rights);
  template <typename T>
  T *child(TFrm_shopmanage *w, const char *name) {
    T *c = IncomeExpenseSheet::of(w)->findChild<T *>(QString::fromLatin1(name));
    if (!c)
      qFatal("no widget %s", name);
    return c;
  }
  void click(TFrm_shopmanage *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

  // Built fresh in init for every test and released in cleanup.
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

// installAccountSheets registers the handler that window() runs. The modal runner is replaced with
// a no-op, so a dialog opened through Navigation returns at once instead of blocking the test.
void TestIncomeExpenseSheet::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
  Navigation::setModalRunner([](QDialog *) {});
}

// Hooks are reset first. The members are then released in reverse order of creation: login, then
// messages, then folder.
void TestIncomeExpenseSheet::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

// {"all"} is passed as it stands. Any other list gets SZright appended, so {"Nockqtyhright"}
// becomes {"Nockqtyhright", "SZright"}. If the handler is missing, this throws instead of
// returning a window without the sheet.
std::unique_ptr<TFrm_shopmanage> TestIncomeExpenseSheet::window(const QStringList &rights) {
  // A clerk needs the income and expenses grant to reach the sheet at all.
  const QStringList granted = rights == QStringList{"all"} ? rights : rights + QStringList{"SZright"};
  auto w = openMainWindow(m_login.get(), granted, Shown::Active);
  if (!w->runHandler("SBSZClick"))
    throw std::runtime_error("SBSZClick not registered");
  return w;
}

// The footer sum is traced as -1500 + 200 = -1300. The KhGHS row with Peotype 3 is what fills the
// comwldw list.
void TestIncomeExpenseSheet::open() {
  record("房租(经营支出)", -1500);
  record("奖金分红收入(日常收入)", 200);
  seed::insertRow("KhGHS", {{"Peocode", "物业"}, {"Peotype", "3"}});
  auto w = window({"all"});
  QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), QString("spSkinTabSheet8"));
  DataGrid *g = child<DataGrid>(w.get(), "DBGridEh6");
  QCOMPARE(listed(g), (QStringList{"奖金分红收入(日常收入)", "房租(经营支出)"}));
  QVERIFY(!g->isColumnVisible("ID"));
  QCOMPARE(g->footerText("日期"), QString("合计"));
  QCOMPARE(g->footerValue("金额"), -1300.0);
  // The hint shows in the empty box; it is not the box's text.
  QCOMPARE(child<ComboBox>(w.get(), "ComHdmc")->text(), QString());
  QCOMPARE(child<ComboBox>(w.get(), "ComHdmc")->lineEdit()->placeholderText(), QString("新增或选择活动名点右边放大镜"));
  QVERIFY(child<ComboBox>(w.get(), "ComHdmc")->items().contains("房租(经营支出)"));
  QCOMPARE(child<ComboBox>(w.get(), "comwldw")->items(), QStringList{"物业"});
  QCOMPARE(child<ComboBox>(w.get(), "szjsr")->text(), QString("超级用户"));
  QVERIFY(!child<QPushButton>(w.get(), "szdelbtn")->isEnabled());
  QVERIFY(!child<QWidget>(w.get(), "Panelsz")->isVisible());
  QVERIFY(m_messages->texts().isEmpty());
}

// The amount is typed as positive; the (经营支出) item is what makes the stored value negative.
void TestIncomeExpenseSheet::addAndModify() {
  auto w = window({"all"});
  DataGrid *g = child<DataGrid>(w.get(), "DBGridEh6");
  ComboBox *item = child<ComboBox>(w.get(), "ComHdmc");
  QLineEdit *amount = child<QLineEdit>(w.get(), "SZje");

  item->setText("房租(经营支出)");
  type(amount, "15o0"); // the key filter drops the letter
  QCOMPARE(amount->text(), QString("150"));
  type(amount, "1500");
  child<ComboBox>(w.get(), "comwldw")->setText("新物业");
  click(w.get(), "szADDbtn");
  QCOMPARE(m_messages->texts(), QStringList{"登记成功！"});
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz").toDouble(), -1500.0);
  // A partner name typed into comwldw that is not yet listed is stored in KhGHS with Peotype 3.
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM KhGHS WHERE Peocode = '新物业' AND Peotype = '3'").toInt(), 1);
  QCOMPARE(amount->text(), QString("0")); // the sheet was shown again
  QCOMPARE(listed(g), QStringList{"房租(经营支出)"});

  m_messages->clear();
  // A single space counts as an empty item name, so no row is added and the count stays 1.
  item->setText(" ");
  click(w.get(), "szADDbtn");
  QCOMPARE(m_messages->texts(), QStringList{"活动名称不能为空！"});
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM zjsz").toInt(), 1);

  // Loading the clicked row shows the amount as 1500, although -1500 is stored.
  clickRow(g, 0);
  QCOMPARE(amount->text(), QString("1500"));
  QCOMPARE(item->text(), QString("房租(经营支出)"));
  QCOMPARE(child<ComboBox>(w.get(), "comwldw")->text(), QString("新物业"));
  QVERIFY(child<QPushButton>(w.get(), "szeditbtn")->isEnabled());

  m_messages->clear();
  // Switching to an income item turns the stored amount positive: 80 rather than -80.
  item->setText("奖金分红收入(日常收入)");
  type(amount, "80");
  click(w.get(), "szeditbtn");
  QCOMPARE(m_messages->texts(), QStringList{"修改成功！"});
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz").toDouble(), 80.0);
}

// F4 and F3 act only on the row the list shows chosen: none before a click,
// none after an add has listed again; a modify shows the stored row at once
// and keeps it chosen.
void TestIncomeExpenseSheet::keysActOnChosenRowOnly() {
  seed::insertRow("zjsz", {{"活动名称", "服务收入(经营收入)"}, {"金额", 500.0}, {"日期", "2026-05-03"},
                           {"往来单位", "张三"}, {"经手人", "超级用户"}});
  // Snapshot of the table, so the first F4 can be shown to change nothing.
  const QString before = seed::dump("zjsz");
  auto w = window({"all"});
  DataGrid *g = child<DataGrid>(w.get(), "DBGridEh6");
  ComboBox *item = child<ComboBox>(w.get(), "ComHdmc");
  QLineEdit *amount = child<QLineEdit>(w.get(), "SZje");
  // Sends the key to whichever widget has focus, as a user keystroke would.
  auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };

  item->setText("员工工资(经营支出)");
  type(amount, "77");
  key(Qt::Key_F4);
  QCOMPARE(m_messages->texts(), QStringList{"请选择您要修改的记录。"});
  QCOMPARE(seed::dump("zjsz"), before);

  m_messages->clear();
  clickRow(g, 0);
  item->setText("房租(经营支出)");
  type(amount, "111");
  // F2 adds a 房租 row of -111 and lists again, which leaves no row chosen. The F4 and F3 that
  // follow therefore act on nothing.
  key(Qt::Key_F2);
  item->setText("员工工资(经营支出)");
  type(amount, "77");
  key(Qt::Key_F4);
  // Yes is queued before F3, so any confirmation would be accepted. Even so, the row count stays
  // at 2.
  m_messages->answer(msg::Answer::Yes);
  key(Qt::Key_F3);
  QCOMPARE(m_messages->texts(), (QStringList{"登记成功！", "请选择您要修改的记录。", "当前表记录为空。"}));
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE 活动名称 = '服务收入(经营收入)'").toDouble(), 500.0);
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM zjsz").toInt(), 2);

  m_messages->clear();
  // The row is found by its ID because the test does not fix the listing order after the add.
  const int row = g->rowOfKey(db::scalar("SELECT ID FROM zjsz WHERE 活动名称 = '服务收入(经营收入)'"));
  clickRow(g, row);
  type(amount, "88");
  key(Qt::Key_F4);
  // The footer shows 88 - 111 = -23 right after the modify, without a fresh list.
  QCOMPARE(g->value(g->currentRow(), "金额").toDouble(), 88.0);
  QCOMPARE(g->footerValue("金额"), 88.0 - 111.0);
  // The second F4 needs no new click because the modified row stays chosen.
  type(amount, "99");
  key(Qt::Key_F4);
  QCOMPARE(m_messages->texts(), (QStringList{"修改成功！", "修改成功！"}));
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE 活动名称 = '服务收入(经营收入)'").toDouble(), 99.0);
}

// Rows 0, 1 and 3 are chosen with Ctrl. Answering No keeps all four rows. Answering Yes deletes
// those three and leaves only b.
void TestIncomeExpenseSheet::deleteSeveral() {
  record("a(经营支出)", -1);
  record("b(经营支出)", -2);
  record("c(经营支出)", -3);
  record("d(经营支出)", -4);
  auto w = window({"all"});
  DataGrid *g = child<DataGrid>(w.get(), "DBGridEh6");
  clickRow(g, 0);
  clickRow(g, 1, Qt::ControlModifier);
  clickRow(g, 3, Qt::ControlModifier);
  m_messages->answer(msg::Answer::No);
  click(w.get(), "szdelbtn");
  QCOMPARE(m_messages->texts(), QStringList{"您确定要删除选中的这3条记录吗？！"});
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM zjsz").toInt(), 4);

  m_messages->clear();
  m_messages->answer(msg::Answer::Yes);
  click(w.get(), "szdelbtn");
  QCOMPARE(m_messages->texts(), (QStringList{"您确定要删除选中的这3条记录吗？！", "删除记录成功！"}));
  QCOMPARE(listed(g), QStringList{"b(经营支出)"});
  // After a delete no record id is held, so a following modify has nothing to act on.
  QVERIFY(IncomeExpenseSheet::of(w.get())->curid().isEmpty());

  m_messages->clear();
  // A single chosen row gets the singular confirmation text.
  clickRow(g, 0);
  m_messages->answer(msg::Answer::Yes);
  click(w.get(), "szdelbtn");
  QCOMPARE(m_messages->texts(), (QStringList{"您确定要删除这条记录吗？！", "删除记录成功！"}));
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM zjsz").toInt(), 0);
}

void TestIncomeExpenseSheet::noEditRight() {
  record("房租(经营支出)", -5, "店员");
  auto w = window({"Noeditright", "ggyhright"});
  QVERIFY(!child<ComboBox>(w.get(), "szjsr")->isEnabled());
  clickRow(child<DataGrid>(w.get(), "DBGridEh6"), 0);
  // The click on a row enables both buttons. Each press then reports 您无此权限 and disables its
  // button, and the stored -5 stays unchanged.
  click(w.get(), "szeditbtn");
  click(w.get(), "szdelbtn"); // still enabled by the click
  QCOMPARE(m_messages->texts(), (QStringList{"您无此权限。", "您无此权限。"}));
  QVERIFY(!child<QPushButton>(w.get(), "szeditbtn")->isEnabled());
  QVERIFY(!child<QPushButton>(w.get(), "szdelbtn")->isEnabled());
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz").toDouble(), -5.0);
}

void TestIncomeExpenseSheet::ownRecords() {
  record("房租(经营支出)", -5, "店员");
  record("税费(经营支出)", -6, "超级用户");
  // Nockqtyhright limits both the list and the find to the 店员 clerk: the 超级用户 row never shows, and
  // Comjsr1 is fixed and disabled.
  auto w = window({"Nockqtyhright"});
  DataGrid *g = child<DataGrid>(w.get(), "DBGridEh6");
  QCOMPARE(listed(g), QStringList{"房租(经营支出)"});
  click(w.get(), "szfindbtn");
  ComboBox *clerk = child<ComboBox>(w.get(), "Comjsr1");
  QCOMPARE(clerk->text(), QString("店员"));
  QVERIFY(!clerk->isEnabled());
  // Picks the fifth period option and runs the find. The second find, through spSkinButton14, also
  // keeps the list to the own row.
  child<QGroupBox>(w.get(), "RB_SeltimeTypesz")->findChildren<QRadioButton *>().at(4)->click();
  click(w.get(), "spSkinButton8");
  QCOMPARE(listed(g), QStringList{"房租(经营支出)"});
  click(w.get(), "szfindbtn");
  click(w.get(), "spSkinButton14");
  QCOMPARE(listed(g), QStringList{"房租(经营支出)"});
  QVERIFY(m_messages->texts().isEmpty());
}

// The two May rows sum to -5 + -7 = -12. The June row of -100 falls outside month 5.
void TestIncomeExpenseSheet::summedFind() {
  record("房租(经营支出)", -5);
  record("房租(经营支出)", -7);
  seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -100}, {"日期", "2026-06-01"}});
  seed::insertRow("ypck", {{"出库日期", "2026-01-01"}});
  auto w = window({"all"});
  DataGrid *g = child<DataGrid>(w.get(), "DBGridEh6");
  click(w.get(), "szfindbtn");
  QVERIFY(child<QWidget>(w.get(), "Panelsz")->isVisible());
  const auto periods = child<QGroupBox>(w.get(), "RB_SeltimeTypesz")->findChildren<QRadioButton *>();
  periods.at(1)->click(); // 按月查询
  QVERIFY(child<QWidget>(w.get(), "jypansely")->isVisible());
  child<ComboBox>(w.get(), "com_seltimesz")->setText("5");
  child<ComboBox>(w.get(), "jycomyear")->setText("2026");
  child<QGroupBox>(w.get(), "RBSZZL")->findChildren<QRadioButton *>().at(1)->click(); // 查询所有支出
  child<QGroupBox>(w.get(), "RBmx")->findChildren<QRadioButton *>().at(1)->click();   // 归类统计
  click(w.get(), "spSkinButton8");
  // Running the find hides the search panel.
  QVERIFY(!child<QWidget>(w.get(), "Panelsz")->isVisible());
  // A summed result has no per-row id. Clicking it enables neither modify nor delete, and curid
  // stays empty.
  QCOMPARE(g->fields(), (QStringList{"活动名称", "5月金额"}));
  QCOMPARE(g->title("5月金额"), QString("5月金额"));
  QCOMPARE(g->value(0, "5月金额").toDouble(), -12.0);
  QCOMPARE(g->footerText("活动名称"), QString("合计"));
  clickRow(g, 0);
  QVERIFY(!child<QPushButton>(w.get(), "szeditbtn")->isEnabled());
  QVERIFY(!child<QPushButton>(w.get(), "szdelbtn")->isEnabled());
  QVERIFY(IncomeExpenseSheet::of(w.get())->curid().isEmpty());
  QVERIFY(m_messages->texts().isEmpty());
}

// The preview hook records the printer's settings and page texts instead of showing a preview.
void TestIncomeExpenseSheet::print() {
  record("房租(经营支出)", -5);
  GridPrintSettings got;
  QStringList texts;
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
    auto &p = dynamic_cast<GridPrinter &>(d);
    got = p.settings();
    for (const PreparedPage &page : p.preparedPages())
      texts << page.allTexts();
  });
  auto w = window({"all"});
  // The header lines are written after the window opens; the print still picks them up. top1 and
  // top2 are joined into the page header, and top3 goes above the print date.
  w->sysini().writeString("Sys", "top1", "小店");
  w->sysini().writeString("Sys", "top2", "电话");
  w->sysini().writeString("Sys", "top3", "地址");
  click(w.get(), "szprintbtn");
  QCOMPARE(got.title, QString("经营收支清单"));
  QCOMPARE(got.pageHeaderCenter, QString("小店\n电话"));
  QCOMPARE(got.afterGridText, "地址\n打印日期:" + QDate::currentDate().toString("yyyy-MM-dd"));
  QCOMPARE(got.pageHeaderFontSize, 12.0);
  QVERIFY(texts.contains("房租(经营支出)"));
  // The hidden ID column is not printed.
  QVERIFY(!texts.contains("ID"));
}

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(TestIncomeExpenseSheet)
#include "tst_incomeexpensesheet.moc"
