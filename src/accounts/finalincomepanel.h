// The final-income panel under the income and expenses list: a period
// (day, month, year, range, all time), the one-row result of
// accounts/finalincome.h in DBGridEh7, its print and Excel export. It puts
// itself at the bottom of the sheet's layout; the sheet's show handler runs
// its period handler and query, so the current month shows when the tab
// opens and after every added or deleted record.
#pragma once

#include <QGroupBox>

class ComboBox;
class DataGrid;
class QButtonGroup;
class QDateEdit;
class QLabel;
class TFrm_shopmanage;

class FinalIncomePanel : public QGroupBox {
  Q_OBJECT
public:
  FinalIncomePanel(TFrm_shopmanage *w, QWidget *sheet);

  DataGrid *DBGridEh7() const { return m_grid; }

  void RB_SeltimeTypeLRClick();
  void btncxszClick();
  void SBPrintZZSYClick();
  void SBZZSYEXCClick();

private:
  TFrm_shopmanage *m_w;
  QButtonGroup *m_period;
  QLabel *m_label;
  QDateEdit *m_day, *m_from, *m_to;
  ComboBox *m_seltime, *m_year;
  QWidget *m_yearPanel, *m_rangePanel;
  DataGrid *m_grid;
};
