// The batch purchase form "批量采购进货" (purchases and purchase returns):
// the shared batch form with the purchase product entry, a cascade of four
// editable combos (class -> name -> specification -> code) that filter
// while typed into, with the stock of the product (this document counted)
// and its last purchase price.
#pragma once

#include "documents/batchform.h"

#include <memory>

class ProductCascade;

namespace Ui {
class TFpljh;
}

class TFpljh : public BatchForm {
  Q_OBJECT
public:
  explicit TFpljh(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~TFpljh() override;

  Ui::TFpljh *form() const { return ui.get(); }

  // The class, name and specification picks and filters; a pick of each
  // level as the user's selection runs it.
  ProductCascade *cascade() const { return m_cascade; }
  void Com_productClassClick();
  void Com_productClick();
  void Com_modelClick();
  void Com_modelChange();
  void Com_numberChange();
  void Com_numberExit();
  void But_FCodeClick() override;

protected:
  void openProductEntry() override;
  void clearAfterAdd() override;
  void loadProduct(const batchdoc::Line &line) override;

private:
  std::unique_ptr<Ui::TFpljh> ui;
  ProductCascade *m_cascade = nullptr;
  bool dlinputflag = false, mcinputflag = false, gginputflag = false;
  bool dlfillflag = false, mcfillflag = false, ggfillflag = false;
};
