/*
 * Runs the query panel of a trading tab. It wires the panel's widgets to handlers, fills the
 * partner, clerk and class lists when the panel opens, and shows the period pickers that suit the
 * chosen kind. It keeps the class, name, specification and code combos in step with each other,
 * and turns the fields into a querylists::Query whose statement replaces the tab's list. Widgets
 * are fetched from the sheet's widget table on every call rather than stored.
 */
#include "documents/querypanel.h"
#include "core/TFrm_shopmanage.h"
#include "core/rights.h"
#include "core/schema.h"
#include "documents/addline.h"
#include "documents/TFrmKCDD.h"
#include "documents/modifyline.h"
#include "documents/productlookup.h"
#include "documents/sheetinit.h"
#include "documents/tradingsheet.h"
#include "documents/tradingstate.h"
#include "platform/grid/datagrid.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/memolimit.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using querylists::PeriodKind;

QueryPanel::QueryPanel(TradingSheet *sheet) : QObject(sheet), m_sheet(sheet) {
  setObjectName(QStringLiteral("QueryPanel"));
  const SheetWidgets &u = sheet->widgets();
  TFrm_shopmanage *w = sheet->mainWindow();
  // Wraps a member handler in a lambda that runs it under msg::guarded with the main window; each
  // connection below uses this same wrapping.
  const auto guarded = [this, w](void (QueryPanel::*fn)()) {
    return [this, w, fn] { msg::guarded(w, [this, fn] { (this->*fn)(); }); };
  };
  // The five radio buttons map by index to PeriodKind. Only the toggle to checked runs the
  // handler, so the button that loses its check does not run it as well.
  for (int i = 0; i < 5; ++i)
    connect(u.periodKinds[i], &QRadioButton::toggled, this, [this, w, i](bool on) {
      if (on)
        msg::guarded(w, [this, i] { timeTypeClick(PeriodKind(i)); });
    });
  // The note is searched by part: it never needs more than the column holds.
  limitMemoLength(u.queryNote, schema::textSize(addline::columnsOf(sheet->side()).table, QStringLiteral("备注")));
  connect(u.queryClass, &ComboBox::click, this, guarded(&QueryPanel::classClick));
  connect(u.queryName, &ComboBox::click, this, guarded(&QueryPanel::nameClick));
  connect(u.querySpec, &ComboBox::click, this, guarded(&QueryPanel::specClick));
  // The code combo is connected to its change signal, whereas the other three combos react to
  // click.
  connect(u.queryCode, &ComboBox::change, this, guarded(&QueryPanel::codeChange));
  connect(u.queryFind, &QPushButton::clicked, this, guarded(&QueryPanel::findClick));
  connect(u.queryCancel, &QPushButton::clicked, this, guarded(&QueryPanel::cancelClick));
  connect(u.find, &QPushButton::clicked, this, guarded(&QueryPanel::openPanel));
  // These three handlers are also registered with the main window under objectName + "Click". They
  // run there directly, without the guarded wrapper.
  const std::pair<QWidget *, void (QueryPanel::*)()> handlers[]{
      {u.find, &QueryPanel::openPanel}, {u.queryFind, &QueryPanel::findClick}, {u.queryCancel, &QueryPanel::cancelClick}};
  for (const auto &[button, fn] : handlers)
    w->registerHandler(button->objectName() + QLatin1String("Click"), [this, fn = fn] { (this->*fn)(); });
}

const SheetWidgets &QueryPanel::ui() const { return m_sheet->widgets(); }

void QueryPanel::openPanel() {
  const SheetWidgets &u = ui();
  if (u.queryPanel->isVisibleTo(m_sheet))
    return;
  TFrm_shopmanage *w = m_sheet->mainWindow();
  u.queryPartner->clear();
  // The purchase side lists suppliers; the sales side lists the customers from modifyline.
  u.queryPartner->addItems(m_sheet->side() == Side::Purchase ? querylists::querySuppliers()
                                                             : modifyline::salesQueryCustomers());
  u.queryClerk->clear();
  u.queryClerk->addItems(sheetinit::clerkNames());
  // A user restricted to their own lines gets the clerk fixed to their name and the combo
  // disabled. query() adds the matching ownOnly condition from the same right.
  if (w->rights().Nockqtyhright) {
    u.queryClerk->setText(w->dqyhm());
    u.queryClerk->setEnabled(false);
  }
  u.queryClass->clear();
  u.queryClass->addItems(sheetinit::purchaseClasses());
  u.queryPanel->show();
  u.queryFind->setFocus(Qt::OtherFocusReason);
}

// Index 0 is the 全部记录 range.
void QueryPanel::showAll() { m_sheet->runRange(0); }

// --- period ----------------------------------------------------------------------

