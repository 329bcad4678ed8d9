// The monthly and daily sales statistics sheets on a real main window:
// opened under rights through their handlers, the grid with its footers,
// the chart's six series against the grid and its axes, the display
// choices and their settings, the typed year, refused texts, the charts
// readable in a window of 1280x720 and the print.
#include "accounts/accountsheets.h"
#include "accounts/salesstatsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "support/chartcheck.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QChart>
#include <QValueAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QStyleOptionFrame>
#include <QtTest>

namespace {

// Grid columns in order. Series i shows kAmounts[i % 3], so series 0–2 and 3–5 are two sets of the
// same three amounts.
const QStringList kAmounts{"实际销售金额", "销售出货金额", "销售退货金额"};

void line(const QDate &d, double qty, double total) {
  // Each line gets a fixed 09:30 time, so a date's sales always fall inside its day.
  seed::insertRow("ypck", {{"出库日期", d.toString("yyyy-MM-dd") + " 09:30:00"}, {"出库数量", qty}, {"合计", total}});
}

QList<double> column(DataGrid *g, const QString &field) {
  QList<double> out;
  for (int r = 0; r < g->rowCount(); ++r)
    out << g->value(r, field).toDouble();
  return out;
}

QList<int> visibleSeries(SalesStatSheet *s) {
  QList<int> out;
  for (int i = 0; i < SalesStatSheet::kSeries; ++i)
    if (s->seriesVisible(i))
      out << i;
  return out;
}

} // namespace

class TestSalesStatSheet : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void noRight_data();
  void noRight();
  void monthly();
  void displayChoices();
  void typedYear();
  void daily();
  void dailyRefused();
  void readableCharts_data();
  void readableCharts();
  void choiceBoxesShowWhole_data();
  void choiceBoxesShowWhole();
  void print();

private:
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights);
  void checkChart(SalesStatSheet *s, const QString &suffix);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

void TestSalesStatSheet::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
}

void TestSalesStatSheet::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestSalesStatSheet::open(const QStringList &rights) {
  // The window opens active, so clicks, focus and chart layout behave as they do on screen.
  return openMainWindow(m_login.get(), rights, Shown::Active);
}

// Every series holds the grid's amounts, one point per row, labelled by
// period.
void TestSalesStatSheet::checkChart(SalesStatSheet *s, const QString &suffix) {
  DataGrid *g = s->grid();
  QStringList labels;
  for (int r = 0; r < g->rowCount(); ++r)
    labels << g->value(r, g->fieldAt(0)).toString() + suffix;
  QCOMPARE(s->seriesLabels(0), labels);
  for (int i = 0; i < SalesStatSheet::kSeries; ++i) {
    QCOMPARE(s->seriesTitle(i), kAmounts[i % 3]);
    QCOMPARE(s->seriesValues(i), column(g, kAmounts[i % 3]));
  }
  // Every series draws over both axes; the value axis holds the shown points.
  auto *y = qobject_cast<QValueAxis *>(s->chart()->axes(Qt::Vertical).value(0));
  QVERIFY(y);
  for (QAbstractSeries *series : s->chart()->series())
    QCOMPARE(series->attachedAxes().size(), 2);
  for (int i = 0; i < SalesStatSheet::kSeries; ++i)
    if (s->seriesVisible(i))
      for (double v : s->seriesValues(i))
        QVERIFY(y->min() <= v && v < y->max());
}

void TestSalesStatSheet::noRight_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<QString>("menuItem");
  // Each row names the handler, the sheet it opens, the navigation hint it sets and the main menu
  // item that opens it.
  QTest::newRow("monthly") << "N1Click" << "spSkinTabSheet6" << "界面导航--轻松查看每月销售的图表" << "N1";
  QTest::newRow("daily") << "NRXSTJClick" << "spSkinTabSheet10" << "界面导航--轻松查看每日销售的图表" << "NRXSTJ";
}

void TestSalesStatSheet::noRight() {
  QFETCH(QString, handler);
  QFETCH(QString, sheet);
  QFETCH(QString, hint);
  QFETCH(QString, menuItem);
  {
    auto w = open({"rkright"});
    QVERIFY(w->runHandler(handler));
    QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
    QCOMPARE(Navigation::of(w.get())->hint(), hint);
    QVERIFY(w->pagecontrol_xz()->currentWidget()->objectName() != sheet);
  }
  // A second user with statright reaches the sheet through the main menu without any message.
  auto w = openMainWindow(m_login.get(), {"statright", "rkright"}, Shown::Visible, {"boss", "老板"});
  m_messages->clear();
  Navigation::of(w.get())->action(menuItem)->trigger(); // the main menu's item
  QVERIFY(m_messages->texts().isEmpty());
  QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), sheet);
}

