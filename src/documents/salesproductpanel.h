// The product part of the sales entry panel: the code edit Edit_productNumber
// that shows the class and name of its product (Edit_productClass,
// Edit_product) and lists its specifications in Edit_productmodul; for the
// chosen specification the last price written into CEdit_productmoney and
// the stock on hand kept in xskc and shown in Labkc; the finder button
// But_FCode (also a double click on the code edit, and the main window's
// handler "But_FCodeClick" for F11).
//
// Each handler reads the texts it needs, makes one productlookup call and
// applies the result. Writing the price runs the amount handlers of the
// panel.
#pragma once

#include <QObject>

class XsSheet;
namespace productlookup {
struct PriceAndStock;
}

class SalesProductPanel : public QObject {
  Q_OBJECT
public:
  explicit SalesProductPanel(XsSheet *sheet);

  void Edit_productNumberChange();
  void Edit_productmodulChange();
  void But_FCodeClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void showPriceAndStock(const productlookup::PriceAndStock &r);

  XsSheet *m_sheet;
  // While the code look-up selects the first specification, its result for
  // that specification, so the specification change need not look again.
  const productlookup::PriceAndStock *m_firstSpec = nullptr;
};
