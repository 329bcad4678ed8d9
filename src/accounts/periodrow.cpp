/*
 * Shows and fills the period fields of a PeriodRow for the chosen kind, and builds a button group
 * in which each button's id is its position in the list. showKind first sets which fields are
 * visible, then fills the visible ones from today's date; yearText picks the box from which a
 * query reads the year.
 */
#include "accounts/periodrow.h"
#include "documents/periodfilter.h"
#include "platform/widgets/combobox.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>

void PeriodRow::showKind(int kind) const {
  const QDate today = QDate::currentDate();
  label->setVisible(kind != 4);
  day->setVisible(kind == 0);
  seltime->setVisible(kind == 1 || kind == 2);
  yearPanel->setVisible(kind == 1);
  rangePanel->setVisible(kind == 3);
  if (kind == 0)
    day->setDate(today);
  if (kind == 1) {
    seltime->setItems(periodfilter::months());
    seltime->setText(QString::number(today.month()));
    year->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    year->setText(QString::number(today.year()));
  }
  if (kind == 2) {
    seltime->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    seltime->setText(QString::number(today.year()));
  }
  if (kind == 3)
    from->setDate(today.addDays(-30));
}

// On kind 1 the year has its own box beside the month, while on kind 2 the seltime box holds it.
QString PeriodRow::yearText(int kind) const { return kind == 1 ? year->text() : seltime->text(); }

QButtonGroup *numberedGroup(QObject *owner, const QList<QAbstractButton *> &buttons) {
  auto *group = new QButtonGroup(owner);
  for (int i = 0; i < buttons.size(); ++i)
    group->addButton(buttons[i], i);
  return group;
}
