// The batch forms on a real main window, driven with keys and clicks: grid
// editing with live totals, Esc and "." and refused product columns, F5 on
// an open cell, Enter that checks nothing out; the hand-off of new and
// edited documents (number, partner, note, new partner, print key); the
// multi-select picker and many-product adds.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/TFplch.h"
#include "documents/TFpljh.h"
#include "documents/TFrm_findcodepl.h"
#include "documents/batchform.h"
#include "documents/batchpanel.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/mainwindow.h"
#include "ui_TFplch.h"
#include "ui_TFpljh.h"
#include "ui_TFrm_findcodepl.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

void seedShop() {
  for (auto [name, spec, code, qty, price] :
       {std::tuple{"电视机", "39寸", "DSJ", 10.0, 80.0}, std::tuple{"洗衣机", "8kg", "XYJ", 4.0, 50.0}})
    seed::insertRow("yprk", {{"商品大类", "电器"},
                             {"商品名称", name},
                             {"商品规格", spec},
                             {"商品编码", code},
                             {"入库单价", price},
                             {"入库数量", qty},
                             {"合计", qty * price},
                             {"已付金额", qty * price},
                             {"欠款金额", 0.0},
                             {"供货商", "老供货商"},
                             {"入库人", "艾米"},
                             {"入库日期", "2024-03-01"},
                             {"单据号", ""}});
  seed::insertRow("yprk", {{"商品大类", "家具"},
                           {"商品名称", "桌子"},
                           {"商品规格", "大"},
                           {"商品编码", "ZZ"},
                           {"入库单价", 30.0},
                           {"入库数量", 2.0},
                           {"合计", 60.0},
                           {"已付金额", 60.0},
                           {"欠款金额", 0.0},
                           {"供货商", "老供货商"},
                           {"入库日期", "2024-03-01"}});
  seed::insertRow("KhGHS", {{"Peocode", "老供货商"}, {"Peotype", "2"}});
  seed::insertRow("KhGHS", {{"Peocode", "老客户"}, {"Peotype", "1"}});
}

// Makes a grid cell current, as a click would, without running the row click.
void setCell(DataGrid *g, int row, const QString &field) {
  g->setFocus(Qt::OtherFocusReason);
  g->setCurrentIndex(g->model()->index(row, g->gridModel()->fieldIndex(field)));
}

// One key as the keyboard delivers it, to whatever has the focus.
void key(Qt::Key k) { QTest::keyClick(static_cast<QWidget *>(nullptr), k); }

} // namespace

class TestBatchForms : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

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
  void retypedCellRecomputes_data();
  void retypedCellRecomputes();
  void untouchedEditStoresTheSame();
  void editKeepsWhatWasPaid_data();
  void editKeepsWhatWasPaid();
  void returnLineTakesItsShownQuantity_data();
  void returnLineTakesItsShownQuantity();

private:
  void open();
  // Runs a batch handler; drive gets the form while it is shown.
  template <typename Form> void runForm(const QString &handler, const std::function<void(Form *)> &drive) {
    m_drive = [drive](QDialog *d) {
      if (auto *f = qobject_cast<Form *>(d))
        drive(f);
    };
    QVERIFY(m_w->runHandler(handler));
  }
  // Adds a purchase line through the entry of TFpljh.
  void addPurchaseLine(TFpljh *f, const QString &qty, const QString &price);
  // Opens 批量修改 for the stored line id from the tab's list; drive gets
  // the form while it is shown.
  void editStoredLine(bool purchase, int mode, qint64 id, const std::function<void(BatchForm *)> &drive);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<TFrm_shopmanage> m_w;
  std::function<void(QDialog *)> m_drive;
  std::function<void(TFrm_findcodepl *)> m_pick;
};

