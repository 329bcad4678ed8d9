#include "documents/TFpljh.h"

#include "documents/TFrm_findcode.h"
#include "documents/productlookup.h"
#include "documents/productpanelwidgets.h"
#include "platform/messages.h"
#include "ui_TFpljh.h"

using namespace productlookup;
using productpanel::fillAndSelectFirst;
using productpanel::showTyped;

TFpljh::TFpljh(TFrm_shopmanage *w, QWidget *parent)
    : BatchForm(Side::Purchase, w, parent), ui(std::make_unique<Ui::TFpljh>()) {
  ui->setupUi(this);
  Widgets u;
  u.partner = ui->Com_Ghs;
  u.newPartner = ui->spSkinButton15;
  u.multiAdd = ui->btnPLXZSP;
  u.findCode = ui->But_FCode;
  u.posdjh = ui->posdjh;
  u.stockLabel = ui->Labkccg;
  u.showStock = ui->cgxskc;
  u.quantity = ui->CEdit_productcount;
  u.price = ui->CEdit_productmoney;
  u.sum = ui->cEdit_sum;
  u.clerk = ui->Com_jhr;
  u.date = ui->cEdit_Date;
  u.labDate = ui->labjhrq;
  u.labQty = ui->labjhsl;
  u.labPrice = ui->labjhdj;
  u.labClerk = ui->labjhr;
  u.add = ui->ADDJL;
  u.edit = ui->BtnEditCK;
  u.del = ui->cButton_del;
  u.grid = ui->DBGridEh2;
  u.total = ui->EDZJE;
  u.paid = ui->Edhjje;
  u.owed = ui->edqkje;
  u.paidLabel = ui->LYFJE;
  u.owedLabel = ui->LQKJE;
  u.debtLabel = ui->Labkhqkje;
  u.memo = ui->memo_ck;
  u.offset = ui->ckdkqk;
  u.print = ui->RBCGDJDY;
  u.sure = ui->SBSure;
  u.cancel = ui->But_cancel;
  setup(u);

  const auto run = [this](void (TFpljh::*fn)()) { return [this, fn] { runGuarded([this, fn] { (this->*fn)(); }); }; };
  connect(ui->Com_productClass, &ComboBox::change, this, run(&TFpljh::Com_productClassChange));
  connect(ui->Com_productClass, &ComboBox::click, this, run(&TFpljh::Com_productClassClick));
  connect(ui->Com_productClass, &ComboBox::dropDown, this, run(&TFpljh::Com_productClassDropDown));
  connect(ui->Com_product, &ComboBox::change, this, run(&TFpljh::Com_productChange));
  connect(ui->Com_product, &ComboBox::click, this, run(&TFpljh::Com_productClick));
  connect(ui->Com_product, &ComboBox::dropDown, this, run(&TFpljh::Com_productDropDown));
  connect(ui->Com_model, &ComboBox::change, this, run(&TFpljh::Com_modelChange));
  connect(ui->Com_model, &ComboBox::click, this, run(&TFpljh::Com_modelClick));
  connect(ui->Com_model, &ComboBox::dropDown, this, run(&TFpljh::Com_modelDropDown));
  connect(ui->Com_number, &ComboBox::change, this, run(&TFpljh::Com_numberChange));
  connect(ui->Com_number, &ComboBox::exit, this, run(&TFpljh::Com_numberExit));
  // The typing filters run only while their combo holds the focus.
  connect(ui->Com_productClass, &ComboBox::enter, this, [this] { dlinputflag = true; });
  connect(ui->Com_productClass, &ComboBox::exit, this, [this] { dlinputflag = false; });
  connect(ui->Com_product, &ComboBox::enter, this, [this] { mcinputflag = true; });
  connect(ui->Com_product, &ComboBox::exit, this, [this] { mcinputflag = false; });
  connect(ui->Com_model, &ComboBox::enter, this, [this] { gginputflag = true; });
  connect(ui->Com_model, &ComboBox::exit, this, [this] { gginputflag = false; });
  ui->Com_productClass->setDropDownCount(20);
  ui->Com_product->setDropDownCount(20);
}

TFpljh::~TFpljh() = default;

// --- the entry as the form uses it
// ----------------------------------------------------------

