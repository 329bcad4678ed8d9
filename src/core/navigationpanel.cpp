/*
 * Turns the main menu into a grid of group boxes, four per row, whose buttons reuse the menu's
 * actions, so the panel and the menu run the same handlers.
 */
#include "core/navigationpanel.h"
#include "ui_NavigationPanel.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

NavigationPanel::NavigationPanel(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::NavigationPanel>()) {
  ui->setupUi(this);
}

NavigationPanel::~NavigationPanel() = default;

QLabel *NavigationPanel::LabJMDH() const { return ui->LabJMDH; }

void NavigationPanel::fill(const QMenuBar *menu) {
  // The layout of JMDHGroups comes from the form file and is expected to be a grid.
  auto *grid = qobject_cast<QGridLayout *>(ui->JMDHGroups->layout());
  constexpr int columns = 4;
  int at = 0;
  for (QAction *top : menu->actions()) {
    QMenu *m = top->menu();
    // Top-level actions without a submenu get no group.
    if (!m)
      continue;
    auto *box = new QGroupBox(m->title(), ui->JMDHGroups);
    box->setObjectName(QStringLiteral("JMDH_") + m->objectName());
    auto *col = new QVBoxLayout(box);
    for (QAction *a : m->actions()) {
      if (a->isSeparator())
        continue;
      auto *b = new QToolButton(box);
      b->setObjectName(QStringLiteral("JMDH_") + a->objectName());
      // The default action makes the button take its text, enabled state and click from the menu
      // item.
      b->setDefaultAction(a);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      col->addWidget(b);
    }
    col->addStretch();
    // The tenth group (at = 9) lands in row 2, column 1.
    grid->addWidget(box, at / columns, at % columns);
    ++at;
  }
  // A stretch on the first unused row pushes the groups to the top.
  grid->setRowStretch(grid->rowCount(), 1);
}
