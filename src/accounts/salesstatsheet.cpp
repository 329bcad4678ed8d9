/*
 * One tab-sheet class serves both the monthly and the daily sales statistics; its Kind indexes
 * kNames and the series-name tables. The constructor builds the chart series and wires the
 * handlers. Showing the sheet fills the year list, restores the stored chart choice and calls run,
 * which opens the grid on the salesstats statement, sets the footers and refills the chart.
 * Leaving the sheet stores the choice. showSeries moves the three bar sets into and out of the bar
 * series. The series accessors number the bar sets 0..2 and the line series 3 upward.
 */
#include "accounts/salesstatsheet.h"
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
#include <QChart>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QRadioButton>

namespace {

// Index i names the same amount in kAmounts, kColours, m_sets, m_lines and the content boxes.
const char *const kAmounts[3] = {"实际销售金额", "销售出货金额", "销售退货金额"};
const Qt::GlobalColor kColours[3] = {Qt::blue, Qt::yellow, Qt::red};

// The sheets' component names.
const StatSheet::Names kNames[2] = {
    {"spSkinTabSheet6", "PanelMonthNav", "Com_year", nullptr, "RBXSFS", "CGXSNR", "spSkinButton12", "btxstjexcel",
     "DBGridEh9", "Chart1"},
    {"spSkinTabSheet10", "PanelDayNav", "comdayyear", "comdaymonth", "RBDAYXSFS", "CGDAYXSNR", "BTDAYTJPRINT",
     "btRTJExcel", "DBGridEh11", "Chart4"},
};

} // namespace

// The display and content boxes only redraw the chart; they do not run the statement again.
SalesStatSheet::SalesStatSheet(Kind kind, TFrm_shopmanage *w, QWidget *parent)
    : StatSheet(kNames[kind], w, parent), m_kind(kind) {
  if (m_kind == Daily) {
    ui->monthLabel->setText(QStringLiteral("选择月:"));
    ui->monthBox->setItems(periodfilter::months());
  }
  for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{ui->display0, ui->display1, ui->content0,
                                                                     ui->content1, ui->content2})
    connect(b, &QAbstractButton::clicked, this, msg::guardedSlot(this, [this] { showSeries(); }));
  // Monthly rows are keyed by 月份, daily rows by 日, the first column each statement returns.
  ui->grid->setKeyField(m_kind == Monthly ? QStringLiteral("月份") : QStringLiteral("日"));
  makeSeries();
  registerHandlers();
}

// Bar sets currently in the series are left to it; only those taken out by showSeries are deleted
// here.
SalesStatSheet::~SalesStatSheet() {
  // Sets taken out of the bar series belong to the sheet.
  const QList<QBarSet *> in = m_bars ? m_bars->barSets() : QList<QBarSet *>();
  for (QBarSet *s : m_sets)
    if (s && !in.contains(s))
      delete s;
}

// Looks the sheet up by its tab name. Returns null for a null window or when that sheet is not a
// SalesStatSheet.
SalesStatSheet *SalesStatSheet::of(const TFrm_shopmanage *w, Kind kind) {
  return w ? qobject_cast<SalesStatSheet *>(w->sheet(QString::fromLatin1(kNames[kind].sheet))) : nullptr;
}

// An index outside 0..2 yields null.
QCheckBox *SalesStatSheet::contentItem(int i) const {
  QCheckBox *const items[3] = {ui->content0, ui->content1, ui->content2};
  return i >= 0 && i < 3 ? items[i] : nullptr;
}

void SalesStatSheet::makeSeries() {
  // The bar sets are created without a parent and enter the bar series only through showSeries,
  // which runs at the end of this method. The three line series are added to the chart at once.
  m_bars = new QBarSeries(m_chart);
  m_bars->setObjectName(m_kind == Monthly ? QStringLiteral("Series1") : QStringLiteral("BarSeries1"));
  const char *barNames[2][3] = {{"Series1", "Series3", "Series5"}, {"BarSeries1", "BarSeries2", "BarSeries3"}};
  const char *lineNames[2][3] = {{"Series6", "Series7", "Series8"},
                                 {"FastLineSeries1", "FastLineSeries2", "FastLineSeries3"}};
  for (int i = 0; i < 3; ++i) {
    m_sets[i] = new QBarSet(QString::fromUtf8(kAmounts[i]));
    m_sets[i]->setObjectName(QString::fromLatin1(barNames[m_kind][i]));
    m_sets[i]->setColor(kColours[i]);
  }
  m_chart->addSeries(m_bars);
  for (int i = 0; i < 3; ++i) {
    m_lines[i] = new QLineSeries(m_chart);
    m_lines[i]->setObjectName(QString::fromLatin1(lineNames[m_kind][i]));
    m_lines[i]->setName(QString::fromUtf8(kAmounts[i]));
    QPen pen(QColor(kColours[i]));
    pen.setWidth(3);
    m_lines[i]->setPen(pen);
    m_lines[i]->setPointsVisible(true);
    m_chart->addSeries(m_lines[i]);
  }
  // Every bar and point gets its value written by the fit, those that
  // matter most first; the rest show it on hover.
  m_fit = new ChartFit(m_chart);
  m_fit->attach(m_bars);
  for (QLineSeries *l : m_lines)
    m_fit->attach(l);
  showSeries();
}

