// The system settings dialog: whether the program starts with the desktop
// session. The choice is kept in Sys/RBKJZDYXSOFT (0 start, 1 do not) and
// carried out through the autostart entry.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmXTSZ;
}
class IniFile;
class QButtonGroup;
class QGroupBox;
class QPushButton;

class TFrmXTSZ : public QDialog {
  Q_OBJECT
public:
  // ini is the main window's settings object; one object per file, so that
  // no writer saves a stale copy over another's change.
  explicit TFrmXTSZ(IniFile &ini, QWidget *parent = nullptr);
  ~TFrmXTSZ() override;

  QGroupBox *RBKJZDYXSOFT() const;
  QPushButton *Btsure() const;
  QPushButton *Btclose() const;
  // The selected item of the radio group, -1 when none.
  int ItemIndex() const;
  void setItemIndex(int index);

  // The program file the autostart entry starts: the running one unless
  // set (tests, or a moved installation).
  QString programPath() const;
  void setProgramPath(const QString &path) { m_programPath = path; }

  void FormShow();
  void BtsureClick();
  void BtcloseClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  std::unique_ptr<Ui::TFrmXTSZ> ui;
  IniFile &m_ini;
  QButtonGroup *m_items;
  QString m_programPath;
};
