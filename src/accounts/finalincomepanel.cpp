#include "accounts/finalincomepanel.h"
#include "accounts/OLEExpExcel.h"
#include "accounts/finalincome.h"
#include "core/TFrm_shopmanage.h"
#include "core/rights.h"
#include "documents/TFrmKCDD.h"
#include "platform/grid/datagrid.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "ui_FinalIncomePanel.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QPushButton>

FinalIncomePanel::FinalIncomePanel(TFrm_shopmanage *w, QWidget *sheet)
    : QGroupBox(sheet), ui(std::make_unique<Ui::FinalIncomePanel>()), m_w(w) {
  // The caption is longer than a 1280 px screen is wide: it wraps in a
  // label at the top of the box instead of being the box's title.
  ui->setupUi(this);
  setAccessibleName(ui->FinalIncomeCaption->text());
  m_period = numberedGroup(this, {ui->RB_SeltimeTypeLR_0, ui->RB_SeltimeTypeLR_1, ui->RB_SeltimeTypeLR_2,
                                  ui->RB_SeltimeTypeLR_3, ui->RB_SeltimeTypeLR_4});
  m_period->setObjectName(QStringLiteral("RB_SeltimeTypeLR"));
  m_periodRow = {ui->spSkinLabel76, ui->com_SeldayLR, ui->com_seltimeLR, ui->szpansely,
                 ui->lrcomyear,     ui->PnlAsjdLR,    ui->DateEditFromLR};
  // A range ends today until the user picks another day, as on the income
  // and expenses sheet.
  for (QDateEdit *d : {ui->com_SeldayLR, ui->DateEditFromLR, ui->DateEditToLR})
    d->setDate(QDate::currentDate());

  connect(m_period, &QButtonGroup::idClicked, this, msg::guardedSlot(this, [this] { RB_SeltimeTypeLRClick(); }));
  const std::vector<std::pair<QPushButton *, void (FinalIncomePanel::*)()>> buttons{
      {ui->btncxsz, &FinalIncomePanel::btncxszClick},
      {ui->SBPrintZZSY, &FinalIncomePanel::SBPrintZZSYClick},
      {ui->SBZZSYEXC, &FinalIncomePanel::SBZZSYEXCClick},
  };
  for (const auto &[button, fn] : buttons)
    connect(button, &QPushButton::clicked, this, msg::guardedSlot(this, [this, fn = fn] { (this->*fn)(); }));
}

FinalIncomePanel::~FinalIncomePanel() = default;

DataGrid *FinalIncomePanel::DBGridEh7() const { return ui->DBGridEh7; }

void FinalIncomePanel::RB_SeltimeTypeLRClick() { m_periodRow.showKind(m_period->checkedId()); }

void FinalIncomePanel::btncxszClick() {
  StockQuery q;
  q.kind = StockPeriodKind(m_period->checkedId());
  q.day = ui->com_SeldayLR->date();
  q.month = ui->com_seltimeLR->text();
  q.year = m_periodRow.yearText(m_period->checkedId());
  q.from = ui->DateEditFromLR->date();
  q.to = ui->DateEditToLR->date();
  // A bad month or year leaves the list closed.
  ui->DBGridEh7->clear();
  ui->DBGridEh7->clearColumns();
  // A year, a range or all time of a large shop: under the wait box.
  const LongWork::Run wait(this, q.kind >= StockPeriodKind::Year && manyLines());
  wait.progress(0, 1);
  const finalincome::Statement s = finalincome::statement(finalincome::compute(q));
  ui->DBGridEh7->setQuery(s.sql, s.binds);
  wait.progress(1, 1);
}

void FinalIncomePanel::SBPrintZZSYClick() {
  GridPrintSettings s;
  s.title = QStringLiteral("最终收益清单");
  s.pageHeaderFontSize = 20;
  s.afterGridText = QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  previewGrid(*ui->DBGridEh7, s, this);
}

void FinalIncomePanel::SBZZSYEXCClick() {
  if (m_w->rights().DCexcelright) {
    msg::info(this, QStringLiteral("对不起，您无此权限"));
    return;
  }
  TOLEExcel x;
  x.CreateExcelApp();
  x.setVisible(true);
  x.Title = {QStringLiteral("最终收益")};
  x.ExportDataSource(ui->DBGridEh7->model());
}
