// The period row of the income and expenses find panel and of the final
// income panel: "请选择(必填)" with a day, a month and its year, a year, or
// a range of days, as the chosen period kind asks (0 day, 1 month, 2 year,
// 3 range, 4 all time; the order of the radio items). Both forms show the
// same fields and fill them alike.
#pragma once

#include <QList>

class ComboBox;
class QAbstractButton;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QObject;
class QString;
class QWidget;

struct PeriodRow {
  QLabel *label;
  QDateEdit *day;
  ComboBox *seltime; // the month on kind 1, the year on kind 2
  QWidget *yearPanel; // "月", the year box, "年"
  ComboBox *year;
  QWidget *rangePanel;
  QDateEdit *from;

  // Shows the fields of the kind and fills them: today, the current month
  // and year among the years of purchases and sales, or the last 30 days.
  void showKind(int kind) const;
  // The year a query of the kind reads.
  QString yearText(int kind) const;
};

// A radio group numbering its buttons 0.. in the given order.
QButtonGroup *numberedGroup(QObject *owner, const QList<QAbstractButton *> &buttons);
