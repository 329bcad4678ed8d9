// The repayment dialog through its widgets: opened from the purchase and
// sales tabs' buttons, rows ticked by clicks, the amount typed, 还款 pressed;
// the ticks cleared on close, 全部还清, the amount typed by hand, a title
// sort changing who is paid first, the name search, a name that does not
// name the ticked lines' party refused, and the buttons' drop-down menus.
#include "accounts/TFrmHK.h"
#include "accounts/TFrmqkhk.h"
#include "accounts/accountsheets.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/cgsheet.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_TFrmHK.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QSqlQuery>
#include <QtTest>

using repayment::Kind;

namespace {

// Inserts one owing line into yprk for a supplier or ypck for a customer. 合计 is 10 + owed and 已付金额
// is fixed at 10, so a line owing 150 starts as 160 in total with 10 paid. After it is fully
// repaid it reads "160/0/0" in state(). The returned id is what state() later looks up.
qint64 line(Kind kind, const QString &party, double owed, const QString &date, const QString &name) {
  const bool supplier = kind == Kind::Supplier;
  return seed::insertRow(supplier ? "yprk" : "ypck", {{"商品名称", name},
                                                      {"合计", 10 + owed},
                                                      {"已付金额", 10.0},
                                                      {"欠款金额", owed},
                                                      {supplier ? "供货商" : "客户", party},
                                                      {supplier ? "入库日期" : "出库日期", date}});
}

// The table comes from repayment::words, so these helpers read the same table the dialog writes
// for that kind.
QString table(Kind k) { return repayment::words(k).table; }

// 已付金额/欠款金额/是否还款 of a line.
QString state(Kind k, qint64 id) {
  QSqlQuery q = db::exec(QString("SELECT 已付金额, 欠款金额, 是否还款 FROM %1 WHERE ID = ?").arg(table(k)), {id});
  q.next();
  // The doubles go through QString::arg, so 160.0 prints as "160" and the expected strings need no
  // decimals.
  return QString("%1/%2/%3").arg(q.value(0).toDouble()).arg(q.value(1).toDouble()).arg(q.value(2).toInt());
}

// Counts set ticks across the whole table, over every party, so a tick left on any line shows up
// here.
int ticksSet(Kind k) { return db::scalar(QString("SELECT count(*) FROM %1 WHERE 是否还款 <> 0").arg(table(k))).toInt(); }

QStringList history() {
  // Ordered by ID, so the list follows the order in which the dialog paid the lines, not their
  // dates.
  QSqlQuery q = db::exec("SELECT PeoHYcode, spmc, HKJE, HDLX FROM hkjl ORDER BY ID");
  QStringList out;
  while (q.next())
    out << QString("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString()).arg(q.value(2).toDouble())
               .arg(q.value(3).toString());
  return out;
}

void clickCell(DataGrid *g, int row, const QString &field) {
  // The column is looked up by field name, so the click still lands after a sort or a column move.
  const QModelIndex i = g->model()->index(row, g->fields().indexOf(field));
  // The click goes to the viewport at the cell's centre, so the grid's own mouse handling does the
  // ticking, as a user's click would.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
}

void clickTitle(DataGrid *g, const QString &field) {
  QHeaderView *h = g->horizontalHeader();
  const int logical = g->fields().indexOf(field);
  // sectionViewportPosition takes the logical index and returns where that section is drawn, so
  // the click hits the named title wherever it sits.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2));
}

// Replaces the amount by typing it.
void typeAmount(TFrmHK *d, const QString &text) {
  QLineEdit *e = d->form()->hkje;
  // Focus and select-all come before the keys, so the typed text replaces the whole field. Typing
  // by key events makes the dialog treat the amount as entered by hand.
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, text);
}

} // namespace

// Each slot gets a fresh program folder, message recorder and login from init(), and cleanup()
// undoes them.
class TestRepaymentDialog : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void openerRefuses_data();
  void openerRefuses();
  void repayTickedRows_data();
  void repayTickedRows();
  void closingClearsTicks();
  void typedAmountStopsFollowingTicks();
  void payAllAndSortOrder();
  void nameSearch();
  void nameTypedOverAnotherPartysLines();
  void dropDownMenus_data();
  void dropDownMenus();

