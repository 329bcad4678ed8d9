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
#include "accounts/periodrow.h"

#include <QWidget>
#include <memory>

class ChosenRow;
class DataGrid;
class FinalIncomePanel;
class OtherPartyCombo;
class QButtonGroup;
class TFrm_shopmanage;
namespace Ui {
class IncomeExpenseSheet;
}

class IncomeExpenseSheet : public QWidget {
  Q_OBJECT
public:
  explicit IncomeExpenseSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~IncomeExpenseSheet() override;

  static IncomeExpenseSheet *of(const TFrm_shopmanage *w);

  DataGrid *DBGridEh6() const;
  // ID of the row clicked into the entry panel while the list still shows
  // it selected; empty when none.
  QString curid();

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
  void connectButtons();
  void registerHandlers();
  incomeexpense::Entry typed() const;
  // Shows a list (ID hidden, 合计 footer, sum of 金额) or the per-item sums.
  void showList(const ListStatement &s);
  void showSums(const ListStatement &s, const QString &field, const QString &title);
  void afterListing();
  // The list as last shown, again, with the row of id current when it is
  // still listed.
  void reshowList(const QVariant &id);
  bool ownOnly() const;

  std::unique_ptr<Ui::IncomeExpenseSheet> ui;
  TFrm_shopmanage *m_w;
  FinalIncomePanel *m_final = nullptr;
  ChosenRow *m_chosen;
  ListStatement m_listed; // the list the grid shows (not the summed view)
  OtherPartyCombo *m_wldwFilter;
  QButtonGroup *m_period, *m_kind, *m_mx;
  PeriodRow m_periodRow;
};