// The daily sheet reruns on a click of either combo box; the monthly one on every change of its
// year box.
void SalesStatSheet::registerHandlers() {
  const bool daily = m_kind == Daily;
  Handlers handlers{{daily ? "spSkinTabSheet10Show" : "spSkinTabSheet6Show", [this] { sheetShow(); }},
                    {daily ? "spSkinTabSheet10Exit" : "spSkinTabSheet6Exit", [this] { sheetExit(); }},
                    {daily ? "comdayyearClick" : "Com_yearChange", [this] { run(); }},
                    {daily ? "RBDAYXSFSClick" : "RBXSFSClick", [this] { showSeries(); }},
                    {daily ? "BTDAYTJPRINTClick" : "spSkinButton12Click", [this] { printClick(); }}};
  if (daily)
    handlers.push_back({"NRXSTJClick", [this] { NRXSTJClick(); }});
  registerAll(handlers);
  if (daily) {
    for (ComboBox *c : {ui->yearBox, ui->monthBox})
      connect(c, &ComboBox::click, this, msg::guardedSlot(this, [this] { run(); }));
  } else {
    // Every change of the typed year runs the statistics again.
    connect(ui->yearBox, &ComboBox::change, this, msg::guardedSlot(this, [this] { run(); }));
  }
}

int SalesStatSheet::displayIndex() const { return ui->display1->isChecked() ? 1 : 0; }

// --- handlers --------------------------------------------------------------------

void SalesStatSheet::NRXSTJClick() { enterSheet(QStringLiteral("界面导航--轻松查看每日销售的图表")); }

void SalesStatSheet::fillxsyear() {
  const QStringList years = salesstats::salesYears();
  ui->yearBox->setItems(years);
  // The year text is always the current year, whether or not that year is in the list.
  ui->yearBox->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
}

void SalesStatSheet::sheetShow() {
  gridlayouts::clearcolumns(m_w);
  const bool daily = m_kind == Daily;
  {
    // The statistics run once, below, after the choices are read; not
    // also for the year text set here.
    const QSignalBlocker block(ui->yearBox);
    fillxsyear();
  }
  if (daily)
    ui->monthBox->setText(QString::number(QDate::currentDate().month()));
  // The choice is applied to the boxes before run, so the first drawing already uses it.
  const salesstats::ChartChoice c = salesstats::readChoice(m_w->sysini(), daily);
  (c.display == 1 ? ui->display1 : ui->display0)->setChecked(true);
  for (int i = 0; i < 3; ++i)
    contentItem(i)->setChecked(c.shown[i]);
  run();
}

void SalesStatSheet::sheetExit() {
  salesstats::ChartChoice c;
  c.display = displayIndex();
  for (int i = 0; i < 3; ++i)
    c.shown[i] = contentItem(i)->isChecked();
  salesstats::writeChoice(m_w->sysini(), m_kind == Daily, c);
}

// The monthly view runs even on an empty year text. The daily view waits until both texts are
// filled.
void SalesStatSheet::run() {
  const QString y = ui->yearBox->text();
  salesstats::Statement s;
  QString title;
  if (m_kind == Monthly) {
    s = salesstats::monthlyStatement(y);
    title = salesstats::monthlyTitle(y);
  } else {
    const QString m = ui->monthBox->text();
    if (y.isEmpty() || m.isEmpty())
      return;
    ui->grid->clear(); // stays empty when the texts are refused
    s = salesstats::dailyStatement(y, m);
    title = salesstats::dailyTitle(y, m);
  }
  gridlayouts::openList(m_w, ui->grid, s.sql, s.binds);
  // Fetching every row first lets the footer sums and fillChart see the whole period.
  ui->grid->fetchAll();
  const bool rows = !ui->grid->isEmpty();
  if (rows) {
    // Daily amounts are shown with "#0.##".
    if (m_kind == Daily)
      for (const char *a : kAmounts)
        ui->grid->setDisplayFormat(QString::fromUtf8(a), QStringLiteral("#0.##"));
    ui->grid->setFooterText(ui->grid->fieldAt(0), QStringLiteral("合计"));
    for (const char *a : kAmounts)
      ui->grid->setFooterSum(QString::fromUtf8(a));
  }
  m_chart->setTitle(title);
  // fillChart also runs when there are no rows, which empties the chart of the previous run.
  fillChart();
  if (rows)
    showSeries();
}

