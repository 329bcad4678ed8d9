// The batch forms on a real main window, driven with keys and clicks: grid
// editing with live totals, Esc and "." and refused product columns, F5 on
// an open cell, Enter that checks nothing out; the hand-off of new and
// edited documents (number, partner, note, new partner, print key); the
// multi-select picker and many-product adds.
#include "core/TFrm_shopmanage.h"
#include "documents/TFplch.h"
#include "documents/TFpljh.h"
#include "documents/TFrm_findcodepl.h"
#include "documents/batchform.h"
#include "documents/cgsheet.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/batchforms.h"
#include "ui_TFplch.h"
#include "ui_TFpljh.h"
#include "ui_TFrm_findcodepl.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using batchforms::addPurchaseLine;
using batchforms::key;
using batchforms::setCell;

// Each private slot is a Qt Test case; init and cleanup wrap every case and every data row, so
// each starts from a new Driver and the window and message recorder taken from it.
class TestBatchForms : public QObject {
  Q_OBJECT
private slots:
  // Runs before each test and each data row, replacing the Driver so no state carries between
  // cases.
  void init();
  // The borrowed pointers are cleared before the Driver that owns them is destroyed.
  void cleanup();

  // Rows come from here; Qt Test runs gridKeys once per row with the mode fetched below.
  void gridKeys_data();
  void gridKeys();
  void f5CommitsTheOpenCellAndEnterChecksNothingOut();
  void paidSpreadFollowsTheShownOrder();
  void unknownPartnerKeepsThePrice();
  void salesHandOff_data();
  void salesHandOff();
  void editOpensTheChosenDocument();
  void picker();
  void pickerColumnsFit();
  void manyProductsFromThePicker();

  void enterPressesTheFocusedButton_data();
  void enterPressesTheFocusedButton();
  void enterFromTheTotalAddsTheLine();

private:
  // Forwards to the Driver so a test names only the main-window handler and the callback that
  // drives the form; every test reads the database only after this returns.
  template <typename Form> void runForm(const QString &handler, const std::function<void(Form *)> &drive) {
    m_d->runForm<Form>(handler, drive);
  }

  // Owns the fixture for one test; m_w and m_messages are borrowed from it.
  std::unique_ptr<batchforms::Driver> m_d;
  TFrm_shopmanage *m_w = nullptr;
  MessageRecorder *m_messages = nullptr;
};

void TestBatchForms::init() {
  m_d = std::make_unique<batchforms::Driver>();
  m_w = m_d->window();
  m_messages = m_d->messages();
}

void TestBatchForms::cleanup() {
  m_w = nullptr;
  m_messages = nullptr;
  m_d.reset();
}

// --- grid editing
// ---------------------------------------------------------------------

void TestBatchForms::gridKeys_data() {
  // The mode goes into TradingState's cgmode before the form opens; 1 is a purchase and 2 a
  // purchase return.
  QTest::addColumn<int>("mode");
  QTest::newRow("purchase") << 1;
  QTest::newRow("purchase return") << 2;
}

