// The batch purchase form "批量采购进货" (purchases and purchase returns):
// the shared batch form with the purchase product entry, a cascade of four
// editable combos (class -> name -> specification -> code) that filter
// while typed into, with the stock of the product (this document counted)
// and its last purchase price.
#pragma once

#include "documents/batchform.h"

#include <memory>

namespace Ui {
class TFpljh;
}

class TFpljh : public BatchForm {
  Q_OBJECT
public:
  explicit TFpljh(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~TFpljh() override;

  Ui::TFpljh *form() const { return ui.get(); }

  void Com_productClassChange();
  void Com_productClassClick();
  void Com_productClassDropDown();
  void Com_productChange();
  void Com_productClick();
  void Com_productDropDown();
  void Com_modelChange();
  void Com_modelClick();
  void Com_modelDropDown();
  void Com_numberChange();
  void Com_numberExit();
  void But_FCodeClick() override;

protected:
  void openProductEntry() override;
  void readProduct(addline::Entry &e) const override;
  void clearAfterAdd() override;
  void clearCode() override;
  void loadProduct(const batchdoc::Line &line) override;
  QString entryCode() const override;
  QString entrySpec() const override;
  QWidget *productFocus() const override;
  QString productColumnText() const override;
  bool escCancels() const override { return true; }

private:
  std::unique_ptr<Ui::TFpljh> ui;
  bool dlinputflag = false, mcinputflag = false, gginputflag = false;
  bool dlfillflag = false, mcfillflag = false, ggfillflag = false;
};
