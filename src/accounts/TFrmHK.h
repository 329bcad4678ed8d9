// The repayment dialog TFrmHK ("客户还款" / "还供货商款"): the user picks a
// debtor, ticks the owed lines the payment covers and enters the amount; 还款
// spreads it over the ticked lines in the order the grid shows them (rules
// in accounts/repayment.h). One dialog per main window serves both kinds; it
// is made on its first opening and kept.
//
// The openers btncghkClick (supplier) and btnhyhkClick (customer) are
// registered with the main window by installRepayment(); the purchase and
// sales tabs' buttons run them by name. After a completed repayment the
// opener runs cgsheetinit / xssheetinit.
#pragma once

#include "accounts/repayment.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmHK;
}
class DataGrid;
class TFrm_shopmanage;

class TFrmHK : public QDialog {
  Q_OBJECT
public:
  explicit TFrmHK(QWidget *parent = nullptr);
  ~TFrmHK() override;

  // The kept dialog of a main window; nullptr before its first opening.
  static TFrmHK *of(const TFrm_shopmanage *w);

  Ui::TFrmHK *form() const { return ui.get(); }
  DataGrid *DBqkhk() const;

  // Set by the opener before showing.
  repayment::Kind hklx = repayment::Kind::Customer;
  QString dqyhm;
  bool ggyhright = false;
  // 1 after a search, 0 after a party is picked: how the returns hint
  // matches the party.
  int mhcxflag = 0;
  // 1 while the amount follows the ticks.
  int zdjeflag = 1;

  void FormShow();
  void FormClose();
  void hykhChange();
  void hykhClick();
  void btmhcxkhClick();
  void btmhcxClick();
  void DBqkhkCellClick(int row);
  void btnqbhqClick();
  void btnbcClick();

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

public:
  // Every way of closing (关闭, Esc, the window's close, a completed
  // repayment) passes here, so the ticks are cleared on each.
  void done(int r) override;

private:
  void partyPicked(bool fromList);
  // Loads the grid with a statement; text is what the returns hint matches.
  void loadGrid(const repayment::Statement &s, const QString &text);
  const repayment::Words &words() const { return repayment::words(hklx); }

  std::unique_ptr<Ui::TFrmHK> ui;
};

// The openers: refuse without the right, refuse when nobody owes anything,
// else show the dialog and initialise the tab after a completed repayment.
void btncghkClick(TFrm_shopmanage *w);
void btnhyhkClick(TFrm_shopmanage *w);

// Registers btncghkClick and btnhyhkClick with a main window.
void installRepayment(TFrm_shopmanage *w);
