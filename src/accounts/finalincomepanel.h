// The final-income panel under the income and expenses list: a period
// (day, month, year, range, all time), the one-row result of
// accounts/finalincome.h in DBGridEh7, its print and Excel export. The
// sheet puts it at the bottom of its layout; the sheet's show handler runs
// its period handler and query, so the current month shows when the tab
// opens and after every added or deleted record.
#pragma once

#include "accounts/periodrow.h"

#include <QGroupBox>
#include <memory>

class DataGrid;
class QButtonGroup;
class TFrm_shopmanage;
namespace Ui {
class FinalIncomePanel;
}

class FinalIncomePanel : public QGroupBox {
  Q_OBJECT
public:
  FinalIncomePanel(TFrm_shopmanage *w, QWidget *sheet);
  ~FinalIncomePanel() override;

  DataGrid *DBGridEh7() const;

  void RB_SeltimeTypeLRClick();
  void btncxszClick();
  void SBPrintZZSYClick();
  void SBZZSYEXCClick();

private:
  std::unique_ptr<Ui::FinalIncomePanel> ui;
  TFrm_shopmanage *m_w;
  QButtonGroup *m_period;
  PeriodRow m_periodRow;
};
