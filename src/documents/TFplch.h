// The batch sales form "批量销售出货" (sales and customer returns): the
// shared batch form with the sales product entry, a code field that fills
// in class, name and the specifications of the code, with the stock of the
// product (this document counted) and its last sales price. Esc does
// nothing here; the date is locked to today under the date restriction.
#pragma once

#include "documents/batchform.h"

#include <memory>

namespace Ui {
class TFplch;
}

class TFplch : public BatchForm {
  Q_OBJECT
public:
  explicit TFplch(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~TFplch() override;

  Ui::TFplch *form() const { return ui.get(); }

  void Edit_productNumberChange();
  void Edit_productmodulChange();
  void But_FCodeClick() override;

protected:
  void openProductEntry() override;
  void clearAfterAdd() override;
  void clearAfterModify() override;
  void loadProduct(const batchdoc::Line &line) override;
  QStringList refusedColumns() const override;

private:
  // Price (written even when empty) and stock of the code and specification.
  void priceAndStock();

  std::unique_ptr<Ui::TFplch> ui;
  bool m_codeLookup = false; // the code look-up is selecting the specification
};
