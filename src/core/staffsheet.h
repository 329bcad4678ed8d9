// The staff sheet "员工管理": the user list, the edit panel with grants and
// restrictions, and the two shop options.
#pragma once

#include "core/rights.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class StaffSheet;
}
class ChosenRow;
class IniFile;
class QCheckBox;
struct StaffUser;

class StaffSheet : public QWidget {
  Q_OBJECT
public:
  // currentUser gives the logged-in id (what it may do to 超级用户's row).
  StaffSheet(IniFile *sysini, std::function<QString()> currentUser, QWidget *parent = nullptr);
  ~StaffSheet() override;

  Ui::StaffSheet *form() const { return ui.get(); }
  // The login id of the row clicked while the list still shows it selected;
  // empty when none.
  QString curyhid();

  void spSkinTabSheet4Show();
  void Button_addClick();
  void Button_changeClick();
  void Button_deleClick();
  void DBGridEh4CellClick(int row);
  void but_sureClick();
  void but_cancelClick();
  void CheckFKCClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  QCheckBox *grantBox(int index) const;
  QList<QCheckBox *> rightBoxes() const;
  void setRightBoxes(const Rights &r);
  void showBuiltinRights();
  void loadPanel(const StaffUser &u);
  StaffUser readPanel() const;
  bool modifyMode() const;

  std::unique_ptr<Ui::StaffSheet> ui;
  IniFile *m_sysini;
  std::function<QString()> m_currentUser;
  ChosenRow *m_chosen;
  bool m_builtinShown = false; // the panel shows the built-in account's rights
  Rights m_keptRights;         // what the boxes held before
};