private:
  // A main window of the built-in user or of a clerk with these rights;
  // initN counts the tab initialisations a completed repayment asks for.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights = {"all"});
  // Presses the tab's button; drive runs while the dialog shows.
  void press(TFrm_shopmanage *w, Kind kind, std::function<void(TFrmHK *)> drive);

  // Everything a slot shares: m_drive is set only while press() is clicking. m_shown and m_dialogs
  // keep what the modal runner saw after the dialog closes, so results can be checked once press()
  // returns.
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::function<void(TFrmHK *)> m_drive;
  // Stays null when no repayment dialog was shown, which is how a refusal is recognised.
  TFrmHK *m_shown = nullptr;
  QStringList m_dialogs; // object names of the dialogs shown
  // Names of the tab initialisation handlers the dialog asked for, in call order.
  QStringList m_inits;
};

void TestRepaymentDialog::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
  m_inits.clear();
  m_dialogs.clear();
  m_shown = nullptr;
  // The runner stands in for a blocking exec. It records the dialog, shows it, lets the test drive
  // it and hides it again, all inside the button click.
  Navigation::setModalRunner([this](QDialog *d) {
    m_dialogs << d->objectName();
    // For other dialogs, such as the debt statistics ones, the cast gives null, so m_drive is not
    // run on them.
    m_shown = qobject_cast<TFrmHK *>(d);
    d->show();
    if (m_drive && m_shown)
      m_drive(m_shown);
    d->hide();
  });
}

void TestRepaymentDialog::cleanup() {
  // Hooks are reset before the objects they may refer to are destroyed, and those go in reverse
  // order of creation.
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestRepaymentDialog::open(const QStringList &rights) {
  auto w = openMainWindow(m_login.get(), rights);
  // The repayment dialog and the debt statistics dialogs are wired onto this window before any
  // button is pressed.
  installRepayment(w.get());
  installDebtStats(w.get());
  for (const QString name : {"cgsheetinit", "xssheetinit"})
    w->registerHandler(name, [this, name] { m_inits << name; });
  return w;
}

void TestRepaymentDialog::press(TFrm_shopmanage *w, Kind kind, std::function<void(TFrmHK *)> drive) {
  // The click is synchronous and the modal runner calls m_drive inside it. Clearing it afterwards
  // keeps a later dialog from being driven by a stale lambda.
  m_drive = std::move(drive);
  if (kind == Kind::Supplier)
    CgSheet::of(w)->form()->btncghk->click();
  else
    XsSheet::of(w)->form()->btnhyhk->click();
  m_drive = nullptr;
}

void TestRepaymentDialog::openerRefuses_data() {
  QTest::addColumn<QStringList>("rights");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("message");
  // The restricted clerk is refused even though a customer owes. The 平账 lines owe 100 and -100,
  // which net to nothing, so no customer is offered. No supplier line is seeded at all.
  QTest::newRow("restricted") << QStringList{"ckright", "NoHKright"} << int(Kind::Customer) << "您无此权限。";
  QTest::newRow("sale and its return") << QStringList{"all"} << int(Kind::Customer) << "没有需要还款的客户";
  QTest::newRow("no supplier owes") << QStringList{"all"} << int(Kind::Supplier) << "没有需要还款的供货商";
}

void TestRepaymentDialog::openerRefuses() {
  QFETCH(QStringList, rights);
  QFETCH(int, kind);
  QFETCH(QString, message);
  line(Kind::Customer, "平账", 100, "2026-01-01", "a");
  line(Kind::Customer, "平账", -100, "2026-01-02", "b");
  // Only the restricted case seeds a real debtor, so its refusal can only come from the rights.
  if (rights != QStringList{"all"})
    line(Kind::Customer, "张三", 100, "2026-01-01", "c");
  auto w = open(rights);
  // No drive is passed, because the dialog is expected never to show.
  press(w.get(), Kind(kind), nullptr);
  QCOMPARE(m_shown, nullptr);
  QCOMPARE(m_messages->texts(), QStringList{message});
}

void TestRepaymentDialog::repayTickedRows_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("customer") << int(Kind::Customer);
  QTest::newRow("supplier") << int(Kind::Supplier);
}

