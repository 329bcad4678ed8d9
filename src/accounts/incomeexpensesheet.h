// The income and expenses sheet "收入支出" (spSkinTabSheet8): enters,
// changes and deletes zjsz rows, lists them, and finds them by period,
// kind, item, category, party and clerk, as a list or summed per item. The
// rules are in accounts/incomeexpense.h. The widgets carry the object
// names the keyboard dispatchers and the tests look for.
//
// Handlers registered with the main window by name: spSkinTabSheet8Show,
// szADDbtnClick, szeditbtnClick, szdelbtnClick, szallbtnClick,
// szfindbtnClick, szprintbtnClick, spSkinButton8Click, spSkinButton14Click,
// spSkinButton4Click, spSkinSpeedButton3Click. The navigation's SBSZClick
// activates the sheet; showing it runs spSkinTabSheet8Show, which also
// reruns the final income below the list, so an added, changed or deleted
// record shows there at once.
#pragma once

#include "accounts/incomeexpense.h"

#include <QWidget>

class ComboBox;
class DataGrid;
class FinalIncomePanel;
class OtherPartyCombo;
class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrm_shopmanage;

class IncomeExpenseSheet : public QWidget {
  Q_OBJECT
public:
  explicit IncomeExpenseSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~IncomeExpenseSheet() override;

  static IncomeExpenseSheet *of(const TFrm_shopmanage *w);

  DataGrid *DBGridEh6() const { return m_grid; }
  // ID of the row last clicked; empty when none.
  const QString &curid() const { return m_curid; }

  void spSkinTabSheet8Show();
  void szallbtnClick();
  void szADDbtnClick();
  void DBGridEh6CellClick(int row);
  void szeditbtnClick();
  void szdelbtnClick();
  void spSkinSpeedButton3Click();
  void szfindbtnClick();
  void RBSZZLClick();
  void RB_SeltimeTypeszClick();
  void spSkinButton8Click();
  void spSkinButton14Click();
  void spSkinButton4Click();
  void szprintbtnClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void build();
  void registerHandlers();
  incomeexpense::Entry typed() const;
  // Shows a list (ID hidden, 合计 footer, sum of 金额) or the per-item sums.
  void showList(const ListStatement &s);
  void showSums(const ListStatement &s, const QString &field, const QString &title);
  void afterListing();
  bool ownOnly() const;

  TFrm_shopmanage *m_w;
  FinalIncomePanel *m_final = nullptr;
  QString m_curid;
  ComboBox *m_hdmc, *m_wldw, *m_jsr;
  OtherPartyCombo *m_wldwFilter;
  QDateEdit *m_date;
  QLineEdit *m_je;
  QPlainTextEdit *m_mm;
  QPushButton *m_add, *m_del, *m_edit;
  DataGrid *m_grid;
  // find panel
  QGroupBox *m_panel;
  QButtonGroup *m_period, *m_kind, *m_mx;
  QWidget *m_mxBox;
  QLabel *m_periodLabel, *m_hdmcLabel, *m_hdlbLabel;
  QDateEdit *m_day, *m_from, *m_to;
  ComboBox *m_seltime, *m_year, *m_cxhdmc, *m_hdlb, *m_wldw1, *m_jsr1;
  QWidget *m_yearPanel, *m_rangePanel;
};