void TestBatchForms::gridKeys() {
  QFETCH(int, mode);
  m_w->activateSheet("spSkinTabSheet1");
  TradingState::of(m_w)->cgmode = mode;
  // s is the sign the document must carry: a return (mode 2) stores quantity and total negated,
  // while the total box still shows 10 in both modes.
  const double s = mode == 2 ? -1 : 1;
  // The quantity column has a different title in each mode, so the cell is addressed by the title
  // for this mode.
  const QString qty = mode == 2 ? "退货数量" : "进货数量";
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
    DataGrid *g = u->DBGridEh2;
    // One line at quantity 1 and price 2.5 gives the total 2.5, and the grid gets a trailing
    // placeholder row, hence two rows.
    addPurchaseLine(f, "1", "2.5");
    QCOMPARE(g->rowCount(), 2);
    QVERIFY(g->isPlaceholder(1));
    QCOMPARE(u->EDZJE->text(), QString("2.5"));

    // 4 over the quantity: 10, the total up by 7.5.
    setCell(g, 0, qty);
    key(Qt::Key_4);
    QVERIFY(g->isEditing());
    QCOMPARE(u->EDZJE->text(), QString("10")); // shown while typing
    // Return commits: only now does the document line hold 4 and 10, with the mode's sign.
    key(Qt::Key_Return);
    QVERIFY(!g->isEditing());
    QCOMPARE(f->document()->lines().first().quantity, 4 * s);
    QCOMPARE(f->document()->lines().first().total, 10 * s);
    QCOMPARE(u->EDZJE->text(), QString("10"));

    // Esc restores the cell and the total.
    setCell(g, 0, qty);
    // Typing 7 previews 7 × 2.5 = 17.5 in the total before Esc drops it.
    key(Qt::Key_7);
    QCOMPARE(u->EDZJE->text(), QString("17.5"));
    key(Qt::Key_Escape);
    QVERIFY(!g->isEditing());
    QVERIFY(f->isVisible()); // Esc in the cell does not close the form
    QCOMPARE(u->EDZJE->text(), QString("10"));
    QCOMPARE(f->document()->lines().first().quantity, 4 * s);

    // "." stores nothing and says nothing.
    m_messages->clear();
    setCell(g, 0, "合计");
    key(Qt::Key_Period);
    key(Qt::Key_Return);
    QVERIFY(m_messages->messages().isEmpty());
    QCOMPARE(f->document()->lines().first().total, 10 * s);

    // A key in a product column: the message, the focus to the class combo.
    setCell(g, 0, "商品名称");
    key(Qt::Key_A);
    QCOMPARE(m_messages->last(), QString("如需编辑录入商品大类,商品名称,商品规格,商品编码,"
                                         "请在上方对应格子录入信息后进行"
                                         "\"增加\"或者\"修改\"操作"));
    // The focus may land on the combo itself or on a child such as its line edit, so either
    // passes.
    QVERIFY(u->Com_productClass->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == u->Com_productClass);
    // Closes without saving so runForm can return.
    f->reject();
  });
}

// Enter in the count box must not accept the dialog; F5 with the cell editor still open must both
// commit the typed 4 and save.
void TestBatchForms::f5CommitsTheOpenCellAndEnterChecksNothingOut() {
  m_w->activateSheet("spSkinTabSheet1");
  QString number;
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
    number = u->posdjh->text();
    addPurchaseLine(f, "1", "2.5");
    u->CEdit_productcount->setFocus();
    QTest::keyClick(u->CEdit_productcount, Qt::Key_Return);
    QVERIFY(f->isVisible());
    // Rejected is the result QDialog holds before any accept, so this shows Enter accepted
    // nothing.
    QCOMPARE(f->result(), int(QDialog::Rejected));

    setCell(u->DBGridEh2, 0, "进货数量");
    key(Qt::Key_4);
    key(Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  // The saved purchase row under the form's number holds quantity 4 and total 10, so the
  // uncommitted edit reached the database.
  QCOMPARE(db::scalar("SELECT 入库数量 || '/' || 合计 FROM yprk WHERE 单据号 = ?", {number}).toString(),
           QString("4.0/10.0"));
  // The working table ypRktemp must be empty after the save.
  QCOMPARE(seed::count("ypRktemp"), 0);
}

// Two clicks on the price title show 0.3, 0.2, 0.1: the paid 0.3 goes to
// the first line shown, also after a refused checkout showed the lines again.
void TestBatchForms::paidSpreadFollowsTheShownOrder() {
  m_w->activateSheet("spSkinTabSheet1");
  QString number;
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
    number = u->posdjh->text();
    // Added as 0.1, 0.3, 0.2, so the grid starts in an order that differs from the one the header
    // clicks produce.
    for (const QString price : {"0.1", "0.3", "0.2"})
      addPurchaseLine(f, "1", price);
    DataGrid *g = u->DBGridEh2;
    QHeaderView *h = g->horizontalHeader();
    const int section = g->gridModel()->fieldIndex("进货单价");
    // Each click lands a few pixels inside the price section header, at mid height.
    for (int i = 0; i < 2; ++i)
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                        QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    QCOMPARE(g->text(0, "进货单价"), QString("0.3"));
    // Paid 1 exceeds the total 0.1 + 0.3 + 0.2 = 0.6, so F5 is refused with a message; the shown
    // order must survive that.
    u->Edhjje->setText("1");
    QTest::keyClick(u->Edhjje, Qt::Key_F5);
    QCOMPARE(m_messages->last(), QString("您录入的已付金额1大于总金额0.6,请重新录入"));
    QCOMPARE(g->text(0, "进货单价"), QString("0.3"));
    // Paying 0.3 exactly covers the first line shown, and this time the save goes through.
    u->Edhjje->setText("0.3");
    QTest::keyClick(u->Edhjje, Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  // Rows are read back by price descending: only the 0.3 line is paid, and the others carry their
  // whole amount as debt.
  QSqlQuery q = db::exec("SELECT 入库单价, 已付金额, 欠款金额 FROM yprk WHERE 单据号 = ? ORDER BY 入库单价 DESC", {number});
  QList<QList<double>> rows;
  while (q.next())
    rows << QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
  QCOMPARE(rows, (QList<QList<double>>{{0.3, 0.3, 0}, {0.2, 0, 0.2}, {0.1, 0, 0.1}}));
}

// A supplier typed that no supplier's name contains: the price typed stays
// (no look-up for lines of some other supplier or of none).
void TestBatchForms::unknownPartnerKeepsThePrice() {
  m_w->activateSheet("spSkinTabSheet1");
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
    // Choosing the 电器 class fills the code DSJ and the price 80; the price is then overwritten by
    // hand with 95.
    u->Com_productClass->setText("电器");
    f->Com_productClassClick();
    QCOMPARE(u->Com_number->text(), QString("DSJ"));
    QCOMPARE(u->CEdit_productmoney->text(), QString("80"));
    u->CEdit_productmoney->setText("95");
    u->Com_Ghs->lineEdit()->setFocus(Qt::TabFocusReason);
    // Typed key by key, so the supplier box's text-change handling runs; the hand-typed 95 must
    // stay.
    QTest::keyClicks(u->Com_Ghs->lineEdit(), "zz");
    QCOMPARE(u->Com_Ghs->text(), QString("zz"));
    QCOMPARE(u->CEdit_productmoney->text(), QString("95"));
    f->reject();
  });
}

