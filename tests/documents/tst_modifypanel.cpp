// Changing and deleting lines on the real purchase and sales tabs: a row
// click loads the line into the panel (with the return words for a return
// in the combined list), 修改 writes the panel over the line and shows it in
// the refreshed list, 删除 asks with the count and removes the selected rows,
// and the restrictions stop both.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSqlQuery>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// A line of the television DSJ; returns its id.
qint64 line(bool purchase, const QString &partner, double qty, double price, double owed, const QString &date,
            const QString &note = {}) {
  const double total = qty * price;
  return seed::insertRow(purchase ? "yprk" : "ypck", {{"商品大类", "电器"},
                                                      {"商品名称", "电视机"},
                                                      {"商品规格", "39寸"},
                                                      {"商品编码", "DSJ"},
                                                      {purchase ? "入库数量" : "出库数量", qty},
                                                      {purchase ? "入库单价" : "出库单价", price},
                                                      {"合计", total},
                                                      {"已付金额", total - owed},
                                                      {"欠款金额", owed},
                                                      {purchase ? "入库日期" : "出库日期", date},
                                                      {purchase ? "入库人" : "出库人", "艾米"},
                                                      {"备注", note},
                                                      {purchase ? "供货商" : "客户", partner}});
}

QString day(int daysAgo) { return QDate::currentDate().addDays(-daysAgo).toString("yyyy-MM-dd"); }

void typeOver(QLineEdit *e, const QString &text) {
  e->setFocus(Qt::MouseFocusReason);
  e->selectAll();
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void clickRow(DataGrid *g, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QModelIndex i = g->model()->index(row, g->fields().indexOf("商品名称"));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualRect(i).center());
}

// The entry panel of either tab by role.
struct Tab {
  // The CgSheet or XsSheet widget of the opened tab; code(), table() and qtyCol() choose their
  // answer by testing whether it is a CgSheet.
  QWidget *sheet;
  DataGrid *grid;
  // Editable amount fields. The owed amount is only shown, so it is a label below and not an
  // editor.
  QLineEdit *quantity, *price, *total, *paid;
  // debt holds two lines of text, this line's owed amount and the partner's running total.
  // clickLoadsLine compares that text word for word.
  QLabel *owed, *debt, *qtyCaption;
  ComboBox *partner, *clerk;
  QPushButton *edit, *del;
  // The offset toggle. Its caption reads 抵扣欠款 on a normal tab and 不抵扣欠款 on a return tab once a
  // line is loaded.
  QAbstractButton *offset;
  // The sheet that has a Com_number combo gives its code from there. The other sheet has no such
  // combo and gives the text of Edit_productNumber.
  QString code() const {
    if (auto *c = sheet->findChild<ComboBox *>("Com_number"))
      return c->text();
    return sheet->findChild<QLineEdit *>("Edit_productNumber")->text();
  }
  QString table() const { return qobject_cast<CgSheet *>(sheet) ? "yprk" : "ypck"; }
  QString qtyCol() const { return qobject_cast<CgSheet *>(sheet) ? "入库数量" : "出库数量"; }
};

} // namespace

// Each private slot is one QtTest case. QtTest runs init() before every case and cleanup() after
// it, so every case starts from a fresh program folder and database.
class TestModifyPanel : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void clickLoadsLine_data();
  void clickLoadsLine();
  void returnLineInCombinedList();
  void modifyThroughPanel_data();
  void modifyThroughPanel();
  void modifyKeepsWhatWasPaid_data();
  void modifyKeepsWhatWasPaid();
  void everyChangeKeepsWhatWasPaid_data();
  void everyChangeKeepsWhatWasPaid();
  void newEntryAfterAClickStoresWhatItShows_data();
  void newEntryAfterAClickStoresWhatItShows();
  void deleteSelected_data();
  void deleteSelected();
  void restrictions_data();
  void restrictions();
  void lineOfAnotherTabIsNotDeleted();
  void lineLetGoAfterAnAdd();

private:
  // The default right "all" and an empty clerk open the main window without restrictions.
  // restrictions() passes a narrower list and a named clerk.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights = {"all"}, const Clerk &clerk = {});
  // mode 1 opens the normal purchase or sales tab and mode 2 opens the return tab. The returned
  // Tab is filled in the order of its fields.
  Tab tab(TFrm_shopmanage *w, bool purchase, int mode);

  // Per-case fixtures. init() creates them in this order and cleanup() destroys them in the
  // reverse order.
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

void TestModifyPanel::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  // The login form is kept because open() passes it to openMainWindow.
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  // The modal runner is replaced by a lambda that does nothing, so a dialog that a handler opens
  // never blocks the test.
  Navigation::setModalRunner([](QDialog *) {});
}

