// Chart fitting: when labels go level, upright or away, how slot names are
// set, which values are drawable, the value range with room for
// the labels, charts of 31 slots and of many long names shown small and large
// whose labels then neither cover each other nor are cut, and pies whose
// slices are all named beside them.
#include "platform/widgets/chartfit.h"
#include "support/chartcheck.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QtTest>

namespace {

// Shows the view at that size, its chart laid out and its texts placed.
bool shown(QChartView &view, const QSize &size) {
  view.resize(size);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view) ||
      !QTest::qWaitFor([&] { return view.chart()->plotArea().width() > 20; }))
    return false;
  QCoreApplication::processEvents();
  return true;
}

} // namespace

class TestChartFit : public QObject {
  Q_OBJECT
private slots:
  void labelLevel_data();
  void labelLevel();
  void rangeWithRoom_data();
  void rangeWithRoom();
  void slotNames_data();
  void slotNames();
  void drawable_data();
  void drawable();
  void shownChart_data();
  void shownChart();
  void shownPie_data();
  void shownPie();
};

void TestChartFit::labelLevel_data() {
  QTest::addColumn<qreal>("spacing");
  QTest::addColumn<qreal>("width");
  QTest::addColumn<qreal>("height");
  QTest::addColumn<qreal>("angle");
  QTest::addColumn<bool>("shown");
  QTest::newRow("fits level") << 60.0 << 40.0 << 14.0 << 0.0 << true;
  QTest::newRow("too wide: upright") << 20.0 << 40.0 << 14.0 << -90.0 << true;
  QTest::newRow("too narrow even upright") << 12.0 << 40.0 << 14.0 << -90.0 << false;
  QTest::newRow("not laid out") << 0.0 << 40.0 << 14.0 << -90.0 << false;
}

void TestChartFit::labelLevel() {
  QFETCH(qreal, spacing);
  QFETCH(qreal, width);
  QFETCH(qreal, height);
  QFETCH(qreal, angle);
  QFETCH(bool, shown);
  const ChartFit::Level l = ChartFit::labelLevel(spacing, width, height);
  QCOMPARE(l.angle, angle);
  QCOMPARE(l.shown, shown);
}

void TestChartFit::rangeWithRoom_data() {
  QTest::addColumn<double>("lo");
  QTest::addColumn<double>("hi");
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  // 400 pixels high, 40 kept free above and below: 320 for the data.
  QTest::newRow("positive") << 0.0 << 320.0 << 0.0 << 360.0;
  QTest::newRow("starts at 0 whatever the data") << 100.0 << 320.0 << 0.0 << 360.0;
  QTest::newRow("negative too") << -160.0 << 160.0 << -200.0 << 200.0;
  QTest::newRow("only negative") << -320.0 << -10.0 << -360.0 << 40.0;
  QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << 1.125;
}

void TestChartFit::rangeWithRoom() {
  QFETCH(double, lo);
  QFETCH(double, hi);
  QFETCH(double, from);
  QFETCH(double, to);
  const auto [a, b] = ChartFit::rangeWithRoom(lo, hi, 400, 40, 40);
  QCOMPARE(a, from);
  QCOMPARE(b, to);
}

void TestChartFit::slotNames_data() {
  QTest::addColumn<QStringList>("labels");
  QTest::addColumn<qreal>("slot");
  QTest::addColumn<qreal>("angle");
  QTest::addColumn<bool>("wrapped");
  QTest::addColumn<bool>("smaller");
  QTest::addColumn<bool>("fits");
  const QStringList days{"1日", "31日"};
  const QStringList names{"赵六百货", "王五"};
  QTest::newRow("level") << days << 80.0 << 0.0 << false << false << true;
  QTest::newRow("names over two lines") << names << 36.0 << 0.0 << true << false << true;
  QTest::newRow("a number is never broken: upright") << days << 22.0 << -90.0 << false << false << true;
  QTest::newRow("long name: upright over lines") << QStringList{QString(60, QChar(0x5E97))} << 130.0 << -90.0
                                                  << true << false << true;
  QTest::newRow("narrow: a smaller font") << days << 14.0 << -90.0 << false << true << true;
  QTest::newRow("too narrow for any") << days << 3.0 << -90.0 << false << true << false;
}

