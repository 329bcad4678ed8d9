// The purchase sheet "采购进货" (spSkinTabSheet1): the entry panel, the
// button bar, the query panel and the list of purchase lines (DBGridEh1).
// This class owns the modes and the initialisation (cgsheetinit), fills the
// widget table its panels and the shared record lists work on
// (TradingSheet), and keeps the footers and initial column widths of its
// list. The behaviour of the entry and query panels lives in controller
// classes of their own files, made by the constructor.
//
// The handlers are also registered with the main window by name, so menus,
// the navigation sheet and other features run them: spSkinTabSheet1Show,
// cgsheetinit, SBCgjhClick, MenuItem1Click, MenuItem2Click,
// But_findall1Click, JRCGJLClick, bycgjlClick, bncgjkClick, sycgjlClick,
// qncgjlClick, cgmrfwClick (the range menu POPCGJL), btnsavecgcolumnClick.
#pragma once

#include "documents/tradingsheet.h"

#include <memory>

namespace Ui {
class CgSheet;
}

class CgSheet : public TradingSheet {
  Q_OBJECT
public:
  explicit CgSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~CgSheet() override;

  // The purchase sheet of a main window; nullptr when it has none.
  static CgSheet *of(const TFrm_shopmanage *w);

  Ui::CgSheet *form() const { return ui.get(); }
  DataGrid *DBGridEh1() const { return widgets().grid; }
  RangeMenu *POPCGJL() const { return ranges(); }

  // Default widths of the columns at positions 1 to 14: those a list gets
  // without a saved layout, and those "恢复初始列宽" writes.
  static const QList<int> &defaultWidths();
  static const QList<int> &initialWidths();

  // --- modes and initialisation ----------------------------------------------------
  void spSkinTabSheet1Show();
  void cgsheetinit();
  void SBCgjhClick();
  void MenuItem1Click();
  void MenuItem2Click();
  void sheetinit() override { cgsheetinit(); }
  void returnModeClick() override { MenuItem2Click(); }
  void loadProduct(const QString &cls, const QString &name, const QString &spec, const QString &code) override;

  // --- record lists and column layouts (TradingSheet) ---------------------------------
  void loadcgrecords(const QString &year, const QString &monthday) { loadRecords(year, monthday); }
  void refreshcgrecords(const QVariantList &added = {}) { refreshRecords(added); }
  void btnsavecgcolumnClick() { saveColumns(); }
  // "恢复初始列宽" for this grid (the sales sheet's drop-down chooses it).
  void restoreInitialWidths();

protected:
  void setModeCaptions(bool returns) override;
  void clearProduct() override;
  const QList<int> &listWidths() const override { return defaultWidths(); }
  void showFooters(int mode) override;
  void markSort() override;

private:
  void registerHandlers();

  std::unique_ptr<Ui::CgSheet> ui;
};