void TestModifyPanel::cleanup() {
  // Hooks are reset before the login, messages and folder go away, and the objects created last in
  // init() are released first.
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestModifyPanel::open(const QStringList &rights, const Clerk &clerk) {
  // Shown::Active opens the main window as the active window, which the mouse and key events sent
  // to its widgets depend on.
  return openMainWindow(m_login.get(), rights, Shown::Active, clerk);
}

Tab TestModifyPanel::tab(TFrm_shopmanage *w, bool purchase, int mode) {
  if (purchase) {
    // The tab is opened by running its handler by name: the MenuItem handler for a return (mode 2)
    // and the SB button handler otherwise. A false result means no handler of that name exists,
    // and the setup stops.
    if (!w->runHandler(mode == 2 ? "MenuItem2Click" : "SBCgjhClick"))
      FAIL_SETUP(QStringLiteral("no handler ") + (mode == 2 ? "MenuItem2Click" : "SBCgjhClick"));
    CgSheet *s = CgSheet::of(w);
    Ui::CgSheet *f = s->form();
    // Messages raised while the tab opens are discarded, so each case sees only the messages its
    // own clicks and keys produce.
    m_messages->clear();
    // The aggregate is filled by position. For the purchase form, total is Edit_sum and paid is
    // Edit_sumYF.
    return {s,
            s->DBGridEh1(),
            f->Edit_productcount,
            f->Edit_productmoney,
            f->Edit_sum,
            f->Edit_sumYF,
            f->cgqkje,
            f->Labghsqkje,
            f->spSkinLabel5,
            f->Com_Ghs,
            f->Com_jhr,
            f->BtnEditRK,
            f->Button_del,
            f->cgdkqk};
  }
  if (!w->runHandler(mode == 2 ? "MenuItem4Click" : "SBXschClick"))
    FAIL_SETUP(QStringLiteral("no handler ") + (mode == 2 ? "MenuItem4Click" : "SBXschClick"));
  XsSheet *s = XsSheet::of(w);
  Ui::XsSheet *f = s->form();
  m_messages->clear();
  // For the sales form, total is CEdit_sumHJ and paid is CEdit_sum. The positions must match the
  // field order of Tab, because the names alone do not show which editor is which.
  return {s,
          s->DBGridEh2(),
          f->CEdit_productcount,
          f->CEdit_productmoney,
          f->CEdit_sumHJ,
          f->CEdit_sum,
          f->edqkje,
          f->Labkhqkje,
          f->spSkinLabel12,
          f->Com_Kh,
          f->Com_chr,
          f->BtnEditCK,
          f->cButton_del,
          f->xsdkqk};
}

// --- loading --------------------------------------------------------------------------------

void TestModifyPanel::clickLoadsLine_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  // Amounts are compared as the panel shows them. A return line stored with negative numbers is
  // expected to show them positive.
  QTest::addColumn<QStringList>("amounts"); // quantity, price, total, paid, owed
  QTest::addColumn<QString>("debt");
  QTest::addColumn<QString>("offset");
  // The partner owes 10 on another line: the debt texts add this line's.
  QTest::newRow("sale") << false << 1 << QStringList{"3", "15", "45", "25", "20"} << "本单欠款:20\n该客户累计欠款:30"
                        << "抵扣欠款";
  QTest::newRow("purchase") << true << 1 << QStringList{"3", "15", "45", "25", "20"}
                            << "本单欠款:20\n该供货商累计欠款:30"
                            << "抵扣欠款";
  QTest::newRow("customer return") << false << 2 << QStringList{"3", "15", "45", "25", "20"}
                                   << "本单退货抵扣欠款：20\n该客户累计欠款：-10"
                                   << "不抵扣欠款";
  QTest::newRow("purchase return") << true << 2 << QStringList{"3", "15", "45", "25", "20"}
                                   << "本单退货抵扣欠款:20\n该供货商累计欠款：-10"
                                   << "不抵扣欠款";
}

void TestModifyPanel::clickLoadsLine() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(QStringList, amounts);
  QFETCH(QString, debt);
  QFETCH(QString, offset);
  // Return lines are stored with negated quantity and owed amount, so sign turns the same figures
  // into a return.
  const double sign = mode == 2 ? -1 : 1;
  // A sale case first stores a purchase of 10 DSJ at 8 with no supplier in yprk.
  if (!purchase)
    line(true, "", 10, 8, 0, day(9));
  // 1 at 10 owing 10 gives total 10 and paid 0. For a return the quantity is -1 but the owed
  // amount stays 10, so paid becomes -20.
  line(purchase, "老王", sign * 1, 10, 10, day(8));
  // The loaded line is 3 at 15, a total of 45, owing 20, so paid is 25. All of these figures are
  // negated for a return.
  const qint64 id = line(purchase, "老王", sign * 3, 15, sign * 20, day(2), "送货上门");
  auto w = open();
  TradingState *st = TradingState::of(w.get());
  Tab t = tab(w.get(), purchase, mode);
  // With no line loaded the modify button starts disabled. The click below must enable it.
  QVERIFY(!t.edit->isEnabled());

  DataGrid *g = t.grid;
  const int row = g->rowOfKey(id);
  // The amount handlers see the flag up while the row's values arrive.
  QList<bool> flagWhileWriting;
  // Each time one of the four amount editors changes, the lambda records TradingState::loadflag.
  // This shows whether the load held the flag up while it wrote the values.
  for (QLineEdit *e : {t.price, t.quantity, t.total, t.paid})
    connect(e, &QLineEdit::textChanged, this, [&] { flagWhileWriting << st->loadflag; });
  clickRow(g, row);
  // A non-empty list proves the values came in through textChanged. Having no false entry proves
  // the flag stayed up for every write.
  QVERIFY(!flagWhileWriting.isEmpty());
  QVERIFY(!flagWhileWriting.contains(false));
  QCOMPARE(m_messages->texts(), QStringList());
  // curid keeps the loaded line's id as text. It is what the modify and delete handlers act on.
  QCOMPARE(st->curid, QString::number(id));
  // The flag must be back down once the load ends, or later typing would be taken as part of the
  // load.
  QVERIFY(!st->loadflag);
  QVERIFY(t.edit->isEnabled() && t.del->isEnabled());
  QCOMPARE(t.code(), QString("DSJ"));
  QCOMPARE(QStringList({t.quantity->text(), t.price->text(), t.total->text(), t.paid->text(), t.owed->text()}),
           amounts);
  QCOMPARE(t.partner->text(), QString("老王"));
  QCOMPARE(t.clerk->text(), QString("艾米"));
  // The date and memo widgets have different object names on the two forms. The date is the day(2)
  // of the stored line.
  QCOMPARE(t.sheet->findChild<QDateTimeEdit *>(purchase ? "Edit_Date" : "cEdit_Date")->date(),
           QDate::currentDate().addDays(-2));
  QCOMPARE(t.sheet->findChild<QPlainTextEdit *>(purchase ? "memo_rk" : "memo_ck")->toPlainText(), QString("送货上门"));
  QCOMPARE(t.debt->text(), debt);
  QCOMPARE(t.offset->text(), offset);
  // The class, name and specification widgets have different object names on each form, so the
  // form is fetched again by sheet type.
  if (purchase) {
    auto *f = CgSheet::of(w.get())->form();
    QCOMPARE(QStringList({f->Com_productClass->text(), f->Com_product->text(), f->Com_model->text()}),
             QStringList({"电器", "电视机", "39寸"}));
  } else {
    auto *f = XsSheet::of(w.get())->form();
    QCOMPARE(QStringList({f->Edit_productClass->text(), f->Edit_product->text(), f->Edit_productmodul->text()}),
             QStringList({"电器", "电视机", "39寸"}));
  }
}