void SalesStatSheet::fillChart() {
  const QString suffix = m_kind == Monthly ? QStringLiteral("月") : QStringLiteral("日");
  QStringList labels;
  for (int i = 0; i < 3; ++i) {
    // Every set, line and note list is emptied before the grid is read again. Labels join the
    // period to its suffix, e.g. "3" and "月" give "3月".
    m_sets[i]->remove(0, m_sets[i]->count());
    m_lines[i]->clear();
    m_undrawn[i].clear();
  }
  QList<int> undrawn[3];
  for (int r = 0; r < ui->grid->rowCount(); ++r) {
    labels << ui->grid->value(r, ui->grid->fieldAt(0)).toString() + suffix;
    for (int i = 0; i < 3; ++i) {
      const double v = ui->grid->value(r, QString::fromUtf8(kAmounts[i])).toDouble();
      // An amount no chart can draw (infinite, too large) has no bar and
      // no point; the line under the chart names it.
      if (ChartFit::drawable(v)) {
        m_sets[i]->append(v);
        // A point's x is its row index, so line points stay in their bar slots even when a row
        // before them has no point.
        m_lines[i]->append(r, v);
      } else {
        // Its bar of 0 keeps the others in their slots; it has no value to show.
        m_sets[i]->append(0);
        undrawn[i] << r;
        m_undrawn[i] << labels.last() + QLatin1Char(' ') + numtext::floatToStr(v);
      }
    }
  }
  // Tells the fit which slots hold placeholder bars, so those slots get no value written on them.
  for (int i = 0; i < 3; ++i)
    m_fit->leaveOut(m_sets[i], undrawn[i]);
  m_fit->setCategories(labels);
  showNote();
}

void SalesStatSheet::showSeries() {
  const bool lines = displayIndex() == 1;
  // The bar sets are taken out and put back in order, so the ticked ones
  // stand side by side in each slot.
  for (QBarSet *s : m_bars->barSets())
    m_bars->take(s);
  // One bar or none per slot draws at width 0.5, two or three at 0.8. In line mode no set goes
  // back in and the bar series is hidden.
  int bars = 0;
  for (int i = 0; i < 3; ++i) {
    const bool on = contentItem(i)->isChecked();
    if (!lines && on) {
      m_bars->append(m_sets[i]);
      ++bars;
    }
    m_lines[i]->setVisible(lines && on);
  }
  m_bars->setBarWidth(bars <= 1 ? 0.5 : 0.8);
  m_bars->setVisible(bars > 0);
  m_fit->refit();
  showNote();
}

// The shown amounts' points no chart can draw, in one line under it.
void SalesStatSheet::showNote() {
  // Lists only the ticked amounts, one line each, e.g. "销售退货金额无法作图，未画出：3月 inf。" when that amount
  // is ticked.
  QStringList parts;
  for (int i = 0; i < 3; ++i)
    if (contentItem(i)->isChecked() && !m_undrawn[i].isEmpty())
      parts << QStringLiteral("%1无法作图，未画出：%2。")
                   .arg(QString::fromUtf8(kAmounts[i]), m_undrawn[i].join(QStringLiteral("、")));
  setChartNote(parts.join(QLatin1Char('\n')));
}

// --- series ----------------------------------------------------------------------

QList<double> SalesStatSheet::seriesValues(int series) const {
  // Numbers 0..2 read the bar sets, including their 0 placeholders. Numbers 3 and up read the line
  // points, which have no placeholders, so the two lists can differ in length.
  QList<double> out;
  if (series >= 0 && series < 3) {
    for (int i = 0; i < m_sets[series]->count(); ++i)
      out << m_sets[series]->at(i);
  } else if (series >= 3 && series < kSeries) {
    for (const QPointF &p : m_lines[series - 3]->points())
      out << p.y();
  }
  return out;
}

QStringList SalesStatSheet::seriesLabels(int series) const {
  Q_UNUSED(series);
  return m_fit->categories();
}

// A bar set counts as visible only while the bar series is visible and the set is currently in it.
bool SalesStatSheet::seriesVisible(int series) const {
  if (series >= 0 && series < 3)
    return m_bars->isVisible() && m_bars->barSets().contains(m_sets[series]);
  if (series >= 3 && series < kSeries)
    return m_lines[series - 3]->isVisible();
  return false;
}

// A bar set and its line share a title, e.g. 1 and 4 both give 销售出货金额.
QString SalesStatSheet::seriesTitle(int series) const {
  return series >= 0 && series < kSeries ? QString::fromUtf8(kAmounts[series % 3]) : QString();
}