// --- hand-off
// ---------------------------------------------------------------------------

void TestBatchForms::salesHandOff_data() {
  // printKey decides whether the print-after-save option is clicked before F5.
  QTest::addColumn<bool>("printKey");
  QTest::newRow("no print") << false;
  QTest::newRow("print after the save") << true;
}

void TestBatchForms::salesHandOff() {
  QFETCH(bool, printKey);
  m_w->activateSheet("spSkinTabSheet2");
  QStringList printed;
  // The printdj handler is replaced so that it records the current document number; the test can
  // then see whether printing ran and for which number.
  m_w->registerHandler("printdj", [&] { printed << TradingState::of(m_w)->curdjh; });
  // Counted before the form so the customer typed below shows up as exactly one added partner row.
  const int partners = seed::count("KhGHS");
  QString number;
  runForm<TFplch>("XSADDPLMenuClick", [&](TFplch *f) {
    Ui::TFplch *u = f->form();
    number = u->posdjh->text();
    // A new number ends in 0001 followed by one capital letter.
    QVERIFY(QRegularExpression("0001[A-Z]$").match(number).hasMatch());
    // The code fills the product name; count 2 at price 100 gives the line total 200.
    u->Edit_productNumber->setText("DSJ");
    QCOMPARE(u->Edit_product->text(), QString("电视机"));
    u->CEdit_productcount->setText("2");
    u->CEdit_productmoney->setText("100");
    QTest::mouseClick(u->ADDJL, Qt::LeftButton);
    QCOMPARE(u->EDZJE->text(), QString("200"));
    u->Com_Kh->setText("新客户");
    u->memo_ck->setPlainText("整单");
    u->Edhjje->setText("150");
    QVERIFY(!u->RBxsDJDY->isChecked());
    if (printKey)
      QTest::mouseClick(u->RBxsDJDY,
                        Qt::LeftButton); // written to Sys/XSDJDY at once
    // Paid 150 of 200 leaves 50 owing, shown before the save.
    QCOMPARE(u->edqkje->text(), QString("50"));
    QTest::keyClick(u->Edhjje, Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  QSqlQuery q = db::exec("SELECT 客户, 备注, 已付金额, 欠款金额 FROM ypck WHERE 单据号 = ?", {number});
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toString(), QString("新客户"));
  QCOMPARE(q.value(1).toString(), QString("整单"));
  QCOMPARE(q.value(2).toDouble(), 150.0);
  QCOMPARE(q.value(3).toDouble(), 50.0);
  QCOMPARE(seed::count("KhGHS"), partners + 1);
  QCOMPARE(printed, printKey ? QStringList{number} : QStringList{});
  // The default passed is the opposite of the expected value, so the check passes only if the key
  // was written.
  QCOMPARE(m_w->sysini().readBool("Sys", "XSDJDY", !printKey), printKey);
  // curdjh holds the saved number whether or not printing ran.
  QCOMPARE(TradingState::of(m_w)->curdjh, number);
}

void TestBatchForms::editOpensTheChosenDocument() {
  m_w->activateSheet("spSkinTabSheet2");
  XsSheet *xs = XsSheet::of(m_w);
  // Nothing chosen.
  xs->DBGridEh2()->clearSelection();
  xs->DBGridEh2()->setCurrentIndex({});
  // With no current row and no selection, the handler only reports that nothing was chosen.
  QVERIFY(m_w->runHandler("XSEDITPLMenuClick"));
  QCOMPARE(m_messages->last(), QString("请选择您要修改的记录。"));

  // A line without number: opened, cancelled, still without number.
  const qint64 id = seed::insertRow("ypck", {{"商品大类", "电器"},
                                             {"商品名称", "电视机"},
                                             {"商品规格", "39寸"},
                                             {"商品编码", "DSJ"},
                                             {"出库单价", 10.0},
                                             {"出库数量", 2.0},
                                             {"合计", 20.0},
                                             {"已付金额", 20.0},
                                             {"欠款金额", 0.0},
                                             {"客户", "老客户"},
                                             {"出库日期", "2024-03-02"},
                                             {"备注", "旧"}});
  // The list is refreshed so the inserted row appears, then made both current and selected by its
  // key.
  xs->refreshxsrecords();
  DataGrid *list = xs->DBGridEh2();
  list->setCurrentRow(list->rowOfKey(id));
  list->selectRow(list->rowOfKey(id));
  runForm<TFplch>("XSEDITPLMenuClick", [&](TFplch *f) {
    Ui::TFplch *u = f->form();
    QCOMPARE(u->SBSure->text(), QString("保存(F5)"));
    QCOMPARE(u->Com_Kh->text(), QString("老客户"));
    QCOMPARE(u->memo_ck->toPlainText(), QString("旧"));
    QCOMPARE(u->EDZJE->text(), QString("20"));
    // The edited document's single line plus the placeholder row.
    QCOMPARE(u->DBGridEh2->rowCount(), 2);
    QTest::keyClick(u->EDZJE, Qt::Key_Escape); // does nothing on the sales form
    QVERIFY(f->isVisible());
    QTest::mouseClick(u->But_cancel, Qt::LeftButton);
  });
  // Cancel must leave the row without a document number.
  QCOMPARE(db::scalar("SELECT 单据号 FROM ypck WHERE ID = ?", {id}).toString(), QString());

  // Saved: the line has its number now.
  list->setCurrentRow(list->rowOfKey(id));
  list->selectRow(list->rowOfKey(id));
  QString number;
  // F5 on the reopened form saves; the row then takes the form's number and no second row appears.
  runForm<TFplch>("XSEDITPLMenuClick", [&](TFplch *f) {
    number = f->form()->posdjh->text();
    QTest::keyClick(f->form()->EDZJE, Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  QVERIFY(!number.isEmpty());
  QCOMPARE(db::scalar("SELECT 单据号 FROM ypck").toString(), number);
  QCOMPARE(seed::count("ypck"), 1);
}

// --- picker
// -------------------------------------------------------------------------------

void TestBatchForms::picker() {
  // Snapshot of the purchase table, to show at the end that the picker wrote nothing to it.
  const QString yprk = seed::dump("yprk");
  TFrm_findcodepl *d = findCodeplDialog(m_w);
  d->show();
  Ui::TFrm_findcodepl *u = d->form();
  DataGrid *g = u->DBGridEhCX;
  // With no filter, three products are listed.
  QCOMPARE(g->rowCount(), 3);

  // Confirm with none.
  QTest::mouseClick(u->butsure, Qt::LeftButton);
  // Confirming with nothing ticked shows a message and leaves the dialog open.
  QCOMPARE(m_messages->last(), QString("您尚未选择商品"));
  QVERIFY(d->isVisible());

  // Ticks survive filters.
  u->Edbh->setText("视");
  QCOMPARE(g->rowCount(), 1);
  // This ticks the only row the 视 filter leaves; under 桌 the listed row shows unticked, yet the
  // earlier tick is kept, as chosen() shows once the filter is cleared.
  d->DBGridEhCXCellClick(0, "是否选择");
  u->Edbh->setText("桌");
  QCOMPARE(g->rowCount(), 1);
  QCOMPARE(g->value(0, "是否选择").toInt(), 0);
  // 全部选择 ticks the listed rows only; again unticks them.
  QTest::mouseClick(u->btnqbhq, Qt::LeftButton);
  // The caption flips to its cancel form; the button acted on the filtered rows only.
  QCOMPARE(u->btnqbhq->text(), QString("取消全部选择"));
  u->Edbh->setText("");
  QCOMPARE(g->rowCount(), 3);
  QStringList ticked;
  for (const TFrm_findcodepl::Product &p : d->chosen())
    ticked << p.name;
  // Both ticks are kept: the one made under 视 and the one from select-all under 桌.
  QCOMPARE(ticked, (QStringList{"桌子", "电视机"}));
  u->Edbh->setText("桌");
  QTest::mouseClick(u->btnqbhq, Qt::LeftButton);
  QCOMPARE(u->btnqbhq->text(), QString("全部选择"));
  // Unticking under the 桌 filter removes only that product, so one choice remains.
  QCOMPARE(d->chosen().size(), 1);

  // Enter in the filter box confirms; nothing may change in yprk, and no spxxtemp table may
  // remain.
  QTest::keyClick(u->Edbh, Qt::Key_Return);
  QCOMPARE(d->result(), int(QDialog::Accepted));
  QCOMPARE(seed::dump("yprk"), yprk);
  QVERIFY(!db::scalar("SELECT 1 FROM sqlite_master WHERE name = 'spxxtemp'").isValid());
}

// The 13-digit code shows whole, and the name takes the room the other
// columns leave.
void TestBatchForms::pickerColumnsFit() {
  // A long code and spec give the width checks text that could be cut.
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "冰箱"}, {"商品规格", "BCD-215KJZF"},
                           {"商品编码", "6901234567890"}, {"入库数量", 1.0}, {"入库日期", "2024-03-01"}});
  TFrm_findcodepl *d = findCodeplDialog(m_w);
  d->show();
  QVERIFY(QTest::qWaitForWindowExposed(d));
  DataGrid *g = d->form()->DBGridEhCX;
  // Sum of the visible column widths.
  auto used = [g] {
    int sum = 0;
    for (const DataGrid::ColumnInfo &c : g->visibleColumns())
      sum += c.width;
    return sum;
  };
  // Polled, since the widths settle only after the window is exposed; together they must fill the
  // viewport exactly.
  QTRY_COMPARE(used(), g->viewport()->width());
  // Lists the columns whose text does not fit; any entries are printed in the failure message.
  const QStringList cut = gridcheck::cutColumns(g);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  d->reject();
}

void TestBatchForms::manyProductsFromThePicker() {
  m_w->activateSheet("spSkinTabSheet1");
  // Set as the Driver's pick callback for the picker that the button below opens: filter to 电器,
  // select all, confirm.
  m_d->pick = [](TFrm_findcodepl *p) {
    p->form()->Edbh->setText("电器");
    p->btnqbhqClick();
    p->But_sureClick();
  };
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
    // The line at 5 plus what the picker adds makes three lines; the total 135 includes that 5.
    addPurchaseLine(f, "1", "5");
    QTest::mouseClick(u->btnPLXZSP, Qt::LeftButton);
    DataGrid *g = u->DBGridEh2;
    QCOMPARE(g->rowCount(), 4); // three lines and one placeholder
    QVERIFY(g->isPlaceholder(3));
    // At their last purchase prices, quantity 1.
    QCOMPARE(u->EDZJE->text(), QString("135"));
    f->reject();
  });
}

