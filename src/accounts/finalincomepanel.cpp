#include "accounts/finalincomepanel.h"
#include "accounts/OLEExpExcel.h"
#include "accounts/finalincome.h"
#include "core/TFrm_shopmanage.h"
#include "core/rights.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/fieldlabel.h"
#include "platform/widgets/scrollcontent.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace {

template <typename T>
T *named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QDateEdit *dateBox(const char *name) {
  auto *d = named(new QDateEdit, name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

// The years that have purchases or sales.
QStringList movementYears() {
  QSqlQuery q = db::exec(QStringLiteral("SELECT DISTINCT y FROM (SELECT substr(出库日期, 1, 4) AS y FROM ypck "
                                        "UNION SELECT substr(入库日期, 1, 4) FROM yprk) WHERE y IS NOT NULL ORDER BY y"));
  QStringList out;
  while (q.next())
    out << QString::number(q.value(0).toInt());
  return out;
}

} // namespace

FinalIncomePanel::FinalIncomePanel(TFrm_shopmanage *w, QWidget *sheet) : QGroupBox(sheet), m_w(w) {
  setObjectName(QStringLiteral("FinalIncomePanel"));
  // The caption is longer than a 1280 px screen is wide: it wraps in a
  // label at the top of the box instead of being the box's title.
  auto *caption = named(new QLabel(QStringLiteral(
                            "商品利润是\"商品利润\"界面统计的利润,为毛利润;  经营利润是纯利润,是将商品利润与上方的经营收支类别下的"
                            "金额结合统计后得到的利润(如商品利润减去员工工资，房租等为纯利润)(日常收支和银行收支类别下的金额不参与统计)")),
                        "FinalIncomeCaption");
  caption->setWordWrap(true);
  setAccessibleName(caption->text());
  auto *top = new QVBoxLayout(this);
  top->addWidget(caption);

  auto *periods = new QHBoxLayout;
  m_period = new QButtonGroup(this);
  m_period->setObjectName(QStringLiteral("RB_SeltimeTypeLR"));
  const QStringList kinds{"按日查询", "按月查询", "按年查询", "按时间段查询", "所有时间"};
  for (int i = 0; i < kinds.size(); ++i) {
    auto *r = new QRadioButton(kinds[i]);
    m_period->addButton(r, i);
    periods->addWidget(r);
  }
  m_period->button(1)->setChecked(true);
  periods->addStretch();
  top->addLayout(periods);

  auto *row = new QHBoxLayout;
  m_label = named(new QLabel(QStringLiteral("请选择(必填)")), "spSkinLabel76");
  row->addWidget(m_label);
  m_day = dateBox("com_SeldayLR");
  m_label->setBuddy(m_day);
  row->addWidget(m_day);
  m_seltime = named(new ComboBox, "com_seltimeLR");
  m_seltime->hide();
  row->addWidget(m_seltime);
  m_yearPanel = named(new QWidget, "szpansely");
  auto *yl = new QHBoxLayout(m_yearPanel);
  yl->setContentsMargins(0, 0, 0, 0);
  yl->addWidget(fieldLabel(QStringLiteral("月"), m_seltime));
  m_year = named(new ComboBox, "lrcomyear");
  yl->addWidget(m_year);
  yl->addWidget(fieldLabel(QStringLiteral("年"), m_year));
  m_yearPanel->hide();
  row->addWidget(m_yearPanel);
  m_rangePanel = named(new QWidget, "PnlAsjdLR");
  auto *rl = new QHBoxLayout(m_rangePanel);
  rl->setContentsMargins(0, 0, 0, 0);
  m_from = dateBox("DateEditFromLR");
  m_to = dateBox("DateEditToLR");
  rl->addWidget(fieldLabel(QStringLiteral("从"), m_from));
  rl->addWidget(m_from);
  rl->addWidget(fieldLabel(QStringLiteral("至"), m_to));
  rl->addWidget(m_to);
  m_rangePanel->hide();
  row->addWidget(m_rangePanel);
  auto *find = named(new QPushButton(QStringLiteral("查询")), "btncxsz");
  find->setToolTip(QStringLiteral("按以上输入的内容进行组合查询"));
  auto *print = named(new QPushButton(QStringLiteral("打印")), "SBPrintZZSY");
  auto *excel = named(new QPushButton(QStringLiteral("导出EXCEL")), "SBZZSYEXC");
  row->addWidget(find);
  row->addWidget(print);
  row->addWidget(excel);
  row->addStretch();
  top->addLayout(row);
  auto *formula = new QLabel(QStringLiteral(".累计收入=经营收入+销售出货+采购退货;累计支出=经营支出+采购进货+销售退货;最终收益=累计收入-累计支出. "));
  formula->setWordWrap(true);
  top->addWidget(formula);

  m_grid = named(new DataGrid, "DBGridEh7");
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setMaximumHeight(90);
  top->addWidget(m_grid);

  auto slot = [this](void (FinalIncomePanel::*fn)()) { return [this, fn] { msg::guarded(this, [this, fn] { (this->*fn)(); }); }; };
  connect(m_period, &QButtonGroup::idClicked, this, slot(&FinalIncomePanel::RB_SeltimeTypeLRClick));
  connect(find, &QPushButton::clicked, this, slot(&FinalIncomePanel::btncxszClick));
  connect(print, &QPushButton::clicked, this, slot(&FinalIncomePanel::SBPrintZZSYClick));
  connect(excel, &QPushButton::clicked, this, slot(&FinalIncomePanel::SBZZSYEXCClick));

  if (auto *l = qobject_cast<QBoxLayout *>(sheetContent(sheet)->layout()))
    l->addWidget(this);
}

void FinalIncomePanel::RB_SeltimeTypeLRClick() {
  const int kind = m_period->checkedId();
  const QDate today = QDate::currentDate();
  m_label->setVisible(kind != 4);
  m_day->setVisible(kind == 0);
  m_seltime->setVisible(kind == 1 || kind == 2);
  m_yearPanel->setVisible(kind == 1);
  m_rangePanel->setVisible(kind == 3);
  switch (kind) {
  case 0:
    m_day->setDate(today);
    break;
  case 1: {
    QStringList months;
    for (int m = 1; m <= 12; ++m)
      months << QString::number(m);
    m_seltime->setItems(months);
    m_seltime->setText(QString::number(today.month()));
    m_year->setItems(movementYears());
    m_year->setText(QString::number(today.year()));
    break;
  }
  case 2:
    m_seltime->setItems(movementYears());
    m_seltime->setText(QString::number(today.year()));
    break;
  case 3:
    m_from->setDate(today.addDays(-30));
    break;
  default:
    break;
  }
}

void FinalIncomePanel::btncxszClick() {
  StockQuery q;
  q.kind = StockPeriodKind(m_period->checkedId());
  q.day = m_day->date();
  q.month = m_seltime->text();
  q.year = q.kind == StockPeriodKind::Year ? m_seltime->text() : m_year->text();
  q.from = m_from->date();
  q.to = m_to->date();
  // A bad month or year leaves the list closed.
  m_grid->clear();
  m_grid->clearColumns();
  const finalincome::Statement s = finalincome::statement(finalincome::compute(q));
  m_grid->setQuery(s.sql, s.binds);
}

void FinalIncomePanel::SBPrintZZSYClick() {
  GridPrintSettings s;
  s.title = QStringLiteral("最终收益清单");
  s.pageHeaderFontSize = 20;
  s.afterGridText = QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  GridPrinter(DataGridPrintSource(*m_grid), s).showPreview(this);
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
  x.ExportDataSource(m_grid->model());
}
