// Changing and removing the lines of the purchase and sales lists: a click
// on a list row loads the line into the entry panel (DBGridEh1CellClick,
// DBGridEh2CellClick), "修改(F4)" writes the panel over it (BtnEditRKClick,
// BtnEditCKClick) and "删除(F3)" deletes the selected rows (Button_delClick,
// cButton_delClick). The sales side also opens its query panel
// (cButton_findClick) with its customer, seller and class lists.
//
// The rules are modifyline.h. The handlers are registered with the main
// window under their names; F3 and F4 anywhere on the sheet run the delete
// and the modify (also while the buttons are disabled).
#pragma once

#include "documents/addline.h"

#include <QObject>

class CgSheet;
class DataGrid;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrm_shopmanage;
class TradingState;
class XsSheet;

class ModifyPanel : public QObject {
  Q_OBJECT
public:
  // Loads list row `row` into the panel; nothing for a row without a code.
  void cellClick(int row);
  void editClick();
  void delClick();

protected:
  struct Names {
    QString cellClick, edit, del;
  };
  ModifyPanel(QWidget *sheet, TFrm_shopmanage *w, Side side, DataGrid *grid, QPushButton *edit, QPushButton *del,
              const Names &names);

  TradingState *state() const;
  TFrm_shopmanage *mainWindow() const { return m_w; }
  DataGrid *grid() const { return m_grid; }
  int mode() const;
  // The row's value of a list column as the panel shows it: a number in its
  // shortest text, absolute when asked.
  QString number(int row, const QString &field, bool absolute = false) const;
  // Texts set while loading, with the amount handlers paused.
  virtual void loadRow(int row) = 0;
  // After the load: the partner's debt without this line, its debt texts,
  // the offset button of a return.
  void showLoadedDebt(int row, const QString &partner, QAbstractButton *offset, const QString &owedText);

  virtual addline::Entry entry() const = 0;
  virtual QLineEdit *totalEdit() const = 0;
  virtual QLineEdit *paidEdit() const = 0;
  virtual QLabel *owedLabel() const = 0;
  virtual void emptyCode() = 0;
  virtual void askedReturnMode() = 0;
  // After a modify: the list again (the return mode initialises the tab),
  // then the panel cleared with both buttons left as they are.
  virtual void reloadList() = 0;
  virtual void clearPanel() = 0;

private:
  void refused(const addline::Result &r);
  void stored(const addline::Result &r);

  QWidget *m_sheet;
  TFrm_shopmanage *m_w;
  Side m_side;
  DataGrid *m_grid;
  QPushButton *m_edit;
  QPushButton *m_del;
};

class PurchaseModifyPanel : public ModifyPanel {
  Q_OBJECT
public:
  explicit PurchaseModifyPanel(CgSheet *sheet);

private:
  void loadRow(int row) override;
  addline::Entry entry() const override;
  QLineEdit *totalEdit() const override;
  QLineEdit *paidEdit() const override;
  QLabel *owedLabel() const override;
  void emptyCode() override;
  void askedReturnMode() override;
  void reloadList() override;
  void clearPanel() override;

  CgSheet *m_sheet;
};

class SalesModifyPanel : public ModifyPanel {
  Q_OBJECT
public:
  explicit SalesModifyPanel(XsSheet *sheet);

  // "查询(F5)": fills the query panel's lists and shows it; nothing while it
  // is shown.
  void cButton_findClick();

private:
  void loadRow(int row) override;
  addline::Entry entry() const override;
  QLineEdit *totalEdit() const override;
  QLineEdit *paidEdit() const override;
  QLabel *owedLabel() const override;
  void emptyCode() override;
  void askedReturnMode() override;
  void reloadList() override;
  void clearPanel() override;

  XsSheet *m_sheet;
};
