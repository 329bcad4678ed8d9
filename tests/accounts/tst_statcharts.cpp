// Every chart of the four statistics sheets (monthly and daily bars and
// lines, the staff pie, the customer bars and pie), in the program as main()
// builds it:
// - odd values already in the file (infinite, too large, summing to
//   infinity, NULL) show in the grid and never abort a chart; the line
//   under the chart names the amounts it cannot draw;
// - with realistic data at 1280x720 and 1024x768 every label is readable:
//   none cut, covering another or outside the chart, every bar and slice
//   named, and a pie that leaves returns out says so and shares what it
//   shows;
// - the bars' and points' values that matter are written (large values and
//   negatives among zeros, a day's returns beside its sales, amounts of ten
//   digits beside tens, one to three series, 14 customers), none touching
//   another label, a bar, a point or a line, each reading as its own bar's
//   or point's; every bar or point left without its value offers it on
//   hover; the value axis counts in round steps from 0.
#include "accounts/salesstatsheet.h"
#include "accounts/staffcuststatsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/chartfit.h"
#include "platform/widgets/combobox.h"
#include "support/chartcheck.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <numeric>
#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// A sales line of 2024-03-05 (or the day and month given); a quantity
// below 0 makes it a return.
void line(const QString &clerk, const QString &customer, const QVariant &total, int day = 5, int month = 3,
          int quantity = 1) {
  seed::insertRow("ypck", {{"出库日期", QStringLiteral("2024-%1-%2 09:30:00")
                                          .arg(month, 2, 10, QLatin1Char('0'))
                                          .arg(day, 2, 10, QLatin1Char('0'))},
                           {"出库数量", quantity},
                           {"出库人", clerk},
                           {"客户", customer},
                           {"合计", total}});
}

// The charts: the sheet's opener and run handlers, and the display item
// (-1: the sheet has no choice).
struct Chart {
  const char *opener;
  const char *run;
  bool party;
  int display;
};

Chart chartOf(const QString &name) {
  if (name == "monthly bars")
    return {"N1Click", "Com_yearChange", false, 0};
  if (name == "monthly lines")
    return {"N1Click", "Com_yearChange", false, 1};
  if (name == "daily bars")
    return {"NRXSTJClick", "comdayyearClick", false, 0};
  if (name == "daily lines")
    return {"NRXSTJClick", "comdayyearClick", false, 1};
  if (name == "staff pie")
    return {"N2Click", "Com_peryearChange", true, -1};
  if (name == "customer bars")
    return {"NKHXSTJClick", "comkhtjyearChange", true, 0};
  return {"NKHXSTJClick", "comkhtjyearChange", true, 1};
}

const QStringList kCharts{"monthly bars", "monthly lines", "daily bars",  "daily lines",
                          "staff pie",    "customer bars", "customer pie"};

} // namespace

class TestStatCharts : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  TFrm_shopmanage *m_w = nullptr;

  // Shows the chart for March 2024 in a window of that size.
  StatSheet *show(const QString &name, const QSize &size) {
    const Chart c = chartOf(name);
    // As maximised on a screen of that size: the login shows the window
    // maximised, on the test platform's own screen.
    m_w->setWindowState(Qt::WindowNoState);
    m_w->resize(size);
    if (!QTest::qWaitFor([&] { return m_w->size() == size; }, 2000))
      return nullptr;
    if (!m_w->runHandler(QString::fromLatin1(c.opener)))
      return nullptr;
    auto *s = qobject_cast<StatSheet *>(m_w->pagecontrol_xz()->currentWidget());
    if (!s)
      return nullptr;
    s->yearBox()->setText("2024");
    if (s->monthBox())
      s->monthBox()->setText("3");
    m_w->runHandler(QString::fromLatin1(c.run));
    if (c.display >= 0)
      QTest::mouseClick(s->displayItem(c.display), Qt::LeftButton);
    if (!QTest::qWaitFor([s] { return s->chart()->plotArea().width() > 100; }, 2000))
      return nullptr;
    QCoreApplication::processEvents(); // the bars merged for the chart's room
    s->chartView()->grab(); // every item painted
    return s;
  }

  // The names the chart must give: each slot's, each slice's.
  static QStringList names(StatSheet *s, const QString &name) {
    if (auto *p = qobject_cast<PartySalesSheet *>(s))
      return name.endsWith("pie") ? p->pieNames() : p->barNames();
    return qobject_cast<SalesStatSheet *>(s)->seriesLabels(0);
  }

