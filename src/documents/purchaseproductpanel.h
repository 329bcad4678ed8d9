// The product part of the purchase entry panel: the cascade of the class,
// name, specification and code combos (Com_productClass, Com_product,
// Com_model, Com_number) with their typing filters, drop-down refills and
// the input and fill flags of the trading state; the code check on leaving
// the code field; the last price written into Edit_productmoney and the stock
// on hand kept in cgkc and shown in labkccg; the finder button
// spSkinSpeedButton1, whose handler the main window also runs by the name
// "spSkinSpeedButton1Click" (F11).
//
// Each handler reads the texts it needs, makes one productlookup call and
// applies the result. Setting a combo's text or entry runs the next level's
// handlers at once (the combo's event order), which is how a pick cascades
// down to the code. Writing the price runs the amount handlers of the panel.
#pragma once

#include <QObject>

class CgSheet;
class ProductCascade;

class PurchaseProductPanel : public QObject {
  Q_OBJECT
public:
  explicit PurchaseProductPanel(CgSheet *sheet);

  // The class, name and specification picks and filters.
  ProductCascade *cascade() const { return m_cascade; }
  void Com_modelChange();
  void Com_numberChange();
  void Com_numberExit();
  void spSkinSpeedButton1Click();

private:
  CgSheet *m_sheet;
  ProductCascade *m_cascade;
};
