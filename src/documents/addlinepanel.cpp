#include "documents/addlinepanel.h"
#include "core/TFrm_shopmanage.h"
#include "documents/cgsheet.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/combobox.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QDateTime>

AddLinePanel::AddLinePanel(QWidget *sheet, TFrm_shopmanage *w, Side side, const QString &handler)
    : QObject(sheet), m_sheet(sheet), m_w(w), m_side(side) {
  setObjectName(QStringLiteral("AddLinePanel"));
  w->registerHandler(handler, [this] { addClick(); });
}

TradingState *AddLinePanel::state() const { return TradingState::of(m_w); }

int AddLinePanel::mode() const { return m_side == Side::Purchase ? state()->cgmode : state()->xsmode; }

void AddLinePanel::addClick() {
  const TradingState *st = state();
  addline::Context c;
  c.side = m_side;
  c.mode = mode();
  c.fkcflag = st->fkcflag;
  c.ggyhright = m_w->rights().ggyhright;
  c.ggrqright = m_w->rights().ggrqright;
  c.dqyhm = m_w->dqyhm();
  c.today = QDate::currentDate();
  c.yyqk = st->yyqk;
  // The total filled in by the rules goes through the panel's own fields,
  // so paid and owed follow it as if it had been typed.
  c.totalWritten = [this](addline::Entry &e) {
    totalEdit()->setText(e.total);
    e.paid = paidEdit()->text();
    e.owed = owedLabel()->text();
  };
  const addline::Result r = addline::add(entry(), c);
  switch (r.kind) {
  case addline::Result::Kind::AskReturnMode:
    if (msg::question(m_w, r.message))
      askedReturnMode();
    else
      resetPanel();
    return;
  case addline::Result::Kind::Refused:
    refused(r);
    return;
  case addline::Result::Kind::Stored:
    stored(r);
    return;
  }
}

void AddLinePanel::refused(const addline::Result &r) {
  switch (r.box) {
  case addline::Result::Box::Info: msg::info(m_w, r.message); break;
  case addline::Result::Box::Plain: msg::plain(m_w, r.message); break;
  case addline::Result::Box::Error: msg::error(m_w, r.message); break;
  }
  if (QWidget *f = field(r.focus))
    f->setFocus(Qt::OtherFocusReason);
  // The debt read by the check first: the paid field written next shows it.
  if (r.yyqk)
    state()->yyqk = *r.yyqk;
  if (r.total)
    totalEdit()->setText(*r.total);
  if (r.paid)
    paidEdit()->setText(*r.paid);
  if (r.clearCode)
    emptyCode();
}

void AddLinePanel::stored(const addline::Result &r) {
  msg::info(m_w, r.message);
  TradingState *st = state();
  st->curpeotype = m_side == Side::Purchase ? 2 : 1;
  st->ljqk = r.ljqk.value_or(st->ljqk);
  st->yyqk = st->ljqk;
  // A line loaded before is no longer the one on the panel.
  st->curid.clear();
  // The line is stored whatever becomes of the list: the panel is cleared
  // either way, so the same line is not added twice.
  msg::guarded(m_w, [this, &r] { refreshList(r.lineId); });
  clearPanel();
}

// --- purchase -----------------------------------------------------------------------

PurchaseAddLinePanel::PurchaseAddLinePanel(CgSheet *sheet)
    : AddLinePanel(sheet, sheet->mainWindow(), Side::Purchase, QStringLiteral("Button_inClick")), m_sheet(sheet) {
  connect(sheet->form()->Button_in, &QPushButton::clicked, this,
          [this] { msg::guarded(mainWindow(), [this] { addClick(); }); });
}

addline::Entry PurchaseAddLinePanel::entry() const { return readEntry(m_sheet); }

addline::Entry PurchaseAddLinePanel::readEntry(const CgSheet *sheet) {
  const Ui::CgSheet *f = sheet->form();
  addline::Entry e;
  e.quantityCaption = f->spSkinLabel5->text();
  e.productClass = f->Com_productClass->text();
  e.product = f->Com_product->text();
  e.spec = f->Com_model->text();
  e.code = f->Com_number->text();
  e.date = numtext::dateText(f->Edit_Date->date());
  e.quantity = f->Edit_productcount->text();
  e.price = f->Edit_productmoney->text();
  e.total = f->Edit_sum->text();
  e.paid = f->Edit_sumYF->text();
  e.owed = f->cgqkje->text();
  e.partner = f->Com_Ghs->text();
  e.clerk = f->Com_jhr->text();
  e.note = f->memo_rk->toPlainText();
  return e;
}

