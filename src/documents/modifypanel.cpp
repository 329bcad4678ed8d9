#include "documents/modifypanel.h"
#include "core/TFrm_shopmanage.h"
#include "documents/addlinepanel.h"
#include "documents/amountpanel.h"
#include "documents/amounts.h"
#include "documents/cgsheet.h"
#include "documents/modifyline.h"
#include "documents/purchaseproductpanel.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/combobox.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

// loadflag for the time of a load, also when a look-up throws.
class LoadingFlag {
public:
  explicit LoadingFlag(TradingState *st) : m_st(st) { m_st->loadflag = true; }
  ~LoadingFlag() { m_st->loadflag = false; }
  LoadingFlag(const LoadingFlag &) = delete;
  LoadingFlag &operator=(const LoadingFlag &) = delete;

private:
  TradingState *m_st;
};

// The row's date, or now when it has none.
QDateTime loadedMoment(const QVariant &v) {
  const QString text = v.toString().trimmed();
  const QDateTime t = numtext::parseMoment(text);
  return t.isValid() ? t : QDateTime::currentDateTime();
}

const QString kReturnQuantity = QStringLiteral("退货数量");

} // namespace

ModifyPanel::ModifyPanel(QWidget *sheet, TFrm_shopmanage *w, Side side, DataGrid *grid, QPushButton *edit,
                         QPushButton *del, const Names &names)
    : QObject(sheet), m_sheet(sheet), m_w(w), m_side(side), m_grid(grid), m_edit(edit), m_del(del) {
  setObjectName(QStringLiteral("ModifyPanel"));
  const auto guarded = [this](void (ModifyPanel::*fn)()) {
    return [this, fn] { msg::guarded(m_w, [this, fn] { (this->*fn)(); }); };
  };
  connect(grid, &DataGrid::rowClicked, this, [this](int row) { msg::guarded(m_w, [this, row] { cellClick(row); }); });
  connect(edit, &QPushButton::clicked, this, guarded(&ModifyPanel::editClick));
  connect(del, &QPushButton::clicked, this, guarded(&ModifyPanel::delClick));
  w->registerHandler(names.cellClick, [this] { cellClick(m_grid->currentRow()); });
  w->registerHandler(names.edit, [this] { editClick(); });
  w->registerHandler(names.del, [this] { delClick(); });
}

TradingState *ModifyPanel::state() const { return TradingState::of(m_w); }

int ModifyPanel::mode() const { return m_side == Side::Purchase ? state()->cgmode : state()->xsmode; }

QString ModifyPanel::number(int row, const QString &field, bool absolute) const {
  const QVariant v = m_grid->value(row, field);
  if (v.isNull() || v.toString().isEmpty())
    return QString();
  const double x = v.toDouble();
  return numtext::floatToStr(absolute ? std::abs(x) : x);
}

// --- loading a row ----------------------------------------------------------------------

void ModifyPanel::cellClick(int row) {
  if (row < 0 || row >= m_grid->rowCount())
    return;
  LoadingFlag loading(state());
  if (m_grid->value(row, QStringLiteral("商品编码")).toString().isEmpty())
    return;
  loadRow(row);
  m_del->setEnabled(true);
  m_edit->setEnabled(true);
}

void ModifyPanel::showLoadedDebt(int row, const QString &partner, QAbstractButton *offset, const QString &owedText) {
  TradingState *st = state();
  const QVariant id = m_grid->value(row, QStringLiteral("id"));
  st->setLoadedLine(m_side, id.toString());
  if (!partner.isEmpty()) {
    st->ljqk = numtext::round6(amounts::partnerDebt(m_side, partner, id.toLongLong()));
    if (AmountPanel *a = AmountPanel::of(m_sheet))
      a->showDebtAfterLoad(m_grid->value(row, QStringLiteral("欠款金额")).toDouble());
  }
  if (mode() == 2)
    offset->setText(owedText != QLatin1String("0") ? amounts::undoOffsetCaption : amounts::offsetCaption);
}

// --- modify -------------------------------------------------------------------------------

void ModifyPanel::editClick() {
  TradingState *st = state();
  // Only a line loaded on this tab may be written over.
  const QString id = st->loadedLine(m_side);
  if (id.isEmpty()) {
    msg::info(m_w, QStringLiteral("请选择您要修改的记录。"));
    return;
  }
  if (m_w->rights().Noeditright) {
    m_edit->setEnabled(false);
    msg::info(m_w, restrictedText());
    return;
  }
  addline::Context c;
  c.side = m_side;
  c.mode = mode();
  c.fkcflag = st->fkcflag;
  c.ggrqright = m_w->rights().ggrqright;
  c.dqyhm = m_w->dqyhm();
  c.today = QDate::currentDate();
  c.totalWritten = [this](addline::Entry &e) {
    totalEdit()->setText(e.total);
    e.paid = paidEdit()->text();
    e.owed = owedLabel()->text();
  };
  const addline::Result r = modifyline::modify(id.toLongLong(), entry(), c);
  switch (r.kind) {
  case addline::Result::Kind::AskReturnMode:
    if (msg::question(m_w, r.message))
      askedReturnMode();
    return;
  case addline::Result::Kind::Refused: refused(r); return;
  case addline::Result::Kind::Stored: stored(r); return;
  }
}

