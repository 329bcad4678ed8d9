// The sheets 客户利润 (TabSheetKHLR) and 员工销售业绩 (TabSheetYGLR): per
// customer (per clerk) quantity, amount, cost and profit of a period's
// sales (accounts/profitstats.h) over the lines of the current row.
//
// Handlers registered with the main window (customer / staff):
//   MenuKHLRClick / MenuYGLRClick      open the sheet (grant splrright)
//   BTFindKHLRClick / BTFindYGLRClick, BtnkhlrcancelClick / BtnYGlrcancelClick
//   btnCXKHLRClick / btnCXYGLRClick    the run
//   BTQBKHLRClick / BTQBYGLRClick      all time, under the wait box
//   BTBykhlrClick / BTByYGlrClick      this month
//   BTPrintKHLRClick / BTPrintYGLRClick print
// Buttons to the other profit views and the commission run their handlers
// by name: btSPLR, BTKHKHLR, spSkinButton36, btKHygTC on the customer sheet;
// BTYGTC, btygsplr, btygkhlr, BTYGLR, BTYGYGTC on the staff sheet.
#pragma once

#include "accounts/profitstats.h"
#include "documents/TFrmKCDD.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class DataGrid;
class QLabel;
class QRadioButton;
class TFrm_shopmanage;
namespace Ui {
class ProfitSheet;
}

class ProfitSheet : public QWidget {
  Q_OBJECT
public:
  using By = profitstats::By;
  ProfitSheet(By by, TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~ProfitSheet() override;

  By by() const { return m_by; }
  DataGrid *masterGrid() const; // DGkhlr / DGYGLR
  DataGrid *detailGrid() const; // DGkhlrmx / DGYGlrmx
  QLabel *label() const;        // LabKHLR / LabYGLR
  QString periodkind() const { return m_periodkind; }
  QString periodtext() const { return m_periodtext; }
  bool shortcutRunning() const { return m_shortcut; } // khlrshortcut / yglrshortcut

  // --- handlers ------------------------------------------------------------
  void menuClick();
  void findClick();
  void cancelClick();
  void periodKindClick();
  void run();
  void allTimeClick();
  void monthClick();
  void printClick(); // the KHLR / YGLR template over the master rows and their lines
  // Shows the lines of master row (none when out of range).
  void showDetail(int row);

private:
  void nameWidgets();
  void staffTexts();
  void crossButtons();
  void connectButtons();
  void registerHandlers();
  profitstats::Query query() const;
  int kind() const;
  void setKind(int kind);
  QRadioButton *kindItem(int kind) const;

  std::unique_ptr<Ui::ProfitSheet> ui;
  By m_by;
  TFrm_shopmanage *m_w;
  QString m_periodkind, m_periodtext;
  profitstats::Query m_last;
  bool m_shortcut = false;
};
