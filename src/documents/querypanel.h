// The query panels of the purchase and sales tabs (Panel_find1, Panel_find):
// the period kind with its day, month, year or range, the product cascade
// class -> name -> specification -> code, and "查询(F5)" replacing the tab's
// list with the lines found (querylists.h), kept as the list's statement so
// that adding or modifying a line runs the query again. "取消(ESC)" hides
// the panel; "全部记录(F6)" lists all records of the tab.
//
// Keys, anywhere on the sheet: F5 opens the panel, or runs the query while
// the focus is inside the open panel; F6 lists all records; Esc inside the
// panel cancels it. The sales panel is opened by SalesModifyPanel
// (cButton_findClick); the purchase panel opens here (Button_findClick).
//
// Handlers registered with the main window: Button_findClick,
// But_find1Click, spSkinButton1Click (purchase); But_findClick,
// But_findcancelClick, But_findallClick (sales).
#pragma once

#include "documents/querylists.h"

#include <QObject>

class CgSheet;
class CheckBox;
class ComboBox;
class DataGrid;
class QAbstractButton;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TFrm_shopmanage;
class XsSheet;

class QueryPanel : public QObject {
  Q_OBJECT
public:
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

  virtual void openPanel() = 0;
  virtual void showAll() = 0;

protected:
  struct Widgets {
    QWidget *panel;
    QRadioButton *kinds[5];
    QLabel *pick;
    QDateEdit *day;
    ComboBox *seltime;
    QWidget *yearPanel;
    ComboBox *year;
    QWidget *rangePanel;
    QDateEdit *from, *to;
    ComboBox *cls, *name, *spec, *code;
    QLineEdit *number;
    ComboBox *partner, *clerk;
    QPlainTextEdit *note;
    CheckBox *owed;
    QAbstractButton *tradesOnly;
    QPushButton *find, *cancel;
    DataGrid *grid;
  };
  QueryPanel(QWidget *sheet, TFrm_shopmanage *w, Side side, const Widgets &ui);

  TFrm_shopmanage *mainWindow() const { return m_w; }
  const Widgets &widgets() const { return m_ui; }
  virtual int mode() const = 0;
  virtual void showList(const ListStatement &s) = 0;

private:
  TFrm_shopmanage *m_w;
  Side m_side;
  Widgets m_ui;
};

class PurchaseQueryPanel : public QueryPanel {
  Q_OBJECT
public:
  explicit PurchaseQueryPanel(CgSheet *sheet);
  // 查询(F5) on the tab: fills the panel's lists and shows it; nothing while
  // it is shown.
  void Button_findClick();
  void openPanel() override { Button_findClick(); }
  void showAll() override;

private:
  int mode() const override;
  void showList(const ListStatement &s) override;
  CgSheet *m_sheet;
};

class SalesQueryPanel : public QueryPanel {
  Q_OBJECT
public:
  explicit SalesQueryPanel(XsSheet *sheet);
  void openPanel() override;
  // But_findallClick: the list of all records.
  void showAll() override;

private:
  int mode() const override;
  void showList(const ListStatement &s) override;
  XsSheet *m_sheet;
};