void ModifyPanel::refused(const addline::Result &r) {
  switch (r.box) {
  case addline::Result::Box::Info: msg::info(m_w, r.message); break;
  case addline::Result::Box::Plain: msg::plain(m_w, r.message); break;
  case addline::Result::Box::Error: msg::error(m_w, r.message); break;
  }
  if (r.focus == addline::Field::Paid)
    paidEdit()->setFocus(Qt::OtherFocusReason);
  if (r.yyqk)
    state()->yyqk = *r.yyqk;
  if (r.total)
    totalEdit()->setText(*r.total);
  if (r.paid)
    paidEdit()->setText(*r.paid);
  if (r.clearCode)
    emptyCode();
}

void ModifyPanel::stored(const addline::Result &r) {
  msg::info(m_w, r.message);
  state()->curpeotype = m_side == Side::Purchase ? 2 : 1;
  // The panel is cleared below: the next 修改 needs a line chosen again.
  state()->curid.clear();
  // The list shows the changed line again, where it was.
  const int position = m_grid->currentRow();
  msg::guarded(m_w, [this, &r, position] {
    reloadList();
    const int row = m_grid->rowOfKey(r.lineId);
    if (row >= 0)
      m_grid->setCurrentRow(row);
    else if (m_grid->rowCount() > 0)
      m_grid->setCurrentRow(std::min(position, m_grid->rowCount() - 1));
  });
  clearPanel();
}

// --- delete -------------------------------------------------------------------------------

void ModifyPanel::delClick() {
  TradingState *st = state();
  if (m_w->rights().Noeditright) {
    m_del->setEnabled(false);
    msg::info(m_w, restrictedText());
    return;
  }
  // Only lines of this tab's list, chosen since it was loaded.
  const QString id = st->loadedLine(m_side);
  if (id.isEmpty()) {
    msg::info(m_w, m_grid->isEmpty() ? QStringLiteral("当前表记录为空。") : QStringLiteral("请选择您要删除的记录。"));
    return;
  }
  QVariantList keys = m_grid->selectedKeys();
  if (keys.isEmpty())
    keys << id.toLongLong();
  if (!msg::question(m_w, modifyline::deleteQuestion(int(keys.size()))))
    return;
  // From the last selected to the first, as one change.
  std::reverse(keys.begin(), keys.end());
  modifyline::deleteLines(m_side, keys);
  m_grid->removeRowsByKey(keys);
  msg::info(m_w, modifyline::deletedText(m_side));
  st->curid.clear();
}

// --- purchase -----------------------------------------------------------------------------

PurchaseModifyPanel::PurchaseModifyPanel(CgSheet *sheet)
    : ModifyPanel(
          sheet, sheet->mainWindow(), Side::Purchase, sheet->DBGridEh1(), sheet->form()->BtnEditRK,
          sheet->form()->Button_del,
          {QStringLiteral("DBGridEh1CellClick"), QStringLiteral("BtnEditRKClick"), QStringLiteral("Button_delClick")}),
      m_sheet(sheet) {}

