// The item dialogs of income and expenses: the picker TFrmHdlx ("活动管理")
// lists the items by category, searches them by name, adds, changes and
// deletes them and returns the item picked; TFrmHdmc ("活动名称") edits one
// item. One pair per main window, made on first use and kept. The rules
// are in accounts/expenseitems.h.
#pragma once

#include "documents/recordlists.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmHdlx;
class TFrmHdmc;
}
class ChosenRow;
class DataGrid;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TFrm_shopmanage;

class TFrmHdmc : public QDialog {
  Q_OBJECT
public:
  explicit TFrmHdmc(QWidget *parent = nullptr);
  ~TFrmHdmc() override;

  int xgms = 0;         // 0 add, 1 change row editId
  qint64 editId = 0;
  QString yhdmc;        // the name when shown

  QLineEdit *Com_productClass;
  QPushButton *spSkinButton2;
  QTreeWidget *TreeView1;
  QLineEdit *Com_product;
  QPlainTextEdit *memo_rk;
  QPushButton *spSkinButton7, *spSkinButton1;

  // Keeps the name as shown (an unchanged name is not tested again).
  void FormShow();
  void spSkinButton7Click();

signals:
  // After a stored change (the picker lists again).
  void saved();

private:
  std::unique_ptr<Ui::TFrmHdmc> ui;
};

class TFrmHdlx : public QDialog {
  Q_OBJECT
public:
  explicit TFrmHdlx(TFrmHdmc *editor, QWidget *parent = nullptr);
  ~TFrmHdlx() override;

  // The kept picker of a main window, made (with its editor) when missing.
  static TFrmHdlx *ensure(TFrm_shopmanage *w);

  int xzms = 0;   // 1: a double click picks
  QString xzhdmc; // kept when closed without a pick
  QString xzhdlx;
  // ID of the row clicked while the grid still shows it selected; empty
  // when none (a new list, another selection lets it go).
  QString curhdid();

  TFrmHdmc *editor() const { return m_editor; }
  QTreeWidget *TreeView1;
  DataGrid *DBGridEh7;
  QPushButton *btnadd, *BtnDel, *btnedit, *BtnSelSP;
  QLineEdit *Edbh;

  void TreeView1Change();
  void EdbhChange();
  void DBGridEh7CellClick(int row);
  void DBGridEh7DblClick(int row);
  void BtnSelSPClick();
  void btnaddClick();
  void btneditClick();
  void BtnDelClick();

private:
  void load(const ListStatement &s);
  // The selected node's text when it is a category; empty otherwise.
  QString selectedCategory() const;
  void pick(int row);
  // The editor for adding (0) or changing (1), with the selected category.
  void prepareEditor(int mode);
  void runEditor();

  std::unique_ptr<Ui::TFrmHdlx> ui;
  TFrmHdmc *m_editor;
  ListStatement m_current;
  ChosenRow *m_chosen;
};