void TestBatchForms::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_drive = nullptr;
  m_pick = nullptr;
  // A focused button takes Enter, as the program installs it.
  KeyFilter::installButtonEnter();
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    if (auto *p = qobject_cast<TFrm_findcodepl *>(d)) {
      if (m_pick)
        m_pick(p);
    } else if (m_drive) {
      m_drive(d);
    }
    d->hide();
  });
  open();
}

void TestBatchForms::cleanup() {
  m_w.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

void TestBatchForms::open() {
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  seedShop();
  m_w = openMainWindow(m_login.get(), {"all"}, Shown::Visible);
}

void TestBatchForms::addPurchaseLine(TFpljh *f, const QString &qty, const QString &price) {
  Ui::TFpljh *u = f->form();
  u->Com_productClass->setText("电器");
  f->Com_productClassClick();
  u->Com_product->setText("电视机");
  f->Com_productClick();
  u->Com_model->setText("39寸");
  f->Com_modelClick();
  QCOMPARE(u->Com_number->text(), QString("DSJ"));
  u->CEdit_productcount->setText(qty);
  u->CEdit_productmoney->setText(price);
  QTest::mouseClick(u->ADDJL, Qt::LeftButton);
}

// --- grid editing
// ---------------------------------------------------------------------

void TestBatchForms::gridKeys_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("purchase") << 1;
  QTest::newRow("purchase return") << 2;
}

void TestBatchForms::gridKeys() {
  QFETCH(int, mode);
  m_w->activateSheet("spSkinTabSheet1");
  TradingState::of(m_w.get())->cgmode = mode;
  const double s = mode == 2 ? -1 : 1;
  const QString qty = mode == 2 ? "退货数量" : "进货数量";
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
    DataGrid *g = u->DBGridEh2;
    addPurchaseLine(f, "1", "2.5");
    QCOMPARE(g->rowCount(), 2);
    QVERIFY(g->isPlaceholder(1));
    QCOMPARE(u->EDZJE->text(), QString("2.5"));

    // 4 over the quantity: 10, the total up by 7.5.
    setCell(g, 0, qty);
    key(Qt::Key_4);
    QVERIFY(g->isEditing());
    QCOMPARE(u->EDZJE->text(), QString("10")); // shown while typing
    key(Qt::Key_Return);
    QVERIFY(!g->isEditing());
    QCOMPARE(f->document()->lines().first().quantity, 4 * s);
    QCOMPARE(f->document()->lines().first().total, 10 * s);
    QCOMPARE(u->EDZJE->text(), QString("10"));

    // Esc restores the cell and the total.
    setCell(g, 0, qty);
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
    QVERIFY(u->Com_productClass->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == u->Com_productClass);
    f->reject();
  });
}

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
    QCOMPARE(f->result(), int(QDialog::Rejected));

    setCell(u->DBGridEh2, 0, "进货数量");
    key(Qt::Key_4);
    key(Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  QCOMPARE(db::scalar("SELECT 入库数量 || '/' || 合计 FROM yprk WHERE 单据号 = ?", {number}).toString(),
           QString("4.0/10.0"));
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
    for (const QString price : {"0.1", "0.3", "0.2"})
      addPurchaseLine(f, "1", price);
    DataGrid *g = u->DBGridEh2;
    QHeaderView *h = g->horizontalHeader();
    const int section = g->gridModel()->fieldIndex("进货单价");
    for (int i = 0; i < 2; ++i)
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                        QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    QCOMPARE(g->text(0, "进货单价"), QString("0.3"));
    u->Edhjje->setText("1");
    QTest::keyClick(u->Edhjje, Qt::Key_F5);
    QCOMPARE(m_messages->last(), QString("您录入的已付金额1大于总金额0.6,请重新录入"));
    QCOMPARE(g->text(0, "进货单价"), QString("0.3"));
    u->Edhjje->setText("0.3");
    QTest::keyClick(u->Edhjje, Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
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
    u->Com_productClass->setText("电器");
    f->Com_productClassClick();
    QCOMPARE(u->Com_number->text(), QString("DSJ"));
    QCOMPARE(u->CEdit_productmoney->text(), QString("80"));
    u->CEdit_productmoney->setText("95");
    u->Com_Ghs->lineEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(u->Com_Ghs->lineEdit(), "zz");
    QCOMPARE(u->Com_Ghs->text(), QString("zz"));
    QCOMPARE(u->CEdit_productmoney->text(), QString("95"));
    f->reject();
  });
}

