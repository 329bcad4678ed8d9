#include "accounts/staffcuststatsheet.h"
#include "accounts/salesstats.h"
#include "accounts/salesstatsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/chartfit.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/scrollcontent.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

using namespace staffcuststats;

namespace {

QString sheetName(PartySalesSheet::Party p) {
  return p == Staff ? QStringLiteral("spSkinTabSheet5") : QStringLiteral("spSkinTabSheet9");
}

} // namespace

PartySalesSheet::PartySalesSheet(Party party, TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), m_party(party), m_w(w) {
  setObjectName(sheetName(party));
  build();
  registerHandlers();
}

PartySalesSheet *PartySalesSheet::of(const TFrm_shopmanage *w, Party party) {
  return w ? qobject_cast<PartySalesSheet *>(w->sheet(sheetName(party))) : nullptr;
}

QString PartySalesSheet::name(const char *staff, const char *customer) const {
  return QString::fromLatin1(m_party == Staff ? staff : customer);
}

void PartySalesSheet::build() {
  auto *top = new QHBoxLayout(scrollContent(this));
  top->addWidget(SalesStatSheet::sidePanel(this, m_w, name("PanelStaffNav", "PanelCustomerNav")));
  auto *column = new QVBoxLayout;
  top->addLayout(column, 1);

  auto *bar = new QHBoxLayout;
  column->addLayout(bar);
  auto *yearLabel = new QLabel(QStringLiteral("选择年度:"), this);
  m_year = new ComboBox(this);
  m_year->setObjectName(name("Com_peryear", "comkhtjyear"));
  yearLabel->setBuddy(m_year);
  auto *monthLabel = new QLabel(QStringLiteral("选择月份:"), this);
  m_month = new ComboBox(this);
  m_month->setObjectName(name("Com_permonth", "comkhtjmonth"));
  monthLabel->setBuddy(m_month);
  bar->addWidget(yearLabel);
  bar->addWidget(m_year);
  bar->addWidget(monthLabel);
  bar->addWidget(m_month);

  if (m_party == Customer) {
    auto *display = new QGroupBox(QStringLiteral("显示方式"), this);
    display->setObjectName(QStringLiteral("SBKhxstjxsfs"));
    auto *dl = new QHBoxLayout(display);
    const char *texts[2] = {"柱状显示", "饼状显示"};
    for (int i = 0; i < 2; ++i) {
      m_display[i] = new QRadioButton(QString::fromUtf8(texts[i]), display);
      dl->addWidget(m_display[i]);
      connect(m_display[i], &QRadioButton::clicked, this, [this] { msg::guarded(this, [this] { showSeries(); }); });
    }
    // Not kept: bars each time the program starts.
    m_display[0]->setChecked(true);
    bar->addWidget(display);
  }

  m_print = new QPushButton(QStringLiteral("打印"), this);
  m_print->setObjectName(name("spSkinButton6", "spSkinButton16"));
  connect(m_print, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { printClick(); }); });
  // The Excel button of these sheets has no function in this program.
  m_excel = new QPushButton(QStringLiteral("导出EXCEL"), this);
  m_excel->setObjectName(name("btygtlexcel", "btkhtjEXcel"));
  bar->addWidget(m_print);
  bar->addWidget(m_excel);
  bar->addStretch(1);

  auto *body = new QHBoxLayout;
  column->addLayout(body, 1);
  m_grid = new DataGrid(this);
  m_grid->setObjectName(name("DBGridEh8", "DBGridEh10"));
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  body->addWidget(m_grid, 2);

  m_chart = new QChart;
  m_chart->legend()->setAlignment(Qt::AlignBottom);
  // Many customers cut their names in the legend: the full name on hover.
  m_chart->legend()->setShowToolTips(true);
  m_chartView = new QChartView(m_chart, this);
  m_chartView->setObjectName(name("Chart2", "Chart3"));
  m_chartView->setRenderHint(QPainter::Antialiasing);
  body->addWidget(m_chartView, 3);

  m_pie = new QPieSeries(m_chart);
  m_pie->setObjectName(name("Series2", "PieSeries1"));
  m_chart->addSeries(m_pie);
  if (m_party == Customer) {
    m_bars = new QBarSeries(m_chart);
    m_bars->setObjectName(QStringLiteral("Series4"));
    m_bars->setLabelsVisible(true);
    m_bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // All bars share the one slot: give them most of it, so their values fit.
    m_bars->setBarWidth(0.9);
    m_chart->addSeries(m_bars);
    // Bars draw only over axes: every customer's bar stands in one slot.
    m_fit = new ChartFit(m_chart);
    m_fit->attach(m_bars);
    m_fit->setCategories({QStringLiteral("销售金额")});
  }
  showSeries();
}

