/*
 * Wires the sales panel's product widgets to handlers that each read the form, make one
 * productlookup call and write the result back. Typing a code empties the product, price, amount
 * and stock fields, then fills the class, the name and the specification list when the code is
 * found. Choosing a specification shows its price and, when its look-up ran the stock part, its
 * stock. Every handler runs inside msg::guarded on the sheet. While Edit_productNumberChange
 * selects the first specification, m_firstSpec lets the change handler that this fires reuse the
 * code look-up's result.
 */
#include "documents/salesproductpanel.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/productlookup.h"
#include "documents/productpanelwidgets.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/messages.h"
#include "ui_XsSheet.h"

#include <QEvent>

using namespace productlookup;

SalesProductPanel::SalesProductPanel(XsSheet *sheet) : QObject(sheet), m_sheet(sheet) {
  setObjectName(QStringLiteral("salesProductPanel"));
  Ui::XsSheet *f = sheet->form();
  // run turns a member function into a slot that calls it through msg::guarded on the sheet, so
  // every connection below and the registered handler fail the same way.
  const auto run = [this](void (SalesProductPanel::*fn)()) {
    return [this, fn] { msg::guarded(m_sheet, [this, fn] { (this->*fn)(); }); };
  };
  connect(f->Edit_productNumber, &QLineEdit::textChanged, this, run(&SalesProductPanel::Edit_productNumberChange));
  connect(f->Edit_productmodul, &ComboBox::change, this, run(&SalesProductPanel::Edit_productmodulChange));
  connect(f->But_FCode, &QPushButton::clicked, this, run(&SalesProductPanel::But_FCodeClick));
  f->Edit_productNumber->installEventFilter(this);
  // Registered by name so the main window can start the finder through the same guarded call as
  // the button.
  sheet->mainWindow()->registerHandler(QStringLiteral("But_FCodeClick"), run(&SalesProductPanel::But_FCodeClick));
}

// A double click on the code edit opens the finder like the button, and the event is still passed
// on to the base filter.
bool SalesProductPanel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == m_sheet->form()->Edit_productNumber)
    msg::guarded(m_sheet, [this] { But_FCodeClick(); });
  return QObject::eventFilter(watched, event);
}

void SalesProductPanel::showPriceAndStock(const PriceAndStock &r) {
  Ui::XsSheet *f = m_sheet->form();
  // Noting the written price as the suggestion lets a later refresh replace it only while the
  // shown price still equals it.
  m_sheet->state()->xsPriceSuggested = r.price;
  productpanel::setText(f->CEdit_productmoney, r.price);
  // Stock is stored only when the look-up ran its stock part; the code and specification on screen
  // are noted with it, so the stock can be looked up again for that product.
  if (r.stockRun) {
    TradingState *st = m_sheet->state();
    st->xskc = r.stock;
    st->xsStockShown = {f->Edit_productNumber->text(), f->Edit_productmodul->text(), {}};
    productpanel::showStock(f->Labkc, r.label);
  }
}

void SalesProductPanel::Edit_productNumberChange() {
  Ui::XsSheet *f = m_sheet->form();
  const SalesCode r = salesCodeChanged(f->Edit_productNumber->text(), f->Com_Kh->text());

  productpanel::setText(f->Edit_productClass, QString());
  productpanel::setText(f->Edit_product, QString());
  // The specification list and its text stay until a product replaces them.
  f->Edit_productmodul->setItemIndex(-1);
  for (QLineEdit *e : {f->CEdit_productmoney, f->CEdit_sumHJ, f->CEdit_sum})
    productpanel::setText(e, QString());
  productpanel::setText(f->edqkje, QString());
  productpanel::setText(f->Labkc, stockPrompt());
  // An unknown code leaves the panel emptied, with the stock prompt in Labkc.
  if (!r.found)
    return;

  productpanel::setText(f->Edit_productClass, r.cls);
  productpanel::setText(f->Edit_product, r.name);
  f->Edit_productmodul->setItems(r.specs);
  {
    // The pointer is set only for the call to setItemIndex(0). The Reset guard nulls it when the
    // block ends, also when the call throws, so it never outlives r.
    m_firstSpec = &r.first;
    struct Reset {
      const PriceAndStock *&p;
      ~Reset() { p = nullptr; }
    } reset{m_firstSpec};
    f->Edit_productmodul->setItemIndex(0);
  }
  // Also when the first specification was already shown and nothing ran.
  showPriceAndStock(r.first);
}

void SalesProductPanel::Edit_productmodulChange() {
  Ui::XsSheet *f = m_sheet->form();
  // Set only during the code look-up, when the first specification's result is reused; otherwise a
  // new look-up by code, specification, product name and customer.
  if (m_firstSpec) {
    showPriceAndStock(*m_firstSpec);
    return;
  }
  showPriceAndStock(salesSpecChanged(f->Edit_productNumber->text(), f->Edit_productmodul->text(),
                                     f->Edit_product->text(), f->Com_Kh->text()));
}

void SalesProductPanel::But_FCodeClick() {
  TFrm_shopmanage *w = m_sheet->mainWindow();
  // With no product at all, a message is shown and the main window runs its "SBCgjhClick" handler
  // instead of the finder.
  if (!anyProduct()) {
    msg::info(w, noProductsText());
    w->runHandler(QStringLiteral("SBCgjhClick"));
    return;
  }
  // A confirmed product fills this panel from inside the finder.
  productpanel::runFindCode(w, QString());
}
