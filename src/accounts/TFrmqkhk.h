// The debt statistics dialogs: 客户欠款还款统计 (TFrmKHqkhk) and
// 供货商欠款还款统计 (TFrmGHSqkhk), one class for both kinds. Page 欠款统计
// lists the parties that owe with their sums; the current party's owed lines
// show in the detail grid below. Page 还款统计 lists the repayment history,
// whose rows may be deleted when the opener shows the delete button. Rules
// in accounts/debtstats.h.
//
// The openers MKHQKClick / MGHSQKClick (repayment drop-down menus, need no
// NoHKright) and KHQKTJClick / GHSQKTJClick (statistics tabs and menus, need
// statright) are registered with the main window by installDebtStats(). Each
// dialog is made on its first opening and kept.
#pragma once

#include "accounts/debtstats.h"
#include "accounts/periodchoice.h"

#include <QDialog>
#include <QVariant>
#include <memory>

namespace Ui {
class TFrmqkhk;
}
class ChosenRow;
class DataGrid;
class ComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFrm_shopmanage;

class TFrmqkhk : public QDialog {
  Q_OBJECT
public:
  TFrmqkhk(debtstats::Kind kind, TFrm_shopmanage *w);
  ~TFrmqkhk() override;

  // The kept dialog of a kind; nullptr before its first opening.
  static TFrmqkhk *of(const TFrm_shopmanage *w, debtstats::Kind kind);

  const debtstats::Kind kind;
  // Set by the opener.
  QString dqyhm;
  bool Noeditright = false;
  bool ggyhright = false;
  // id of the history row clicked while the grid still shows it selected;
  // null when none (a load, a delete or another selection lets it go).
  QVariant id();

  QTabWidget *pgqkhk = nullptr;
  DataGrid *DBGridEh1 = nullptr; // party totals
  DataGrid *DBGridEh2 = nullptr; // the current party's owed lines
  DataGrid *DBhkjl = nullptr;    // history
  QWidget *plqkcx = nullptr, *plhkjl = nullptr;
  PeriodChoice *debtPeriod = nullptr, *historyPeriod = nullptr;
  ComboBox *Com_Kh1 = nullptr, *Com_Kh = nullptr;
  QLineEdit *EDDJH = nullptr, *edbz = nullptr;
  QPushButton *BTNSCHKJL = nullptr;

  // 全部欠款记录, the debt query panel and its 查询.
  void btqbhyqkClick();
  void btnqkcxClick();
  void But_find1Click();
  // Loads the detail grid with the lines of the totals row.
  void showDetail(int row);
  // 全部还款记录, the history query panel and its 查询.
  void BTNXFALLClick();
  void spSkinButton3Click();
  void btnczcxClick();
  // 删除历史还款记录.
  void BTNSCHKJLClick();
  // 导出EXCEL of either page.
  void bthkexcelClick();
  void btxfexcelClick();
  // 打印 of either page.
  void btqkprintClick();
  void btxfprintClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void bindWidgets();
  void connectHandlers();
  void loadDebts(const debtstats::Filter &f);
  void loadHistory(const debtstats::Filter &f);

  std::unique_ptr<Ui::TFrmqkhk> ui;
  TFrm_shopmanage *m_w;
  debtstats::Filter m_debtFilter;
  ChosenRow *m_chosen = nullptr;
};

void MKHQKClick(TFrm_shopmanage *w);
void MGHSQKClick(TFrm_shopmanage *w);
void KHQKTJClick(TFrm_shopmanage *w);
void GHSQKTJClick(TFrm_shopmanage *w);

// Registers the four openers with a main window.
void installDebtStats(TFrm_shopmanage *w);