void QueryPanel::timeTypeClick(PeriodKind kind) {
  const SheetWidgets &u = ui();
  const QDate today = QDate::currentDate();
  // The pick area is hidden for All. periodTime serves as the month combo for Month and as the
  // year combo for Year.
  u.periodPick->setVisible(kind != PeriodKind::All);
  u.periodDay->setVisible(kind == PeriodKind::Day);
  u.periodTime->setVisible(kind == PeriodKind::Month || kind == PeriodKind::Year);
  u.periodYearPanel->setVisible(kind == PeriodKind::Month);
  u.periodRangePanel->setVisible(kind == PeriodKind::Range);
  switch (kind) {
  case PeriodKind::Day: u.periodDay->setDate(today); break;
  // Month offers the months 1 to 12 and the years of both sides, and preselects the current month
  // and year.
  case PeriodKind::Month: {
    QStringList months;
    for (int m = 1; m <= 12; ++m)
      months << QString::number(m);
    u.periodTime->setItems(months);
    u.periodTime->setText(QString::number(today.month()));
    u.periodYear->setItems(querylists::monthKindYears());
    u.periodYear->setText(QString::number(today.year()));
    break;
  }
  case PeriodKind::Year:
    u.periodTime->setItems(querylists::yearKindYears(m_sheet->side()));
    u.periodTime->setText(QString::number(today.year()));
    break;
  // Only the start date is set, to 30 days back; periodTo keeps whatever date it already had.
  case PeriodKind::Range: u.periodFrom->setDate(today.addDays(-30)); break;
  case PeriodKind::All: break;
  }
}

// --- product cascade ------------------------------------------------------------

void QueryPanel::classClick() {
  const SheetWidgets &u = ui();
  // A class pick clears both the text and the items of all three lower levels before it refills
  // the names.
  for (ComboBox *c : {u.queryName, u.querySpec, u.queryCode}) {
    c->setText(QString());
    c->clear();
  }
  u.queryName->setItems(productlookup::nameList(u.queryClass->text()));
}

void QueryPanel::nameClick() {
  const SheetWidgets &u = ui();
  u.querySpec->setText(QString());
  u.queryCode->setText(QString());
  const QStringList specs = productlookup::specList(u.queryClass->text(), u.queryName->text());
  u.querySpec->setItems(specs);
  // A product without specifications goes straight on to its codes.
  if (specs.size() == 1 && specs.first().isEmpty()) {
    specClick();
    u.queryCode->setText(QString());
  }
}

void QueryPanel::specClick() {
  const SheetWidgets &u = ui();
  u.queryCode->setItems(productlookup::codeList(u.queryClass->text(), u.queryName->text(), u.querySpec->text()));
  // Preselects the first code of the refilled list.
  u.queryCode->setItemIndex(0);
}

void QueryPanel::codeChange() {
  const SheetWidgets &u = ui();
  const QString code = u.queryCode->text();
  if (code.isEmpty())
    return;
  const querylists::CodeProduct p = querylists::productOfCode(code);
  if (!p.found)
    return;
  // Nothing is set when class, name and specification already match the code.
  if (u.queryClass->text() == p.cls && u.queryName->text() == p.name && u.querySpec->text() == p.spec)
    return;
  u.queryClass->setText(p.cls);
  u.queryName->setText(p.name);
  // If the spec list already holds the code's specification, only the class and name are set and
  // the function returns here.
  if (u.querySpec->indexOf(p.spec) >= 0)
    return;
  u.querySpec->setText(p.spec);
  // Otherwise the specification text is set, and the name and spec lists are refilled for the
  // code's class and name.
  u.queryName->setItems(productlookup::nameList(p.cls));
  u.querySpec->setItems(productlookup::specList(p.cls, p.name));
}

// --- query ------------------------------------------------------------------------

querylists::Query QueryPanel::query() const {
  const SheetWidgets &u = ui();
  querylists::Query q;
  q.side = m_sheet->side();
  // Every tab mode other than 2 is queried as trades.
  q.mode = m_sheet->mode() == 2 ? 2 : 1;
  q.tradesOnly = u.tradesOnly->isChecked();
  q.owedOnly = u.queryOwed->isChecked();
  q.ownOnly = m_sheet->mainWindow()->rights().Nockqtyhright;
  q.dqyhm = m_sheet->mainWindow()->dqyhm();
  q.cls = u.queryClass->text();
  q.name = u.queryName->text();
  q.spec = u.querySpec->text();
  q.code = u.queryCode->text();
  q.number = u.queryNumber->text();
  q.partner = u.queryPartner->text();
  q.clerk = u.queryClerk->text();
  q.note = u.queryNote->toPlainText();
  // The last checked button wins; with none checked, the period stays All.
  for (int i = 0; i < 5; ++i)
    if (u.periodKinds[i]->isChecked())
      q.period = PeriodKind(i);
  q.day = u.periodDay->date();
  // Month reads the month from periodTime and the year from periodYear. Every other kind reads
  // periodTime as the year, even where the year is not used.
  if (q.period == PeriodKind::Month) {
    q.month = u.periodTime->text();
    q.year = u.periodYear->text();
  } else {
    q.year = u.periodTime->text();
  }
  q.from = u.periodFrom->date();
  q.to = u.periodTo->date();
  return q;
}

void QueryPanel::findClick() {
  const querylists::Query q = query();
  // The list and its footers under the wait box: at once for a year, a
  // range or all time of a large shop's lines, else once they take a while.
  const LongWork::Run wait(ui().grid, q.period >= PeriodKind::Year && manyLines());
  // The three progress steps come before the list, after the list, and after the footers.
  wait.progress(0, 2);
  // The same caption serves both the list and its footer.
  m_sheet->showList(querylists::queryStatement(q), querylists::queryCaption(), querylists::queryCaption());
  wait.progress(1, 2);
  ui().grid->footerTexts();
  wait.progress(2, 2);
}

void QueryPanel::cancelClick() {
  ui().queryPanel->hide();
  ui().grid->setFocus(Qt::OtherFocusReason);
}

