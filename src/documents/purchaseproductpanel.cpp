/*
 * Wires the purchase sheet's specification and code combos and its finder button to handlers. Each
 * handler makes one productlookup call, then writes the result into the form and the shared
 * TradingState (stock text, shown stock key, suggested price, fill flags). A ProductCascade runs
 * the class, name, specification and code cascade with the state's input and fill flags. Every
 * handler runs inside msg::guarded, so a database error is shown and ends that handler.
 */
#include "documents/purchaseproductpanel.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/addline.h"
#include "documents/cgsheet.h"
#include "documents/productcascade.h"
#include "documents/productlookup.h"
#include "documents/productpanelwidgets.h"
#include "documents/tradingstate.h"
#include "platform/messages.h"
#include "ui_CgSheet.h"

using namespace productlookup;
using productpanel::showTyped;

// Parented to the sheet, so it lives and dies with it.
PurchaseProductPanel::PurchaseProductPanel(CgSheet *sheet) : QObject(sheet), m_sheet(sheet) {
  setObjectName(QStringLiteral("purchaseProductPanel"));
  Ui::CgSheet *f = sheet->form();
  TradingState *st = sheet->state();

  // Every handler shows its own database error and stops there.
  const auto guard = [this](const std::function<void()> &fn) { msg::guarded(m_sheet, fn); };
  m_cascade = new ProductCascade(this, {f->Com_productClass, f->Com_product, f->Com_model, f->Com_number},
                                 {st->dlinputflag, st->mcinputflag, st->gginputflag, st->dlfillflag, st->mcfillflag,
                                  st->ggfillflag},
                                 guard, true);
  // Turns a member handler into a slot that runs it under msg::guarded.
  const auto run = [this](void (PurchaseProductPanel::*fn)()) {
    return [this, fn] { msg::guarded(m_sheet, [this, fn] { (this->*fn)(); }); };
  };
  connect(f->Com_model, &ComboBox::change, this, run(&PurchaseProductPanel::Com_modelChange));
  connect(f->Com_number, &ComboBox::change, this, run(&PurchaseProductPanel::Com_numberChange));
  connect(f->Com_number, &ComboBox::exit, this, run(&PurchaseProductPanel::Com_numberExit));
  connect(f->spSkinSpeedButton1, &QPushButton::clicked, this, run(&PurchaseProductPanel::spSkinSpeedButton1Click));

  // The same guarded handler is also registered with the main window under the button's handler
  // name.
  sheet->mainWindow()->registerHandler(QStringLiteral("spSkinSpeedButton1Click"),
                                       run(&PurchaseProductPanel::spSkinSpeedButton1Click));
}

// --- typing ----------------------------------------------------------------------------

void PurchaseProductPanel::Com_modelChange() {
  Ui::CgSheet *f = m_sheet->form();
  TradingState *st = m_sheet->state();
  // gginputflag tells the look-up whether the specification was typed, and so whether to filter.
  const SpecChange r = purchaseSpecChanged(f->Com_productClass->text(), f->Com_product->text(), f->Com_model->text(),
                                           f->Com_number->text(), f->Com_Ghs->text(), st->gginputflag);
  if (!r.stockRun)
    return;
  st->cgkc = r.stock;
  // Records which code, specification and options the shown stock belongs to.
  st->cgStockShown = {f->Com_number->text(), f->Com_model->text(), StockOptions::panelSpec()};
  productpanel::showStock(f->labkccg, r.label);
  if (!r.found)
    return;
  // An empty price leaves whatever price the field already holds.
  if (!r.price.isEmpty()) {
    st->cgPriceSuggested = r.price;
    productpanel::setText(f->Edit_productmoney, r.price);
  }
  // Cleared before the filter, which may raise it again.
  st->ggfillflag = false;
  if (r.filterRun)
    showTyped(f->Com_model, st->ggfillflag, r.typed, f->Com_number);
}

// --- code ------------------------------------------------------------------------------

void PurchaseProductPanel::Com_numberChange() {
  Ui::CgSheet *f = m_sheet->form();
  const QString code = f->Com_number->text();
  // The hint entry asks for a code to be typed: it empties the box and is
  // looked up as nothing.
  if (code == addline::codeHint()) {
    f->Com_number->setText(QString());
    return;
  }
  if (code.isEmpty())
    return;
  const PriceAndStock r = purchaseCodeChanged(code, f->Com_model->text(), f->Com_product->text(), f->Com_Ghs->text());
  // The amounts of another product go; the price then brings the total back.
  for (QLineEdit *e : {f->Edit_productmoney, f->Edit_sum, f->Edit_sumYF})
    productpanel::setText(e, QString());
  // The balance field is cleared with the amounts.
  productpanel::setText(f->cgqkje, QString());
  if (!r.price.isEmpty()) {
    m_sheet->state()->cgPriceSuggested = r.price;
    productpanel::setText(f->Edit_productmoney, r.price);
  }
  if (r.stockRun) {
    TradingState *st = m_sheet->state();
    st->cgkc = r.stock;
    // Default options, the same ones priceAndStock counted with.
    st->cgStockShown = {code, f->Com_model->text(), {}};
    productpanel::showStock(f->labkccg, r.label);
  }
}

void PurchaseProductPanel::Com_numberExit() {
  Ui::CgSheet *f = m_sheet->form();
  if (!codeTakenByOther(f->Com_number->text(), f->Com_productClass->text(), f->Com_product->text()))
    return;
  msg::plain(m_sheet->mainWindow(), codeTakenText());
  // Emptying the code runs its change handler, which returns at once on an empty code.
  f->Com_number->setText(QString());
  f->Com_number->setFocus();
}

// --- finder ----------------------------------------------------------------------------

void PurchaseProductPanel::spSkinSpeedButton1Click() {
  TFrm_findcode *d = productpanel::runFindCode(m_sheet->mainWindow(), QString());
  if (!d)
    return;
  // Each copy runs its combo's change handler: the class and the name clear
  // the levels below, the code brings the price and the stock.
  const QString cls = d->productClass(), name = d->productName(), spec = d->productSpec(), code = d->productCode();
  Ui::CgSheet *f = m_sheet->form();
  // Copying top-down matters: the class and name changes clear the levels below, so setting the
  // code first would have it cleared again.
  f->Com_productClass->setText(cls);
  f->Com_product->setText(name);
  f->Com_model->setText(spec);
  f->Com_number->setText(code);
}