void TestRepaymentDialog::repayTickedRows() {
  QFETCH(int, kind);
  const Kind k = Kind(kind);
  const bool supplier = k == Kind::Supplier;
  const qint64 newer = line(k, "张三", 100, "2026-02-05", "冰箱");
  const qint64 older = line(k, "张三", 150, "2026-01-05", "电视机");
  line(k, "李四", 80, "2026-01-01", "洗衣机");
  auto w = open();
  press(w.get(), k, [&](TFrmHK *d) {
    Ui::TFrmHK *f = d->form();
    QCOMPARE(d->windowTitle(), supplier ? "还供货商款" : "客户还款");
    // Pinyin order puts 李 (li) before 张 (zhang).
    QCOMPARE(f->hykh->items(), (QStringList{"李四", "张三"})); // in Chinese (pinyin) order
    QCOMPARE(f->SZJSR->text(), "超级用户");
    f->hykh->setItemIndex(f->hykh->indexOf("张三"));
    DataGrid *g = d->DBqkhk();
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(g->value(0, "商品名称").toString(), "电视机"); // oldest first
    // 150 + 100 over 张三's two lines.
    QCOMPARE(f->LKHHJQK->text(), supplier ? "累计欠该供货商金额：250" : "该客户累计欠款金额：250");
    // Stays empty because no listed line is negative. The -30 line in payAllAndSortOrder is what
    // brings the hint.
    QCOMPARE(f->LABTHDXQK->text(), "");
    // A click anywhere on a row ticks it, the tick box as well.
    clickCell(g, 0, "商品名称");
    QCOMPARE(f->hkje->text(), "150");
    clickCell(g, 1, "是否还款");
    QCOMPARE(f->hkje->text(), "250");
    // Ticks reach the table as soon as a row is clicked, before 还款 is pressed.
    QCOMPARE(ticksSet(k), 2);
    // 200 is less than the 250 ticked, so the payment is partial.
    typeAmount(d, "200");
    f->BZ->setText("现金");
    f->btnbc->click();
  });
  QCOMPARE(m_messages->texts(), QStringList{"还款成功"});
  QCOMPARE(m_shown->result(), int(QDialog::Accepted));
  QCOMPARE(m_inits, QStringList{supplier ? "cgsheetinit" : "xssheetinit"});
  // 200 is spread oldest first. 电视机 takes 150 (paid 10 + 150 = 160, owed 0), and the remaining 50
  // goes to 冰箱 (paid 60, owed 50). Both ticks are cleared.
  QCOMPARE(state(k, older), "160/0/0");
  QCOMPARE(state(k, newer), "60/50/0");
  const QString hdlx = repayment::words(k).hdlx;
  QCOMPARE(history(), (QStringList{"张三 电视机 150 " + hdlx, "张三 冰箱 50 " + hdlx}));
  // DISTINCT leaves the single value "现金", so every history row carries the remark typed in BZ.
  QCOMPARE(db::scalar("SELECT group_concat(DISTINCT bz) FROM hkjl").toString(), "现金");
}

void TestRepaymentDialog::closingClearsTicks() {
  const qint64 a = line(Kind::Customer, "张三", 150, "2026-01-05", "电视机");
  auto w = open();
  press(w.get(), Kind::Customer, [&](TFrmHK *d) {
    d->form()->hykh->setItemIndex(0);
    clickCell(d->DBqkhk(), 0, "商品名称");
    QCOMPARE(ticksSet(Kind::Customer), 1);
    d->form()->But_findcancel->click();
  });
  QCOMPARE(m_shown->result(), int(QDialog::Rejected));
  // Cancelling clears the ticks written by the click, while the line's amounts stay as seeded.
  QCOMPARE(ticksSet(Kind::Customer), 0);
  QCOMPARE(state(Kind::Customer, a), "10/150/0");
  QCOMPARE(seed::count("hkjl"), 0);
  QVERIFY(m_inits.isEmpty());
}

void TestRepaymentDialog::typedAmountStopsFollowingTicks() {
  line(Kind::Customer, "张三", 150, "2026-01-05", "电视机");
  line(Kind::Customer, "张三", 100, "2026-02-05", "冰箱");
  auto w = open();
  press(w.get(), Kind::Customer, [&](TFrmHK *d) {
    Ui::TFrmHK *f = d->form();
    DataGrid *g = d->DBqkhk();
    f->hykh->setItemIndex(0);
    clickCell(g, 0, "商品名称");
    QCOMPARE(f->hkje->text(), "150");
    // A key typed into the filled field: clicks no longer tick.
    f->hkje->setFocus();
    // end(false) moves the cursor without selecting, so '5' is appended to "150" instead of
    // replacing it.
    f->hkje->end(false);
    QTest::keyClick(f->hkje, '5');
    clickCell(g, 1, "商品名称");
    QCOMPARE(f->hkje->text(), "1505");
    // Once the amount has been typed into, the click neither ticks the row nor adds to the field.
    QCOMPARE(g->value(1, "是否还款").toInt(), 0);
    // Emptied and typed into again: the amount follows the ticks once more.
    f->hkje->selectAll();
    QTest::keyClick(f->hkje, Qt::Key_Backspace);
    QTest::keyClick(f->hkje, '7');
    clickCell(g, 1, "商品名称");
    // The typed 7 is kept and the newly ticked 100 is added to it: 7 + 100 = 107.
    QCOMPARE(f->hkje->text(), "107");
    QCOMPARE(g->value(1, "是否还款").toInt(), 1);
    f->But_findcancel->click();
  });
  // Cancelling clears both ticks made in this dialog.
  QCOMPARE(ticksSet(Kind::Customer), 0);
}