void TestSalesStatSheet::monthly() {
  const int year = QDate::currentDate().year();
  line(QDate(year, 2, 3), 2, 20.5);
  line(QDate(year, 2, 4), -1, -3);
  line(QDate(year, 7, 1), 1, 9.25);
  // The previous year's line only adds that year to the list. It stays out of this year's table.
  line(QDate(year - 1, 7, 1), 1, 1000);
  auto w = open({"rkright", "statright"});
  QVERIFY(w->runHandler("N1Click"));
  SalesStatSheet *s = SalesStatSheet::of(w.get(), SalesStatSheet::Monthly);
  QCOMPARE(w->pagecontrol_xz()->currentWidget(), s);
  QVERIFY(m_messages->texts().isEmpty());

  QCOMPARE(s->yearBox()->text(), QString::number(year));
  QCOMPARE(s->yearBox()->items(), (QStringList{QString::number(year - 1), QString::number(year)}));
  DataGrid *g = s->grid();
  QCOMPARE(g->fields(), (QStringList{"月份", "实际销售金额", "销售出货金额", "销售退货金额"}));
  QCOMPARE(g->rowCount(), 12);
  QCOMPARE(g->value(1, "实际销售金额").toDouble(), 17.5);
  QCOMPARE(g->value(1, "销售退货金额").toDouble(), -3.0);
  // 17.5 + 9.25 = 26.75 real, 20.5 + 9.25 = 29.75 sold, and -3 returned.
  QCOMPARE(g->footerTexts(), (QStringList{"合计", "26.75", "29.75", "-3"}));
  QCOMPARE(s->chart()->title(), QString::number(year) + "年各月销售额统计");
  checkChart(s, "月");
  // By default only the first amount of the first display choice is drawn.
  QCOMPARE(visibleSeries(s), QList<int>{0});
}

void TestSalesStatSheet::displayChoices() {
  line(QDate::currentDate(), 1, 5);
  auto w = open({"statright"});
  SalesStatSheet *s = SalesStatSheet::of(w.get(), SalesStatSheet::Monthly);
  QCOMPARE(w->pagecontrol_xz()->currentWidget(), s); // the start page

  // Display choice 1 switches to series 3–5, and content 2 adds the third amount.
  QTest::mouseClick(s->displayItem(1), Qt::LeftButton);
  QCOMPARE(visibleSeries(s), QList<int>{3});
  QTest::mouseClick(s->contentItem(2), Qt::LeftButton);
  QCOMPARE(visibleSeries(s), (QList<int>{3, 5}));
  QTest::mouseClick(s->displayItem(0), Qt::LeftButton);
  QCOMPARE(visibleSeries(s), (QList<int>{0, 2}));
  checkChart(s, "月"); // the points stayed

  // Leaving the sheet keeps the choices; showing it reads them back.
  w->activateSheet("TabJMDH");
  IniFile &ini = w->sysini();
  // Leaving the sheet writes the choices. Rewriting XSFS before reopening shows they are read back
  // when the sheet shows again.
  QCOMPARE(ini.readString("Sys", "XSFS"), QString("0"));
  QCOMPARE(ini.readString("Sys", "XSNR3"), QString("1"));
  ini.writeString("Sys", "XSFS", "1");
  QVERIFY(w->runHandler("N1Click"));
  QVERIFY(s->displayItem(1)->isChecked());
  QCOMPARE(visibleSeries(s), (QList<int>{3, 5}));

  // Nothing ticked: an empty chart, and the first amount again next time.
  QTest::mouseClick(s->contentItem(0), Qt::LeftButton);
  QTest::mouseClick(s->contentItem(2), Qt::LeftButton);
  QVERIFY(visibleSeries(s).isEmpty());
  w->activateSheet("TabJMDH");
  QVERIFY(w->runHandler("N1Click"));
  // Reopened with no amount ticked, the first amount comes back under the kept display 1.
  QCOMPARE(visibleSeries(s), QList<int>{3});
  QVERIFY(m_messages->texts().isEmpty());
}

