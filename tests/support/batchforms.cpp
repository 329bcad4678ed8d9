/*
 * Sets up the documents tests: seeds the shop tables, drives grid cells and the TFpljh entry
 * through real key and mouse events, and owns the program folder, message recorder, login and main
 * window in a Driver. Driver installs a modal runner that shows every dialog the program opens and
 * waits until it is active. It then hands the dialog to pick, find or the current drive by its
 * type, and hides it once that hook returns. A drive is only in place for the duration of one run
 * call. editStoredLine opens the right tab, reads the list afresh and selects the stored line
 * before running its batch-edit handler.
 */
#include "support/batchforms.h"

#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/TFpljh.h"
#include "documents/TFrm_findcode.h"
#include "documents/TFrm_findcodepl.h"
#include "documents/batchform.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_TFpljh.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace batchforms {

// 合计 and 已付金额 are quantity times price: 10 × 80 = 800 for 电视机 and 4 × 50 = 200 for 洗衣机, with
// nothing owed.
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
  // Unlike the two rows above, this row sets no 入库人 and no 单据号.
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

// Focus comes first so that the keys sent afterwards reach the grid. The field name is mapped to
// its column through the grid model.
void setCell(DataGrid *g, int row, const QString &field) {
  g->setFocus(Qt::OtherFocusReason);
  g->setCurrentIndex(g->model()->index(row, g->gridModel()->fieldIndex(field)));
}

void key(Qt::Key k) { QTest::keyClick(static_cast<QWidget *>(nullptr), k); }

bool typeCell(DataGrid *g, int row, const QString &field, const QString &text) {
  setCell(g, row, field);
  // The first character is sent as a bare key event, which opens the cell editor the way typing
  // would. The rest is typed into that editor.
  QTest::sendKeyEvent(QTest::Click, g, Qt::Key_unknown, text.left(1), Qt::NoModifier);
  QLineEdit *editor = nullptr;
  // Takes the last visible line edit in the viewport as the open editor.
  for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
    if (e->isVisible())
      editor = e;
  if (!g->isEditing() || !editor)
    return false;
  QTest::keyClicks(editor, text.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  // True only when Return closed the editor.
  return !g->isEditing();
}

void addPurchaseLine(TFpljh *f, const QString &qty, const QString &price) {
  Ui::TFpljh *u = f->form();
  u->Com_productClass->setText("电器");
  // Each text is set, then its click handler runs, which fills the next choice from the one made.
  f->Com_productClassClick();
  u->Com_product->setText("电视机");
  f->Com_productClick();
  u->Com_model->setText("39寸");
  f->Com_modelClick();
  // Choosing 39寸 must have filled in the code DSJ before the quantity and price are entered.
  QCOMPARE(u->Com_number->text(), QString("DSJ"));
  u->CEdit_productcount->setText(qty);
  u->CEdit_productmoney->setText(price);
  QTest::mouseClick(u->ADDJL, Qt::LeftButton);
}

Driver::Driver() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  KeyFilter::installButtonEnter();
  // Installed before the login and main window exist, so every dialog they open goes through this
  // runner.
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    if (auto *p = qobject_cast<TFrm_findcodepl *>(d)) {
      if (pick)
        pick(p);
    } else if (auto *c = qobject_cast<TFrm_findcode *>(d)) {
      if (find)
        find(c);
    } else if (auto *f = qobject_cast<BatchForm *>(d); f && m_drive) {
      m_drive(f);
    }
    d->hide();
  });
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  seedShop();
  m_w = openMainWindow(m_login.get(), {"all"}, Shown::Visible);
}

// Teardown runs in the reverse order of construction: the window goes first, the hooks are reset,
// and the program folder goes last.
Driver::~Driver() {
  m_w.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

void Driver::run(const QString &handler, const std::function<void(BatchForm *)> &drive) {
  m_drive = drive;
  QVERIFY(m_w->runHandler(handler));
  // Cleared afterwards, so a batch form opened later is not handed to this drive.
  m_drive = nullptr;
}

void Driver::editStoredLine(bool purchase, int mode, qint64 id, const std::function<void(BatchForm *)> &drive) {
  // Mode 2 opens the return tab of its side; any other mode opens the purchase or sales tab. The
  // trading state must then report the requested mode.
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
  // The stored line must be found in the list that was just read afresh.
  const int row = list->rowOfKey(id);
  QVERIFY(row >= 0);
  list->setCurrentRow(row);
  list->selectRow(row);
  bool ran = false;
  run(purchase ? "CGEDITPLMenuClick" : "XSEDITPLMenuClick", [&](BatchForm *f) {
    ran = true;
    drive(f);
  });
  // Fails the test when the handler never showed a batch form.
  QVERIFY(ran);
}

} // namespace batchforms