// A return in the combined sales list loads with the return words; 修改
// then asks to go to the return screen instead of saving.
void TestModifyPanel::returnLineInCombinedList() {
  // A sale of 3 at 15 owing 20 and a return of -1 at 15 owing -5 are stored. The return's total is
  // -15 and its paid amount is -10.
  line(true, "", 10, 8, 0, day(9));
  line(false, "老王", 3, 15, 20, day(3));
  const qint64 ret = line(false, "老王", -1, 15, -5, day(2));
  auto w = open();
  Tab t = tab(w.get(), false, 1);
  auto *f = XsSheet::of(w.get())->form();
  // With RGCHandTH checked, qbxsjlClick fills the combined list. It must hold exactly the sale and
  // the return, so the first purchase line is not in it.
  f->RGCHandTH->setChecked(true);
  QVERIFY(w->runHandler("qbxsjlClick"));
  QCOMPARE(t.grid->rowCount(), 2);

  clickRow(t.grid, t.grid->rowOfKey(ret));
  // Clicking the return row switches six captions to the return words. The amounts show positive
  // as 1, 15, 10, 5.
  QCOMPARE(QStringList({f->spSkinLabel11->text(), f->spSkinLabel12->text(), f->spSkinLabel10->text(),
                        f->spSkinLabel49->text(), f->lxsyf->text(), f->lxsqk->text()}),
           QStringList({"退货单价", "退货数量", "退货日期", "退货人", "实际退还金额", "退货抵扣欠款"}));
  QCOMPARE(QStringList({t.quantity->text(), t.total->text(), t.paid->text(), t.owed->text()}),
           QStringList({"1", "15", "10", "5"}));

  // Answering No to the question keeps the program on the sales screen. xsmode stays 1 and the
  // stored quantity of the return stays -1, since nothing was saved.
  m_messages->answer(msg::Answer::No);
  QTest::mouseClick(t.edit, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！"});
  QCOMPARE(TradingState::of(w.get())->xsmode, 1);
  QCOMPARE(db::scalar("SELECT 出库数量 FROM ypck WHERE ID = ?", {ret}).toDouble(), -1.0);

  // A sale clicked next takes the sale words back.
  clickRow(t.grid, t.grid->rowOfKey(ret) == 0 ? 1 : 0);
  QCOMPARE(f->spSkinLabel12->text(), QString("出货数量"));
  QCOMPARE(f->lxsyf->text(), QString("已付金额"));
}

// --- modify ---------------------------------------------------------------------------------

void TestModifyPanel::modifyThroughPanel_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("f4");
  // f4 picks between pressing F4 in the focused editor and clicking the modify button. The two
  // paths must give the same outcome.
  QTest::newRow("sale, button") << false << 1 << false;
  QTest::newRow("sale, F4") << false << 1 << true;
  QTest::newRow("customer return, button") << false << 2 << false;
  QTest::newRow("purchase, button") << true << 1 << false;
  QTest::newRow("purchase, F4") << true << 1 << true;
  QTest::newRow("purchase return, F4") << true << 2 << true;
}

