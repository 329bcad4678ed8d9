#include "documents/TFplch.h"

#include "documents/TFrm_findcode.h"
#include "documents/productlookup.h"
#include "ui_TFplch.h"

using namespace productlookup;

TFplch::TFplch(TFrm_shopmanage *w, QWidget *parent)
    : BatchForm(Side::Sales, w, parent), ui(std::make_unique<Ui::TFplch>()) {
  ui->setupUi(this);
  Widgets u;
  u.partner = ui->Com_Kh;
  u.newPartner = ui->spSkinButton15;
  u.multiAdd = ui->btnPLXZSP;
  u.findCode = ui->But_FCode;
  u.posdjh = ui->posdjh;
  u.stockLabel = ui->Labkc;
  u.showStock = ui->xsxskc;
  u.quantity = ui->CEdit_productcount;
  u.price = ui->CEdit_productmoney;
  u.sum = ui->cEdit_sum;
  u.clerk = ui->Com_chr;
  u.date = ui->cEdit_Date;
  u.labDate = ui->labchrq;
  u.labQty = ui->labchsl;
  u.labPrice = ui->labchdj;
  u.labClerk = ui->labchr;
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
  u.print = ui->RBxsDJDY;
  u.sure = ui->SBSure;
  u.cancel = ui->But_cancel;
  setup(u);

  ui->Edit_productmodul->setFixedList(true);
  connect(ui->Edit_productNumber, &QLineEdit::textChanged, this,
          [this] { runGuarded([this] { Edit_productNumberChange(); }); });
  connect(ui->Edit_productmodul, &ComboBox::change, this, [this] {
    if (!m_codeLookup)
      runGuarded([this] { Edit_productmodulChange(); });
  });
}

TFplch::~TFplch() = default;

void TFplch::openProductEntry() {
  ui->Edit_productNumber->clear();
  ui->Edit_productClass->clear();
  ui->Edit_product->clear();
  ui->Edit_productmodul->clear();
  ui->Edit_productmodul->setText(QString());
  setText(ui->CEdit_productmoney, QString());
}

void TFplch::readProduct(addline::Entry &e) const {
  e.productClass = ui->Edit_productClass->text();
  e.product = ui->Edit_product->text();
  e.spec = ui->Edit_productmodul->text();
  e.code = ui->Edit_productNumber->text();
}

void TFplch::clearAfterAdd() {
  ui->Edit_productNumber->clear();
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
  ui->Labkc->clear();
}

void TFplch::clearAfterModify() {
  ui->Edit_productNumber->clear();
  ui->Edit_productmodul->clear();
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
  setText(ui->CEdit_productcount, QStringLiteral("1"));
}

void TFplch::clearCode() { ui->Edit_productNumber->clear(); }

void TFplch::loadProduct(const batchdoc::Line &l) {
  ui->Edit_productNumber->setText(l.code);
  ui->Edit_productClass->setText(l.cls);
  ui->Edit_product->setText(l.name);
  const int i = ui->Edit_productmodul->indexOf(l.spec);
  if (i >= 0)
    ui->Edit_productmodul->setItemIndex(i);
}

QString TFplch::entryCode() const { return ui->Edit_productNumber->text(); }
QString TFplch::entrySpec() const { return ui->Edit_productmodul->text(); }
QWidget *TFplch::productFocus() const { return ui->Edit_productNumber; }

QString TFplch::productColumnText() const {
  return QStringLiteral("如需编辑录入商品信息,"
                        "请点上方\"查找商品\"按钮后进行\"增加\"或者\"修改\"操作");
}

QStringList TFplch::refusedColumns() const {
  return BatchForm::refusedColumns() << QStringLiteral("客户") << QStringLiteral("出货人") << QStringLiteral("退货人");
}

void TFplch::priceAndStock() {
  const QString code = ui->Edit_productNumber->text(), spec = ui->Edit_productmodul->text();
  setText(ui->CEdit_productmoney, lastPriceOf(code, spec));
  if (!ui->xsxskc->isChecked() || ui->Edit_product->text().isEmpty())
    return;
  const QString stock = stockOf(code, spec);
  if (stock.isEmpty()) {
    m_stockText.clear();
    ui->Labkc->setText(stockPrompt());
    return;
  }
  showStock(stock);
}

void TFplch::Edit_productNumberChange() {
  ui->Edit_productClass->clear();
  ui->Edit_product->clear();
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
  const SalesCode r = salesCodeChanged(ui->Edit_productNumber->text(), ui->Com_Kh->text());
  if (!r.found) {
    ui->Edit_productmodul->setItemIndex(-1);
    return;
  }
  ui->Edit_productClass->setText(r.cls);
  ui->Edit_product->setText(r.name);
  m_codeLookup = true;
  ui->Edit_productmodul->setItems(r.specs);
  ui->Edit_productmodul->setItemIndex(0);
  m_codeLookup = false;
  priceAndStock();
}

void TFplch::Edit_productmodulChange() { priceAndStock(); }

void TFplch::But_FCodeClick() {
  openFindCode(QStringLiteral("plch"), [this](TFrm_findcode *d) {
    ui->Edit_productNumber->setText(d->productCode());
    ui->Edit_productClass->setText(d->productClass());
    ui->Edit_product->setText(d->productName());
    const int i = ui->Edit_productmodul->indexOf(d->productSpec());
    if (i >= 0)
      ui->Edit_productmodul->setItemIndex(i);
  });
}
