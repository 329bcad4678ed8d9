// The sales sheet "销售出货" (spSkinTabSheet2): the entry panel, the button
// bar, the query panel and the list of sales lines (DBGridEh2). This class
// owns the modes and the initialisation (xssheetinit), fills the widget
// table its panels and the shared record lists work on (TradingSheet), and
// keeps the footers of its list and the drop-down SPSAVECOLUMN ("保存列宽",
// "恢复初始列宽"), which serves the purchase grid too while the purchase
// tab is the working one. The behaviour of the entry and query panels lives
// in controller classes of their own files, made by the constructor.
//
// Handlers registered with the main window by name: spSkinTabSheet2Show,
// xssheetinit, SBXschClick, MenuItem3Click, MenuItem4Click, qbxsjlClick,
// jrxsjlClick, byxsjlClick, bnxsjlClick, syxsjlClick, qnxsjlClick,
// xsmrfwClick (the range menu POPXSJL), But_findallClick,
// btnsavexscolumnClick, MenuItem26Click, INITCOLUMNClick.
#pragma once

#include "documents/tradingsheet.h"

#include <memory>

namespace Ui {
class XsSheet;
}

class XsSheet : public TradingSheet {
  Q_OBJECT
public:
  explicit XsSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~XsSheet() override;

  // The sales sheet of a main window; nullptr when it has none.
  static XsSheet *of(const TFrm_shopmanage *w);

  Ui::XsSheet *form() const { return ui.get(); }
  DataGrid *DBGridEh2() const { return widgets().grid; }
  RangeMenu *POPXSJL() const { return ranges(); }

  // Default widths of the columns at positions 1 to 14 (the same for a list
  // without a saved layout and for "恢复初始列宽").
  static const QList<int> &defaultWidths();

  // --- modes and initialisation ----------------------------------------------------
  void spSkinTabSheet2Show();
  void xssheetinit();
  void SBXschClick();
  void MenuItem3Click();
  void MenuItem4Click();
  void sheetinit() override { xssheetinit(); }
  void returnModeClick() override { MenuItem4Click(); }
  void loadProduct(const QString &cls, const QString &name, const QString &spec, const QString &code) override;

  // --- record lists and column layouts (TradingSheet) ---------------------------------
  void loadxsrecords(const QString &year, const QString &monthday) { loadRecords(year, monthday); }
  void refreshxsrecords(const QVariantList &added = {}) { refreshRecords(added); }
  void btnsavexscolumnClick() { saveColumns(); }
  // "保存列宽" / "恢复初始列宽" of SPSAVECOLUMN: the sales grid while the sales
  // tab works, else the purchase grid while the purchase tab works, else
  // nothing.
  void MenuItem26Click();
  void INITCOLUMNClick();

protected:
  void setModeCaptions(bool returns) override;
  void clearProduct() override;
  const QList<int> &listWidths() const override { return defaultWidths(); }
  void showFooters(int mode) override;
  void markSort() override;

private:
  void registerHandlers();

  std::unique_ptr<Ui::XsSheet> ui;
};