void PartySalesSheet::registerHandlers() {
  auto reg = [this](const char *n, void (PartySalesSheet::*fn)()) {
    m_w->registerHandler(QString::fromLatin1(n), [this, fn] { (this->*fn)(); });
  };
  if (m_party == Staff) {
    reg("spSkinTabSheet5Show", &PartySalesSheet::sheetShow);
    reg("Com_peryearChange", &PartySalesSheet::run);
    reg("spSkinButton6Click", &PartySalesSheet::printClick);
  } else {
    reg("NKHXSTJClick", &PartySalesSheet::NKHXSTJClick);
    reg("spSkinTabSheet9Show", &PartySalesSheet::sheetShow);
    reg("comkhtjyearChange", &PartySalesSheet::run);
    reg("SBKhxstjxsfsClick", &PartySalesSheet::showSeries);
    reg("spSkinButton16Click", &PartySalesSheet::printClick);
  }
  // Every change of either text, typed or picked, runs the statistics.
  for (ComboBox *c : {m_year, m_month})
    connect(c, &ComboBox::change, this, [this] { msg::guarded(this, [this] { run(); }); });
}

// --- handlers --------------------------------------------------------------------

void PartySalesSheet::NKHXSTJClick() {
  if (!Navigation::enterFeature(m_w, QStringLiteral("界面导航--轻松查看各客户销售统计图表"), m_w->rights().statright))
    return;
  m_w->activateSheet(objectName());
}

void PartySalesSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (!e->spontaneous() && !m_shown) {
    m_shown = true;
    msg::guarded(this, [this] { sheetShow(); });
  }
}

void PartySalesSheet::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  if (!e->spontaneous() && isHidden())
    m_shown = false;
}

void PartySalesSheet::fillyearmonth() {
  m_year->setItems(salesstats::salesYears() << allYears());
  QStringList months;
  for (int m = 1; m <= 12; ++m)
    months << QString::number(m);
  m_month->setItems(months << allMonths());
  const QDate today = QDate::currentDate();
  m_year->setText(QString::number(today.year()));
  m_month->setText(QString::number(today.month()));
}

void PartySalesSheet::sheetShow() {
  gridlayouts::clearcolumns(m_w);
  {
    // The statistics run once, below, not for each text set here.
    const QSignalBlocker y(m_year), m(m_month);
    fillyearmonth();
  }
  run();
}

void PartySalesSheet::run() {
  const QString y = m_year->text();
  const bool all = y == allYears();
  if (all) {
    // One run for both texts.
    const QSignalBlocker block(m_month);
    m_month->setText(allMonths());
  }
  m_month->setEnabled(!all);
  const QString m = m_month->text();
  m_grid->clear(); // stays empty when the texts are refused
  m_labels.clear();
  fillChart();
  const salesstats::Statement s = partyStatement(m_party, y, m);
  m_chart->setTitle(partyTitle(m_party, y, m));
  gridlayouts::openList(m_w, m_grid, s.sql, s.binds);
  m_grid->fetchAll();
  if (!m_grid->isEmpty()) {
    m_grid->setFooterText(m_grid->fieldAt(0), QStringLiteral("合计"));
    m_grid->setFooterSum(QStringLiteral("销售金额"));
  }
  for (int r = 0; r < m_grid->rowCount(); ++r)
    m_labels << chartLabel(m_party, m_grid->value(r, m_grid->fieldAt(0)).toString());
  fillChart();
  showSeries();
}

void PartySalesSheet::fillChart() {
  m_pie->clear();
  if (m_bars)
    m_bars->clear();
  double sum = 0;
  for (int r = 0; r < m_labels.size(); ++r)
    sum += std::abs(m_grid->value(r, QStringLiteral("销售金额")).toDouble());
  for (int r = 0; r < m_labels.size(); ++r) {
    const double v = m_grid->value(r, QStringLiteral("销售金额")).toDouble();
    // A slice takes the size of a net return; its mark keeps the share.
    QPieSlice *slice = m_pie->append(m_labels[r], std::abs(v));
    const double share = sum > 0 ? 100.0 * std::abs(v) / sum : 0;
    slice->setLabel(QStringLiteral("%1 %2%").arg(m_labels[r], QString::number(share, 'f', 2)));
    slice->setLabelVisible(true);
    slice->setProperty("amount", v);
    if (m_bars) {
      auto *set = new QBarSet(m_labels[r]);
      set->append(v);
      m_bars->append(set);
    }
  }
}

void PartySalesSheet::showSeries() {
  if (!m_bars)
    return;
  const bool pie = m_display[1]->isChecked();
  m_pie->setVisible(pie);
  m_bars->setVisible(!pie);
  m_fit->categoryAxis()->setVisible(!pie);
  m_fit->valueAxis()->setVisible(!pie);
  m_fit->refit();
}

void PartySalesSheet::printClick() {
  GridPrintSettings s;
  s.beforeGridText = m_chart->title();
  GridPrinter(DataGridPrintSource(*m_grid), s).showPreview(this);
}

// --- series ----------------------------------------------------------------------

QStringList PartySalesSheet::seriesLabels(int series) const {
  if (series == 0 || (series == 1 && m_bars))
    return m_labels;
  return {};
}

QList<double> PartySalesSheet::seriesValues(int series) const {
  QList<double> out;
  if (series == 0) {
    for (const QPieSlice *s : m_pie->slices())
      out << s->property("amount").toDouble();
  } else if (series == 1 && m_bars) {
    for (const QBarSet *s : m_bars->barSets())
      out << s->at(0);
  }
  return out;
}

bool PartySalesSheet::seriesVisible(int series) const {
  if (series == 0)
    return m_pie->isVisible();
  return series == 1 && m_bars && m_bars->isVisible();
}
