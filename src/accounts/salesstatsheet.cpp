#include "accounts/salesstatsheet.h"
#include "accounts/salesstats.h"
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
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>


namespace {

const char *const kAmounts[3] = {"实际销售金额", "销售出货金额", "销售退货金额"};
const Qt::GlobalColor kColours[3] = {Qt::blue, Qt::yellow, Qt::red};

QString sheetName(SalesStatSheet::Kind k) {
  return k == SalesStatSheet::Monthly ? QStringLiteral("spSkinTabSheet6") : QStringLiteral("spSkinTabSheet10");
}

} // namespace

SalesStatSheet::SalesStatSheet(Kind kind, TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_w(w) {
  setObjectName(sheetName(kind));
  build();
  registerHandlers();
}

SalesStatSheet::~SalesStatSheet() {
  // Sets taken out of the bar series belong to the sheet.
  const QList<QBarSet *> in = m_bars ? m_bars->barSets() : QList<QBarSet *>();
  for (QBarSet *s : m_sets)
    if (s && !in.contains(s))
      delete s;
}

SalesStatSheet *SalesStatSheet::of(const TFrm_shopmanage *w, Kind kind) {
  return w ? qobject_cast<SalesStatSheet *>(w->sheet(sheetName(kind))) : nullptr;
}

QString SalesStatSheet::name(const char *monthly, const char *daily) const {
  return QString::fromLatin1(m_kind == Monthly ? monthly : daily);
}

void SalesStatSheet::build() {
  auto *top = new QHBoxLayout(scrollContent(this));
  top->addWidget(sidePanel(this, m_w, name("PanelMonthNav", "PanelDayNav")));
  auto *column = new QVBoxLayout;
  top->addLayout(column, 1);

  auto *bar = new QHBoxLayout;
  column->addLayout(bar);
  auto *yearLabel = new QLabel(QStringLiteral("选择年度:"), this);
  m_year = new ComboBox(this);
  m_year->setObjectName(name("Com_year", "comdayyear"));
  yearLabel->setBuddy(m_year);
  bar->addWidget(yearLabel);
  bar->addWidget(m_year);
  if (m_kind == Daily) {
    auto *monthLabel = new QLabel(QStringLiteral("选择月:"), this);
    m_month = new ComboBox(this);
    m_month->setObjectName(QStringLiteral("comdaymonth"));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
      months << QString::number(m);
    m_month->setItems(months);
    monthLabel->setBuddy(m_month);
    bar->addWidget(monthLabel);
    bar->addWidget(m_month);
  }

  auto *display = new QGroupBox(QStringLiteral("显示方式"), this);
  display->setObjectName(name("RBXSFS", "RBDAYXSFS"));
  auto *dl = new QHBoxLayout(display);
  const char *displayTexts[2] = {"柱状显示", "曲线显示"};
  for (int i = 0; i < 2; ++i) {
    m_display[i] = new QRadioButton(QString::fromUtf8(displayTexts[i]), display);
    dl->addWidget(m_display[i]);
    connect(m_display[i], &QRadioButton::clicked, this, [this] { msg::guarded(this, [this] { showSeries(); }); });
  }
  m_display[0]->setChecked(true);
  bar->addWidget(display);

  auto *content = new QGroupBox(QStringLiteral("显示内容"), this);
  content->setObjectName(name("CGXSNR", "CGDAYXSNR"));
  auto *cl = new QHBoxLayout(content);
  for (int i = 0; i < 3; ++i) {
    m_content[i] = new QCheckBox(QString::fromUtf8(kAmounts[i]), content);
    cl->addWidget(m_content[i]);
    connect(m_content[i], &QCheckBox::clicked, this, [this] { msg::guarded(this, [this] { showSeries(); }); });
  }
  bar->addWidget(content);

  m_print = new QPushButton(QStringLiteral("打印"), this);
  m_print->setObjectName(name("spSkinButton12", "BTDAYTJPRINT"));
  connect(m_print, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { printClick(); }); });
  // The Excel button of these sheets has no function in this program.
  m_excel = new QPushButton(QStringLiteral("导出EXCEL"), this);
  m_excel->setObjectName(name("btxstjexcel", "btRTJExcel"));
  bar->addWidget(m_print);
  bar->addWidget(m_excel);
  bar->addStretch(1);

  auto *body = new QHBoxLayout;
  column->addLayout(body, 1);
  m_grid = new DataGrid(this);
  m_grid->setObjectName(name("DBGridEh9", "DBGridEh11"));
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  m_grid->setKeyField(name("月份", "日"));
  body->addWidget(m_grid, 2);

  m_chart = new QChart;
  m_chart->legend()->setAlignment(Qt::AlignBottom);
  m_chartView = new QChartView(m_chart, this);
  m_chartView->setObjectName(name("Chart1", "Chart4"));
  m_chartView->setRenderHint(QPainter::Antialiasing);
  body->addWidget(m_chartView, 3);

  m_bars = new QBarSeries(m_chart);
  m_bars->setObjectName(name("Series1", "BarSeries1"));
  m_bars->setLabelsVisible(true);
  m_bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  const char *barNames[2][3] = {{"Series1", "Series3", "Series5"}, {"BarSeries1", "BarSeries2", "BarSeries3"}};
  const char *lineNames[2][3] = {{"Series6", "Series7", "Series8"},
                                 {"FastLineSeries1", "FastLineSeries2", "FastLineSeries3"}};
  for (int i = 0; i < 3; ++i) {
    m_sets[i] = new QBarSet(QString::fromUtf8(kAmounts[i]));
    m_sets[i]->setObjectName(QString::fromLatin1(barNames[m_kind][i]));
    m_sets[i]->setColor(kColours[i]);
    m_sets[i]->setLabelColor(Qt::black);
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
    m_lines[i]->setPointLabelsVisible(true);
    m_lines[i]->setPointLabelsFormat(QStringLiteral("@yPoint"));
    m_chart->addSeries(m_lines[i]);
  }
  m_fit = new ChartFit(m_chart);
  m_fit->attach(m_bars);
  for (QLineSeries *l : m_lines)
    m_fit->attach(l);
  showSeries();
}

