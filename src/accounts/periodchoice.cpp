/*
 * Builds a period picker from its form. A button group whose ids are PeriodKind values decides
 * which of the day, month, year and range controls are visible, and presets them. Clicks pass the
 * id straight to choose(), and fill() later copies the chosen kind and every control into a
 * debtstats filter.
 */
#include "accounts/periodchoice.h"
#include "platform/messages.h"
#include "platform/widgets/buttongroup.h"
#include "ui_PeriodChoice.h"

using debtstats::PeriodKind;

PeriodChoice::PeriodChoice(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::PeriodChoice>()) {
  ui->setupUi(this);
  RB_SeltimeType = ui->kindGroup;
  pick = ui->pick;
  com_selday = ui->com_selday;
  com_seltime = ui->com_seltime;
  yearPanel = ui->yearPanel;
  cbbcomyear = ui->cbbcomyear;
  rangePanel = ui->rangePanel;
  DateEditFrom = ui->DateEditFrom;
  DateEditTo = ui->DateEditTo;
  // Both the cast in the click handler and button(int(kind)) rely on the button ids equalling the
  // PeriodKind values.
  numberButtons(RB_SeltimeType);
  DateEditFrom->setDate(QDate::currentDate());
  DateEditTo->setDate(QDate::currentDate());

  connect(RB_SeltimeType, &QButtonGroup::idClicked, this, [this](int id) {
    msg::guarded(this, [this, id] { choose(PeriodKind(id)); });
  });
  choose(PeriodKind::All);
}

PeriodChoice::~PeriodChoice() = default;

void PeriodChoice::choose(PeriodKind kind) {
  // A kind with no button leaves the check as it was, but the panels still follow the kind.
  if (QAbstractButton *b = RB_SeltimeType->button(int(kind)))
    b->setChecked(true);
  pick->setVisible(kind != PeriodKind::All);
  com_selday->setVisible(kind == PeriodKind::Day);
  com_seltime->setVisible(kind == PeriodKind::Month || kind == PeriodKind::Year);
  yearPanel->setVisible(kind == PeriodKind::Month);
  rangePanel->setVisible(kind == PeriodKind::Range);
  const QDate today = QDate::currentDate();
  switch (kind) {
  case PeriodKind::Day: com_selday->setDate(today); break;
  case PeriodKind::Month: {
    com_seltime->clear();
    for (int m = 1; m <= 12; ++m)
      com_seltime->addItem(QString::number(m));
    // The month is set as two digits, so March shows 03 while the items read 1 to 12.
    com_seltime->setEditText(today.toString(QStringLiteral("MM")));
    cbbcomyear->clear();
    if (monthYears)
      cbbcomyear->addItems(monthYears());
    cbbcomyear->setEditText(QString::number(today.year()));
    break;
  }
  case PeriodKind::Year:
    com_seltime->clear();
    if (yearYears)
      com_seltime->addItems(yearYears());
    com_seltime->setEditText(QString::number(today.year()));
    break;
  // Only the start moves, to 30 days before today; the end keeps its date.
  case PeriodKind::Range: DateEditFrom->setDate(today.addDays(-30)); break;
  case PeriodKind::All: break;
  }
}

PeriodKind PeriodChoice::kind() const {
  const int id = RB_SeltimeType->checkedId();
  // When no button is checked, checkedId gives -1, which is read as All.
  return id < 0 ? PeriodKind::All : PeriodKind(id);
}

void PeriodChoice::fill(debtstats::Filter *f) const {
  f->period = kind();
  f->day = com_selday->date();
  f->month = com_seltime->currentText();
  // com_seltime holds the month for Month and the year for Year. The month is therefore read from
  // it in every kind, and the year comes from cbbcomyear only for Month.
  f->year = f->period == PeriodKind::Month ? cbbcomyear->currentText() : com_seltime->currentText();
  f->from = DateEditFrom->date();
  f->to = DateEditTo->date();
}