QLineEdit *PurchaseAddLinePanel::totalEdit() const { return m_sheet->form()->Edit_sum; }
QLineEdit *PurchaseAddLinePanel::paidEdit() const { return m_sheet->form()->Edit_sumYF; }
QLabel *PurchaseAddLinePanel::owedLabel() const { return m_sheet->form()->cgqkje; }

QWidget *PurchaseAddLinePanel::field(addline::Field fld) const {
  const Ui::CgSheet *f = m_sheet->form();
  using F = addline::Field;
  switch (fld) {
  case F::None: return nullptr;
  case F::ProductClass: return f->Com_productClass;
  case F::Product: return f->Com_product;
  case F::Spec: return f->Com_model;
  case F::Code: return f->Com_number;
  case F::Date: return f->Edit_Date;
  case F::Quantity: return f->Edit_productcount;
  case F::Price: return f->Edit_productmoney;
  case F::Total: return f->Edit_sum;
  case F::Paid: return f->Edit_sumYF;
  case F::Partner: return f->Com_Ghs;
  case F::Clerk: return f->Com_jhr;
  case F::Note: return f->memo_rk;
  }
  return nullptr;
}

void PurchaseAddLinePanel::emptyCode() { m_sheet->form()->Com_number->setText(QString()); }

void PurchaseAddLinePanel::askedReturnMode() { m_sheet->MenuItem2Click(); }

void PurchaseAddLinePanel::resetPanel() {
  Ui::CgSheet *f = m_sheet->form();
  f->Edit_Date->setDateTime(QDateTime::currentDateTime());
  for (ComboBox *c : {f->Com_productClass, f->Com_product, f->Com_model, f->Com_number, f->Com_productClass1,
                      f->Com_product1, f->Com_model1, f->Com_Ghs})
    c->setText(QString());
  f->Edit_productmoney->clear();
  f->Edit_sum->clear();
  f->cgqkje->clear();
  f->Edit_sumYF->clear();
  f->memo_rk->clear();
  f->Edit_productcount->setText(QStringLiteral("1"));
  f->labkccg->setText(QStringLiteral("0"));
  f->spSkinLabel4->setText(QStringLiteral("进货单价"));
  f->spSkinLabel5->setText(QStringLiteral("进货数量"));
  f->spSkinLabel3->setText(QStringLiteral("进货日期"));
  f->spSkinLabel50->setText(QStringLiteral("进货人"));
  f->lcgyf->setText(QStringLiteral("已付金额"));
  f->lcgqk->setText(QStringLiteral("欠款金额"));
}

void PurchaseAddLinePanel::refreshList(qint64 lineId) { m_sheet->refreshcgrecords({lineId}); }

void PurchaseAddLinePanel::clearPanel() { clearEntryPanel(m_sheet); }

void PurchaseAddLinePanel::clearEntryPanel(CgSheet *sheet) {
  Ui::CgSheet *f = sheet->form();
  TradingState *st = sheet->state();
  f->Edit_Date->setDateTime(QDateTime::currentDateTime());
  for (ComboBox *c : {f->Com_product, f->Com_model, f->Com_number, f->Com_productClass1, f->Com_product1,
                      f->Com_model1})
    c->setText(QString());
  // Emptying the class and a later change of the supplier reload their lists.
  st->dlinputflag = true;
  st->ghsinputflag = true;
  f->Com_productClass->setText(QString());
  f->Edit_productmoney->clear();
  f->Edit_sum->clear();
  f->Edit_sumYF->clear();
  f->cgqkje->clear();
  f->memo_rk->clear();
  f->Edit_productcount->setText(QStringLiteral("1"));
  f->Button_del->setEnabled(false);
  f->BtnEditRK->setEnabled(false);
  f->Panel_find1->hide();
  if (sheet->isVisible() && sheet->isEnabled())
    f->Com_productClass->setFocus(Qt::OtherFocusReason);
  f->Labghsqkje->clear();
}

// --- sales --------------------------------------------------------------------------

SalesAddLinePanel::SalesAddLinePanel(XsSheet *sheet)
    : AddLinePanel(sheet, sheet->mainWindow(), Side::Sales, QStringLiteral("cButton_inClick")), m_sheet(sheet) {
  connect(sheet->form()->cButton_in, &QPushButton::clicked, this,
          [this] { msg::guarded(mainWindow(), [this] { addClick(); }); });
}

addline::Entry SalesAddLinePanel::entry() const { return readEntry(m_sheet); }

