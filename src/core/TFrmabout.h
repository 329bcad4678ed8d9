// The about box: the product caption and a link to the maker's web site
// (the address is Sys/weburl; empty shows no link).
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmabout;
}
class IniFile;
class QLabel;

class TFrmabout : public QDialog {
  Q_OBJECT
public:
  explicit TFrmabout(IniFile &ini, QWidget *parent = nullptr);
  ~TFrmabout() override;

  QLabel *Labrjmc() const;
  QLabel *Labbbh() const;
  QLabel *URLGSWZ() const;

  // The maker's web address.
  static QString webAddress(const IniFile &ini);

  void FormShow();

protected:
  void showEvent(QShowEvent *e) override;

private:
  std::unique_ptr<Ui::TFrmabout> ui;
  IniFile &m_ini;
};