// --- hand-off
// ---------------------------------------------------------------------------

void TestBatchForms::salesHandOff_data() {
  QTest::addColumn<bool>("printKey");
  QTest::newRow("no print") << false;
  QTest::newRow("print after the save") << true;
}

void TestBatchForms::salesHandOff() {
  QFETCH(bool, printKey);
  m_w->activateSheet("spSkinTabSheet2");
  QStringList printed;
  m_w->registerHandler("printdj", [&] { printed << TradingState::of(m_w.get())->curdjh; });
  const int partners = seed::count("KhGHS");
  QString number;
  runForm<TFplch>("XSADDPLMenuClick", [&](TFplch *f) {
    Ui::TFplch *u = f->form();
    number = u->posdjh->text();
    QVERIFY(QRegularExpression("0001[A-Z]$").match(number).hasMatch());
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
  QCOMPARE(m_w->sysini().readBool("Sys", "XSDJDY", !printKey), printKey);
  QCOMPARE(TradingState::of(m_w.get())->curdjh, number);
}

void TestBatchForms::editOpensTheChosenDocument() {
  m_w->activateSheet("spSkinTabSheet2");
  XsSheet *xs = XsSheet::of(m_w.get());
  // Nothing chosen.
  xs->DBGridEh2()->clearSelection();
  xs->DBGridEh2()->setCurrentIndex({});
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
    QCOMPARE(u->DBGridEh2->rowCount(), 2);
    QTest::keyClick(u->EDZJE, Qt::Key_Escape); // does nothing on the sales form
    QVERIFY(f->isVisible());
    QTest::mouseClick(u->But_cancel, Qt::LeftButton);
  });
  QCOMPARE(db::scalar("SELECT 单据号 FROM ypck WHERE ID = ?", {id}).toString(), QString());

  // Saved: the line has its number now.
  list->setCurrentRow(list->rowOfKey(id));
  list->selectRow(list->rowOfKey(id));
  QString number;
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
  const QString yprk = seed::dump("yprk");
  TFrm_findcodepl *d = findCodeplDialog(m_w.get());
  d->show();
  Ui::TFrm_findcodepl *u = d->form();
  DataGrid *g = u->DBGridEhCX;
  QCOMPARE(g->rowCount(), 3);

  // Confirm with none.
  QTest::mouseClick(u->butsure, Qt::LeftButton);
  QCOMPARE(m_messages->last(), QString("您尚未选择商品"));
  QVERIFY(d->isVisible());

  // Ticks survive filters.
  u->Edbh->setText("视");
  QCOMPARE(g->rowCount(), 1);
  d->DBGridEhCXCellClick(0, "是否选择");
  u->Edbh->setText("桌");
  QCOMPARE(g->rowCount(), 1);
  QCOMPARE(g->value(0, "是否选择").toInt(), 0);
  // 全部选择 ticks the listed rows only; again unticks them.
  QTest::mouseClick(u->btnqbhq, Qt::LeftButton);
  QCOMPARE(u->btnqbhq->text(), QString("取消全部选择"));
  u->Edbh->setText("");
  QCOMPARE(g->rowCount(), 3);
  QStringList ticked;
  for (const TFrm_findcodepl::Product &p : d->chosen())
    ticked << p.name;
  QCOMPARE(ticked, (QStringList{"桌子", "电视机"}));
  u->Edbh->setText("桌");
  QTest::mouseClick(u->btnqbhq, Qt::LeftButton);
  QCOMPARE(u->btnqbhq->text(), QString("全部选择"));
  QCOMPARE(d->chosen().size(), 1);

  QTest::keyClick(u->Edbh, Qt::Key_Return);
  QCOMPARE(d->result(), int(QDialog::Accepted));
  QCOMPARE(seed::dump("yprk"), yprk);
  QVERIFY(!db::scalar("SELECT 1 FROM sqlite_master WHERE name = 'spxxtemp'").isValid());
}

