#include "documents/TFrm_findcode.h"
#include "core/TFrm_shopmanage.h"
#include "ui_TFrm_findcode.h"

namespace {
const QString kObjectName = QStringLiteral("Frm_findcode");
}

TFrm_findcode::TFrm_findcode(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrm_findcode>()) {
  ui->setupUi(this);
  setObjectName(kObjectName);
  connect(ui->sbcancel, &QPushButton::clicked, this, [this] { sbcancelClick(); });
}

TFrm_findcode::~TFrm_findcode() = default;

QString TFrm_findcode::productClass() const { return ui->Com_productClass->text(); }
QString TFrm_findcode::productName() const { return ui->Com_product->text(); }
QString TFrm_findcode::productSpec() const { return ui->Com_model->text(); }
QString TFrm_findcode::productCode() const { return ui->Com_number->text(); }

void TFrm_findcode::sbcancelClick() { reject(); }

TFrm_findcode *findCodeDialog(TFrm_shopmanage *w) {
  if (auto *d = w->findChild<TFrm_findcode *>(kObjectName, Qt::FindDirectChildrenOnly))
    return d;
  return new TFrm_findcode(w);
}