// Quantity 3 becomes 4: the total follows, the paid amount stays as stored
// (the rest is owed), the line is stored (negated for a return), and the
// list shows it again.
void TestModifyPanel::modifyThroughPanel() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(bool, f4);
  const double sign = mode == 2 ? -1 : 1;
  if (!purchase)
    line(true, "", 10, 8, 0, day(9));
  // A return sets off what the partner owes on an earlier line.
  if (mode == 2)
    line(purchase, "老王", 5, 10, 50, day(10));
  line(purchase, "老王", sign * 1, 10, 0, day(8));
  const qint64 id = line(purchase, "老王", sign * 3, 15, sign * 20, day(2));
  auto w = open();
  TradingState *st = TradingState::of(w.get());
  Tab t = tab(w.get(), purchase, mode);
  DataGrid *g = t.grid;
  // The grid column titles differ from the database columns returned by qtyCol(), so the grid is
  // read by its own title.
  const QString qtyTitle = mode == 2 ? "退货数量" : (purchase ? "进货数量" : "出货数量");
  QCOMPARE(g->footerText("合计"), mode == 2 ? QString("-55") : QString("55"));

  clickRow(g, g->rowOfKey(id));
  // 4 × 15 = 60. Paid stays at the stored 25, so owed becomes 60 - 25 = 35.
  typeOver(t.quantity, "4"); // total 60, paid 25 as stored
  QCOMPARE(t.total->text(), QString("60"));
  QCOMPARE(t.paid->text(), QString("25"));
  QCOMPARE(t.owed->text(), QString("35"));
  // After typeOver the quantity editor has the focus, so F4 is sent to it as a user would press
  // it.
  if (f4)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  else
    QTest::mouseClick(t.edit, Qt::LeftButton);

  QCOMPARE(m_messages->texts(), QStringList{"修改成功！"});
  QSqlQuery q =
      db::exec(QString("SELECT %1, 合计, 已付金额, 欠款金额 FROM %2 WHERE ID = ?").arg(t.qtyCol(), t.table()), {id});
  QVERIFY(q.next());
  QCOMPARE(QList<double>({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()}),
           QList<double>({sign * 4, sign * 60, sign * 25, sign * 35}));
  // The count stays at 2 lines, or 3 with the extra line of a return case. This proves the modify
  // rewrote the line in place and added no new row.
  QCOMPARE(seed::count(t.table()), mode == 2 ? 3 : 2);

  // The list shows the line as stored, current again; its sums follow.
  const int row = g->rowOfKey(id);
  // After the list is refreshed, the modified line is current again. The 合计 footer becomes 10 + 60
  // = 70 and the owed footer 0 + 35 = 35, both negated on a return tab.
  QCOMPARE(g->currentRow(), row);
  QCOMPARE(g->value(row, qtyTitle).toDouble(), 4.0);
  QCOMPARE(g->footerText("合计"), mode == 2 ? QString("-70") : QString("70"));
  QCOMPARE(g->footerText("欠款金额"), mode == 2 ? QString("-35") : QString("35"));

  // The panel is empty for the next entry and no line is loaded any more.
  // The buttons stay; a return initialises the tab, which disables them.
  QCOMPARE(t.quantity->text(), QString("1"));
  QCOMPARE(t.price->text(), QString());
  QCOMPARE(t.code(), QString());
  // The partner is cleared on the purchase tab but kept on the sales tab.
  QCOMPARE(t.partner->text(), purchase ? QString() : QString("老王"));
  // Only a return case re-initialises the tab and so disables the buttons.
  QCOMPARE(t.edit->isEnabled(), mode == 1);
  QVERIFY(st->curid.isEmpty());
}

// A stored line of 10 at 10 was paid 70 of 100 (a return: 70 paid back,
// 30 set off). Changing it keeps what was paid, lowered only to the new
// total; a paid amount typed in the change stands. The automatic offset
// does not redo a stored return. The partner's debt follows the owed part.
void TestModifyPanel::modifyKeepsWhatWasPaid_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("autoOffset");
  QTest::addColumn<QString>("paid");     // typed first; "" for none
  QTest::addColumn<QString>("quantity"); // typed over; "" keeps it
  QTest::addColumn<QString>("price");
  QTest::addColumn<QList<double>>("after"); // total, paid, owed as the panel shows them
  // Each tuple names a kind of line. The row lambda prefixes that kind to the change, so the row
  // names stay unique across the four kinds.
  for (const auto &[kind, purchase, mode] : {std::tuple{"sale", false, 1}, std::tuple{"purchase", true, 1},
                                              std::tuple{"customer return", false, 2},
                                              std::tuple{"purchase return", true, 2}}) {
    auto row = [&](const char *change) -> QTestData & { return QTest::newRow(qPrintable(QString("%1: %2").arg(kind, change))); };
    // With quantity 12 the total is 120, paid stays 70 and owed is 50.
    row("quantity up") << purchase << mode << false << "" << "12" << "" << QList<double>{120, 70, 50};
    // With quantity 6 the total is 60, below the 70 paid, so paid drops to 60 and owed to 0.
    row("quantity down below paid") << purchase << mode << false << "" << "6" << "" << QList<double>{60, 60, 0};
    // Price 9 makes 10 × 9 = 90, with 70 paid and 20 owed. Typing paid 80 before quantity 11 gives
    // 110 - 80 = 30 owed.
    row("price") << purchase << mode << false << "" << "" << "9" << QList<double>{90, 70, 20};
    row("paid typed, then quantity") << purchase << mode << false << "80" << "11" << "" << QList<double>{110, 80, 30};
    // The automatic offset row exists only for returns. It must give the same figures as "quantity
    // up".
    if (mode == 2)
      row("automatic offset on") << purchase << mode << true << "" << "12" << "" << QList<double>{120, 70, 50};
  }
}

