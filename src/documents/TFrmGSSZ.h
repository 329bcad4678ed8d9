// The dialog "打印信息设置": the company name, phone and address that every
// print puts in its header (Sys/top1, top2, top3). Left empty, the prints
// keep the header texts of their templates.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmGSSZ;
}
class IniFile;
class TFrm_shopmanage;

class TFrmGSSZ : public QDialog {
  Q_OBJECT
public:
  // ini is the main window's settings object.
  explicit TFrmGSSZ(IniFile &ini, QWidget *parent = nullptr);
  ~TFrmGSSZ() override;

  Ui::TFrmGSSZ *form() const { return ui.get(); }

  // Loads the stored keys; a missing key leaves its edit as it is.
  void FormShow();
  // Stores the three texts as typed and closes.
  void btn1Click();
  // Closes without storing.
  void spSkinButton11Click();

protected:
  void showEvent(QShowEvent *e) override;

private:
  std::unique_ptr<Ui::TFrmGSSZ> ui;
  IniFile &m_ini;
};

// The one print header dialog of a main window, made on first use.
TFrmGSSZ *printHeaderDialog(TFrm_shopmanage *w);
