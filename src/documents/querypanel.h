// The query panels of the purchase and sales tabs (Panel_find1, Panel_find):
// the period kind with its day, month, year or range, the product cascade
// class -> name -> specification -> code, and "查询(F5)" replacing the tab's
// list with the lines found (querylists.h), kept as the list's statement so
// that adding or modifying a line runs the query again. "取消(ESC)" hides
// the panel; "全部记录(F6)" lists all records of the tab.
//
// Keys, anywhere on the sheet: F5 opens the panel, or runs the query while
// the focus is inside the open panel; F6 lists all records; Esc inside the
// panel cancels it. It reaches the panel through the tab's widget table,
// the same for both sides.
//
// Handlers registered with the main window: Button_findClick,
// But_find1Click, spSkinButton1Click (purchase); cButton_findClick,
// But_findClick, But_findcancelClick (sales).
#pragma once

#include "documents/querylists.h"

#include <QObject>

struct SheetWidgets;
class TradingSheet;

class QueryPanel : public QObject {
  Q_OBJECT
public:
  explicit QueryPanel(TradingSheet *sheet);

  // 查询(F5) on the tab (Button_findClick / cButton_findClick): fills the
  // panel's partner, clerk and class lists and shows it; nothing while it is
  // shown.
  void openPanel();
  // 全部记录(F6): the list of all records.
  void showAll();
  // The period kind chosen (RB_SeltimeTypeClick / RB_SeltimeType1Click).
  void timeTypeClick(querylists::PeriodKind kind);
  // The product cascade.
  void classClick();
  void nameClick();
  void specClick();
  void codeChange();
  // 查询(F5) of the panel: the query from the panel's fields.
  querylists::Query query() const;
  void findClick();
  // 取消(ESC): the panel hidden, the focus in the list.
  void cancelClick();

private:
  const SheetWidgets &ui() const;

  TradingSheet *m_sheet;
};
