// The period choice of a debt statistics query panel (按日查询 … 所有时间)
// with the controls each item shows.
#pragma once

#include "accounts/debtstats.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class PeriodChoice;
}
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;

class PeriodChoice : public QWidget {
  Q_OBJECT
public:
  explicit PeriodChoice(QWidget *parent = nullptr);
  ~PeriodChoice() override;
  // Year lists of the month and year items.
  std::function<QStringList()> monthYears, yearYears;

  QButtonGroup *RB_SeltimeType = nullptr;
  QLabel *pick = nullptr;           // "请选择"
  QDateEdit *com_selday = nullptr;  // the day
  QComboBox *com_seltime = nullptr; // the month, or the year
  QWidget *yearPanel = nullptr;
  QComboBox *cbbcomyear = nullptr;  // the year of a month
  QWidget *rangePanel = nullptr;
  QDateEdit *DateEditFrom = nullptr, *DateEditTo = nullptr;

  // Picks an item and presets its controls.
  void choose(debtstats::PeriodKind kind);
  debtstats::PeriodKind kind() const;
  // Writes the chosen period into f.
  void fill(debtstats::Filter *f) const;

private:
  std::unique_ptr<Ui::PeriodChoice> ui;
};