// --- keys on buttons
// --------------------------------------------------------------------------

// Enter on a focused button presses that button, on both batch forms and on
// the multi-select picker, as Space does.
void TestBatchForms::enterPressesTheFocusedButton_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("button");
  // Every listed button is tried on both batch forms; the picker's two buttons are added as rows
  // of their own.
  for (const char *form : {"purchase", "sales"})
    for (const char *b : {"spSkinButton15", "btnPLXZSP", "But_FCode", "ADDJL", "BtnEditCK", "cButton_del", "SBSure",
                          "But_cancel"})
      QTest::newRow(qPrintable(QString("%1: %2").arg(form, b))) << form << b;
  QTest::newRow("picker: butsure") << "picker" << "butsure";
  QTest::newRow("picker: btnqbhq") << "picker" << "btnqbhq";
}

void TestBatchForms::enterPressesTheFocusedButton() {
  QFETCH(QString, form);
  QFETCH(QString, button);
  auto press = [&](QDialog *d) {
    auto *b = d->findChild<QPushButton *>(button);
    QVERIFY(b);
    // Enabled first, so a button the form keeps disabled still gets the key.
    b->setEnabled(true);
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), b);
    // Counting clicked emissions shows that Enter pressed the button exactly once.
    QSignalSpy clicked(b, &QPushButton::clicked);
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
  };
  if (form == "picker") {
    TFrm_findcodepl *d = findCodeplDialog(m_w);
    d->show();
    d->activateWindow();
    // The dialog must be the active window before focus and key checks mean anything.
    QVERIFY(QTest::qWaitForWindowActive(d));
    press(d);
    // 全部选择 ticked every product; the dialog did not confirm.
    if (button == "btnqbhq") {
      QVERIFY(d->isVisible());
      QCOMPARE(d->chosen().size(), 3);
      QVERIFY(m_messages->texts().isEmpty());
    }
    d->reject();
    return;
  }
  const bool purchase = form == "purchase";
  m_w->activateSheet(purchase ? "spSkinTabSheet1" : "spSkinTabSheet2");
  // Fails the test if runForm never called the callback, which would otherwise pass without
  // checking anything.
  bool ran = false;
  // BatchForm as the common type lets one callback drive either form.
  runForm<BatchForm>(purchase ? "CGADDPLMenuClick" : "XSADDPLMenuClick", [&](BatchForm *f) {
    ran = true;
    press(f);
    f->reject();
  });
  QVERIFY(ran);
}

