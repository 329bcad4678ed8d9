/*
 * Fits the shared BatchForm with the sales widgets and implements the sales product entry. Typing
 * a code runs the look-up, which fills class and name and loads the code's specifications.
 * priceAndStock then writes the last sales price and, when the stock box is checked, the stock.
 * m_codeLookup keeps the specification combo's change signal from running priceAndStock a second
 * time while the look-up fills and selects the list. Each signal handler runs inside runGuarded.
 */
#include "documents/TFplch.h"

#include "documents/TFrm_findcode.h"
#include "documents/productlookup.h"
#include "ui_TFplch.h"

using namespace productlookup;

TFplch::TFplch(TFrm_shopmanage *w, QWidget *parent)
    : BatchForm(Side::Sales, w, parent), ui(std::make_unique<Ui::TFplch>()) {
  ui->setupUi(this);
  Widgets u = sharedWidgets(ui.get());
  u.partner = ui->Com_Kh;
  u.stockLabel = ui->Labkc;
  u.showStock = ui->xsxskc;
  u.clerk = ui->Com_chr;
  u.labDate = ui->labchrq;
  u.labQty = ui->labchsl;
  u.labPrice = ui->labchdj;
  u.labClerk = ui->labchr;
  u.print = ui->RBxsDJDY;
  u.productClass = ui->Edit_productClass;
  u.product = ui->Edit_product;
  u.spec = ui->Edit_productmodul;
  u.code = ui->Edit_productNumber;
  // Entry begins at the code field, since class, name and specifications come from the code.
  u.firstEntry = ui->Edit_productNumber;
  u.productColumnText = QStringLiteral("如需编辑录入商品信息,"
                                       "请点上方\"查找商品\"按钮后进行\"增加\"或者\"修改\"操作");
  setup(u);

  ui->Edit_productmodul->setFixedList(true);
  connect(ui->Edit_productNumber, &QLineEdit::textChanged, this,
          [this] { runGuarded([this] { Edit_productNumberChange(); }); });
  connect(ui->Edit_productmodul, &ComboBox::change, this, [this] {
    // While the code look-up fills the list, its own priceAndStock call follows, so this one is
    // skipped.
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
  // A form kept for edits still shows the stock of its last opening's product.
  m_stockText.clear();
  ui->Labkc->setText(stockPrompt());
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
  // After a change the quantity is reset to 1, ready for the next line.
  setText(ui->CEdit_productcount, QStringLiteral("1"));
}

void TFplch::loadProduct(const batchdoc::Line &l) {
  ui->Edit_productNumber->setText(l.code);
  ui->Edit_productClass->setText(l.cls);
  ui->Edit_product->setText(l.name);
  // A specification absent from the list gives -1, and the combo's selection is then left as it
  // is.
  const int i = ui->Edit_productmodul->indexOf(l.spec);
  if (i >= 0)
    ui->Edit_productmodul->setItemIndex(i);
}

QStringList TFplch::refusedColumns() const {
  // The partner and clerk columns join the base form's refused columns.
  return BatchForm::refusedColumns() << QStringLiteral("客户") << QStringLiteral("出货人") << QStringLiteral("退货人");
}

void TFplch::priceAndStock() {
  const QString code = ui->Edit_productNumber->text(), spec = ui->Edit_productmodul->text();
  // The price is written even when empty, so a previous product's price does not stay behind.
  setText(ui->CEdit_productmoney, lastPriceOf(code, spec));
  // Stock is shown only when the box is checked and a name is filled in, which means the code was
  // found.
  if (!ui->xsxskc->isChecked() || ui->Edit_product->text().isEmpty())
    return;
  const QString stock = stockOf(code, spec);
  // With no stock known, the label goes back to the prompt.
  if (stock.isEmpty()) {
    m_stockText.clear();
    ui->Labkc->setText(stockPrompt());
    return;
  }
  showStock(stock);
}

void TFplch::Edit_productNumberChange() {
  // Everything derived from the old code is cleared first, so a code that is not found leaves no
  // stale class, name, price or sum.
  ui->Edit_productClass->clear();
  ui->Edit_product->clear();
  setText(ui->CEdit_productmoney, QString());
  setText(ui->cEdit_sum, QString());
  const SalesCode r = salesCodeChanged(ui->Edit_productNumber->text(), ui->Com_Kh->text());
  if (!r.found) {
    // Deselects the specification of the previous code.
    ui->Edit_productmodul->setItemIndex(-1);
    return;
  }
  ui->Edit_productClass->setText(r.cls);
  ui->Edit_product->setText(r.name);
  m_codeLookup = true;
  ui->Edit_productmodul->setItems(r.specs);
  // Selects the code's first specification.
  ui->Edit_productmodul->setItemIndex(0);
  m_codeLookup = false;
  priceAndStock();
}

void TFplch::Edit_productmodulChange() { priceAndStock(); }

void TFplch::But_FCodeClick() {
  // The found product is applied only when the dialog hands one back.
  if (TFrm_findcode *d = openFindCode(QStringLiteral("plch"))) {
    batchdoc::Line l;
    l.cls = d->productClass();
    l.name = d->productName();
    l.spec = d->productSpec();
    l.code = d->productCode();
    loadProduct(l);
  }
}