void TFpljh::openProductEntry() {
  ui->Com_productClass->setItems(classList());
  for (ComboBox *c : {ui->Com_productClass, ui->Com_product, ui->Com_number})
    c->setText(QString());
  ui->Labkccg->setText(stockPrompt());
}

void TFpljh::readProduct(addline::Entry &e) const {
  e.productClass = ui->Com_productClass->text();
  e.product = ui->Com_product->text();
  e.spec = ui->Com_model->text();
  e.code = ui->Com_number->text();
}

void TFpljh::clearAfterAdd() {
  ui->Com_number->setText(QString());
  ui->Com_number->clear();
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
  ui->Labkccg->setText(QStringLiteral("0"));
}

void TFpljh::clearCode() { ui->Com_number->setText(QString()); }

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

QString TFpljh::entryCode() const { return ui->Com_number->text(); }
QString TFpljh::entrySpec() const { return ui->Com_model->text(); }
QWidget *TFpljh::productFocus() const { return ui->Com_productClass; }

QString TFpljh::productColumnText() const {
  return QStringLiteral("如需编辑录入商品大类,商品名称,商品规格,商品编码,"
                        "请在上方对应格子录入信息后进行\"增加\"或者\"修改\"操作");
}

// --- picks and drop-downs
// -------------------------------------------------------------------

void TFpljh::Com_productClassClick() {
  dlfillflag = true;
  fillAndSelectFirst(ui->Com_product, nameList(ui->Com_productClass->text()));
}

void TFpljh::Com_productClick() {
  mcfillflag = true;
  fillAndSelectFirst(ui->Com_model, specList(ui->Com_productClass->text(), ui->Com_product->text()));
}

void TFpljh::Com_modelClick() {
  ggfillflag = true;
  fillAndSelectFirst(ui->Com_number,
                     codeList(ui->Com_productClass->text(), ui->Com_product->text(), ui->Com_model->text()));
}

void TFpljh::Com_productClassDropDown() {
  if (dlfillflag)
    ui->Com_productClass->setItems(classList());
}

void TFpljh::Com_productDropDown() {
  if (mcfillflag)
    ui->Com_product->setItems(nameList(ui->Com_productClass->text()));
}

void TFpljh::Com_modelDropDown() {
  if (ggfillflag)
    ui->Com_model->setItems(specList(ui->Com_productClass->text(), ui->Com_product->text()));
}

// --- typing
// ----------------------------------------------------------------------------------

void TFpljh::Com_productClassChange() {
  for (ComboBox *c : {ui->Com_product, ui->Com_model, ui->Com_number}) {
    c->clear();
    c->setText(QString());
  }
  dlfillflag = false;
  if (dlinputflag)
    showTyped(ui->Com_productClass, dlfillflag, typedClass(ui->Com_productClass->text()), ui->Com_product);
}

void TFpljh::Com_productChange() {
  ui->Com_number->clear();
  mcfillflag = false;
  if (mcinputflag)
    showTyped(ui->Com_product, mcfillflag, typedName(ui->Com_productClass->text(), ui->Com_product->text()),
              ui->Com_model);
}

void TFpljh::Com_modelChange() {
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
  ggfillflag = false;
  if (gginputflag)
    showTyped(ui->Com_model, ggfillflag,
              typedSpec(ui->Com_productClass->text(), ui->Com_product->text(), ui->Com_model->text()), ui->Com_number);
}

void TFpljh::Com_numberChange() {
  const QString code = ui->Com_number->text();
  if (code.isEmpty())
    return;
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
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
  if (!codeTakenByOther(ui->Com_number->text(), ui->Com_productClass->text(), ui->Com_product->text()))
    return;
  msg::plain(this, batchCodeTakenText());
  ui->Com_number->setText(QString());
}

void TFpljh::But_FCodeClick() {
  openFindCode(QStringLiteral("pljh"), [this](TFrm_findcode *d) {
    const QString cls = d->productClass(), name = d->productName(), spec = d->productSpec(), code = d->productCode();
    ui->Com_productClass->setText(cls);
    ui->Com_product->setText(name);
    ui->Com_model->setText(spec);
    ui->Com_number->setText(code);
  });
}
