// Every sheet and dialog with 修改 and 删除, in the program as main() builds
// it: a row clicked into the panel is let go when the list loads again or
// the selection moves to another row, so the function keys that run 修改
// and 删除 afterwards write nothing and say which row to choose; a chosen
// row deleted meanwhile (another window) is told as gone, never as a
// success, and nothing else is written.
#include "accounts/TFrmCYDX.h"
#include "accounts/TFrmHdlx.h"
#include "accounts/TFrmqkhk.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "core/staffsheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/rowchanges.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "support/program.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>
#include <functional>

namespace {

// What a sheet gives the test: its list, what makes the panel differ from
// the clicked row (so a wrong write would show), the list loaded again, and
// 修改 and 删除 run as their function keys run them (buttons may be disabled).
struct Target {
  DataGrid *grid = nullptr;
  std::function<void()> prepare, reload, modify, remove;
  QStringList tables;     // rows that must stay as they were
  QStringList refusals;   // what 修改 and 删除 say without a chosen row
  QString modifyGone;     // what 修改 says when the chosen row was deleted (empty: no 修改)
  // Deletes the row with the given key directly in the database, as another window would.
  std::function<void(const QVariant &)> deleteElsewhere;
};

// Adds one fully paid bought (yprk) or sold (ypck) line at price 10, so qty 100 gives a total of
// 1000; the column names follow purchase.
qint64 lineOf(bool purchase, const QString &partner, double qty) {
  return seed::insertRow(purchase ? "yprk" : "ypck", {{"商品大类", "电器"},
                                                      {"商品名称", "电视机"},
                                                      {"商品规格", "39寸"},
                                                      {"商品编码", "DSJ"},
                                                      {purchase ? "入库数量" : "出库数量", qty},
                                                      {purchase ? "入库单价" : "出库单价", 10.0},
                                                      {"合计", qty * 10},
                                                      {"已付金额", qty * 10},
                                                      {"欠款金额", 0.0},
                                                      {purchase ? "入库日期" : "出库日期", QDate::currentDate().toString("yyyy-MM-dd")},
                                                      {purchase ? "入库人" : "出库人", "超级用户"},
                                                      {purchase ? "供货商" : "客户", partner}});
}

// Clicks the row's cell in the first column that is not hidden, as a user picks a row.
void clickRow(DataGrid *g, int row) {
  QVERIFY(g->isVisible());
  int column = 0;
  while (column < g->columnCount() && g->isColumnHidden(column))
    ++column;
  // An invalid rectangle means the row is not shown, and the click would miss.
  const QRect cell = g->visualRect(g->model()->index(row, column));
  QVERIFY(cell.isValid());
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

template <typename T>
T *named(QObject *parent, const char *name) {
  T *c = parent->findChild<T *>(QString::fromLatin1(name));
  if (!c)
    FAIL_SETUP(QStringLiteral("no widget ") + QString::fromLatin1(name));
  return c;
}

void deleteRow(const QString &table, const QString &key, const QVariant &id) {
  // Only the key value is bound; the table and key column are spliced into the text.
  db::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {id});
}

} // namespace

class TestChosenRows : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void lostRowIsNotWritten_data();
  void lostRowIsNotWritten();
  void goneRowIsTold_data();
  void goneRowIsTold();

private:
  Target target(const QString &sheet);
  QStringList dump(const QStringList &tables) const;

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  TFrm_shopmanage *m_w = nullptr;
  // Holds dialogs the test creates itself, so cleanup deletes them.
  std::unique_ptr<QDialog> m_dialog;
};

// Each test row gets a fresh folder, message recorder and program.
void TestChosenRows::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = startProgram();
  // The item editor saves at once; other dialogs are not run.
  Navigation::setModalRunner([](QDialog *d) {
    if (auto *editor = qobject_cast<TFrmHdmc *>(d))
      editor->spSkinButton7Click();
  });
  m_w = logIn(m_login.get());
  if (!m_w)
    FAIL_SETUP("the login failed");
  // Shown and active, so key clicks such as the Down key reach the grid.
  showWindow(m_w, Shown::Active);
}