// The decisions on a 12-point font, 200 pixels under the plot at most.
void TestChartFit::slotNames() {
  QFETCH(QStringList, labels);
  QFETCH(qreal, slot);
  QFETCH(qreal, angle);
  QFETCH(bool, wrapped);
  QFETCH(bool, smaller);
  QFETCH(bool, fits);
  QFont base;
  base.setPointSizeF(12);
  const ChartFit::SlotNames n = ChartFit::slotNames(labels, slot, 200, base);
  QCOMPARE(n.angle, angle);
  QCOMPARE(n.wrapWidth > 0, wrapped);
  QCOMPARE(n.font.pointSizeF() < 12, smaller);
  QCOMPARE(n.fits, fits);
  QVERIFY(n.height <= 200);
}

void TestChartFit::drawable_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<bool>("drawable");
  QTest::newRow("zero") << 0.0 << true;
  QTest::newRow("negative") << -1500.0 << true;
  QTest::newRow("1e300") << 1e300 << true;
  QTest::newRow("1e308") << 1e308 << false;
  QTest::newRow("-1e308") << -1e308 << false;
  QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
  QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestChartFit::drawable() {
  QFETCH(double, value);
  QFETCH(bool, drawable);
  QCOMPARE(ChartFit::drawable(value), drawable);
}

void TestChartFit::shownChart_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("sets"); // bar sets side by side; 0: a line
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("nameLength"); // 0: days
  QTest::newRow("one bar a day, small") << QSize(500, 360) << 1 << 31 << 0;
  QTest::newRow("one bar a day, wide") << QSize(1200, 500) << 1 << 31 << 0;
  QTest::newRow("three bars a day, wide") << QSize(1200, 500) << 3 << 31 << 0;
  QTest::newRow("line, small") << QSize(500, 360) << 0 << 31 << 0;
  QTest::newRow("line, wide") << QSize(1200, 500) << 0 << 31 << 0;
  QTest::newRow("14 names") << QSize(520, 420) << 1 << 14 << 4;
  QTest::newRow("25 long names") << QSize(520, 420) << 1 << 25 << 9;
  QTest::newRow("3 very long names") << QSize(520, 420) << 1 << 3 << 40;
}

// Measured on the shown chart, not through the decisions above.
void TestChartFit::shownChart() {
  QFETCH(QSize, size);
  QFETCH(int, sets);
  QFETCH(int, count);
  QFETCH(int, nameLength);
  auto *chart = new QChart;
  QChartView view(chart);
  auto *fit = new ChartFit(chart);
  QStringList names;
  double top = 0;
  auto value = [](int d, int set) { return 10000 + 37.25 * d * (d % 7) - 3000.0 * set; };
  for (int d = 1; d <= count; ++d) {
    names << (nameLength ? QString::number(d) + QString(nameLength, QChar(0x5E97 + d)) : QString::number(d) + "日");
    top = std::max(top, value(d, 0));
  }
  QLineSeries *line = nullptr;
  if (sets > 0) {
    auto *bars = new QBarSeries;
    for (int k = 0; k < sets; ++k) {
      auto *set = new QBarSet(QString::number(k));
      for (int d = 1; d <= count; ++d)
        set->append(value(d, k));
      bars->append(set);
    }
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(bars);
    fit->attach(bars);
  } else {
    line = new QLineSeries;
    for (int d = 1; d <= count; ++d)
      line->append(d - 1, value(d, 0));
    line->setPointLabelsVisible(true);
    chart->addSeries(line);
    fit->attach(line);
  }
  chart->legend()->setAlignment(Qt::AlignTop);
  fit->setCategories(names);
  QVERIFY(shown(view, size));

  // Slot names and bar labels: none cut, none over another, none outside;
  // every slot named.
  const QStringList faults = chartcheck::faults(chart);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  const QStringList unnamed = chartcheck::unnamed(chart, names);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
  QVERIFY(fit->slotCapacity() >= count);

  const qreal room = QFontMetricsF(chart->font()).height();
  if (auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0)); bars && !bars->isLabelsVisible()) {
    // Too narrow for the bars' own labels: one set's values written instead.
    QCOMPARE(chartcheck::valueTexts(chart).isEmpty(), sets > 1);
  }
  if (line) {
    // Values written over the line, as plain decimals, over the points
    // that stand clear: the peaks (days 6, 13, ... reach furthest).
    QVERIFY(!line->pointLabelsVisible());
    const QStringList written = chartcheck::valueTexts(chart);
    QVERIFY(written.size() > 1 && written.size() < count + 1);
    QVERIFY2(written.contains("11341"), qPrintable(written.join(' '))); // day 6
  }
  QVERIFY2(chartcheck::roomAbove(chart, top) >= room, qPrintable(QString::number(chartcheck::roomAbove(chart, top))));
}

