// Changing and removing the lines of the purchase and sales lists: a click
// on a list row loads the line into the entry panel (DBGridEh1CellClick,
// DBGridEh2CellClick), "修改(F4)" writes the panel over it (BtnEditRKClick,
// BtnEditCKClick) and "删除(F3)" deletes the selected rows (Button_delClick,
// cButton_delClick). It reaches the panel through the tab's widget table,
// the same for both sides.
//
// The rules are modifyline.h. The handlers are registered with the main
// window under their names; F3 and F4 anywhere on the sheet run the delete
// and the modify (also while the buttons are disabled). Both act only while
// the list still shows the loaded line selected (ChosenRow): a reload or
// another selection lets it go and disables the buttons.
#pragma once

#include "documents/addline.h"

#include <QObject>

class ChosenRow;
class TradingSheet;
class TradingState;

class ModifyPanel : public QObject {
  Q_OBJECT
public:
  explicit ModifyPanel(TradingSheet *sheet);

  // Loads list row `row` into the panel; nothing for a row without a code.
  void cellClick(int row);
  void editClick();
  void delClick();

private:
  TradingState *state() const;
  // The id of the line loaded on this tab while the list shows it chosen;
  // empty (and let go) otherwise.
  QString chosenLine();
  // The row's value of a list column as the panel shows it: a number in its
  // shortest text, absolute when asked.
  QString number(int row, const QString &field, bool absolute = false) const;
  // Texts set while loading, with the amount handlers paused.
  void loadRow(int row);
  // After the load: the partner's debt without this line, its debt texts,
  // the offset button of a return.
  void showLoadedDebt(int row, const QString &partner);
  void refused(const addline::Result &r);
  void stored(const addline::Result &r);
  // After a modify: the list again (the return mode initialises the tab).
  void reloadList();
  // Then the panel cleared with both buttons and the query panel left as
  // they are.
  void clearPanel();

  TradingSheet *m_sheet;
  ChosenRow *m_chosen;
};