void TestModifyPanel::modifyKeepsWhatWasPaid() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(bool, autoOffset);
  QFETCH(QString, paid);
  QFETCH(QString, quantity);
  QFETCH(QString, price);
  QFETCH(QList<double>, after);
  const double sign = mode == 2 ? -1 : 1;
  // A sale case stores a purchase of 100 DSJ first.
  if (!purchase)
    line(true, "", 100, 8, 0, day(9));
  // The partner owes 5 elsewhere; before a return, 100 to set off.
  const double elsewhere = mode == 2 ? 100 : 5;
  // Mode 1 stores 1 at 10 owing 5. A return stores a normal line of 10 at 10 owing 100, with
  // nothing paid.
  line(purchase, "老王", mode == 2 ? 10 : 1, 10, elsewhere, day(8));
  // 10 at 10 owing 30, so total 100 and paid 70, negated for a return.
  const qint64 id = line(purchase, "老王", sign * 10, 10, sign * 30, day(2));
  auto w = open();
  // The automatic offset option is written to the Sys section as zddkqk before the tab is opened
  // and the row is clicked.
  w->sysini().writeBool("Sys", "zddkqk", autoOffset);
  Tab t = tab(w.get(), purchase, mode);
  clickRow(t.grid, t.grid->rowOfKey(id));
  QCOMPARE(QStringList({t.total->text(), t.paid->text(), t.owed->text()}), QStringList({"100", "70", "30"}));

  // Typing follows a fixed order: paid, then quantity, then price. This is what makes "paid typed,
  // then quantity" keep the typed 80.
  if (!paid.isEmpty())
    typeOver(t.paid, paid);
  if (!quantity.isEmpty())
    typeOver(t.quantity, quantity);
  if (!price.isEmpty())
    typeOver(t.price, price);
  QCOMPARE(QList<double>({t.total->text().toDouble(), t.paid->text().toDouble(), t.owed->text().toDouble()}), after);
  QTest::mouseClick(t.edit, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"修改成功！"});

  QSqlQuery q = db::exec(QString("SELECT 合计, 已付金额, 欠款金额 FROM %1 WHERE ID = ?").arg(t.table()), {id});
  QVERIFY(q.next());
  // The panel shows positive figures. The stored ones carry the sign of the line, so a return is
  // expected negated.
  QCOMPARE(QList<double>({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()}),
           QList<double>({sign * after[0], sign * after[1], sign * after[2]}));
  // The partner's owed amounts across the table must add up to the other line plus the new owed
  // part. For example 5 + 50 = 55 for a sale and 100 - 50 = 50 for a return.
  QCOMPARE(db::scalar(QString("SELECT sum(欠款金额) FROM %1 WHERE %2 = '老王'")
                          .arg(t.table(), purchase ? "供货商" : "客户"))
               .toDouble(),
           elsewhere + sign * after[2]);
}

// 华联's line of 可乐 KL/瓶, 30 at 3.5 with a total of 100, was paid 70 of
// it (a return: 70 paid back, 30 set off) or all 100; 华联 owes 940 on
// another line. Whatever field the change goes through -- another product,
// another specification, the total, a lowering to what was paid and a
// raise -- the panel keeps what was paid, lowered only to the new total,
// and 修改 stores what the panel shows. Paid rises only when typed or given
// by the offset button.
void TestModifyPanel::everyChangeKeepsWhatWasPaid_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<double>("paid"); // of the stored line
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QList<double>>("after"); // total, paid, owed as the panel shows them
  QTest::addColumn<QString>("code");        // stored afterwards
  for (const auto &[kind, purchase, mode] : {std::tuple{"采购进货", true, 1}, std::tuple{"采购退货", true, 2},
                                              std::tuple{"销售出货", false, 1}, std::tuple{"客户退货", false, 2}}) {
    // The row lambda fills the first four columns. Each call then streams in after and code.
    auto row = [&](const char *change, double paid, const QStringList &steps) -> QTestData & {
      return QTest::newRow(qPrintable(QString("%1: %2").arg(kind, change))) << purchase << mode << paid << steps;
    };
    // Quantity 30 × 3.5 = 105 gives owed 105 - 70 = 35. The stored code becomes the one typed or
    // picked.
    row("another product, its price typed again", 70, {"product XB", "price 3.5"})
        << QList<double>{105, 70, 35} << "XB";
    // With 32 × 3.5 = 112 and paid 70, owed is 42.
    row("another specification, the quantity typed", 70, {"spec 听", "quantity 32", "price 3.5"})
        << QList<double>{112, 70, 42} << "KL";
    row("the total typed", 70, {"total 120"}) << QList<double>{120, 70, 50} << "KL";
    // Quantity 20 × 3.5 = 70 meets what was paid. Quantity 40 then gives 140, and paid is not
    // raised beyond the 70, so owed is 70.
    row("lowered to what was paid, raised again", 70, {"quantity 20", "quantity 40"})
        << QList<double>{140, 70, 70} << "KL";
    // The line was paid in full at 100, and 30 × 4 = 120 leaves 20 owed.
    row("paid in full, the price raised", 100, {"price 4"}) << QList<double>{120, 100, 20} << "KL";
    row("another product, paid typed", 70, {"product XB", "price 3.5", "paid 105"})
        << QList<double>{105, 105, 0} << "XB";
    // The offset button is clicked only on the return tabs. After another product, it brings paid
    // up to the new total of 105.
    if (mode == 2)
      row("another product, the offset undone", 70, {"product XB", "price 3.5", "offset"})
          << QList<double>{105, 105, 0} << "XB";
  }
}