void TestRepaymentDialog::payAllAndSortOrder() {
  const qint64 older = line(Kind::Customer, "张三", 150, "2026-01-05", "电视机");
  const qint64 newer = line(Kind::Customer, "张三", 100, "2026-02-05", "冰箱");
  const qint64 credit = line(Kind::Customer, "张三", -30, "2026-03-05", "退货");
  auto w = open();
  press(w.get(), Kind::Customer, [&](TFrmHK *d) {
    Ui::TFrmHK *f = d->form();
    DataGrid *g = d->DBqkhk();
    f->hykh->setItemIndex(0);
    QCOMPARE(f->LABTHDXQK->text(), "提示：下表中的负数代表退货抵消欠款");
    f->btnqbhq->click();
    // 150 + 100 - 30: the return's negative amount lowers the total.
    QCOMPARE(f->hkje->text(), "220");
    QCOMPARE(f->btnqbhq->text(), "取消全部还清");
    QCOMPARE(ticksSet(Kind::Customer), 3);
    f->btnqbhq->click();
    QCOMPARE(f->hkje->text(), "0");
    QCOMPARE(f->btnqbhq->text(), "全部还清");
    QCOMPARE(ticksSet(Kind::Customer), 0);
    // Sorted by the owed amount the smaller line comes before the older one.
    clickTitle(g, "欠款金额");
    // Ascending by amount owed gives -30, 100, 150, so 冰箱 is second.
    QCOMPARE(g->value(1, "商品名称").toString(), "冰箱");
    f->btnqbhq->click();
    f->btnbc->click();
  });
  QCOMPARE(m_messages->texts(), QStringList{"还款成功"});
  // Paying 220 follows the sorted order. 冰箱 takes its 100 and 电视机 the remaining 120, leaving 30 of
  // its 150 owed (paid 10 + 120 = 130). The credit line writes no history.
  QCOMPARE(history(), (QStringList{"张三 冰箱 100 客户还款", "张三 电视机 120 客户还款"}));
  QCOMPARE(state(Kind::Customer, newer), "110/0/0");
  QCOMPARE(state(Kind::Customer, older), "130/30/0");
  // The return is left as it was; its tick goes when the dialog closes.
  QCOMPARE(state(Kind::Customer, credit), "10/-30/0");
}

void TestRepaymentDialog::nameSearch() {
  line(Kind::Customer, "张三", 40, "2026-01-05", "a");
  line(Kind::Customer, "张四", 60, "2026-01-06", "b");
  line(Kind::Customer, "王五", 0, "2026-01-06", "c");
  // 李 owes 5 but does not match "张", so it stays out of the two-row search result.
  line(Kind::Customer, "李", 5, "2026-01-06", "d");
  auto w = open();
  press(w.get(), Kind::Customer, [&](TFrmHK *d) {
    Ui::TFrmHK *f = d->form();
    // A party that owes nothing is refused when picked by name.
    f->hykh->setText("王五");
    QCOMPARE(m_messages->last(), "此客户无欠款，不需要进行还款操作");
    f->btmhcxkh->click();
    QCOMPARE(m_messages->last(), "王五无欠款，不需要进行还款操作");
    QVERIFY(!f->btnbc->isEnabled());
    m_messages->clear();
    // Part of a name lists the lines of every debtor it matches; they are
    // not paid under that part of a name.
    f->hykh->lineEdit()->setText("张");
    f->btmhcxkh->click();
    QVERIFY(f->btnbc->isEnabled());
    QCOMPARE(d->DBqkhk()->rowCount(), 2);
    f->btnqbhq->click();
    // 40 + 60 from 张三 and 张四.
    QCOMPARE(f->hkje->text(), "100");
    f->btnbc->click();
    QCOMPARE(m_messages->last(),
             "勾选的记录属于2个不同的客户，一次只能为一个客户还款，请在“欠款客户”中选定一个客户后再还款");
    // A refused 还款 leaves the dialog open and writes nothing.
    QVERIFY(d->isVisible());
    QCOMPARE(seed::count("hkjl"), 0);
    m_messages->clear();
    // Naming the party lists its lines alone (still ticked), which are then paid.
    f->hykh->lineEdit()->setText("张三");
    // Setting the full name filters the grid at once, without the search button, and keeps the
    // tick made under "张".
    QCOMPARE(d->DBqkhk()->rowCount(), 1);
    QCOMPARE(d->DBqkhk()->value(0, "是否还款").toInt(), 1);
    typeAmount(d, "40");
    f->btnbc->click();
  });
  QCOMPARE(m_messages->texts(), QStringList{"还款成功"});
  QCOMPARE(history(), QStringList{"张三 a 40 客户还款"});
}