void PurchaseModifyPanel::loadRow(int row) {
  Ui::CgSheet *f = m_sheet->form();
  TradingState *st = state();
  DataGrid *g = grid();
  auto text = [g, row](const char *field) { return g->value(row, QString::fromUtf8(field)).toString(); };

  // Each level followed by its pick, so the cascade fills the next list.
  PurchaseProductPanel *products = m_sheet->findChild<PurchaseProductPanel *>();
  f->Com_productClass->setText(text("商品大类"));
  if (products)
    products->Com_productClassClick();
  f->Com_product->setText(text("商品名称"));
  if (products)
    products->Com_productClick();
  f->Com_model->setText(text("商品规格"));
  if (products)
    products->Com_modelClick();
  f->Com_number->setText(text("商品编码"));

  const QString supplier = text("供货商");
  f->Com_Ghs->setText(supplier);
  st->ghsfillflag = true;

  QString dateField = QStringLiteral("进货日期"), clerkField = QStringLiteral("进货人");
  if (mode() == 2) {
    f->Edit_productmoney->setText(number(row, QStringLiteral("退货单价")));
    f->Edit_productcount->setText(number(row, QStringLiteral("退货数量")));
    f->Edit_sum->setText(number(row, QStringLiteral("合计"), true));
    f->Edit_sumYF->setText(number(row, QStringLiteral("已付金额"), true));
    f->cgqkje->setText(number(row, QStringLiteral("欠款金额"), true));
    dateField = QStringLiteral("退货日期");
    clerkField = QStringLiteral("退货人");
  } else {
    const bool returnLine = g->value(row, QStringLiteral("进货数量")).toDouble() < 0;
    const QString word = returnLine ? QStringLiteral("退货") : QStringLiteral("进货");
    f->spSkinLabel4->setText(word + QStringLiteral("单价"));
    f->spSkinLabel5->setText(word + QStringLiteral("数量"));
    f->spSkinLabel3->setText(word + QStringLiteral("日期"));
    f->spSkinLabel50->setText(word + QStringLiteral("人"));
    f->lcgyf->setText(returnLine ? QStringLiteral("实际退还金额") : QStringLiteral("已付金额"));
    f->lcgqk->setText(returnLine ? QStringLiteral("退货抵扣欠款") : QStringLiteral("欠款金额"));
    f->Edit_productmoney->setText(number(row, QStringLiteral("进货单价"), returnLine));
    f->Edit_productcount->setText(number(row, QStringLiteral("进货数量"), returnLine));
    f->Edit_sum->setText(number(row, QStringLiteral("合计"), returnLine));
    f->Edit_sumYF->setText(number(row, QStringLiteral("已付金额"), returnLine));
    f->cgqkje->setText(number(row, QStringLiteral("欠款金额"), returnLine));
  }
  f->Edit_Date->setDateTime(loadedMoment(g->value(row, dateField)));
  f->Com_jhr->setText(g->value(row, clerkField).toString());
  f->memo_rk->setPlainText(text("备注"));

  f->Labghsqkje->clear();
  showLoadedDebt(row, supplier.trimmed(), f->cgdkqk, f->cgqkje->text());
}

addline::Entry PurchaseModifyPanel::entry() const { return PurchaseAddLinePanel::readEntry(m_sheet); }
QLineEdit *PurchaseModifyPanel::totalEdit() const { return m_sheet->form()->Edit_sum; }
QLineEdit *PurchaseModifyPanel::paidEdit() const { return m_sheet->form()->Edit_sumYF; }
QLabel *PurchaseModifyPanel::owedLabel() const { return m_sheet->form()->cgqkje; }
void PurchaseModifyPanel::emptyCode() { m_sheet->form()->Com_number->setText(QString()); }
void PurchaseModifyPanel::askedReturnMode() { m_sheet->MenuItem2Click(); }

void PurchaseModifyPanel::reloadList() {
  if (mode() == 2)
    m_sheet->cgsheetinit();
  else
    m_sheet->refreshcgrecords();
}

void PurchaseModifyPanel::clearPanel() {
  Ui::CgSheet *f = m_sheet->form();
  const bool edit = f->BtnEditRK->isEnabled(), del = f->Button_del->isEnabled();
  const bool query = f->Panel_find1->isVisibleTo(m_sheet);
  PurchaseAddLinePanel::clearEntryPanel(m_sheet);
  f->BtnEditRK->setEnabled(edit);
  f->Button_del->setEnabled(del);
  f->Panel_find1->setVisible(query);
  f->Com_Ghs->setText(QString());
}

// --- sales --------------------------------------------------------------------------------

SalesModifyPanel::SalesModifyPanel(XsSheet *sheet)
    : ModifyPanel(
          sheet, sheet->mainWindow(), Side::Sales, sheet->DBGridEh2(), sheet->form()->BtnEditCK,
          sheet->form()->cButton_del,
          {QStringLiteral("DBGridEh2CellClick"), QStringLiteral("BtnEditCKClick"), QStringLiteral("cButton_delClick")}),
      m_sheet(sheet) {
  connect(sheet->form()->cButton_find, &QPushButton::clicked, this,
          [this] { msg::guarded(mainWindow(), [this] { cButton_findClick(); }); });
  sheet->mainWindow()->registerHandler(QStringLiteral("cButton_findClick"), [this] { cButton_findClick(); });
}