void TestModifyPanel::everyChangeKeepsWhatWasPaid() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(double, paid);
  QFETCH(QStringList, steps);
  QFETCH(QList<double>, after);
  QFETCH(QString, code);
  const double sign = mode == 2 ? -1 : 1;
  const QString table = purchase ? "yprk" : "ypck", partnerCol = purchase ? "供货商" : "客户";
  // Stores a drinks line dated day(20), with nothing owed except total minus paid. The table
  // decides which column names are used.
  auto stored = [&](const QString &t, const char *name, const char *spec, const char *code, double qty, double price,
                    double total, double paidAmount, const QString &partner) {
    const bool p = t == "yprk";
    return seed::insertRow(t, {{"商品大类", "饮料"}, {"商品名称", name}, {"商品规格", spec}, {"商品编码", code},
                               {p ? "入库数量" : "出库数量", qty}, {p ? "入库单价" : "出库单价", price},
                               {"合计", total}, {"已付金额", paidAmount}, {"欠款金额", total - paidAmount},
                               {p ? "入库日期" : "出库日期", day(20)}, {p ? "入库人" : "出库人", "艾米"},
                               {p ? "供货商" : "客户", partner}});
  };
  // Three fully paid purchases of 100 each in yprk. The product and specification choices below
  // must find 雪碧 and 听 among their items.
  for (const auto &[name, spec, code, price] : {std::tuple{"可乐", "瓶", "KL", 3.0}, std::tuple{"可乐", "听", "KL", 2.0},
                                                 std::tuple{"雪碧", "瓶", "XB", 3.2}})
    stored("yprk", name, spec, code, 100, price, 100 * price, 100 * price, "");
  // A line of 1 at 940 with nothing paid, so 华联's debt elsewhere is 940.
  stored(table, "可乐", "瓶", "KL", 1, 940, 940, 0, "华联");
  // The stored total is ±100 and not 30 × 3.5 = 105, so any change that recomputes the total shows
  // up.
  const qint64 id = stored(table, "可乐", "瓶", "KL", sign * 30, 3.5, sign * 100, sign * paid, "华联");

  auto w = open();
  Tab t = tab(w.get(), purchase, mode);
  clickRow(t.grid, t.grid->rowOfKey(id));
  QCOMPARE(QList<double>({t.total->text().toDouble(), t.paid->text().toDouble(), t.owed->text().toDouble()}),
           QList<double>({100, paid, 100 - paid}));
  for (const QString &step : steps) {
    // "price 3.5" splits into the field "price" and the value "3.5". "offset" has no value.
    const QString field = step.section(' ', 0, 0), value = step.section(' ', 1);
    if (field == "product" || field == "spec") {
      // On the purchase tab the product step always picks 雪碧, whatever the value, and the spec
      // step picks the value as given. On the sales tab the product step types the code and the
      // spec step picks from Edit_productmodul.
      if (purchase) {
        ComboBox *c = t.sheet->findChild<ComboBox *>(field == "product" ? "Com_product" : "Com_model");
        const QString item = field == "spec" ? value : "雪碧";
        QVERIFY2(c->indexOf(item) >= 0, qPrintable(c->items().join(',')));
        c->setItemIndex(c->indexOf(item));
      } else if (field == "product") {
        typeOver(t.sheet->findChild<QLineEdit *>("Edit_productNumber"), value);
      } else {
        ComboBox *c = t.sheet->findChild<ComboBox *>("Edit_productmodul");
        QVERIFY2(c->indexOf(value) >= 0, qPrintable(c->items().join(',')));
        c->setItemIndex(c->indexOf(value));
      }
      // After a product step the code must be XB; after a spec step it stays KL.
      QCOMPARE(t.code(), value == "XB" ? QString("XB") : QString("KL"));
    } else if (field == "offset") {
      QTest::mouseClick(t.offset, Qt::LeftButton);
    } else {
      // Any field other than quantity, price or total is taken as paid.
      typeOver(field == "quantity" ? t.quantity : field == "price" ? t.price : field == "total" ? t.total : t.paid,
               value);
    }
  }
  // None of the steps may raise a message before the modify.
  QCOMPARE(m_messages->texts(), QStringList());
  QCOMPARE(QList<double>({t.total->text().toDouble(), t.paid->text().toDouble(), t.owed->text().toDouble()}), after);
  QTest::mouseClick(t.edit, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"修改成功！"});

  QSqlQuery q = db::exec(QString("SELECT 合计, 已付金额, 欠款金额, 商品编码 FROM %1 WHERE ID = ?").arg(table), {id});
  QVERIFY(q.next());
  QCOMPARE(QList<double>({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()}),
           QList<double>({sign * after[0], sign * after[1], sign * after[2]}));
  QCOMPARE(q.value(3).toString(), code);
  // 940 plus the owed part of the line as stored, for example 940 + 35 or 940 - 35.
  QCOMPARE(db::scalar(QString("SELECT sum(欠款金额) FROM %1 WHERE %2 = '华联'").arg(table, partnerCol)).toDouble(),
           940 + sign * after[2]);
}

// A part-paid line clicked to look at it, then another product typed over
// the panel and added: the panel kept what the loaded line was paid, and
// 增加 stores the new line as the panel shows it.
void TestModifyPanel::newEntryAfterAClickStoresWhatItShows_data() {
  QTest::addColumn<bool>("purchase");
  QTest::newRow("sale") << false;
  QTest::newRow("purchase") << true;
}

void TestModifyPanel::newEntryAfterAClickStoresWhatItShows() {
  QFETCH(bool, purchase);
  line(true, "", 100, 8, 0, day(9));
  // A second product, XYJ, is stored in yprk with only price, quantity and date. The sales case
  // types its code.
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "洗衣机"}, {"商品规格", "8kg"}, {"商品编码", "XYJ"},
                           {"入库单价", 8.0}, {"入库数量", 50.0}, {"入库日期", day(9)}});
  // 10 at 10 owing 30, so the panel shows 70 paid after the click.
  const qint64 id = line(purchase, "老王", 10, 10, 30, day(2));
  auto w = open();
  Tab t = tab(w.get(), purchase, 1);
  clickRow(t.grid, t.grid->rowOfKey(id));
  QCOMPARE(t.paid->text(), QString("70"));
  // The purchase code is set on the Com_number combo directly. The sales code is typed into the
  // product number field.
  if (purchase)
    t.sheet->findChild<ComboBox *>("Com_number")->setText("DSJ2");
  else
    typeOver(t.sheet->findChild<QLineEdit *>("Edit_productNumber"), "XYJ");
  // 20 × 10 = 200. The loaded 70 stays in paid, so owed is 130.
  typeOver(t.quantity, "20");
  typeOver(t.price, "10");
  QCOMPARE(QStringList({t.total->text(), t.paid->text(), t.owed->text()}), QStringList({"200", "70", "130"}));
  // The add button, not modify, so a new line is expected after the loaded one.
  QTest::mouseClick(t.sheet->findChild<QPushButton *>(purchase ? "Button_in" : "cButton_in"), Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{purchase ? "进货登记成功！" : "出货登记成功！"});
  // The SQL || join gives the three stored numbers as one text, which shows they were stored as
  // reals. ID > id reads the line just added.
  QCOMPARE(db::scalar(QString("SELECT 合计 || '/' || 已付金额 || '/' || 欠款金额 FROM %1 WHERE ID > ?").arg(t.table()), {id})
               .toString(),
           QString("200.0/70.0/130.0"));
}