void TestChosenRows::cleanup() {
  // Torn down in the reverse of init's order: the test's own dialog first, the temporary folder
  // last.
  m_dialog.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

// The tables are dumped one after another into one list, so a change in any of them shows in a
// comparison.
QStringList TestChosenRows::dump(const QStringList &tables) const {
  QStringList out;
  for (const QString &t : tables)
    out << seed::dump(t);
  return out;
}

// Seeds rows for the sheet, opens it and fills a Target; every sheet must list at least two rows,
// since the tests move to row 1 or to the last row.
Target TestChosenRows::target(const QString &sheet) {
  Target t;
  TFrm_shopmanage *w = m_w;
  // Makes a closure that runs the named handler on the main window and fails the test if there is
  // none; QFAIL returns only from that closure.
  auto handler = [w](const char *name) {
    return [w, name] {
      if (!w->runHandler(QString::fromLatin1(name)))
        QFAIL(qPrintable(QStringLiteral("no handler ") + QString::fromLatin1(name)));
    };
  };
  // The refusals of 修改 and then 删除, in the order lostRowIsNotWritten runs them.
  const QStringList choose{QStringLiteral("请选择您要修改的记录。"), QStringLiteral("请选择您要删除的记录。")};
  // The same 修改 refusal, with a different 删除 refusal.
  const QStringList chooseOrEmpty{QStringLiteral("请选择您要修改的记录。"), QStringLiteral("当前表记录为空。")};
  if (sheet == "其他收支") {
    for (const char *item : {"服务收入(经营收入)", "房租(经营支出)", "员工工资(经营支出)"})
      seed::insertRow("zjsz", {{"活动名称", QString::fromUtf8(item)}, {"金额", 500.0}, {"日期", "2026-05-03"},
                               {"往来单位", "张三"}, {"经手人", "超级用户"}});
    handler("SBSZClick")();
    t.grid = named<DataGrid>(w, "DBGridEh6");
    t.prepare = [w] { named<QLineEdit>(w, "SZje")->setText("77"); };
    t.reload = handler("szallbtnClick");
    t.modify = handler("szeditbtnClick");
    t.remove = handler("szdelbtnClick");
    t.tables = {"zjsz", "KhGHS"};
    t.refusals = chooseOrEmpty;
    t.modifyGone = rowchanges::goneText();
    t.deleteElsewhere = [](const QVariant &id) { deleteRow("zjsz", "ID", id); };
  } else if (sheet == "客户管理") {
    for (const char *name : {"张三", "李四", "王五"})
      seed::insertRow("KhGHS", {{"Peocode", QString::fromUtf8(name)}, {"Peotype", "1"}});
    handler("SBKhglClick")();
    t.grid = named<DataGrid>(w, "DBGridEh5");
    t.prepare = [w] { named<QLineEdit>(w, "EdPeoTel")->setText("999"); };
    t.reload = handler("SBKHGLAllClick");
    t.modify = handler("SBKHGLEditClick");
    t.remove = handler("SBKHGLDelClick");
    t.tables = {"KhGHS"};
    t.refusals = chooseOrEmpty;
    t.modifyGone = rowchanges::goneText();
    t.deleteElsewhere = [](const QVariant &id) { deleteRow("KhGHS", "PeoId", id); };
  } else if (sheet == "员工管理") {
    for (const char *id : {"amy", "bob", "cat"})
      seed::insertRow("userinfo", {{"userId", QString::fromLatin1(id)}, {"userName", "员工"}, {"ckright", 1}});
    handler("SBYGGLClick")();
    // The staff sheet's widgets are looked up under it rather than under the main window.
    StaffSheet *staff = named<StaffSheet>(w, "spSkinTabSheet4");
    t.grid = named<DataGrid>(staff, "DBGridEh4");
    // The panel opened on the clicked user, a new name typed.
    t.prepare = [w, staff] {
      w->runHandler("Button_changeClick");
      named<QLineEdit>(staff, "Edit_userName")->setText("改名");
    };
    // The list is reloaded by calling the sheet's show handler directly.
    t.reload = [staff] { staff->spSkinTabSheet4Show(); };
    t.modify = handler("but_sureClick");
    t.remove = handler("Button_deleClick");
    t.tables = {"userinfo"};
    t.refusals = {QStringLiteral("请指定您要修改的记录！"), QStringLiteral("请指定您要删除的记录！")};
    t.modifyGone = rowchanges::goneText();
    t.deleteElsewhere = [](const QVariant &id) { deleteRow("userinfo", "userId", id); };
  } else if (sheet == "采购进货" || sheet == "销售出货") {
    const bool purchase = sheet == "采购进货";
    lineOf(true, "供货商甲", 100);
    lineOf(true, "供货商乙", 50);
    lineOf(false, "张三", 2);
    lineOf(false, "李四", 3);
    handler(purchase ? "SBCgjhClick" : "SBXschClick")();
    t.grid = named<DataGrid>(w, purchase ? "DBGridEh1" : "DBGridEh2");
    // The start page showed its list before the lines were there.
    handler(purchase ? "But_findall1Click" : "But_findallClick")();
    t.prepare = [w, purchase] {
      named<QLineEdit>(w, purchase ? "Edit_productcount" : "CEdit_productcount")->setText("9");
    };
    t.reload = handler(purchase ? "But_findall1Click" : "But_findallClick");
    t.modify = handler(purchase ? "BtnEditRKClick" : "BtnEditCKClick");
    t.remove = handler(purchase ? "Button_delClick" : "cButton_delClick");
    t.tables = {"yprk", "ypck", "KhGHS"};
    t.refusals = choose;
    t.modifyGone = rowchanges::goneText();
    t.deleteElsewhere = [purchase](const QVariant &id) { deleteRow(purchase ? "yprk" : "ypck", "ID", id); };
  } else if (sheet == "活动管理") {
    // Not held in m_dialog, so cleanup does not delete it.
    TFrmHdlx *d = TFrmHdlx::ensure(w);
    d->show();
    QTest::qWaitForWindowExposed(d);
    t.grid = d->DBGridEh7;
    t.prepare = [d] { d->editor()->memo_rk->setPlainText("改过"); };
    // Reloads the list through the tree's change handler.
    t.reload = [d] { d->TreeView1Change(); };
    t.modify = [d] { d->btneditClick(); };
    t.remove = [d] { d->BtnDelClick(); };
    t.tables = {"hdmc"};
    t.refusals = {QStringLiteral("当前表记录为空。"), QStringLiteral("当前表记录为空。")};
    t.modifyGone = rowchanges::goneText();
    t.deleteElsewhere = [](const QVariant &id) { deleteRow("hdmc", "ID", id); };
  } else if (sheet == "常用短信") {
    for (const char *text : {"新品到店", "周年店庆", "春节优惠"})
      seed::insertRow("cydx", {{"短信内容", QString::fromUtf8(text)}});
    auto *d = new TFrmCYDX(w);
    // Owned by m_dialog and deleted in cleanup.
    m_dialog.reset(d);
    d->show();
    QTest::qWaitForWindowExposed(d);
    t.grid = d->DBGridEh1;
    t.prepare = [d] { d->edDX->setPlainText("改过的短信"); };
    t.reload = [d] { d->reload(); };
    t.modify = [d] { d->BtnEditCKClick(); };
    t.remove = [d] { d->cButton_delClick(); };
    t.tables = {"cydx"};
    t.refusals = {QStringLiteral("您尚未选中记录。"), QStringLiteral("您尚未选中记录。")};
    t.modifyGone = rowchanges::goneText();
    t.deleteElsewhere = [](const QVariant &id) { deleteRow("cydx", "ID", id); };
  } else if (sheet == "还款历史") {
    for (int i = 1; i <= 3; ++i)
      seed::insertRow("hkjl", {{"PeoHYcode", "供货商甲"}, {"HKJE", 10.0 * i}, {"HDLX", "还供货商款"},
                               {"HKRQ", "2026-05-03"}, {"JSR", "超级用户"}});
    auto *d = new TFrmqkhk(debtstats::Kind::Supplier, w);
    m_dialog.reset(d);
    d->show();
    QTest::qWaitForWindowExposed(d);
    // The history page shown.
    for (QWidget *p = d->DBhkjl; p && p != d->pgqkhk; p = p->parentWidget())
      if (d->pgqkhk->indexOf(p) >= 0)
        d->pgqkhk->setCurrentWidget(p);
    // Lists every repayment before the grid is checked for two rows.
    d->BTNXFALLClick();
    t.grid = d->DBhkjl;
    // No prepare and no modify: this page only deletes, so refusals has one entry and
    // goneRowIsTold skips its 修改 half.
    t.reload = [d] { d->BTNXFALLClick(); };
    t.remove = [d] { d->BTNSCHKJLClick(); };
    t.tables = {"hkjl"};
    t.refusals = {QStringLiteral("请指定要删除的记录。")};
    t.deleteElsewhere = [](const QVariant &id) { deleteRow("hkjl", "ID", id); };
  }
  // Any sheet name not handled above leaves grid null.
  if (!t.grid)
    FAIL_SETUP("no such sheet " + sheet);
  if (t.grid->rowCount() < 2)
    FAIL_SETUP(sheet + " lists fewer than two rows");
  return t;
}

namespace {
// Shared by both data functions, so every sheet is run by both tests.
const char *const kSheets[] = {"其他收支", "客户管理", "员工管理", "采购进货", "销售出货", "活动管理", "常用短信", "还款历史"};
}

void TestChosenRows::lostRowIsNotWritten_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<bool>("reload");
  for (const char *s : kSheets) {
    // Two rows for each sheet: the clicked row is let go either by reloading the list or by moving
    // the selection.
    QTest::addRow("%s: list loaded again", s) << QString::fromUtf8(s) << true;
    QTest::addRow("%s: another row selected", s) << QString::fromUtf8(s) << false;
  }
}