QWidget *SalesStatSheet::sidePanel(QWidget *sheet, TFrm_shopmanage *w, const QString &panelName) {
  auto *panel = new QWidget(sheet);
  panel->setObjectName(panelName);
  auto *l = new QVBoxLayout(panel);
  const std::pair<const char *, const char *> buttons[] = {
      {"月销售统计", "N1Click"},           {"日销售统计", "NRXSTJClick"},
      {"员工销售统计", "N2Click"},         {"客户销售统计", "NKHXSTJClick"},
      {"客户欠款统计", "KHQKTJClick"},     {"供货商欠款统计", "GHSQKTJClick"}};
  for (const auto &[caption, handler] : buttons) {
    auto *b = new QPushButton(QString::fromUtf8(caption), panel);
    b->setObjectName(QStringLiteral("%1_%2").arg(sheet->objectName(), QString::fromLatin1(handler)));
    const QString h = QString::fromLatin1(handler);
    QObject::connect(b, &QPushButton::clicked, sheet, [sheet, w, h] { msg::guarded(sheet, [w, h] { w->runHandler(h); }); });
    l->addWidget(b);
  }
  l->addStretch(1);
  return panel;
}

void SalesStatSheet::registerHandlers() {
  auto reg = [this](const char *n, void (SalesStatSheet::*fn)()) {
    m_w->registerHandler(QString::fromLatin1(n), [this, fn] { (this->*fn)(); });
  };
  if (m_kind == Monthly) {
    reg("spSkinTabSheet6Show", &SalesStatSheet::sheetShow);
    reg("spSkinTabSheet6Exit", &SalesStatSheet::sheetExit);
    reg("Com_yearChange", &SalesStatSheet::run);
    reg("RBXSFSClick", &SalesStatSheet::showSeries);
    reg("spSkinButton12Click", &SalesStatSheet::printClick);
    // Every change of the typed year runs the statistics again.
    connect(m_year, &ComboBox::change, this, [this] { msg::guarded(this, [this] { run(); }); });
  } else {
    reg("NRXSTJClick", &SalesStatSheet::NRXSTJClick);
    reg("spSkinTabSheet10Show", &SalesStatSheet::sheetShow);
    reg("spSkinTabSheet10Exit", &SalesStatSheet::sheetExit);
    reg("comdayyearClick", &SalesStatSheet::run);
    reg("RBDAYXSFSClick", &SalesStatSheet::showSeries);
    reg("BTDAYTJPRINTClick", &SalesStatSheet::printClick);
    for (ComboBox *c : {m_year, m_month})
      connect(c, &ComboBox::click, this, [this] { msg::guarded(this, [this] { run(); }); });
  }
}

int SalesStatSheet::displayIndex() const { return m_display[1]->isChecked() ? 1 : 0; }

// --- handlers --------------------------------------------------------------------

void SalesStatSheet::NRXSTJClick() {
  if (!Navigation::enterFeature(m_w, QStringLiteral("界面导航--轻松查看每日销售的图表"), m_w->rights().statright))
    return;
  m_w->activateSheet(objectName());
}

void SalesStatSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (!e->spontaneous() && !m_shown) {
    m_shown = true;
    msg::guarded(this, [this] { sheetShow(); });
  }
}