// The 13-digit code shows whole, and the name takes the room the other
// columns leave.
void TestBatchForms::pickerColumnsFit() {
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "冰箱"}, {"商品规格", "BCD-215KJZF"},
                           {"商品编码", "6901234567890"}, {"入库数量", 1.0}, {"入库日期", "2024-03-01"}});
  TFrm_findcodepl *d = findCodeplDialog(m_w.get());
  d->show();
  QVERIFY(QTest::qWaitForWindowExposed(d));
  DataGrid *g = d->form()->DBGridEhCX;
  auto used = [g] {
    int sum = 0;
    for (const DataGrid::ColumnInfo &c : g->visibleColumns())
      sum += c.width;
    return sum;
  };
  QTRY_COMPARE(used(), g->viewport()->width());
  const QStringList cut = gridcheck::cutColumns(g);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  d->reject();
}

void TestBatchForms::manyProductsFromThePicker() {
  m_w->activateSheet("spSkinTabSheet1");
  m_pick = [](TFrm_findcodepl *p) {
    p->form()->Edbh->setText("电器");
    p->btnqbhqClick();
    p->But_sureClick();
  };
  runForm<TFpljh>("CGADDPLMenuClick", [&](TFpljh *f) {
    Ui::TFpljh *u = f->form();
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
    b->setEnabled(true);
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), b);
    QSignalSpy clicked(b, &QPushButton::clicked);
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
  };
  if (form == "picker") {
    TFrm_findcodepl *d = findCodeplDialog(m_w.get());
    d->show();
    d->activateWindow();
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
  bool ran = false;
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
    QCOMPARE(u->cEdit_sum->text(), QString("6"));
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), u->ADDJL);
    QCOMPARE(f->document()->lines().size(), 0);
    key(Qt::Key_Return);
    QCOMPARE(f->document()->lines().size(), 1);
    QCOMPARE(f->document()->lines().first().total, 6.0);
    QCOMPARE(u->EDZJE->text(), QString("6"));
    QVERIFY(m_messages->texts().isEmpty());
    f->reject();
  });
}

void TestBatchForms::editStoredLine(bool purchase, int mode, qint64 id,
                                    const std::function<void(BatchForm *)> &drive) {
  // 采购进货, 采购退货, 销售出货 or 销售退货: the tab lists the lines of its mode.
  const char *opener = purchase ? (mode == 2 ? "MenuItem2Click" : "SBCgjhClick")
                                : (mode == 2 ? "MenuItem4Click" : "SBXschClick");
  QVERIFY(m_w->runHandler(opener));
  QCOMPARE(TradingState::of(m_w.get())->mode(purchase ? Side::Purchase : Side::Sales), mode);
  DataGrid *list;
  if (purchase) {
    CgSheet::of(m_w.get())->refreshcgrecords(); // the line was stored after the list was read
    list = CgSheet::of(m_w.get())->DBGridEh1();
  } else {
    XsSheet::of(m_w.get())->refreshxsrecords();
    list = XsSheet::of(m_w.get())->DBGridEh2();
  }
  const int row = list->rowOfKey(id);
  QVERIFY(row >= 0);
  list->setCurrentRow(row);
  list->selectRow(row);
  bool ran = false;
  runForm<BatchForm>(purchase ? "CGEDITPLMenuClick" : "XSEDITPLMenuClick", [&](BatchForm *f) {
    ran = true;
    drive(f);
  });
  QVERIFY(ran);
}

