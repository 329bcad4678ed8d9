// The content of the navigation sheet TabJMDH: the hint and one button per
// entry of the main menu, grouped as the menu is.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class NavigationPanel;
}
class QLabel;
class QMenuBar;

class NavigationPanel : public QWidget {
  Q_OBJECT
public:
  explicit NavigationPanel(QWidget *parent = nullptr);
  ~NavigationPanel() override;

  QLabel *LabJMDH() const;
  // One group box per menu and one button per item; the buttons trigger
  // the menu's own actions. Named "JMDH_" + the action's object name.
  void fill(const QMenuBar *menu);

private:
  std::unique_ptr<Ui::NavigationPanel> ui;
};