// --- delete ---------------------------------------------------------------------------------

void TestModifyPanel::deleteSelected_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("count");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<QString>("question");
  QTest::addColumn<QString>("done");
  // The question names the count for several rows and uses a different sentence for one row.
  const QString three = "您确定要删除选中的这3条记录吗？！", one = "您确定要删除这条记录吗？！";
  QTest::newRow("sales, three, yes") << false << 3 << true << three << "删除出库记录成功！";
  QTest::newRow("sales, three, no") << false << 3 << false << three << "";
  QTest::newRow("sales, one, yes") << false << 1 << true << one << "删除出库记录成功！";
  QTest::newRow("purchases, three, yes") << true << 3 << true << three << "删除入库记录成功！";
  QTest::newRow("purchases, one, no") << true << 1 << false << one << "";
}

void TestModifyPanel::deleteSelected() {
  QFETCH(bool, purchase);
  QFETCH(int, count);
  QFETCH(bool, yes);
  QFETCH(QString, question);
  QFETCH(QString, done);
  if (!purchase)
    line(true, "", 10, 8, 0, day(9));
  // Four lines of quantities 1 to 4, each paid in full, give a footer quantity of 1 + 2 + 3 + 4 =
  // 10.
  for (int i = 1; i <= 4; ++i)
    line(purchase, "老王", i, 10, 0, day(i));
  const int before = seed::count(purchase ? "yprk" : "ypck");
  auto w = open();
  TradingState *st = TradingState::of(w.get());
  Tab t = tab(w.get(), purchase, 1);
  DataGrid *g = t.grid;
  const int rows = g->rowCount();
  const QString qtyTitle = purchase ? "进货数量" : "出货数量";
  // The quantity footer is read by the grid column title before anything is selected.
  const double sum = g->footerValue(qtyTitle);

  double chosen = 0;
  for (int r = 0; r < count; ++r) {
    // The first row is clicked plainly and the rest with Ctrl, building a selection of count rows.
    // chosen adds up their quantities as the grid shows them.
    clickRow(g, r, r ? Qt::ControlModifier : Qt::NoModifier);
    chosen += g->value(r, qtyTitle).toDouble();
  }
  QCOMPARE(g->selectedRows().size(), count);
  m_messages->answer(yes ? msg::Answer::Yes : msg::Answer::No);
  // F3 on the grid deletes. The recorded answer replies to its question.
  QTest::keyClick(g, Qt::Key_F3);

  // The question always comes first. The success message follows only after Yes.
  QStringList expected{question};
  if (yes)
    expected << done;
  QCOMPARE(m_messages->texts(), expected);
  const int gone = yes ? count : 0;
  QCOMPARE(seed::count(purchase ? "yprk" : "ypck"), before - gone);
  QCOMPARE(g->rowCount(), rows - gone);
  // After Yes the footer drops by exactly the chosen quantities; after No it is unchanged.
  QCOMPARE(g->footerValue(qtyTitle), yes ? sum - chosen : sum);
  // A delete clears the loaded line, while No leaves curid as the last click set it.
  QCOMPARE(st->curid.isEmpty(), yes);
}

// --- restrictions ---------------------------------------------------------------------------

void TestModifyPanel::restrictions_data() {
  QTest::addColumn<bool>("purchase");
  QTest::newRow("sales") << false;
  QTest::newRow("purchase") << true;
}

// Noeditright: neither 修改 nor 删除 changes anything, and each button is
// disabled when pressed. Nockqtyhright fixes the seller filter of the sales
// query panel.
void TestModifyPanel::restrictions() {
  QFETCH(bool, purchase);
  if (!purchase)
    line(true, "", 10, 8, 0, day(9));
  const qint64 id = line(purchase, "老王", 3, 15, 20, day(2));
  // The rights list gives the purchase and sales rights plus the two restrictions, without "all",
  // and logs in as 艾米.
  auto w = open({"rkright", "ckright", "Noeditright", "Nockqtyhright"}, {"Amy", "艾米"});
  Tab t = tab(w.get(), purchase, 1);
  clickRow(t.grid, t.grid->rowOfKey(id));
  // The quantity is changed before the modify, so a stored 3 afterwards proves the modify wrote
  // nothing.
  typeOver(t.quantity, "4");
  QTest::mouseClick(t.edit, Qt::LeftButton);
  QVERIFY(!t.edit->isEnabled());
  // Yes is recorded so a delete question would be answered. The only messages are the two
  // permission refusals.
  m_messages->answer(msg::Answer::Yes);
  QTest::mouseClick(t.del, Qt::LeftButton);
  QVERIFY(!t.del->isEnabled());
  QCOMPARE(m_messages->texts(), QStringList({"您无此权限。", "您无此权限。"}));
  QCOMPARE(db::scalar(QString("SELECT %1 FROM %2 WHERE ID = ?").arg(t.qtyCol(), t.table()), {id}).toDouble(), 3.0);

  if (purchase)
    return;
  auto *f = XsSheet::of(w.get())->form();
  QTest::mouseClick(f->cButton_find, Qt::LeftButton);
  QVERIFY(f->Panel_find->isVisible());
  // With Nockqtyhright the seller filter is fixed to the logged-in clerk and cannot be changed.
  // Its items still list 超级用户 and 艾米.
  QCOMPARE(f->Com_chr1->text(), QString("艾米"));
  QVERIFY(!f->Com_chr1->isEnabled());
  QCOMPARE(f->Com_chr1->items(), QStringList({"超级用户", "艾米"}));
  // The customer and class filters are filled from the stored lines: 老王 and 电器.
  QCOMPARE(f->Com_Kh1->items(), QStringList({"老王"}));
  QCOMPARE(f->Com_productClass2->items(), QStringList({"电器"}));
  // Open already: nothing is filled again.
  f->Com_Kh1->clear();
  QTest::mouseClick(f->cButton_find, Qt::LeftButton);
  QCOMPARE(f->Com_Kh1->items(), QStringList());
}

