// Chart fitting: how slot names are set, which values are drawable, the
// value range with room for the labels, charts of 31 slots and of many long
// names shown small and large whose labels then neither cover each other
// nor are cut, which values get their labels when not all fit (and that
// the others show on hover), that the check of value labels sees a label
// that touches or misreads, and pies whose slices are all named beside
// them.
#include "platform/widgets/chartfit.h"
#include "support/chartcheck.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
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
  void rangeWithRoom_data();
  void rangeWithRoom();
  void slotNames_data();
  void slotNames();
  void drawable_data();
  void drawable();
  void shownChart_data();
  void shownChart();
  void priority_data();
  void priority();
  void valueLabels_data();
  void valueLabels();
  void checkerSeesTouching_data();
  void checkerSeesTouching();
  void shownPie_data();
  void shownPie();
};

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
  // Values written over bars and points, none over another, the largest
  // among them; a line's as plain decimals.
  const QStringList marks = chartcheck::markFaults(chart, *fit);
  QVERIFY2(marks.isEmpty(), qPrintable(marks.join("; ")));
  const QStringList written = chartcheck::valueTexts(chart);
  QVERIFY(written.size() > 1 && written.size() <= count * std::max(sets, 1));
  if (line)
    QVERIFY2(written.contains("16034.5"), qPrintable(written.join(' '))); // day 27, the peak
  QVERIFY2(chartcheck::roomAbove(chart, top) >= room, qPrintable(QString::number(chartcheck::roomAbove(chart, top))));
}

void TestChartFit::priority_data() {
  QTest::addColumn<QList<double>>("values");
  QTest::addColumn<QList<int>>("order");
  QTest::newRow("larger magnitude first") << QList<double>{5, 300, 40} << QList<int>{1, 2, 0};
  QTest::newRow("negatives by magnitude") << QList<double>{-40, 1500, -450000000, 0.5}
                                          << QList<int>{2, 1, 0, 3};
  QTest::newRow("zeros last, also after tiny values") << QList<double>{0, 0.01, 0, -0.01}
                                                      << QList<int>{1, 3, 0, 2};
  QTest::newRow("ties keep their order") << QList<double>{7, -7, 7} << QList<int>{0, 1, 2};
  QTest::newRow("none") << QList<double>{} << QList<int>{};
}

void TestChartFit::priority() {
  QFETCH(QList<double>, values);
  QFETCH(QList<int>, order);
  QCOMPARE(ChartFit::priority(values), order);
}

void TestChartFit::valueLabels_data() {
  QTest::addColumn<QString>("shape");
  QTest::addColumn<bool>("lines");
  QTest::addColumn<QSize>("size");
  // The charts' sizes on the statistics sheets in a window of 1280x720
  // and of 1024x768, and a small one.
  const QList<QSize> sizes{QSize(1010, 430), QSize(760, 480), QSize(480, 320)};
  for (const QSize &size : sizes) {
    const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
    for (const bool lines : {false, true}) {
      const QString kind = lines ? QStringLiteral(", lines") : QStringLiteral(", bars");
      for (const char *shape : {"large values among zeros", "three series"})
        QTest::newRow(qPrintable(shape + kind + at)) << QString(shape) << lines << size;
    }
    QTest::newRow(qPrintable("14 bars" + at)) << QString("14 bars") << false << size;
  }
}