// A cell's own value typed again recomputes as any other value: after 0 in
// 合计, the quantity or price typed again gives quantity x price; the total
// typed again makes the line paid in full (the stored line was part paid).
void TestBatchForms::retypedCellRecomputes_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("cell");
  QTest::addColumn<Qt::Key>("digit");
  for (const auto &[name, purchase, mode] : {std::tuple{"purchase", true, 1}, std::tuple{"purchase return", true, 2},
                                              std::tuple{"sale", false, 1}, std::tuple{"customer return", false, 2}}) {
    const QString word = mode == 2 ? "退货" : purchase ? "进货" : "出货";
    QTest::newRow(qPrintable(QString(name) + ": quantity")) << purchase << mode << word + "数量" << Qt::Key_2;
    QTest::newRow(qPrintable(QString(name) + ": price")) << purchase << mode << word + "单价" << Qt::Key_3;
    QTest::newRow(qPrintable(QString(name) + ": total")) << purchase << mode << QString("合计") << Qt::Key_6;
  }
}

void TestBatchForms::retypedCellRecomputes() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(QString, cell);
  QFETCH(Qt::Key, digit);
  const double s = mode == 2 ? -1 : 1;
  // 2 at 3, paid 2 of 6.
  const qint64 id =
      purchase ? seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"},
                                          {"商品编码", "DSJ"}, {"入库单价", 3.0}, {"入库数量", 2 * s}, {"合计", 6 * s},
                                          {"已付金额", 2 * s}, {"欠款金额", 4 * s}, {"供货商", "老供货商"},
                                          {"入库人", "艾米"}, {"入库日期", "2024-03-02"}, {"单据号", "D9"}})
               : seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"},
                                          {"商品编码", "DSJ"}, {"出库单价", 3.0}, {"出库数量", 2 * s}, {"合计", 6 * s},
                                          {"已付金额", 2 * s}, {"欠款金额", 4 * s}, {"客户", "老客户"},
                                          {"出库人", "艾米"}, {"出库日期", "2024-03-02"}, {"单据号", "D9"}});
  editStoredLine(purchase, mode, id, [&](BatchForm *f) {
    DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
    auto *total = f->findChild<QLineEdit *>("EDZJE");
    QCOMPARE(g->rowCount(), 2);
    if (cell != "合计") {
      setCell(g, 0, "合计");
      key(Qt::Key_0);
      key(Qt::Key_Return);
      QCOMPARE(f->document()->lines().first().total, 0.0);
      QCOMPARE(total->text(), QString("0"));
    }
    setCell(g, 0, cell);
    key(digit);
    key(Qt::Key_Return);
    QVERIFY(!g->isEditing());
    const batchdoc::Line l = f->document()->lines().first();
    QCOMPARE(l.total, 6 * s);
    QCOMPARE(l.paid, 6 * s);
    QCOMPARE(total->text(), QString("6"));
    QVERIFY(m_messages->texts().isEmpty());
    f->reject();
  });
}