void SalesStatSheet::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  // Only another sheet taking its place is leaving it; the window closing
  // (or being destroyed) hides it without that.
  if (!e->spontaneous() && m_shown && isHidden()) {
    m_shown = false;
    msg::guarded(this, [this] { sheetExit(); });
  }
}

void SalesStatSheet::fillxsyear() {
  const QStringList years = salesstats::salesYears();
  m_year->setItems(years);
  m_year->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
}

void SalesStatSheet::sheetShow() {
  gridlayouts::clearcolumns(m_w);
  const bool daily = m_kind == Daily;
  {
    // The statistics run once, below, after the choices are read; not
    // also for the year text set here.
    const QSignalBlocker block(m_year);
    fillxsyear();
  }
  if (daily)
    m_month->setText(QString::number(QDate::currentDate().month()));
  const salesstats::ChartChoice c = salesstats::readChoice(m_w->sysini(), daily);
  m_display[c.display == 1 ? 1 : 0]->setChecked(true);
  for (int i = 0; i < 3; ++i)
    m_content[i]->setChecked(c.shown[i]);
  run();
}

void SalesStatSheet::sheetExit() {
  salesstats::ChartChoice c;
  c.display = displayIndex();
  for (int i = 0; i < 3; ++i)
    c.shown[i] = m_content[i]->isChecked();
  salesstats::writeChoice(m_w->sysini(), m_kind == Daily, c);
}

void SalesStatSheet::run() {
  const QString y = m_year->text();
  salesstats::Statement s;
  QString title;
  if (m_kind == Monthly) {
    s = salesstats::monthlyStatement(y);
    title = salesstats::monthlyTitle(y);
  } else {
    const QString m = m_month->text();
    if (y.isEmpty() || m.isEmpty())
      return;
    m_grid->clear(); // stays empty when the texts are refused
    s = salesstats::dailyStatement(y, m);
    title = salesstats::dailyTitle(y, m);
  }
  gridlayouts::openList(m_w, m_grid, s.sql, s.binds);
  m_grid->fetchAll();
  const bool rows = !m_grid->isEmpty();
  if (rows) {
    if (m_kind == Daily)
      for (const char *a : kAmounts)
        m_grid->setDisplayFormat(QString::fromUtf8(a), QStringLiteral("#0.##"));
    m_grid->setFooterText(m_grid->fieldAt(0), QStringLiteral("合计"));
    for (const char *a : kAmounts)
      m_grid->setFooterSum(QString::fromUtf8(a));
  }
  m_chart->setTitle(title);
  fillChart();
  if (rows)
    showSeries();
}

void SalesStatSheet::fillChart() {
  const QString suffix = m_kind == Monthly ? QStringLiteral("月") : QStringLiteral("日");
  QStringList labels;
  for (int i = 0; i < 3; ++i) {
    m_sets[i]->remove(0, m_sets[i]->count());
    m_lines[i]->clear();
  }
  for (int r = 0; r < m_grid->rowCount(); ++r) {
    labels << m_grid->value(r, m_grid->fieldAt(0)).toString() + suffix;
    for (int i = 0; i < 3; ++i) {
      const double v = m_grid->value(r, QString::fromUtf8(kAmounts[i])).toDouble();
      m_sets[i]->append(v);
      m_lines[i]->append(r, v);
    }
  }
  m_fit->setCategories(labels);
}

void SalesStatSheet::showSeries() {
  const bool lines = displayIndex() == 1;
  // The bar sets are taken out and put back in order, so the ticked ones
  // stand side by side in each slot.
  for (QBarSet *s : m_bars->barSets())
    m_bars->take(s);
  int bars = 0;
  for (int i = 0; i < 3; ++i) {
    const bool on = m_content[i]->isChecked();
    if (!lines && on) {
      m_bars->append(m_sets[i]);
      ++bars;
    }
    m_lines[i]->setVisible(lines && on);
  }
  m_bars->setBarWidth(bars <= 1 ? 0.5 : 0.8);
  m_bars->setVisible(bars > 0);
  m_fit->refit();
}

void SalesStatSheet::printClick() {
  GridPrintSettings s;
  s.beforeGridText = m_chart->title();
  GridPrinter(DataGridPrintSource(*m_grid), s).showPreview(this);
}

// --- series ----------------------------------------------------------------------

QList<double> SalesStatSheet::seriesValues(int series) const {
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

bool SalesStatSheet::seriesVisible(int series) const {
  if (series >= 0 && series < 3)
    return m_bars->isVisible() && m_bars->barSets().contains(m_sets[series]);
  if (series >= 3 && series < kSeries)
    return m_lines[series - 3]->isVisible();
  return false;
}

QString SalesStatSheet::seriesTitle(int series) const {
  return series >= 0 && series < kSeries ? QString::fromUtf8(kAmounts[series % 3]) : QString();
}