void TestSalesStatSheet::typedYear() {
  line(QDate(2024, 3, 5), 1, 8);
  auto w = open({"statright"});
  SalesStatSheet *s = SalesStatSheet::of(w.get(), SalesStatSheet::Monthly);
  QLineEdit *edit = s->yearBox()->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  // "20" runs the statistics at once: twelve zero rows and a title using the typed text, with no
  // message.
  QTest::keyClicks(edit, "20");
  QCOMPARE(s->grid()->rowCount(), 12);
  QCOMPARE(s->grid()->footerTexts().value(1), QString("0"));
  QCOMPARE(s->chart()->title(), QString("20年各月销售额统计"));
  // Appending "24" makes 2024, whose March (row 2) holds the 8.
  QTest::keyClicks(edit, "24");
  QCOMPARE(s->grid()->value(2, "销售出货金额").toDouble(), 8.0);
  checkChart(s, "月");
  QVERIFY(m_messages->texts().isEmpty());
}

void TestSalesStatSheet::daily() {
  line(QDate(2024, 2, 29), 1, 1.23456);
  line(QDate(2024, 2, 29), -2, -0.5);
  line(QDate(2024, 2, 1), 0, 4);
  auto w = open({"statright"});
  QVERIFY(w->runHandler("NRXSTJClick"));
  SalesStatSheet *s = SalesStatSheet::of(w.get(), SalesStatSheet::Daily);
  QCOMPARE(w->pagecontrol_xz()->currentWidget(), s);
  const QDate today = QDate::currentDate();
  QCOMPARE(s->monthBox()->text(), QString::number(today.month()));
  // The daily sheet starts on the current month with one row per day.
  QCOMPARE(s->grid()->rowCount(), today.daysInMonth());

  // Picking in either list runs the statistics.
  s->yearBox()->setItemIndex(s->yearBox()->indexOf("2024"));
  // Index 1 is February, giving 29 rows in 2024.
  s->monthBox()->setItemIndex(1);
  DataGrid *g = s->grid();
  QCOMPARE(g->rowCount(), 29);
  // The stored amount keeps three decimals (1.23456 becomes 1.235), while the grid shows two,
  // "1.24".
  QCOMPARE(g->value(28, "销售出货金额").toDouble(), 1.235);
  QCOMPARE(g->text(28, "销售出货金额"), QString("1.24"));
  QCOMPARE(g->text(28, "实际销售金额"), QString("0.74"));
  // Real sales are 4 + (1.235 - 0.5) = 4.735, shown as "4.74". Sold is 4 + 1.235 = 5.235, shown as
  // "5.24".
  QCOMPARE(g->footerTexts(), (QStringList{"合计", "4.74", "5.24", "-0.5"}));
  QCOMPARE(s->chart()->title(), QString("2024年2月各日销售额统计"));
  checkChart(s, "日");
  QCOMPARE(s->seriesLabels(0).last(), QString("29日"));
  QVERIFY(m_messages->texts().isEmpty());
}

void TestSalesStatSheet::dailyRefused() {
  line(QDate(2024, 2, 1), 1, 4);
  auto w = open({"statright"});
  QVERIFY(w->runHandler("NRXSTJClick"));
  SalesStatSheet *s = SalesStatSheet::of(w.get(), SalesStatSheet::Daily);
  QVERIFY(!s->grid()->isEmpty());
  s->monthBox()->setText("13");
  // Month 13 is only refused when a year pick runs the statistics. That gives one message and an
  // emptied grid.
  s->yearBox()->setItemIndex(0);
  QCOMPARE(m_messages->messages().size(), 1);
  QVERIFY(s->grid()->isEmpty());
}

void TestSalesStatSheet::choiceBoxesShowWhole_data() {
  QTest::addColumn<QSize>("window");
  QTest::addColumn<bool>("daily");
  QTest::newRow("daily at 1024x768") << QSize(1024, 768) << true;
  QTest::newRow("monthly at 1024x768") << QSize(1024, 768) << false;
  QTest::newRow("daily at 1280x720") << QSize(1280, 720) << true;
}

