// The dialog "界面默认显示记录设置": the record range a trading tab lists
// when it is initialised (Sys/CGJHJL for purchases, Sys/XSCHJL for sales;
// 0 全部记录, 1 今日记录, 2 本月记录, 3 本年记录).
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmJMCSSZ;
}
class IniFile;
class QButtonGroup;

class TFrmJMCSSZ : public QDialog {
  Q_OBJECT
public:
  // ini is the main window's settings object.
  explicit TFrmJMCSSZ(IniFile &ini, QWidget *parent = nullptr);
  ~TFrmJMCSSZ() override;

  // Set by the caller before showing: yes for the purchase key, no for sales.
  bool iscgjh = true;
  // The settings key the dialog edits.
  QString key() const;

  Ui::TFrmJMCSSZ *form() const { return ui.get(); }
  // The selected radio item, -1 when none.
  int ItemIndex() const;
  void setItemIndex(int index);

  void FormShow();
  void spSkinButton5Click();
  void spSkinButton11Click();

protected:
  void showEvent(QShowEvent *e) override;

private:
  std::unique_ptr<Ui::TFrmJMCSSZ> ui;
  IniFile &m_ini;
  QButtonGroup *m_items;
};

class TFrm_shopmanage;
// The one default-range dialog of a main window, made on first use.
TFrmJMCSSZ *defaultRangeDialog(TFrm_shopmanage *w);
