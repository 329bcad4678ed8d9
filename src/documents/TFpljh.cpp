/*
 * Fits the shared BatchForm with the purchase widgets and hands the four combos and the six
 * input/fill flags to a ProductCascade. The cascade does the class, name and specification picking
 * and filtering. This form adds the code level itself. A change of specification or code fetches
 * the stock and the last purchase price, and leaving the code field checks that no other product
 * uses it. Every signal handler is wrapped so it runs through runGuarded.
 */
#include "documents/TFpljh.h"

#include "documents/TFrm_findcode.h"
#include "documents/productcascade.h"
#include "documents/productlookup.h"
#include "documents/productpanelwidgets.h"
#include "platform/messages.h"
#include "ui_TFpljh.h"

using namespace productlookup;
using productpanel::showTyped;

TFpljh::TFpljh(TFrm_shopmanage *w, QWidget *parent)
    : BatchForm(Side::Purchase, w, parent), ui(std::make_unique<Ui::TFpljh>()) {
  ui->setupUi(this);
  Widgets u = sharedWidgets(ui.get());
  u.partner = ui->Com_Ghs;
  u.stockLabel = ui->Labkccg;
  u.showStock = ui->cgxskc;
  u.clerk = ui->Com_jhr;
  u.labDate = ui->labjhrq;
  u.labQty = ui->labjhsl;
  u.labPrice = ui->labjhdj;
  u.labClerk = ui->labjhr;
  u.print = ui->RBCGDJDY;
  u.productClass = ui->Com_productClass;
  u.product = ui->Com_product;
  u.spec = ui->Com_model;
  u.code = ui->Com_number;
  u.firstEntry = ui->Com_productClass;
  u.productColumnText = QStringLiteral("如需编辑录入商品大类,商品名称,商品规格,商品编码,"
                                       "请在上方对应格子录入信息后进行\"增加\"或者\"修改\"操作");
  // Here Esc cancels, unlike the sales form.
  u.escCancels = true;
  setup(u);

  const auto guard = [this](const std::function<void()> &fn) { runGuarded(fn); };
  m_cascade = new ProductCascade(this, {ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number},
                                 {dlinputflag, mcinputflag, gginputflag, dlfillflag, mcfillflag, ggfillflag}, guard,
                                 false);
  // Turns a member function into a slot that calls it through runGuarded, so each connection below
  // gets the same guard.
  const auto run = [this](void (TFpljh::*fn)()) { return [this, fn] { runGuarded([this, fn] { (this->*fn)(); }); }; };
  connect(ui->Com_model, &ComboBox::change, this, run(&TFpljh::Com_modelChange));
  connect(ui->Com_number, &ComboBox::change, this, run(&TFpljh::Com_numberChange));
  connect(ui->Com_number, &ComboBox::exit, this, run(&TFpljh::Com_numberExit));
  // Shows up to 20 entries when the class and name lists drop down.
  ui->Com_productClass->setDropDownCount(20);
  ui->Com_product->setDropDownCount(20);
}

TFpljh::~TFpljh() = default;

// --- the entry as the form uses it
// ----------------------------------------------------------

void TFpljh::openProductEntry() {
  // The class list is reloaded at each opening, so classes added since then appear.
  ui->Com_productClass->setItems(classList());
  for (ComboBox *c : {ui->Com_productClass, ui->Com_product, ui->Com_number})
    c->setText(QString());
  m_stockText.clear();
  ui->Labkccg->setText(stockPrompt());
}

void TFpljh::clearAfterAdd() {
  ui->Com_number->setText(QString());
  ui->Com_number->clear();
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
  // After an add the stock label shows "0" rather than the prompt.
  ui->Labkccg->setText(QStringLiteral("0"));
}

void TFpljh::loadProduct(const batchdoc::Line &l) {
  // Each level is set and picked, as a user would: the stock and the last
  // price follow the code.
  ui->Com_number->setText(QString());
  ui->Com_productClass->setText(l.cls);
  Com_productClassClick();
  ui->Com_product->setText(l.name);
  Com_productClick();
  ui->Com_model->setText(l.spec);
  Com_modelClick();
  ui->Com_number->setText(l.code);
}

void TFpljh::Com_productClassClick() { m_cascade->Com_productClassClick(); }
void TFpljh::Com_productClick() { m_cascade->Com_productClick(); }
void TFpljh::Com_modelClick() { m_cascade->Com_modelClick(); }

// --- typing
// ----------------------------------------------------------------------------------

void TFpljh::Com_modelChange() {
  // Stock comes first. An empty stock clears the label and returns, which also skips the price and
  // the typed filter for this change.
  if (ui->cgxskc->isChecked()) {
    const QString stock = stockOf(ui->Com_number->text(), ui->Com_model->text());
    if (stock.isEmpty()) {
      m_stockText.clear();
      ui->Labkccg->clear();
      return;
    }
    showStock(stock);
  }
  const QString price = lastPriceOf(ui->Com_number->text(), ui->Com_model->text());
  if (!price.isEmpty())
    setText(ui->CEdit_productmoney, price);
  // The fill flag is reset on every change. The typed filter runs only while the user is typing
  // into the specification.
  ggfillflag = false;
  if (gginputflag)
    showTyped(ui->Com_model, ggfillflag,
              typedSpec(ui->Com_productClass->text(), ui->Com_product->text(), ui->Com_model->text()), ui->Com_number);
}

void TFpljh::Com_numberChange() {
  const QString code = ui->Com_number->text();
  // An empty code returns at once and keeps the price and sum as they were.
  if (code.isEmpty())
    return;
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
  // Without a product name, the price and sum are cleared but nothing is looked up.
  if (ui->Com_product->text().isEmpty())
    return;
  if (ui->cgxskc->isChecked()) {
    const QString stock = stockOf(code, ui->Com_model->text());
    if (stock.isEmpty()) {
      m_stockText.clear();
      ui->Labkccg->clear();
      return;
    }
    showStock(stock);
  }
  const QString price = lastPriceOf(code, ui->Com_model->text());
  if (!price.isEmpty())
    setText(ui->CEdit_productmoney, price);
}

void TFpljh::Com_numberExit() {
  // The check uses the code together with the class and name, so the same product may keep its own
  // code.
  if (!codeTakenByOther(ui->Com_number->text(), ui->Com_productClass->text(), ui->Com_product->text()))
    return;
  msg::plain(this, batchCodeTakenText());
  // A code used by another product is emptied after the message.
  ui->Com_number->setText(QString());
}

void TFpljh::But_FCodeClick() {
  if (TFrm_findcode *d = openFindCode(QStringLiteral("pljh"))) {
    const QString cls = d->productClass(), name = d->productName(), spec = d->productSpec(), code = d->productCode();
    // The texts are set directly, without the per-level picks that loadProduct runs.
    ui->Com_productClass->setText(cls);
    ui->Com_product->setText(name);
    ui->Com_model->setText(spec);
    ui->Com_number->setText(code);
  }
}
