#include "accounts/staffcuststatsheet.h"
#include "accounts/salesstats.h"
#include "core/TFrm_shopmanage.h"
#include "documents/periodfilter.h"
#include "core/gridlayouts.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/widgets/chartfit.h"
#include "platform/widgets/combobox.h"
#include "ui_StatSheet.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDate>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QValueAxis>

#include <cmath>

using namespace staffcuststats;

namespace {

// The sheets' component names.
const StatSheet::Names kNames[2] = {
    {"spSkinTabSheet5", "PanelStaffNav", "Com_peryear", "Com_permonth", nullptr, nullptr, "spSkinButton6",
     "btygtlexcel", "DBGridEh8", "Chart2"},
    {"spSkinTabSheet9", "PanelCustomerNav", "comkhtjyear", "comkhtjmonth", "SBKhxstjxsfs", nullptr,
     "spSkinButton16", "btkhtjEXcel", "DBGridEh10", "Chart3"},
};

} // namespace

PartySalesSheet::PartySalesSheet(Party party, TFrm_shopmanage *w, QWidget *parent)
    : StatSheet(kNames[party], w, parent), m_party(party) {
  if (m_party == Customer) {
    ui->display1->setText(QStringLiteral("饼状显示"));
    // The choice is not kept: bars (the form's default) each time the program starts.
    for (QRadioButton *r : {ui->display0, ui->display1})
      connect(r, &QRadioButton::clicked, this, msg::guardedSlot(this, [this] { showSeries(); }));
  }
  // Many customers cut their names in the legend: the full name on hover.
  m_chart->legend()->setShowToolTips(true);
  makeSeries();
  registerHandlers();
}

PartySalesSheet *PartySalesSheet::of(const TFrm_shopmanage *w, Party party) {
  return w ? qobject_cast<PartySalesSheet *>(w->sheet(QString::fromLatin1(kNames[party].sheet))) : nullptr;
}

void PartySalesSheet::makeSeries() {
  m_pie = new QPieSeries(m_chart);
  m_pie->setObjectName(m_party == Staff ? QStringLiteral("Series2") : QStringLiteral("PieSeries1"));
  m_chart->addSeries(m_pie);
  // Names and shares beside the slices stay whole as the chart narrows.
  connect(m_chart, &QChart::plotAreaChanged, m_pie, [this](const QRectF &plot) { fitPieLabels(m_pie, plot); });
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
  const bool staff = m_party == Staff;
  Handlers handlers{{staff ? "spSkinTabSheet5Show" : "spSkinTabSheet9Show", [this] { sheetShow(); }},
                    {staff ? "Com_peryearChange" : "comkhtjyearChange", [this] { run(); }},
                    {staff ? "spSkinButton6Click" : "spSkinButton16Click", [this] { printClick(); }}};
  if (!staff) {
    handlers.push_back({"NKHXSTJClick", [this] { NKHXSTJClick(); }});
    handlers.push_back({"SBKhxstjxsfsClick", [this] { showSeries(); }});
  }
  registerAll(handlers);
  // Every change of either text, typed or picked, runs the statistics.
  for (ComboBox *c : {ui->yearBox, ui->monthBox})
    connect(c, &ComboBox::change, this, msg::guardedSlot(this, [this] { run(); }));
}

// --- handlers --------------------------------------------------------------------

void PartySalesSheet::NKHXSTJClick() { enterSheet(QStringLiteral("界面导航--轻松查看各客户销售统计图表")); }

void PartySalesSheet::fillyearmonth() {
  ui->yearBox->setItems(salesstats::salesYears() << allYears());
  ui->monthBox->setItems(periodfilter::months() << allMonths());
  const QDate today = QDate::currentDate();
  ui->yearBox->setText(QString::number(today.year()));
  ui->monthBox->setText(QString::number(today.month()));
}

void PartySalesSheet::sheetShow() {
  gridlayouts::clearcolumns(m_w);
  {
    // The statistics run once, below, not for each text set here.
    const QSignalBlocker y(ui->yearBox), m(ui->monthBox);
    fillyearmonth();
  }
  run();
}

void PartySalesSheet::run() {
  const QString y = ui->yearBox->text();
  const bool all = y == allYears();
  if (all) {
    // One run for both texts.
    const QSignalBlocker block(ui->monthBox);
    ui->monthBox->setText(allMonths());
  }
  ui->monthBox->setEnabled(!all);
  const QString m = ui->monthBox->text();
  ui->grid->clear(); // stays empty when the texts are refused
  m_labels.clear();
  fillChart();
  const salesstats::Statement s = partyStatement(m_party, y, m);
  m_chart->setTitle(partyTitle(m_party, y, m));
  gridlayouts::openList(m_w, ui->grid, s.sql, s.binds);
  ui->grid->fetchAll();
  if (!ui->grid->isEmpty()) {
    ui->grid->setFooterText(ui->grid->fieldAt(0), QStringLiteral("合计"));
    ui->grid->setFooterSum(QStringLiteral("销售金额"));
  }
  for (int r = 0; r < ui->grid->rowCount(); ++r)
    m_labels << chartLabel(m_party, ui->grid->value(r, ui->grid->fieldAt(0)).toString());
  fillChart();
  showSeries();
}

void PartySalesSheet::fillChart() {
  m_pie->clear();
  if (m_bars)
    m_bars->clear();
  double sum = 0;
  for (int r = 0; r < m_labels.size(); ++r)
    sum += std::abs(ui->grid->value(r, QStringLiteral("销售金额")).toDouble());
  for (int r = 0; r < m_labels.size(); ++r) {
    const double v = ui->grid->value(r, QStringLiteral("销售金额")).toDouble();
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
  fitPieLabels(m_pie, m_chart->plotArea());
}

void PartySalesSheet::showSeries() {
  if (m_bars) {
    const bool pie = ui->display1->isChecked();
    m_pie->setVisible(pie);
    m_bars->setVisible(!pie);
    m_fit->categoryAxis()->setVisible(!pie);
    m_fit->valueAxis()->setVisible(!pie);
    m_fit->refit();
  }
  // Each slice's label tells its name and share beside it: a legend row per
  // slice would only repeat that, cut short once there are a few.
  for (QLegendMarker *m : m_chart->legend()->markers(m_pie))
    m->setVisible(false);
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