void TestChartFit::shownPie_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QList<double>>("values");
  QTest::addColumn<int>("nameLength");
  QTest::addColumn<bool>("merged");
  QTest::newRow("small neighbours") << QSize(520, 420) << QList<double>{0.03, 0.05, 0.02, 50, 30, 20} << 4 << false;
  QTest::newRow("two, one tiny") << QSize(520, 420) << QList<double>{99999, 1} << 4 << false;
  QTest::newRow("14 even") << QSize(520, 420) << QList<double>(14, 100.0) << 4 << false;
  QTest::newRow("a long name") << QSize(520, 420) << QList<double>{100, 200, 300} << 40 << false;
  QTest::newRow("huge values") << QSize(520, 420) << QList<double>{1e308, 1e308, 5e307} << 2 << false;
  QTest::newRow("80: the smallest merged") << QSize(520, 420) << QList<double>(80, 10.0) << 3 << true;
}

// Every slice named beside the pie with its share of the pie; no label cut,
// covering another or outside; the pie keeps 40% of the plot's smaller side.
void TestChartFit::shownPie() {
  QFETCH(QSize, size);
  QFETCH(QList<double>, values);
  QFETCH(int, nameLength);
  QFETCH(bool, merged);
  auto *chart = new QChart;
  QChartView view(chart);
  chart->legend()->hide();
  auto *pie = new QPieSeries;
  chart->addSeries(pie);
  auto *fit = new PieFit(chart, pie);
  QList<PieFit::Point> points;
  for (int i = 0; i < values.size(); ++i)
    points << PieFit::Point{QString::number(i) + QString(nameLength, QChar(0x5E97 + i)), values[i]};
  fit->setPoints(points);
  QVERIFY(shown(view, size));

  const QStringList faults = chartcheck::faults(chart);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  QStringList slices;
  double total = 0;
  for (const QPieSlice *s : pie->slices()) {
    slices << s->label();
    total += s->value();
  }
  QVERIFY(std::isfinite(total));
  QCOMPARE(!fit->mergedNames().isEmpty(), merged);
  QCOMPARE(pie->count(), merged ? values.size() - fit->mergedNames().size() + 1 : values.size());
  const QStringList unnamed = chartcheck::unnamed(chart, slices);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
  // Each label gives the slice's share of what the pie shows.
  for (const QPieSlice *s : pie->slices()) {
    const QString label = PieFit::labelText(s->label(), 100 * s->value() / total);
    QVERIFY2(chartcheck::unnamed(chart, {label}).isEmpty(), qPrintable(label));
  }
  QVERIFY2(pie->pieSize() >= 0.4, qPrintable(QString::number(pie->pieSize())));
}

QTEST_MAIN(TestChartFit)
#include "tst_chartfit.moc"