void SalesModifyPanel::loadRow(int row) {
  Ui::XsSheet *f = m_sheet->form();
  TradingState *st = state();
  DataGrid *g = grid();
  auto text = [g, row](const char *field) { return g->value(row, QString::fromUtf8(field)).toString(); };

  // The code look-up fills class, name, specifications, stock and price.
  f->Edit_productNumber->setText(text("商品编码"));
  f->Edit_productClass->setText(text("商品大类"));
  f->Edit_product->setText(text("商品名称"));
  const QString spec = text("商品规格");
  f->Edit_productmodul->setItemIndex(spec.isEmpty() ? 0 : f->Edit_productmodul->indexOf(spec));

  const QString customer = text("客户");
  f->Com_Kh->setText(customer);
  f->memo_ck->setPlainText(text("备注"));
  st->khfillflag = true;

  QString dateField = QStringLiteral("出货日期"), clerkField = QStringLiteral("出货人");
  if (mode() == 2) {
    f->CEdit_productmoney->setText(number(row, QStringLiteral("退货单价")));
    f->CEdit_productcount->setText(number(row, QStringLiteral("退货数量")));
    f->CEdit_sumHJ->setText(number(row, QStringLiteral("合计"), true));
    f->CEdit_sum->setText(number(row, QStringLiteral("已付金额"), true));
    f->edqkje->setText(number(row, QStringLiteral("欠款金额"), true));
    dateField = QStringLiteral("退货日期");
    clerkField = QStringLiteral("退货人");
  } else {
    // A return shown in the combined list takes the return words.
    const bool returnLine = g->value(row, QStringLiteral("出货数量")).toDouble() < 0;
    f->spSkinLabel11->setText(returnLine ? QStringLiteral("退货单价") : QStringLiteral("销售单价"));
    const QString word = returnLine ? QStringLiteral("退货") : QStringLiteral("出货");
    f->spSkinLabel12->setText(word + QStringLiteral("数量"));
    f->spSkinLabel10->setText(word + QStringLiteral("日期"));
    f->spSkinLabel49->setText(word + QStringLiteral("人"));
    f->lxsyf->setText(returnLine ? QStringLiteral("实际退还金额") : QStringLiteral("已付金额"));
    f->lxsqk->setText(returnLine ? QStringLiteral("退货抵扣欠款") : QStringLiteral("欠款金额"));
    f->CEdit_productmoney->setText(number(row, QStringLiteral("出货单价"), returnLine));
    f->CEdit_productcount->setText(number(row, QStringLiteral("出货数量"), returnLine));
    f->CEdit_sumHJ->setText(number(row, QStringLiteral("合计"), returnLine));
    f->CEdit_sum->setText(number(row, QStringLiteral("已付金额"), returnLine));
    f->edqkje->setText(number(row, QStringLiteral("欠款金额"), returnLine));
  }
  f->cEdit_Date->setDateTime(loadedMoment(g->value(row, dateField)));
  f->Com_chr->setText(g->value(row, clerkField).toString());

  f->Labkhqkje->clear();
  showLoadedDebt(row, customer.trimmed(), f->xsdkqk, f->edqkje->text());
}

addline::Entry SalesModifyPanel::entry() const { return SalesAddLinePanel::readEntry(m_sheet); }
QLineEdit *SalesModifyPanel::totalEdit() const { return m_sheet->form()->CEdit_sumHJ; }
QLineEdit *SalesModifyPanel::paidEdit() const { return m_sheet->form()->CEdit_sum; }
QLabel *SalesModifyPanel::owedLabel() const { return m_sheet->form()->edqkje; }
void SalesModifyPanel::emptyCode() { m_sheet->form()->Edit_productNumber->clear(); }
void SalesModifyPanel::askedReturnMode() { m_sheet->MenuItem4Click(); }

void SalesModifyPanel::reloadList() {
  if (mode() == 2)
    m_sheet->xssheetinit();
  else
    m_sheet->refreshxsrecords();
}

void SalesModifyPanel::clearPanel() {
  Ui::XsSheet *f = m_sheet->form();
  const bool edit = f->BtnEditCK->isEnabled(), del = f->cButton_del->isEnabled();
  const bool query = f->Panel_find->isVisibleTo(m_sheet);
  SalesAddLinePanel::clearEntryPanel(m_sheet);
  f->BtnEditCK->setEnabled(edit);
  f->cButton_del->setEnabled(del);
  f->Panel_find->setVisible(query);
}

void SalesModifyPanel::cButton_findClick() {
  Ui::XsSheet *f = m_sheet->form();
  if (f->Panel_find->isVisibleTo(m_sheet))
    return;
  TFrm_shopmanage *w = mainWindow();
  f->Com_Kh1->clear();
  f->Com_Kh1->addItems(modifyline::salesQueryCustomers());
  f->Com_chr1->clear();
  f->Com_chr1->addItems(sheetinit::clerkNames());
  if (w->rights().Nockqtyhright) {
    f->Com_chr1->setText(w->dqyhm());
    f->Com_chr1->setEnabled(false);
  }
  f->Com_productClass2->clear();
  f->Com_productClass2->addItems(sheetinit::purchaseClasses());
  f->Panel_find->show();
  f->But_find->setFocus(Qt::OtherFocusReason);
}