// --- the loaded line belongs to its tab --------------------------------------------------

// A sale clicked on 销售出货 is not what F3 and F4 act on after a switch to
// 采购进货, even where the purchase list holds a line with the same id; the
// purchase handlers run by name on the sales tab refuse it too.
void TestModifyPanel::lineOfAnotherTabIsNotDeleted() {
  line(true, "", 10, 8, 0, day(9));
  line(true, "", 5, 8, 0, day(8));
  line(false, "张三", 1, 15, 0, day(3));
  const qint64 sale = line(false, "李四", 2, 15, 0, day(2));
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM yprk WHERE ID = ?", {sale}).toInt(), 1);
  auto w = open();
  Tab xs = tab(w.get(), false, 1);
  clickRow(xs.grid, xs.grid->rowOfKey(sale));
  // The sales click loaded the sale's id as curid.
  QCOMPARE(TradingState::of(w.get())->curid, QString::number(sale));

  // The purchase handlers by name, the sales tab still showing.
  m_messages->answer(msg::Answer::Yes);
  // runHandler returns true when the handler exists. The refusal messages show that the purchase
  // delete and modify ignored the sale loaded on the sales tab.
  QVERIFY(w->runHandler("Button_delClick"));
  QVERIFY(w->runHandler("BtnEditRKClick"));
  QCOMPARE(m_messages->texts(), QStringList({"请选择您要删除的记录。", "请选择您要修改的记录。"}));
  m_messages->clear();

  Tab cg = tab(w.get(), true, 1);
  // Switching to the purchase tab drops the loaded sale, and the purchase grid starts with nothing
  // selected.
  QVERIFY(TradingState::of(w.get())->curid.isEmpty());
  QCOMPARE(cg.grid->rowCount(), 2);
  QVERIFY(cg.grid->selectedRows().isEmpty());
  m_messages->answer(msg::Answer::Yes);
  cg.grid->setFocus();
  // The grid takes the focus so that F3 and F4 go to the purchase tab's keys.
  QTest::keyClick(cg.grid, Qt::Key_F3);
  QTest::keyClick(cg.grid, Qt::Key_F4);
  QCOMPARE(m_messages->texts(), QStringList({"请选择您要删除的记录。", "请选择您要修改的记录。"}));
  QCOMPARE(seed::count("yprk"), 2);
  QCOMPARE(seed::count("ypck"), 2);
  // Both tables keep their two lines, and the yprk line that shares the id keeps its quantity of
  // 5.
  QCOMPARE(db::scalar("SELECT 入库数量 FROM yprk WHERE ID = ?", {sale}).toDouble(), 5.0);
}

// 李四's sale clicked, a new sale added with F2, the next one typed and F4
// pressed by slip: the modify refuses and 李四's line stays as it was.
void TestModifyPanel::lineLetGoAfterAnAdd() {
  line(true, "", 10, 8, 0, day(9));
  const qint64 lisi = line(false, "李四", 1, 15, 0, day(2));
  // The lambda runs at once and snapshots 李四's quantity, total and customer for the final
  // comparison.
  const QVariantList before = [&] {
    QSqlQuery q = db::exec("SELECT 出库数量, 合计, 客户 FROM ypck WHERE ID = ?", {lisi});
    q.next();
    return QVariantList{q.value(0), q.value(1), q.value(2)};
  }();
  auto w = open();
  Tab t = tab(w.get(), false, 1);
  clickRow(t.grid, t.grid->rowOfKey(lisi));
  // Changing the partner and quantity, then pressing F2, adds a new line for 王五. The count of 2
  // shows 李四's line was not rewritten.
  t.partner->setText("王五");
  typeOver(t.quantity, "3");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QCOMPARE(m_messages->texts(), QStringList{"出货登记成功！"});
  QCOMPARE(seed::count("ypck"), 2);
  // The add drops the loaded line and disables modify, which is why the later F4 has nothing to
  // act on.
  QVERIFY(TradingState::of(w.get())->curid.isEmpty());
  QVERIFY(!t.edit->isEnabled());
  m_messages->clear();

  // The next line typed over the panel, then F4 instead of F2.
  auto *f = XsSheet::of(w.get())->form();
  // The code is set directly and the amounts are typed, so the panel holds a full new line when F4
  // is pressed.
  f->Edit_productNumber->setText("DSJ");
  typeOver(t.quantity, "4");
  typeOver(t.price, "20");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  QCOMPARE(m_messages->texts(), QStringList{"请选择您要修改的记录。"});
  QCOMPARE(seed::count("ypck"), 2);
  QSqlQuery q = db::exec("SELECT 出库数量, 合计, 客户 FROM ypck WHERE ID = ?", {lisi});
  QVERIFY(q.next());
  // The values compared are exactly those from the snapshot, so any change to 李四's line fails
  // here.
  QCOMPARE(QVariantList({q.value(0), q.value(1), q.value(2)}), before);
}

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestModifyPanel)
#include "tst_modifypanel.moc"