void TestChosenRows::lostRowIsNotWritten() {
  QFETCH(QString, sheet);
  QFETCH(bool, reload);
  Target t = target(sheet);
  // The snapshot is taken before any click, so any write from the whole sequence shows.
  const QStringList before = dump(t.tables);
  clickRow(t.grid, 0);
  if (t.prepare)
    t.prepare();
  if (reload) {
    t.reload();
  } else {
    // Down moves the selection from row 0 to row 1; the comparison checks that it did.
    t.grid->setFocus();
    QTest::keyClick(t.grid, Qt::Key_Down);
    QCOMPARE(t.grid->selectedRows(), QList<int>{1});
  }
  // Cleared after the steps above, so only what 修改 and 删除 say is compared.
  m_messages->clear();
  // Yes answers are queued for confirmations from 修改 and 删除, so a refusal cannot come from a No.
  m_messages->answer(msg::Answer::Yes);
  m_messages->answer(msg::Answer::Yes);
  // Skipped for sheets without 修改.
  if (t.modify)
    t.modify();
  t.remove();
  // Exactly the refusals, in order: a confirmation shown instead would change the list.
  QCOMPARE(m_messages->texts(), t.refusals);
  QCOMPARE(dump(t.tables), before);
}

void TestChosenRows::goneRowIsTold_data() {
  QTest::addColumn<QString>("sheet");
  for (const char *s : kSheets)
    QTest::newRow(s) << QString::fromUtf8(s);
}

