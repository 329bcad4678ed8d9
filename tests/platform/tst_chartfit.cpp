// Chart fitting: when labels go level, upright or away, how far apart point
// labels are thinned, the value range with room for the labels, and charts
// of 31 slots shown small and large whose labels then neither cover each
// other nor are cut.
#include "platform/widgets/chartfit.h"
#include "support/chartcheck.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QtTest>

class TestChartFit : public QObject {
  Q_OBJECT
private slots:
  void labelLevel_data();
  void labelLevel();
  void labelStep_data();
  void labelStep();
  void rangeWithRoom_data();
  void rangeWithRoom();
  void shownChart_data();
  void shownChart();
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

void TestChartFit::labelStep_data() {
  QTest::addColumn<qreal>("spacing");
  QTest::addColumn<qreal>("width");
  QTest::addColumn<int>("step");
  QTest::newRow("every point") << 50.0 << 40.0 << 1;
  QTest::newRow("every second") << 30.0 << 40.0 << 2;
  QTest::newRow("31 days in 400 pixels") << 400.0 / 31 << 50.0 << 5;
  QTest::newRow("no width yet") << 0.0 << 50.0 << 1;
}

void TestChartFit::labelStep() {
  QFETCH(qreal, spacing);
  QFETCH(qreal, width);
  QFETCH(int, step);
  QCOMPARE(ChartFit::labelStep(spacing, width), step);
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

void TestChartFit::shownChart_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("sets"); // bar sets side by side; 0: a line
  QTest::newRow("one bar a day, small") << QSize(420, 300) << 1;
  QTest::newRow("one bar a day, wide") << QSize(1200, 500) << 1;
  QTest::newRow("three bars a day, wide") << QSize(1200, 500) << 3;
  QTest::newRow("line, small") << QSize(420, 300) << 0;
  QTest::newRow("line, wide") << QSize(1200, 500) << 0;
}

// Measured on the shown chart, not through the decisions above.
void TestChartFit::shownChart() {
  QFETCH(QSize, size);
  QFETCH(int, sets);
  auto *chart = new QChart;
  QChartView view(chart);
  auto *fit = new ChartFit(chart);
  QStringList days;
  double top = 0;
  auto value = [](int d, int set) { return 10000 + 37.25 * d * (d % 7) - 3000.0 * set; };
  for (int d = 1; d <= 31; ++d) {
    days << QString::number(d) + QStringLiteral("日");
    top = std::max(top, value(d, 0));
  }
  QLineSeries *line = nullptr;
  if (sets > 0) {
    auto *bars = new QBarSeries;
    for (int k = 0; k < sets; ++k) {
      auto *set = new QBarSet(QString::number(k));
      for (int d = 1; d <= 31; ++d)
        set->append(value(d, k));
      bars->append(set);
    }
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(bars);
    fit->attach(bars);
  } else {
    line = new QLineSeries;
    for (int d = 1; d <= 31; ++d)
      line->append(d - 1, value(d, 0));
    line->setPointLabelsVisible(true);
    chart->addSeries(line);
    fit->attach(line);
  }
  fit->setCategories(days);
  view.resize(size);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QTRY_VERIFY(chart->plotArea().width() > 20);
  QCoreApplication::processEvents();

  // Day labels and bar labels: none cut, none over another; the first day
  // always labelled.
  const QStringList faults = chartcheck::faults(chart);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  QCOMPARE(fit->labelledSlots().value(0, -1), 0);

  const qreal room = QFontMetricsF(chart->font()).height();
  if (auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0)); bars && !bars->isLabelsVisible()) {
    // Too narrow for the bars' own labels: one set's values written instead.
    QCOMPARE(chartcheck::valueTexts(chart).isEmpty(), sets > 1);
  }
  if (line) {
    // Values written over the line: plain decimals, the first point's too.
    QVERIFY(!line->pointLabelsVisible());
    const QStringList written = chartcheck::valueTexts(chart);
    QVERIFY(written.size() > 1 && written.size() < 31 + 1);
    QVERIFY(written.contains("10037.25"));
  }
  QVERIFY2(chartcheck::roomAbove(chart, top) >= room, qPrintable(QString::number(chartcheck::roomAbove(chart, top))));
}

QTEST_MAIN(TestChartFit)
#include "tst_chartfit.moc"