// Which values get their labels when not all fit: any non-zero before a
// zero, the largest magnitudes first over all series; none cut, covering
// another label or another bar or point; every bar and point left without
// its label offers its value on hover.
void TestChartFit::valueLabels() {
  QFETCH(QString, shape);
  QFETCH(bool, lines);
  QFETCH(QSize, size);
  QList<QList<double>> series; // per series, per slot
  QStringList names;
  int leftOut = -1; // a slot of the first series holding no value of its own
  if (shape == "14 bars") {
    series << QList<double>();
    for (int i = 0; i < 14; ++i) {
      series[0] << 12345.67 * (i % 5 + 1) - 40 * i;
      names << QStringLiteral("客户%1号").arg(i);
    }
  } else if (shape == "large values among zeros") {
    series << QList<double>(31, 0.0);
    series[0][2] = 1200000610.6;
    series[0][9] = -450000000;
    series[0][16] = -1500;
    series[0][23] = -40;
    series[0][27] = 610.6;
    series[0][29] = 5;
    leftOut = 4;
    for (int d = 1; d <= 31; ++d)
      names << QString::number(d) + "日";
  } else {
    // Sales, returns and their sum, every day.
    series << QList<double>() << QList<double>() << QList<double>();
    for (int d = 1; d <= 31; ++d) {
      const double sold = 12000 + 411.5 * (d % 9), returned = -250.0 * (d % 4);
      series[0] << sold + returned;
      series[1] << sold;
      series[2] << returned;
      names << QString::number(d) + "日";
    }
  }
  auto *chart = new QChart;
  QChartView view(chart);
  auto *fit = new ChartFit(chart);
  QBarSeries *bars = nullptr;
  if (!lines) {
    bars = new QBarSeries;
    for (int k = 0; k < series.size(); ++k) {
      auto *set = new QBarSet(QStringLiteral("金额%1").arg(k));
      set->append(series[k]);
      bars->append(set);
    }
    chart->addSeries(bars);
    fit->attach(bars);
    if (leftOut >= 0)
      fit->leaveOut(bars->barSets().first(), {leftOut});
  } else {
    for (int k = 0; k < series.size(); ++k) {
      auto *line = new QLineSeries;
      line->setName(QStringLiteral("金额%1").arg(k));
      line->setPointsVisible(true);
      for (int i = 0; i < series[k].size(); ++i)
        if (i != leftOut)
          line->append(i, series[k][i]);
      chart->addSeries(line);
      fit->attach(line);
    }
  }
  chart->legend()->setAlignment(Qt::AlignTop);
  fit->setCategories(names);
  QVERIFY(shown(view, size));

  const QStringList faults = chartcheck::faults(chart);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  const QStringList marks = chartcheck::markFaults(chart, *fit);
  QVERIFY2(marks.isEmpty(), qPrintable(marks.join("; ")));
  int points = 0;
  for (const QList<double> &s : series)
    points += int(s.size()) - (leftOut >= 0 ? 1 : 0);
  QCOMPARE(fit->marks().size(), points);
  // Each series' largest magnitude is written (on one of its bars or
  // points when several share it, or on another series' of the same value
  // beside it, which reads for both).
  QList<double> largest(series.size(), 0.0);
  QStringList written;
  for (const ChartFit::Mark &m : fit->marks()) {
    const int k = lines ? int(chart->series().indexOf(m.series)) : int(bars->barSets().indexOf(m.set));
    QVERIFY(!(k == 0 && m.slot == leftOut));
    largest[k] = std::max(largest[k], std::abs(m.value));
    if (m.shown())
      written << m.text;
  }
  QList<bool> largestWritten(series.size(), false);
  const auto writtenAt = [&](const ChartFit::Mark &m) {
    return std::any_of(fit->marks().begin(), fit->marks().end(),
                       [&](const ChartFit::Mark &o) { return o.shown() && o.slot == m.slot && o.value == m.value; });
  };
  for (const ChartFit::Mark &m : fit->marks()) {
    const int k = lines ? int(chart->series().indexOf(m.series)) : int(bars->barSets().indexOf(m.set));
    if (std::abs(m.value) == largest[k] && writtenAt(m))
      largestWritten[k] = true;
  }
  for (int k = 0; k < series.size(); ++k)
    QVERIFY2(largestWritten[k], qPrintable(QStringLiteral("series %1: its largest left off").arg(k)));
  const bool programSize = size.width() >= 760;
  if (shape == "large values among zeros" && programSize) {
    // The values that matter have their labels; on the small chart the
    // rules above still hold.
    for (const QString v : {"1200000610.6", "-450000000", "-1500", "-40", "610.6", "5"})
      QVERIFY2(written.contains(v), qPrintable(v + " left off; written: " + written.join(' ')));
  }
  if (shape == "14 bars" && programSize)
    QCOMPARE(written.size(), 14);
  const QStringList hover = chartcheck::hoverFaults(view, *fit);
  QVERIFY2(hover.isEmpty(), qPrintable(hover.join("; ")));
}

void TestChartFit::checkerSeesTouching_data() {
  QTest::addColumn<QString>("move"); // where the label of the first point is moved
  QTest::addColumn<QString>("fault");
  QTest::newRow("beside the next label") << "beside the next label" << "100 touches 300";
  QTest::newRow("in line with the next label") << "in line with the next label" << "100 reads into 300";
  QTest::newRow("on the line") << "on the line" << "100 touches a bar, a point or a line";
  QTest::newRow("over the next point") << "over the next point" << "100 points at the point of 300";
}

// The check of value labels sees what the user would: a label moved by
// hand where it touches or misreads is found.
void TestChartFit::checkerSeesTouching() {
  QFETCH(QString, move);
  QFETCH(QString, fault);
  auto *chart = new QChart;
  QChartView view(chart);
  auto *fit = new ChartFit(chart);
  auto *line = new QLineSeries;
  line->setPointsVisible(true);
  const QList<double> values{100, 300, 200, 400, 250};
  for (int i = 0; i < values.size(); ++i)
    line->append(i, values[i]);
  chart->addSeries(line);
  fit->attach(line);
  fit->setCategories({"1日", "2日", "3日", "4日", "5日"});
  QVERIFY(shown(view, QSize(700, 420)));
  QVERIFY2(chartcheck::markFaults(chart, *fit).isEmpty(), qPrintable(chartcheck::markFaults(chart, *fit).join("; ")));
  const ChartFit::Mark &first = fit->marks().at(0), &next = fit->marks().at(1);
  QVERIFY(first.shown() && next.shown() && !first.upright && !next.upright);
  QGraphicsItem *label = nullptr;
  for (QGraphicsItem *i : chart->childItems())
    if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i); t && t->text() == first.text)
      label = t;
  QVERIFY(label);
  const QSizeF size = first.box.size();
  QPointF at;
  if (move == "beside the next label")
    at = next.box.topLeft() - QPointF(size.width() + 1, 0);
  else if (move == "in line with the next label")
    at = next.box.topLeft() - QPointF(size.width() + 5, 0);
  else if (move == "on the line")
    at = (first.target.center() + next.target.center()) / 2 - QPointF(size.width() / 2, size.height() / 2);
  else
    at = next.target.topLeft() - QPointF(0, size.height() + ChartFit::kOwnGap);
  label->setPos(at);
  const QStringList faults = chartcheck::markFaults(chart, *fit);
  QVERIFY2(faults.join('\n').contains(fault), qPrintable(faults.join("; ")));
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