// Quantity, Enter, price, Enter, total, Enter: the focus is on 增加, and a
// further Enter adds the line.
void TestBatchForms::enterFromTheTotalAddsTheLine() {
  m_w->activateSheet("spSkinTabSheet1");
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
    u->Com_productClass->setText("电器");
    // The class click fills the product code DSJ, so only the count and the price need typing.
    f->Com_productClassClick();
    QCOMPARE(u->Com_number->text(), QString("DSJ"));
    u->CEdit_productcount->setFocus(Qt::TabFocusReason);
    u->CEdit_productcount->selectAll();
    key(Qt::Key_2);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), u->CEdit_productmoney);
    u->CEdit_productmoney->selectAll();
    key(Qt::Key_3);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), u->cEdit_sum);
    // 2 × 3 = 6 is already in the sum box when it gets the focus.
    QCOMPARE(u->cEdit_sum->text(), QString("6"));
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), u->ADDJL);
    // Reaching 增加 by Enter adds nothing yet; only the next Enter presses it.
    QCOMPARE(f->document()->lines().size(), 0);
    key(Qt::Key_Return);
    QCOMPARE(f->document()->lines().size(), 1);
    QCOMPARE(f->document()->lines().first().total, 6.0);
    QCOMPARE(u->EDZJE->text(), QString("6"));
    QVERIFY(m_messages->texts().isEmpty());
    f->reject();
  });
}

// Builds the application object and runs every test slot; the moc include supplies the Q_OBJECT
// code for this class.
QTEST_MAIN(TestBatchForms)
#include "tst_batchforms.moc"