addline::Entry SalesAddLinePanel::readEntry(const XsSheet *sheet) {
  const Ui::XsSheet *f = sheet->form();
  addline::Entry e;
  e.quantityCaption = f->spSkinLabel12->text();
  e.productClass = f->Edit_productClass->text();
  e.product = f->Edit_product->text();
  e.spec = f->Edit_productmodul->text();
  e.code = f->Edit_productNumber->text();
  e.date = numtext::dateText(f->cEdit_Date->date());
  e.quantity = f->CEdit_productcount->text();
  e.price = f->CEdit_productmoney->text();
  e.total = f->CEdit_sumHJ->text();
  e.paid = f->CEdit_sum->text();
  e.owed = f->edqkje->text();
  e.partner = f->Com_Kh->text();
  e.clerk = f->Com_chr->text();
  e.note = f->memo_ck->toPlainText();
  return e;
}

QLineEdit *SalesAddLinePanel::totalEdit() const { return m_sheet->form()->CEdit_sumHJ; }
QLineEdit *SalesAddLinePanel::paidEdit() const { return m_sheet->form()->CEdit_sum; }
QLabel *SalesAddLinePanel::owedLabel() const { return m_sheet->form()->edqkje; }

QWidget *SalesAddLinePanel::field(addline::Field fld) const {
  const Ui::XsSheet *f = m_sheet->form();
  using F = addline::Field;
  switch (fld) {
  case F::None: return nullptr;
  // Class and name are labels the code fills in.
  case F::ProductClass:
  case F::Product:
  case F::Code: return f->Edit_productNumber;
  case F::Spec: return f->Edit_productmodul;
  case F::Date: return f->cEdit_Date;
  case F::Quantity: return f->CEdit_productcount;
  case F::Price: return f->CEdit_productmoney;
  case F::Total: return f->CEdit_sumHJ;
  case F::Paid: return f->CEdit_sum;
  case F::Partner: return f->Com_Kh;
  case F::Clerk: return f->Com_chr;
  case F::Note: return f->memo_ck;
  }
  return nullptr;
}

void SalesAddLinePanel::emptyCode() { m_sheet->form()->Edit_productNumber->clear(); }

void SalesAddLinePanel::askedReturnMode() { m_sheet->MenuItem4Click(); }

void SalesAddLinePanel::resetPanel() {
  Ui::XsSheet *f = m_sheet->form();
  f->Edit_productClass->clear();
  f->Edit_product->clear();
  f->Edit_productNumber->clear();
  f->Edit_productmodul->setText(QString());
  f->CEdit_productmoney->clear();
  f->CEdit_productcount->setText(QStringLiteral("1"));
  f->cEdit_Date->setDateTime(QDateTime::currentDateTime());
  f->memo_ck->clear();
  f->CEdit_sumHJ->clear();
  f->CEdit_sum->clear();
  f->edqkje->setText(QStringLiteral("0"));
  f->Labkc->setText(QStringLiteral("0"));
  f->Labkhqkje->clear();
  f->spSkinLabel11->setText(QStringLiteral("销售单价"));
  f->spSkinLabel12->setText(QStringLiteral("出货数量"));
  f->spSkinLabel10->setText(QStringLiteral("出货日期"));
  f->spSkinLabel49->setText(QStringLiteral("出货人"));
  f->lxsyf->setText(QStringLiteral("已付金额"));
  f->lxsqk->setText(QStringLiteral("欠款金额"));
}

void SalesAddLinePanel::refreshList(qint64 lineId) { m_sheet->refreshxsrecords({lineId}); }

void SalesAddLinePanel::clearPanel() { clearEntryPanel(m_sheet); }

void SalesAddLinePanel::clearEntryPanel(XsSheet *sheet) {
  Ui::XsSheet *f = sheet->form();
  f->Edit_productClass->clear();
  f->Edit_product->clear();
  f->Edit_productNumber->clear();
  f->Edit_productmodul->setText(QString());
  f->CEdit_productmoney->clear();
  f->CEdit_productcount->setText(QStringLiteral("1"));
  f->cEdit_Date->setDateTime(QDateTime::currentDateTime());
  f->memo_ck->clear();
  f->CEdit_sumHJ->clear();
  f->CEdit_sum->clear();
  f->edqkje->setText(QStringLiteral("0"));
  f->Labkhqkje->clear();
  f->BtnEditCK->setEnabled(false);
  f->cButton_del->setEnabled(false);
  f->Panel_find->hide();
  if (sheet->isVisible() && sheet->isEnabled())
    f->Edit_productNumber->setFocus(Qt::OtherFocusReason);
}