void TestRepaymentDialog::nameTypedOverAnotherPartysLines() {
  const qint64 a = line(Kind::Customer, "张三", 150, "2026-01-05", "电视机");
  auto w = open();
  press(w.get(), Kind::Customer, [&](TFrmHK *d) {
    Ui::TFrmHK *f = d->form();
    f->hykh->setItemIndex(f->hykh->indexOf("张三"));
    // A name with no lines leaves 张三's lines listed.
    f->hykh->lineEdit()->setText("李四");
    // 李四 has no lines, so 张三's row stays listed and can still be ticked.
    QCOMPARE(d->DBqkhk()->rowCount(), 1);
    clickCell(d->DBqkhk(), 0, "商品名称");
    QCOMPARE(f->hkje->text(), "150");
    f->btnbc->click();
    QCOMPARE(m_messages->texts(),
             QStringList{"勾选的记录属于客户“张三”，与输入的“李四”不符，请在“欠款客户”中选定该客户后再还款"});
    // The refusal names both the ticked lines' party and the typed name, and the dialog stays
    // open.
    QVERIFY(d->isVisible());
    f->But_findcancel->click();
  });
  QCOMPARE(seed::count("hkjl"), 0);
  QCOMPARE(state(Kind::Customer, a), "10/150/0");
  QVERIFY(m_inits.isEmpty());
}

void TestRepaymentDialog::dropDownMenus_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("dialog");
  const int c = int(Kind::Customer), s = int(Kind::Supplier);
  QTest::newRow("customer repayment") << c << "MenuItem8" << "客户还款" << "TFrmHK";
  QTest::newRow("customer debt and history") << c << "MKHQK" << "客户欠款还款统计" << "TFrmKHqkhk";
  QTest::newRow("supplier repayment") << s << "MenuItem10" << "还供货商款" << "TFrmHK";
  QTest::newRow("supplier debt and history") << s << "MGHSQK" << "供货商欠款还款统计" << "TFrmGHSqkhk";
}

void TestRepaymentDialog::dropDownMenus() {
  QFETCH(int, kind);
  QFETCH(QString, action);
  QFETCH(QString, caption);
  QFETCH(QString, dialog);
  const Kind k = Kind(kind);
  // One owing line, so the repayment action opens its dialog instead of being refused.
  line(k, "张三", 100, "2026-01-05", "电视机");
  auto w = open();
  QToolButton *b = k == Kind::Supplier ? CgSheet::of(w.get())->form()->btncghk : XsSheet::of(w.get())->form()->btnhyhk;
  QVERIFY(b->menu());
  QCOMPARE(b->menu()->objectName(), k == Kind::Supplier ? "POPGHSHK" : "POPKHHK");
  auto *a = b->menu()->findChild<QAction *>(action);
  QVERIFY(a);
  QCOMPARE(a->text(), caption);
  a->trigger();
  // The runner saw exactly one dialog, the one this action opens.
  QCOMPARE(m_dialogs, QStringList{dialog});
  if (dialog != "TFrmHK") {
    // Reached from the repayment menu, the history can be deleted.
    auto *d = w->findChild<QDialog *>(dialog);
    QVERIFY(d);
    QVERIFY(!d->findChild<QPushButton *>("BTNSCHKJL")->isHidden());
  }
}

QTEST_MAIN(TestRepaymentDialog)
#include "tst_repaymentdialog.moc"