// However narrow the window, the year and the month show whole in their
// boxes ("2026", not "026").
void TestSalesStatSheet::choiceBoxesShowWhole() {
  QFETCH(QSize, window);
  QFETCH(bool, daily);
  auto w = open({"statright"});
  w->resize(window);
  QVERIFY(w->runHandler(daily ? "NRXSTJClick" : "N1Click"));
  SalesStatSheet *s = SalesStatSheet::of(w.get(), daily ? SalesStatSheet::Daily : SalesStatSheet::Monthly);
  // The monthly sheet has no month box, so only the daily one gets the two-digit month.
  if (s->monthBox())
    s->monthBox()->setText("12");
  QCoreApplication::processEvents();
  for (ComboBox *box : {s->yearBox(), s->monthBox()}) {
    if (!box || !box->isVisible())
      continue;
    QLineEdit *edit = box->lineEdit();
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
    // The room is worked out the way the line edit lays out its text: the style's contents
    // rectangle less the text margins.
    const QRect text = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit) - edit->textMargins();
    const int room = text.width() - 4; // the edit's own margin, 2 pixels a side
    QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= room,
             qPrintable(QString("%1 \"%2\": room %3").arg(box->objectName(), edit->text()).arg(room)));
  }
}

void TestSalesStatSheet::readableCharts_data() {
  QTest::addColumn<QSize>("window");
  QTest::addColumn<bool>("daily");
  QTest::addColumn<int>("display");
  QTest::newRow("daily bars at 1280x720") << QSize(1280, 720) << true << 0;
  QTest::newRow("daily lines at 1280x720") << QSize(1280, 720) << true << 1;
  QTest::newRow("monthly lines at 1280x720") << QSize(1280, 720) << false << 1;
  QTest::newRow("daily bars at 1024x768") << QSize(1024, 768) << true << 0;
}

// Measured on the shown chart: no label cut or covering another, and the
// highest point with room above it for its value label.
void TestSalesStatSheet::readableCharts() {
  QFETCH(QSize, window);
  QFETCH(bool, daily);
  QFETCH(int, display);
  double top = 0;
  for (int d = 1; d <= 31; ++d) {
    // d % 9 peaks at 8, so the daily top is 12000 + 411.5 × 8 = 15292.
    const double v = 12000 + 411.5 * (d % 9);
    line(QDate(2024, 1, d), 1, v);
    top = std::max(top, v);
  }
  // January's monthly total is 420557, so December's 1e6 is the highest month and the monthly top.
  line(QDate(2024, 12, 1), 1, 1e6); // the monthly peak
  auto w = open({"statright"});
  w->resize(window);
  QVERIFY(w->runHandler(daily ? "NRXSTJClick" : "N1Click"));
  SalesStatSheet *s = SalesStatSheet::of(w.get(), daily ? SalesStatSheet::Daily : SalesStatSheet::Monthly);
  s->yearBox()->setText("2024");
  if (daily)
    s->monthBox()->setItemIndex(0); // January
  else
    top = 1e6;
  QTest::mouseClick(s->displayItem(display), Qt::LeftButton);
  QChart *chart = s->chart();
  // Waits until the chart has been laid out before measuring it.
  QTRY_VERIFY(chart->plotArea().width() > 100);
  QCoreApplication::processEvents();
  const QStringList faults = chartcheck::faults(chart);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  const double room = chartcheck::roomAbove(chart, top);
  // The space above the top point must hold at least one line of the chart's font, where that
  // point's value label goes.
  QVERIFY2(room >= QFontMetricsF(chart->font()).height(), qPrintable(QString::number(room)));
  QVERIFY(m_messages->texts().isEmpty());
}

void TestSalesStatSheet::print() {
  line(QDate(2024, 2, 1), 1, 4);
  auto w = open({"statright"});
  SalesStatSheet *s = SalesStatSheet::of(w.get(), SalesStatSheet::Monthly);
  GridPrintSettings settings;
  // -1 stays if the preview hook never runs, so the check below also proves the print button
  // reached the preview.
  int rows = -1;
  QString footer;
  // The hook replaces the preview window. It keeps the settings and prepares the pages so their
  // count can be checked.
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
    auto &p = dynamic_cast<GridPrinter &>(d);
    settings = p.settings();
    p.prepare();
    rows = p.preparedPages().isEmpty() ? 0 : 1;
  });
  s->yearBox()->setText("2024");
  QTest::mouseClick(s->printButton(), Qt::LeftButton);
  QVERIFY(rows > 0);
  // The chart title is printed above the grid, while the page header and the report title stay
  // empty.
  QCOMPARE(settings.beforeGridText, QString("2024年各月销售额统计"));
  QVERIFY(settings.pageHeaderLeft.isEmpty() && settings.pageHeaderCenter.isEmpty());
  QVERIFY(settings.title.isEmpty());
}

QTEST_MAIN(TestSalesStatSheet)
#include "tst_salesstatsheet.moc"