// A sale sorted by price, part paid and saved; reopened with 批量修改 and
// saved without a change: every line keeps every stored value.
void TestBatchForms::untouchedEditStoresTheSame() {
  m_w->activateSheet("spSkinTabSheet2");
  QString number;
  runForm<TFplch>("XSADDPLMenuClick", [&](TFplch *f) {
    Ui::TFplch *u = f->form();
    number = u->posdjh->text();
    for (const QString price : {"10", "40", "20", "30"}) {
      u->Edit_productNumber->setText("DSJ");
      u->CEdit_productcount->setText("1");
      u->CEdit_productmoney->setText(price);
      QTest::mouseClick(u->ADDJL, Qt::LeftButton);
    }
    DataGrid *g = u->DBGridEh2;
    QHeaderView *h = g->horizontalHeader();
    const int section = g->gridModel()->fieldIndex("出货单价");
    for (int i = 0; i < 2; ++i)
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                        QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    QCOMPARE(g->text(0, "出货单价"), QString("40"));
    u->Com_Kh->setText("老客户");
    u->Edhjje->setText("50");
    QTest::keyClick(u->Edhjje, Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  const QString lines = "SELECT 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额, 客户, 出库人, 出库日期, 单据号, 备注 "
                        "FROM ypck WHERE 单据号 = ? ORDER BY ID";
  auto stored = [&] {
    QStringList out;
    QSqlQuery q = db::exec(lines, {number});
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      out << row.join('|');
    }
    return out;
  };
  const QStringList before = stored();
  // Paid in the order shown: 40 in full, 10 of 30, nothing of 20 and 10.
  QCOMPARE(db::scalar("SELECT group_concat(出库单价 || '/' || 已付金额, ' ') FROM "
                      "(SELECT * FROM ypck WHERE 单据号 = ? ORDER BY ID)",
                      {number})
               .toString(),
           QString("40.0/40.0 30.0/10.0 20.0/0.0 10.0/0.0"));

  const qint64 id = db::scalar("SELECT max(ID) FROM ypck WHERE 单据号 = ?", {number}).toLongLong();
  editStoredLine(false, 1, id, [&](BatchForm *f) {
    QCOMPARE(f->findChild<QLineEdit *>("Edhjje")->text(), QString("50"));
    QTest::keyClick(f->findChild<QLineEdit *>("EDZJE"), Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  QCOMPARE(stored(), before);
}

// A document of two lines, 5 x 12 paid in full and 5 x 10 paid 26 (86 of
// 110, repayments included), reopened with 批量修改. A change keeps the 86
// received (a return: paid back), lowered only to the new total; a paid
// amount typed stands; the rest is owed and the partner's debt follows.
void TestBatchForms::editKeepsWhatWasPaid_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("paid"); // typed into Edhjje first; "" for none
  QTest::addColumn<QString>("path"); // the grid's cell, 修改 of the fields, or 增加 of a new line
  QTest::addColumn<int>("line");     // 0 the first line, 1 the second
  QTest::addColumn<bool>("price");   // the price is changed, else the quantity
  QTest::addColumn<QString>("value");
  QTest::addColumn<QList<double>>("after"); // EDZJE, Edhjje, edqkje, and stored (magnitudes)
  for (const auto &[kind, purchase, mode] : {std::tuple{"purchase", true, 1}, std::tuple{"purchase return", true, 2},
                                              std::tuple{"sale", false, 1}, std::tuple{"customer return", false, 2}}) {
    auto row = [&](const char *change) -> QTestData & { return QTest::newRow(qPrintable(QString("%1: %2").arg(kind, change))); };
    const QString grid = "grid", fields = "修改", add = "增加";
    row("quantity down, grid") << purchase << mode << "" << grid << 0 << false << "4" << QList<double>{98, 86, 12};
    row("quantity down below paid, grid") << purchase << mode << "" << grid << 0 << false << "1"
                                          << QList<double>{62, 62, 0};
    row("quantity up, 修改") << purchase << mode << "" << fields << 1 << false << "7" << QList<double>{130, 86, 44};
    row("price, grid") << purchase << mode << "" << grid << 1 << true << "8" << QList<double>{100, 86, 14};
    row("price, 修改") << purchase << mode << "" << fields << 0 << true << "11" << QList<double>{105, 86, 19};
    row("paid typed, then quantity up") << purchase << mode << "100" << fields << 1 << false << "7"
                                        << QList<double>{130, 100, 30};
    // A line added is paid as a new line is, unless a paid amount was typed.
    row("line added") << purchase << mode << "" << add << -1 << false << "2" << QList<double>{130, 106, 24};
    row("paid typed, then a line added") << purchase << mode << "100" << add << -1 << false << "2"
                                         << QList<double>{130, 100, 30};
  }
}

void TestBatchForms::editKeepsWhatWasPaid() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(QString, paid);
  QFETCH(QString, path);
  QFETCH(int, line);
  QFETCH(bool, price);
  QFETCH(QString, value);
  QFETCH(QList<double>, after);
  const double s = mode == 2 ? -1 : 1;
  const QString table = purchase ? "yprk" : "ypck", partnerCol = purchase ? "供货商" : "客户";
  const QString partner = purchase ? "老供货商" : "老客户";
  const QString w = mode == 2 ? "退货" : purchase ? "进货" : "出货";
  const QString priceCol = purchase ? "入库单价" : "出库单价", qtyCol = purchase ? "入库数量" : "出库数量";
  const QString dateCol = purchase ? "入库日期" : "出库日期", clerkCol = purchase ? "入库人" : "出库人";
  auto stored = [&](const char *name, const char *code, double qty, double unit, double paidAmount,
                    const QString &number, double owed) {
    return seed::insertRow(table, {{"商品大类", "电器"}, {"商品名称", name}, {"商品规格", code == QString("DSJ") ? "39寸" : "8kg"},
                                   {"商品编码", code}, {priceCol, unit}, {qtyCol, qty}, {"合计", qty * unit},
                                   {"已付金额", paidAmount}, {"欠款金额", owed}, {partnerCol, partner},
                                   {clerkCol, "艾米"}, {dateCol, "2024-03-02"}, {"单据号", number}});
  };
  // A return sets off what the partner owes on another document.
  const double elsewhere = mode == 2 ? 100 : 0;
  if (mode == 2)
    stored("电视机", "DSJ", 10, 10, 0, "D0", 100);
  const qint64 first = stored("电视机", "DSJ", 5 * s, 12, 60 * s, "D7", 0);
  stored("洗衣机", "XYJ", 5 * s, 10, 26 * s, "D7", 24 * s);
  const double before =
      db::scalar(QString("SELECT sum(欠款金额) FROM %1 WHERE %2 = ?").arg(table, partnerCol), {partner}).toDouble();

  editStoredLine(purchase, mode, first, [&](BatchForm *f) {
    auto u = [f](const char *name) { return f->findChild<QLineEdit *>(name); };
    DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
    QCOMPARE(QStringList({u("EDZJE")->text(), u("Edhjje")->text(), u("edqkje")->text()}),
             QStringList({"110", "86", "24"}));
    if (!paid.isEmpty()) {
      u("Edhjje")->setFocus(Qt::TabFocusReason);
      u("Edhjje")->selectAll();
      QTest::keyClicks(u("Edhjje"), paid);
    }
    if (path == "grid") {
      setCell(g, line, w + (price ? "单价" : "数量"));
      for (QChar c : value)
        key(Qt::Key(Qt::Key_0 + c.digitValue()));
      key(Qt::Key_Return);
    } else if (path == "增加") {
      if (auto *pj = qobject_cast<TFpljh *>(f)) {
        addPurchaseLine(pj, value, "10");
      } else {
        u("Edit_productNumber")->setText("DSJ");
        u("CEdit_productcount")->setText(value);
        u("CEdit_productmoney")->setText("10");
        QTest::mouseClick(f->findChild<QPushButton *>("ADDJL"), Qt::LeftButton);
      }
    } else {
      g->setCurrentRow(line);
      f->DBGridEh2CellClick(line);
      u(price ? "CEdit_productmoney" : "CEdit_productcount")->setText(value);
      QTest::mouseClick(f->findChild<QPushButton *>("BtnEditCK"), Qt::LeftButton);
    }
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(QList<double>({u("EDZJE")->text().toDouble(), u("Edhjje")->text().toDouble(),
                            u("edqkje")->text().toDouble()}),
             after);
    QTest::keyClick(u("EDZJE"), Qt::Key_F5);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  QSqlQuery q = db::exec(QString("SELECT sum(合计), sum(已付金额), sum(欠款金额) FROM %1 WHERE 单据号 = 'D7'").arg(table));
  QVERIFY(q.next());
  QCOMPARE(QList<double>({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()}),
           QList<double>({s * after[0], s * after[1], s * after[2]}));
  QCOMPARE(before, elsewhere + 24 * s);
  QCOMPARE(db::scalar(QString("SELECT sum(欠款金额) FROM %1 WHERE %2 = ?").arg(table, partnerCol), {partner}).toDouble(),
           elsewhere + s * after[2]);
}

// A return line shows its stored quantity, negative (-1: a return of 1).
// 修改 of the fields and an edit of the grid's cell take it back as shown;
// a negative price stays refused either way.
void TestBatchForms::returnLineTakesItsShownQuantity_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<bool>("grid");
  QTest::newRow("purchase return, 修改") << true << false;
  QTest::newRow("purchase return, grid") << true << true;
  QTest::newRow("customer return, 修改") << false << false;
  QTest::newRow("customer return, grid") << false << true;
}

void TestBatchForms::returnLineTakesItsShownQuantity() {
  QFETCH(bool, purchase);
  QFETCH(bool, grid);
  QVERIFY(m_w->runHandler(purchase ? "MenuItem2Click" : "MenuItem4Click"));
  runForm<BatchForm>(purchase ? "CGADDPLMenuClick" : "XSADDPLMenuClick", [&](BatchForm *f) {
    auto u = [f](const char *name) { return f->findChild<QLineEdit *>(name); };
    DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
    auto *edit = f->findChild<QPushButton *>("BtnEditCK");
    if (auto *pj = qobject_cast<TFpljh *>(f)) {
      addPurchaseLine(pj, "1", "50");
    } else {
      u("Edit_productNumber")->setText("DSJ");
      u("CEdit_productcount")->setText("1");
      u("CEdit_productmoney")->setText("50");
      QTest::mouseClick(f->findChild<QPushButton *>("ADDJL"), Qt::LeftButton);
    }
    QCOMPARE(m_messages->texts(), QStringList());
    auto lineIs = [f](double qty, double price, double total) {
      const batchdoc::Line l = f->document()->lines().first();
      return l.quantity == qty && l.price == price && l.total == total;
    };
    QVERIFY(lineIs(-1, 50, -50));

    if (grid) {
      // The minus as shown, a digit typed after it.
      QVERIFY(g->editCell(0, "退货数量"));
      QCOMPARE(g->editText(), QString("-1"));
      key(Qt::Key_End);
      key(Qt::Key_Backspace);
      key(Qt::Key_3);
      key(Qt::Key_Return);
      QCOMPARE(m_messages->texts(), QStringList());
      QVERIFY(lineIs(-3, 50, -150));
      QCOMPARE(u("EDZJE")->text(), QString("150"));
      // A price pasted negative.
      QVERIFY(g->editCell(0, "退货单价"));
      qobject_cast<QLineEdit *>(QApplication::focusWidget())->setText("-20");
      key(Qt::Key_Return);
      QCOMPARE(m_messages->texts(), QStringList{"退货单价输入有误,应为数字！"});
      QVERIFY(lineIs(-3, 50, -150));
    } else {
      g->setCurrentRow(0);
      f->DBGridEh2CellClick(0);
      QCOMPARE(u("CEdit_productcount")->text(), QString("-1"));
      u("CEdit_productmoney")->setText("20");
      QTest::mouseClick(edit, Qt::LeftButton);
      QCOMPARE(m_messages->texts(), QStringList());
      QVERIFY(lineIs(-1, 20, -20));
      QCOMPARE(u("EDZJE")->text(), QString("20"));
      u("CEdit_productmoney")->setText("-20");
      QTest::mouseClick(edit, Qt::LeftButton);
      QCOMPARE(m_messages->texts(), QStringList{"退货单价不能小于0，请重新输入"});
      QVERIFY(lineIs(-1, 20, -20));
    }
    f->reject();
  });
}

QTEST_MAIN(TestBatchForms)
#include "tst_batchforms.moc"