void TestChosenRows::goneRowIsTold() {
  QFETCH(QString, sheet);
  Target t = target(sheet);
  // With modifyGone set, row 0 is clicked and prepared, then deleted behind the panel's back.
  if (!t.modifyGone.isEmpty()) {
    clickRow(t.grid, 0);
    if (t.prepare)
      t.prepare();
    // keyAt(0) is the clicked row's key, deleted elsewhere while the panel still holds it.
    t.deleteElsewhere(t.grid->keyAt(0));
    // The snapshot is taken after the outside delete, so only what 修改 writes afterwards counts.
    const QStringList before = dump(t.tables);
    m_messages->clear();
    t.modify();
    // The gone text is the only message; a success message or a prompt would fail this.
    QCOMPARE(m_messages->texts(), QStringList{t.modifyGone});
    QCOMPARE(dump(t.tables), before);
  }
  // Another row chosen and deleted elsewhere before 删除.
  t.grid->fetchAll();
  // At least two rows were listed, so the last row is a different row from row 0, which the first
  // half may already have deleted.
  const int row = t.grid->rowCount() - 1;
  clickRow(t.grid, row);
  t.deleteElsewhere(t.grid->keyAt(row));
  const QStringList before = dump(t.tables);
  m_messages->clear();
  // One Yes is queued for the confirmation 删除 may ask.
  m_messages->answer(msg::Answer::Yes);
  t.remove();
  // Only the last message is compared, since the confirmation may come before it.
  QCOMPARE(m_messages->last(), QStringLiteral("选中的记录已经不在了，没有删除任何记录。"));
  QCOMPARE(dump(t.tables), before);
}

QTEST_MAIN(TestChosenRows)
#include "tst_chosenrows.moc"
