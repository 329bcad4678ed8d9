#include "documents/purchaseproductpanel.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/cgsheet.h"
#include "documents/productlookup.h"
#include "documents/productpanelwidgets.h"
#include "documents/tradingstate.h"
#include "platform/messages.h"
#include "ui_CgSheet.h"

using namespace productlookup;
using productpanel::fillAndSelectFirst;
using productpanel::showTyped;

PurchaseProductPanel::PurchaseProductPanel(CgSheet *sheet) : QObject(sheet), m_sheet(sheet) {
  setObjectName(QStringLiteral("purchaseProductPanel"));
  Ui::CgSheet *f = sheet->form();
  TradingState *st = sheet->state();

  // Every handler shows its own database error and stops there.
  const auto run = [this](void (PurchaseProductPanel::*fn)()) {
    return [this, fn] { msg::guarded(m_sheet, [this, fn] { (this->*fn)(); }); };
  };
  connect(f->Com_productClass, &ComboBox::change, this, run(&PurchaseProductPanel::Com_productClassChange));
  connect(f->Com_productClass, &ComboBox::click, this, run(&PurchaseProductPanel::Com_productClassClick));
  connect(f->Com_productClass, &ComboBox::dropDown, this, run(&PurchaseProductPanel::Com_productClassDropDown));
  connect(f->Com_product, &ComboBox::change, this, run(&PurchaseProductPanel::Com_productChange));
  connect(f->Com_product, &ComboBox::click, this, run(&PurchaseProductPanel::Com_productClick));
  connect(f->Com_product, &ComboBox::dropDown, this, run(&PurchaseProductPanel::Com_productDropDown));
  connect(f->Com_model, &ComboBox::change, this, run(&PurchaseProductPanel::Com_modelChange));
  connect(f->Com_model, &ComboBox::click, this, run(&PurchaseProductPanel::Com_modelClick));
  connect(f->Com_model, &ComboBox::dropDown, this, run(&PurchaseProductPanel::Com_modelDropDown));
  connect(f->Com_number, &ComboBox::change, this, run(&PurchaseProductPanel::Com_numberChange));
  connect(f->Com_number, &ComboBox::exit, this, run(&PurchaseProductPanel::Com_numberExit));
  connect(f->spSkinSpeedButton1, &QPushButton::clicked, this, run(&PurchaseProductPanel::spSkinSpeedButton1Click));

  // The typing filters run only while their combo holds the focus.
  connect(f->Com_productClass, &ComboBox::enter, this, [st] { st->dlinputflag = true; });
  connect(f->Com_productClass, &ComboBox::exit, this, [st] { st->dlinputflag = false; });
  connect(f->Com_product, &ComboBox::enter, this, [st] { st->mcinputflag = true; });
  connect(f->Com_product, &ComboBox::exit, this, [st] { st->mcinputflag = false; });
  connect(f->Com_model, &ComboBox::enter, this, [st] { st->gginputflag = true; });
  connect(f->Com_model, &ComboBox::exit, this, [st] { st->gginputflag = false; });

  sheet->mainWindow()->registerHandler(QStringLiteral("spSkinSpeedButton1Click"),
                                       run(&PurchaseProductPanel::spSkinSpeedButton1Click));
}

// --- picks and drop-downs ------------------------------------------------------------

void PurchaseProductPanel::Com_productClassClick() {
  Ui::CgSheet *f = m_sheet->form();
  m_sheet->state()->dlfillflag = true;
  fillAndSelectFirst(f->Com_product, nameList(f->Com_productClass->text()));
}

void PurchaseProductPanel::Com_productClick() {
  Ui::CgSheet *f = m_sheet->form();
  m_sheet->state()->mcfillflag = true;
  fillAndSelectFirst(f->Com_model, specList(f->Com_productClass->text(), f->Com_product->text()));
}

void PurchaseProductPanel::Com_modelClick() {
  Ui::CgSheet *f = m_sheet->form();
  m_sheet->state()->ggfillflag = true;
  fillAndSelectFirst(f->Com_number,
                     codeList(f->Com_productClass->text(), f->Com_product->text(), f->Com_model->text()));
}

void PurchaseProductPanel::Com_productClassDropDown() {
  if (m_sheet->state()->dlfillflag)
    m_sheet->form()->Com_productClass->setItems(classList());
}

