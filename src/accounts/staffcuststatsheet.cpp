#include "accounts/staffcuststatsheet.h"
#include "accounts/salesstats.h"
#include "core/TFrm_shopmanage.h"
#include "documents/periodfilter.h"
#include "core/gridlayouts.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/chartfit.h"
#include "platform/widgets/combobox.h"
#include "ui_StatSheet.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDate>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QValueAxis>

#include <algorithm>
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
  // Every slice and bar is named beside or under it: a legend would only
  // repeat the names.
  m_chart->legend()->hide();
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
  m_pieFit = new PieFit(m_chart, m_pie);
  m_pieFit->setOthersLabel(m_party == Staff ? QStringLiteral("其他%1位员工") : QStringLiteral("其他%1位客户"));
  connect(m_pieFit, &PieFit::mergedChanged, this, [this] { showNote(); });
  if (m_party == Customer) {
    m_bars = new QBarSeries(m_chart);
    m_bars->setObjectName(QStringLiteral("Series4"));
    m_set = new QBarSet(QStringLiteral("销售金额"));
    m_bars->append(m_set);
    m_chart->addSeries(m_bars);
    // Every bar gets its value written by the fit, the largest first; the
    // rest show it on hover.
    m_fit = new ChartFit(m_chart);
    m_fit->attach(m_bars);
    // A resized chart holds another number of named bars; merged anew once
    // the fit that found it is done.
    connect(m_fit, &ChartFit::capacityChanged, this, msg::guardedSlot(this, [this] { fillBars(); }),
            Qt::QueuedConnection);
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
  m_amounts.clear();
  QList<PieFit::Point> pie;
  for (int r = 0; r < m_labels.size(); ++r) {
    const double v = ui->grid->value(r, QStringLiteral("销售金额")).toDouble();
    m_amounts << v;
    // A slice's size is its amount: returns and zeros have none, and an
    // infinite amount no share.
    if (std::isfinite(v) && v > 0)
      pie << PieFit::Point{m_labels[r], v};
  }
  m_pieFit->setPoints(pie);
  fillBars();
  showNote();
}

// One bar per person in grid order; when the chart cannot name them all,
// the largest keep their bars and the rest share the last.
void PartySalesSheet::fillBars() {
  if (!m_bars)
    return;
  QList<int> drawn;
  for (int r = 0; r < m_amounts.size(); ++r)
    if (ChartFit::drawable(m_amounts[r]))
      drawn << r;
  const int capacity = m_fit->slotCapacity();
  m_barsMerged.clear();
  QList<bool> own(m_amounts.size(), true);
  if (capacity > 0 && drawn.size() > capacity) {
    QList<int> bySize = drawn;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](int a, int b) { return std::abs(m_amounts[a]) > std::abs(m_amounts[b]); });
    for (int i = capacity - 1; i < bySize.size(); ++i)
      own[bySize[i]] = false;
  }
  QStringList names;
  QList<double> values;
  double rest = 0;
  for (int r : drawn) {
    if (own[r]) {
      names << m_labels[r];
      values << m_amounts[r];
    } else {
      m_barsMerged << m_labels[r];
      rest += m_amounts[r];
    }
  }
  if (!m_barsMerged.isEmpty() && ChartFit::drawable(rest)) {
    names << QStringLiteral("其他%1位客户").arg(m_barsMerged.size());
    values << rest;
  }
  m_set->remove(0, m_set->count());
  m_set->append(values);
  m_fit->setCategories(names);
  showNote();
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
  m_pieFit->refit();
  showNote();
}

// What the shown chart leaves out or draws together, in one line under it.
void PartySalesSheet::showNote() {
  const bool pie = m_pie->isVisible();
  auto amount = [](double v) { return std::isfinite(v) ? numtext::fmt2(v) : numtext::floatToStr(v); };
  QStringList notPositive, undrawable;
  for (int r = 0; r < m_amounts.size(); ++r) {
    const double v = m_amounts[r];
    const QString item = m_labels[r] + QLatin1Char(' ') + amount(v);
    if (pie ? !std::isfinite(v) : !ChartFit::drawable(v))
      undrawable << item;
    else if (pie && v <= 0)
      notPositive << item;
  }
  QStringList parts;
  if (!notPositive.isEmpty())
    parts << QStringLiteral("饼图只画大于0的金额，未画出：%1；扇区的百分比是占饼图所画金额的比例。")
                 .arg(notPositive.join(QStringLiteral("、")));
  if (!undrawable.isEmpty())
    parts << QStringLiteral("金额无法作图，未画出：%1。").arg(undrawable.join(QStringLiteral("、")));
  // The people drawn together, the first few by name (the grid lists them all).
  const QStringList merged = pie ? m_pieFit->mergedNames() : m_barsMerged;
  if (!merged.isEmpty()) {
    constexpr int kNamed = 10;
    QString names = merged.mid(0, kNamed).join(QStringLiteral("、"));
    if (merged.size() > kNamed)
      names += QStringLiteral("等");
    parts << QStringLiteral("图中放不下，合为“其他%1位%2”：%3。")
                 .arg(merged.size())
                 .arg(m_party == Staff ? QStringLiteral("员工") : QStringLiteral("客户"), names);
  }
  setChartNote(parts.join(QLatin1Char('\n')));
}

// --- series ----------------------------------------------------------------------

QStringList PartySalesSheet::seriesLabels(int series) const {
  if (series == 0 || (series == 1 && m_bars))
    return m_labels;
  return {};
}

QList<double> PartySalesSheet::seriesValues(int series) const {
  if (series == 0 || (series == 1 && m_bars))
    return m_amounts;
  return {};
}

bool PartySalesSheet::seriesVisible(int series) const {
  if (series == 0)
    return m_pie->isVisible();
  return series == 1 && m_bars && m_bars->isVisible();
}

QStringList PartySalesSheet::pieNames() const {
  QStringList out;
  for (const QPieSlice *s : m_pie->slices())
    out << s->label();
  return out;
}

QStringList PartySalesSheet::barNames() const { return m_fit ? m_fit->categories() : QStringList(); }