private slots:
  void initTestCase() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_login = startProgram();
    m_w = logIn(m_login.get());
    QVERIFY(m_w);
  }
  void init() {
    db::exec("DELETE FROM ypck");
    m_messages->clear();
  }
  void cleanupTestCase() {
    m_login.reset();
    resetHooks();
    m_messages.reset();
    m_folder.reset();
  }

  void oddValues_data() {
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QVariantList>("totals"); // 甲's lines for 张三; 乙 sells 李四 100
    QTest::addColumn<bool>("noted");          // the line under the chart names 甲's (张三's) amount
    const struct {
      const char *name;
      QVariantList totals;
    } values[] = {{"infinite", {inf}},
                  {"minus infinite", {-inf}},
                  {"two 1e308 summing to infinity", {1e308, 1e308}},
                  {"1e308", {1e308}},
                  {"NULL", {QVariant(QMetaType::fromType<double>())}}};
    for (const QString &chart : kCharts)
      for (const auto &v : values) {
        const QString value = QString::fromLatin1(v.name);
        // A pie draws 1e308 (its slices are relative) and leaves a 0 out; no
        // bar or point can be drawn of 1e308, and a 0 is a bar.
        const bool pie = chart.endsWith("pie");
        const bool noted = value == "NULL" ? pie : !(value == "1e308" && pie);
        QTest::newRow(qPrintable(chart + ": " + value)) << chart << v.totals << noted;
      }
  }

  void oddValues() {
    QFETCH(QString, chart);
    QFETCH(QVariantList, totals);
    QFETCH(bool, noted);
    db::connection().transaction(); // one write for all the lines
    for (const QVariant &t : totals)
      line("甲", "张三", t);
    line("乙", "李四", 100.0, 6);
    QVERIFY(db::connection().commit());
    StatSheet *s = show(chart, QSize(1280, 720));
    QVERIFY(s);
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QVERIFY(!s->grid()->isEmpty());
    const QString who = chartOf(chart).party ? (chart.startsWith("staff") ? "甲" : "张三")
                                             : (chart.startsWith("monthly") ? "3月" : "5日");
    const QString note = s->chartNote()->isVisible() ? s->chartNote()->text() : QString();
    QCOMPARE(note.contains(who + ' '), noted);
    if (auto *fit = s->chart()->findChild<ChartFit *>(); fit && noted && !chart.endsWith("pie")) {
      // An amount not drawn has no bar or point, so no label nor tip either
      // (甲 has no returns: a 0 of 销售退货金额 is drawn).
      for (const ChartFit::Mark &m : fit->marks())
        QVERIFY2(!fit->hoverText(m).startsWith(who + ' ') || fit->hoverText(m).contains("销售退货金额"),
                 qPrintable(fit->hoverText(m)));
    }
    const QStringList faults = chartcheck::faults(s->chart());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    const QStringList unnamed = chartcheck::unnamed(s->chart(), names(s, chart));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
  }

  void readable_data() {
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QSize>("size");
    const QList<QSize> sizes{QSize(1280, 720), QSize(1024, 768)};
    for (const QSize &size : sizes) {
      const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
      for (const QString &chart : QStringList{"monthly bars", "monthly lines", "daily bars", "daily lines"})
        QTest::newRow(qPrintable(chart + at)) << chart << "every day" << size;
      for (const QString &chart : QStringList{"staff pie", "customer bars", "customer pie"})
        for (const QString &data : QStringList{"14 even", "small neighbours and a return", "a long name", "200 customers"})
          QTest::newRow(qPrintable(chart + ": " + data + at)) << chart << data << size;
    }
  }

  void readable() {
    QFETCH(QString, chart);
    QFETCH(QString, data);
    QFETCH(QSize, size);
    db::connection().transaction(); // one write for all the lines
    if (data == "every day") {
      for (int d = 1; d <= 31; ++d)
        line("甲", "张三", 12000 + 411.5 * (d % 9), d);
    } else if (data == "14 even") {
      for (int i = 0; i < 14; ++i)
        line(QStringLiteral("员工%1").arg(i), QStringLiteral("客户%1号").arg(i), 1000.0);
    } else if (data == "small neighbours and a return") {
      line("超级用户", "赵六百货", 3);
      line("李四", "王五", 5);
      line("李四", "钱八", 2);
      line("李四", "孙七", 5500);
      line("超级用户", "周九", 4490);
      line("李四", "退货王", -1500);
    } else if (data == "a long name") {
      line("甲", "某某市某某区某某街道某某百货商店有限公司第一分店", 1000.5);
      line("乙", "张三", 2000);
      line("丙", "李四", 1500);
    } else {
      db::exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
               "INSERT INTO ypck (出库日期, 出库数量, 出库人, 客户, 合计) "
               "SELECT '2024-03-05 09:30:00', 1, '员工' || (i % 7), '客户' || i, 10.0 + i FROM n");
    }
    QVERIFY(db::connection().commit());
    StatSheet *s = show(chart, size);
    QVERIFY(s);
    QVERIFY(m_messages->texts().isEmpty());
    const QStringList faults = chartcheck::faults(s->chart());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    const QStringList shown = names(s, chart);
    QVERIFY(!shown.isEmpty());
    const QStringList unnamed = chartcheck::unnamed(s->chart(), shown);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
    const QString note = s->chartNote()->isVisible() ? s->chartNote()->text() : QString();
    if (data == "200 customers" && !chart.startsWith("staff"))
      QVERIFY2(note.contains("客户0、"), qPrintable(note)); // the smallest, merged, are named under the chart
    if (chart == "customer pie" && data.contains("return")) {
      // The return is left out of the pie, said under it, and the shares
      // are of what the pie shows.
      auto *p = qobject_cast<PartySalesSheet *>(s);
      QVERIFY(!p->pieNames().contains("退货王"));
      QVERIFY2(note.contains("退货王 -1500"), qPrintable(note));
      double shares = 0;
      const QRegularExpression share(QStringLiteral(" (\\d+\\.\\d\\d)%$"));
      for (QGraphicsItem *i : s->chart()->childItems())
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(i))
          if (const auto m = share.match(t->toPlainText()); m.hasMatch())
            shares += m.captured(1).toDouble();
      QVERIFY2(std::abs(shares - 100) < 0.05, qPrintable(QString::number(shares)));
    }
  }
  void valueLabels_data() {
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("amounts"); // the first so many of 实际, 出货 and 退货 shown
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<double>>("expected"); // written whatever the size, one entry a bar or point
    const QList<QSize> sizes{QSize(1280, 720), QSize(1024, 768)};
    // What must be written on any chart at either size: the largest
    // values, and a day's sales and returns that would read as one number
    // if their labels touched.
    const struct {
      const char *data;
      int amounts;
      QList<double> expected;
    } sets[] = {
        {"large values among zeros", 1, {1200000610.6, -450000000, -1500, -40, 610.6}},
        {"three series", 3, {}},
        // A day's (a month's) sales beside its larger returns: 2000 and
        // -3500 make -1500.
        {"returns beside sales", 1, {-1500, 500, 20, -40}},
        {"returns beside sales", 2, {2000, 2000, -1500}},
        {"returns beside sales", 3, {2000, 2000, -3500}},
        // Amounts of ten digits beside tens: January's sales and its total
        // alike, February's total 929.4 under its sales. One label serves
        // January's two equal bars or points when two do not fit.
        {"large sales beside small returns", 1, {1200000610.6, 749999070.6, -40, 60, -100}},
        {"large sales beside small returns", 2, {1200000610.6}},
        {"large sales beside small returns", 3, {1200000610.6}},
    };
    for (const QSize &size : sizes) {
      const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
      for (const QString &chart : QStringList{"monthly bars", "monthly lines", "daily bars", "daily lines"})
        for (const auto &set : sets) {
          QList<double> expected = set.expected;
          // February's two amounts stand on one spot as points, a bar apart
          // as bars: both written over the month's bars.
          if (QString(set.data).startsWith("large sales") && set.amounts > 1 && chart.endsWith("bars")) {
            expected << 750000000;
            if (chart.startsWith("monthly")) // the daily bars are too narrow for both side by side
              expected << 749999070.6;
          }
          const QString row = QStringLiteral("%1: %2, %3 amounts%4").arg(chart, set.data).arg(set.amounts).arg(at);
          QTest::newRow(qPrintable(row)) << chart << QString(set.data) << set.amounts << size << expected;
        }
      QTest::newRow(qPrintable("customer bars: 14 customers" + at))
          << "customer bars" << "14 customers" << 1 << size << QList<double>();
    }
  }

  // Which values the shown chart writes over its bars and points: when not
  // all fit, non-zero before zero and the largest magnitudes first over all
  // series; none touching another label, a bar, a point or a line, each
  // nearest its own bar or point; the others offered on hover.
  void valueLabels() {
    QFETCH(QString, chart);
    QFETCH(QString, data);
    QFETCH(int, amounts);
    QFETCH(QSize, size);
    QFETCH(QList<double>, expected);
    const bool monthly = chart.startsWith("monthly");
    // Day d of March for the daily chart, month d of 2024 for the monthly one.
    auto at = [&](const QString &customer, double total, int d, int quantity = 1) {
      line("甲", customer, total, monthly ? 5 : d, monthly ? d : 3, quantity);
    };
    db::connection().transaction(); // one write for all the lines
    if (data == "large values among zeros") {
      at("张三", 1200000610.6, 2);
      at("张三", -450000000, 4, -1);
      at("张三", -1500, 7, -1);
      at("张三", -40, 9, -1);
      at("张三", 610.6, 11);
    } else if (data == "three series") {
      for (int d = 1; d <= (monthly ? 12 : 31); ++d) {
        at("张三", 12000 + 411.5 * (d % 9), d);
        if (d % 4)
          at("张三", -250.0 * (d % 4), d, -1);
      }
    } else if (data == "returns beside sales") {
      const double sold[] = {2000, 2000, 60, 60}, returned[] = {-3500, -1500, -40, -100};
      for (int i = 0; i < 4; ++i) {
        at("张三", sold[i], 3 * i + 3);
        at("张三", returned[i], 3 * i + 3, -1);
      }
    } else if (data == "large sales beside small returns") {
      at("张三", 1200000610.6, 1);
      at("张三", 750000000, 2);
      at("张三", -929.4, 2, -1);
      at("张三", -40, 4, -1);
      at("张三", 60, 7);
      at("张三", -100, 10, -1);
    } else {
      for (int i = 0; i < 14; ++i) {
        const double v = 12345.67 * (i % 5 + 1) - 40 * i;
        line("甲", QStringLiteral("客户%1号").arg(i), v);
        expected << v;
      }
    }
    QVERIFY(db::connection().commit());
    StatSheet *s = show(chart, size);
    QVERIFY(s);
    if (auto *sales = qobject_cast<SalesStatSheet *>(s)) {
      // The chart of the first amounts.
      for (int i = 0; i < 3; ++i)
        if (sales->contentItem(i)->isChecked() != (i < amounts))
          QTest::mouseClick(sales->contentItem(i), Qt::LeftButton);
      QCoreApplication::processEvents();
    }
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    auto *fit = s->chart()->findChild<ChartFit *>();
    QVERIFY(fit);
    const QStringList faults = chartcheck::faults(s->chart());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    const QStringList marks = chartcheck::markFaults(s->chart(), *fit);
    QVERIFY2(marks.isEmpty(), qPrintable(marks.join("; ")));
    const QStringList ticks = chartcheck::tickFaults(s->chart());
    QVERIFY2(ticks.isEmpty(), qPrintable(ticks.join("; ")));
    // Each expected value written on as many bars or points.
    QList<double> written;
    for (const ChartFit::Mark &m : fit->marks())
      if (m.shown())
        written << m.value;
    for (const double v : expected)
      QVERIFY2(written.count(v) >= expected.count(v),
               qPrintable(QStringLiteral("%1 left off; written: %2")
                              .arg(v, 0, 'f', 1)
                              .arg(std::accumulate(written.begin(), written.end(), QString(),
                                                   [](const QString &t, double w) {
                                                     return t + ' ' + QString::number(w, 'f', 1);
                                                   }))));
    if (data == "three series") {
      // Each amount's largest value is written (on its own bar or point,
      // or on another amount's of the same value beside it: a day without
      // returns sold what it took).
      QHash<QString, double> top;
      for (const ChartFit::Mark &m : fit->marks()) {
        const QString amount = fit->hoverText(m).section(QLatin1Char(' '), 1).section(QStringLiteral("："), 0, 0);
        top[amount] = std::max(top.value(amount), std::abs(m.value));
      }
      QCOMPARE(top.size(), 3);
      for (auto it = top.cbegin(); it != top.cend(); ++it) {
        const bool shown = std::any_of(fit->marks().begin(), fit->marks().end(), [&](const ChartFit::Mark &m) {
          return m.shown() && std::abs(m.value) == it.value();
        });
        QVERIFY2(shown, qPrintable(it.key() + ": its largest left off"));
      }
    }
    const QStringList hover = chartcheck::hoverFaults(*s->chartView(), *fit);
    QVERIFY2(hover.isEmpty(), qPrintable(hover.join("; ")));
  }
};

QTEST_MAIN(TestStatCharts)
#include "tst_statcharts.moc"