void PurchaseProductPanel::Com_productDropDown() {
  Ui::CgSheet *f = m_sheet->form();
  if (m_sheet->state()->mcfillflag)
    f->Com_product->setItems(nameList(f->Com_productClass->text()));
}

void PurchaseProductPanel::Com_modelDropDown() {
  Ui::CgSheet *f = m_sheet->form();
  if (m_sheet->state()->ggfillflag)
    f->Com_model->setItems(specList(f->Com_productClass->text(), f->Com_product->text()));
}

// --- typing ----------------------------------------------------------------------------

void PurchaseProductPanel::Com_productClassChange() {
  Ui::CgSheet *f = m_sheet->form();
  TradingState *st = m_sheet->state();
  for (ComboBox *c : {f->Com_product, f->Com_model, f->Com_number}) {
    c->clear();
    c->setText(QString());
  }
  st->dlfillflag = false;
  if (!st->dlinputflag)
    return;
  showTyped(f->Com_productClass, st->dlfillflag, typedClass(f->Com_productClass->text()), f->Com_product);
}

void PurchaseProductPanel::Com_productChange() {
  Ui::CgSheet *f = m_sheet->form();
  TradingState *st = m_sheet->state();
  f->Com_model->clear();
  f->Com_number->clear();
  st->mcfillflag = false;
  if (!st->mcinputflag)
    return;
  showTyped(f->Com_product, st->mcfillflag, typedName(f->Com_productClass->text(), f->Com_product->text()),
            f->Com_model);
}

void PurchaseProductPanel::Com_modelChange() {
  Ui::CgSheet *f = m_sheet->form();
  TradingState *st = m_sheet->state();
  const SpecChange r = purchaseSpecChanged(f->Com_productClass->text(), f->Com_product->text(), f->Com_model->text(),
                                           f->Com_number->text(), f->Com_Ghs->text(), st->gginputflag);
  if (!r.stockRun)
    return;
  st->cgkc = r.stock;
  productpanel::showStock(f->labkccg, r.label);
  if (!r.found)
    return;
  if (!r.price.isEmpty())
    productpanel::setText(f->Edit_productmoney, r.price);
  st->ggfillflag = false;
  if (r.filterRun)
    showTyped(f->Com_model, st->ggfillflag, r.typed, f->Com_number);
}

// --- code ------------------------------------------------------------------------------

void PurchaseProductPanel::Com_numberChange() {
  Ui::CgSheet *f = m_sheet->form();
  const QString code = f->Com_number->text();
  if (code.isEmpty())
    return;
  const PriceAndStock r = purchaseCodeChanged(code, f->Com_model->text(), f->Com_product->text(), f->Com_Ghs->text());
  // The amounts of another product go; the price then brings the total back.
  for (QLineEdit *e : {f->Edit_productmoney, f->Edit_sum, f->Edit_sumYF})
    productpanel::setText(e, QString());
  productpanel::setText(f->cgqkje, QString());
  if (!r.price.isEmpty())
    productpanel::setText(f->Edit_productmoney, r.price);
  if (r.stockRun) {
    m_sheet->state()->cgkc = r.stock;
    productpanel::showStock(f->labkccg, r.label);
  }
}

void PurchaseProductPanel::Com_numberExit() {
  Ui::CgSheet *f = m_sheet->form();
  if (!codeTakenByOther(f->Com_number->text(), f->Com_productClass->text(), f->Com_product->text()))
    return;
  msg::plain(m_sheet->mainWindow(), codeTakenText());
  f->Com_number->setText(QString());
  f->Com_number->setFocus();
}

// --- finder ----------------------------------------------------------------------------

void PurchaseProductPanel::spSkinSpeedButton1Click() {
  TFrm_shopmanage *w = m_sheet->mainWindow();
  TFrm_findcode *d = findCodeDialog(w);
  d->findini = &w->sysini();
  d->findmode.clear();
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  if (d->result() != QDialog::Accepted)
    return;
  // Each copy runs its combo's change handler: the class and the name clear
  // the levels below, the code brings the price and the stock.
  const QString cls = d->productClass(), name = d->productName(), spec = d->productSpec(), code = d->productCode();
  Ui::CgSheet *f = m_sheet->form();
  f->Com_productClass->setText(cls);
  f->Com_product->setText(name);
  f->Com_model->setText(spec);
  f->Com_number->setText(code);
}
