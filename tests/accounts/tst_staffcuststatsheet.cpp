// The staff and customer sales statistics sheets on a real main window:
// opened under rights through their handlers, the period boxes, the grid
// with its footers, the chart points against the grid, the customer
// chart's display choice with the bars' axes, a refused year text and the
// print.
#include "accounts/accountsheets.h"
#include "accounts/staffcuststatsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "support/chartcheck.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QtTest>

using namespace staffcuststats;
// Lets Party be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(staffcuststats::Party)

namespace {

// Writes a ypck line at 09:30 on the given day. A null customer is stored as NULL.
void line(const QDate &d, const QVariant &clerk, const QVariant &customer, double total) {
  seed::insertRow("ypck", {{"出库日期", d.toString("yyyy-MM-dd") + " 09:30:00"},
                           {"出库人", clerk}, {"客户", customer}, {"合计", total}});
}

// Reads 销售金额 row by row in the grid's order, for comparison with the chart's values.
QList<double> amounts(DataGrid *g) {
  QList<double> out;
  for (int r = 0; r < g->rowCount(); ++r)
    out << g->value(r, "销售金额").toDouble();
  return out;
}

} // namespace

class TestStaffCustStatSheet : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void opening_data();
  void opening();
  void staff();
  void customers();
  void customerBarsReadable();
  void pieLabelsWhole_data();
  void pieLabelsWhole();
  void refusedYear();
  void print();

private:
  // Opens a visible main window, logged in as user with the given rights.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights, const QString &user = "clerk");

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

// A new folder, a new message recorder and a new login for each test. installAccountSheets is
// called before any window is opened.
void TestStaffCustStatSheet::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
}

// Hooks are reset before the login, the recorder and the folder are destroyed.
void TestStaffCustStatSheet::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestStaffCustStatSheet::open(const QStringList &rights, const QString &user) {
  return openMainWindow(m_login.get(), rights, Shown::Visible, {user, user});
}

void TestStaffCustStatSheet::opening_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<QString>("menuItem");
  // Each row gives the opening handler, the sheet's object name, the navigation hint and the menu
  // item that reaches the sheet.
  QTest::newRow("staff") << "N2Click" << "spSkinTabSheet5" << "界面导航--轻松查看各员工销售的图表" << "N2";
  QTest::newRow("customers") << "NKHXSTJClick" << "spSkinTabSheet9" << "界面导航--轻松查看各客户销售统计图表"
                             << "NKHXSTJ";
}

void TestStaffCustStatSheet::opening() {
  QFETCH(QString, handler);
  QFETCH(QString, sheet);
  QFETCH(QString, hint);
  QFETCH(QString, menuItem);
  {
    // Without statright the handler still runs and sets the hint, but it refuses with a message
    // and the sheet is not shown. The braces close this window before the next one opens.
    auto w = open({"rkright"});
    QVERIFY(w->runHandler(handler));
    QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
    QCOMPARE(Navigation::of(w.get())->hint(), hint);
    QVERIFY(w->pagecontrol_xz()->currentWidget()->objectName() != sheet);
  }
  auto w = open({"statright", "rkright"}, "boss");
  // Messages from the refused window are cleared, so that only this window's messages are checked
  // below.
  m_messages->clear();
  Navigation::of(w.get())->action(menuItem)->trigger();
  QVERIFY(m_messages->texts().isEmpty());
  QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), sheet);
  // The side panel's button of the other sheet gets there too.
  const QString other = sheet == "spSkinTabSheet5" ? "NKHXSTJClick" : "N2Click";
  auto *button = w->pagecontrol_xz()->currentWidget()->findChild<QPushButton *>(sheet + "_" + other);
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(w->pagecontrol_xz()->currentWidget()->objectName() != sheet);
  QVERIFY(m_messages->texts().isEmpty());
}

void TestStaffCustStatSheet::staff() {
  // The lines are dated relative to today because the year and month boxes start on the current
  // year and month.
  const QDate today = QDate::currentDate();
  const QDate first(today.year(), today.month(), 1);
  line(first, "甲", "张三", 100);
  line(today, "乙", "李四", 300);
  // The line of a year earlier adds that year to the year box and counts only under 所有年 or that
  // year.
  line(first.addYears(-1), "甲", "张三", 50);
  auto w = open({"statright"});
  QVERIFY(w->runHandler("N2Click"));
  PartySalesSheet *s = PartySalesSheet::of(w.get(), Staff);
  QCOMPARE(w->pagecontrol_xz()->currentWidget(), s);
  const QString y = QString::number(today.year()), m = QString::number(today.month());
  // The years with sales come in rising order, followed by 所有年.
  QCOMPARE(s->yearBox()->items(), (QStringList{QString::number(today.year() - 1), y, "所有年"}));
  // Twelve months plus 所有月份.
  QCOMPARE(s->monthBox()->items().size(), 13);
  QCOMPARE(s->monthBox()->items().last(), QString("所有月份"));
  QCOMPARE(s->yearBox()->text(), y);
  QCOMPARE(s->monthBox()->text(), m);

  DataGrid *g = s->grid();
  QCOMPARE(g->fields(), (QStringList{"员工", "销售金额", "所占百分比"}));
  QCOMPARE(g->rowCount(), 2);
  // 乙's 300 of the 400 in total is 75.00%.
  QCOMPARE(g->value(0, "所占百分比").toString(), QString("75.00%"));
  QCOMPARE(g->footerText("员工"), QString("合计"));
  QCOMPARE(g->footerText("销售金额"), QString("400"));
  QCOMPARE(s->chart()->title(), y + "年" + m + "月各员工销售成绩统计");
  // Row order: 乙 sorts before 甲, and the chart's points follow the grid's rows.
  QCOMPARE(s->seriesLabels(0), (QStringList{"乙", "甲"}));
  QCOMPARE(s->seriesValues(0), amounts(g));
  QVERIFY(s->seriesVisible(0));

  // All years: the month box shows 所有月份 and is disabled.
  s->yearBox()->setItemIndex(s->yearBox()->indexOf("所有年"));
  QCOMPARE(s->monthBox()->text(), QString("所有月份"));
  QVERIFY(!s->monthBox()->isEnabled());
  QCOMPARE(s->chart()->title(), QString("所有年年所有月份各员工销售成绩统计"));
  // Over all years 甲 has 100+50 = 150 and 乙 has 300.
  QCOMPARE(amounts(g), (QList<double>{300, 150}));
  QCOMPARE(s->seriesValues(0), amounts(g));

  // A year again: enabled, the month stays 所有月份 (the whole year).
  s->yearBox()->setItemIndex(0);
  QVERIFY(s->monthBox()->isEnabled());
  QCOMPARE(s->monthBox()->text(), QString("所有月份"));
  QCOMPARE(amounts(g), QList<double>{50});
  QCOMPARE(s->seriesLabels(0), QStringList{"甲"});

  // A month without sales: no rows, no footers, an empty chart with its title.
  s->monthBox()->setText(today.month() == 1 ? "2" : "1");
  QVERIFY(g->isEmpty());
  QVERIFY(g->footerText("销售金额").isEmpty());
  QVERIFY(s->seriesValues(0).isEmpty());
  // The year and month depend on the date, so only the title's end is checked.
  QVERIFY(s->chart()->title().endsWith("月各员工销售成绩统计"));
  QVERIFY(m_messages->texts().isEmpty());
}

void TestStaffCustStatSheet::customers() {
  // March: 张三 100, 40 with an empty customer and -10 with NULL, which make one row of 30. April's
  // line falls outside the month.
  line(QDate(2024, 3, 1), "甲", "张三", 100);
  line(QDate(2024, 3, 2), "甲", "", 40);
  line(QDate(2024, 3, 3), "乙", QVariant(), -10);
  line(QDate(2024, 4, 3), "乙", "李四", 10);
  auto w = open({"statright"});
  QVERIFY(w->runHandler("NKHXSTJClick"));
  PartySalesSheet *s = PartySalesSheet::of(w.get(), Customer);
  QCOMPARE(w->pagecontrol_xz()->currentWidget(), s);
  s->yearBox()->setText("2024");
  s->monthBox()->setText("3");
  DataGrid *g = s->grid();
  QCOMPARE(g->fields(), (QStringList{"客户", "销售金额", "所占百分比"}));
  // The empty customer sorts first, and its amount is 40-10 = 30.
  QCOMPARE(g->value(0, "客户").toString(), QString());
  QCOMPARE(amounts(g), (QList<double>{30, 100}));
  QCOMPARE(g->footerText("销售金额"), QString("130"));
  QCOMPARE(s->chart()->title(), QString("2024年3月客户销售统计"));
  for (int series : {0, 1}) {
    // In the chart the empty customer is labelled 未知客户, while the grid shows an empty name. Both
    // series carry the grid's amounts.
    QCOMPARE(s->seriesLabels(series), (QStringList{"未知客户", "张三"}));
    QCOMPARE(s->seriesValues(series), amounts(g));
  }
  // Bars at start, over a category axis and a value axis that holds them;
  // the pie shows the same points without a new query, and no axes.
  QVERIFY(s->displayItem(0)->isChecked());
  QVERIFY(s->seriesVisible(1) && !s->seriesVisible(0));
  auto *bars = qobject_cast<QBarSeries *>(s->chart()->series().value(1));
  QVERIFY(bars);
  QCOMPARE(bars->attachedAxes().size(), 2);
  auto *x = s->chart()->axes(Qt::Horizontal).value(0);
  auto *y = qobject_cast<QValueAxis *>(s->chart()->axes(Qt::Vertical).value(0));
  QVERIFY(x && y && bars->attachedAxes().contains(x) && bars->attachedAxes().contains(y));
  QVERIFY(x->isVisible() && y->isVisible());
  // The value axis starts at 0 or below and goes above the largest bar, 100.
  QVERIFY(y->min() <= 0 && y->max() > 100);
  // This line is added after the query. The pie still shows 30 and 100, so switching the display
  // does not query again.
  seed::insertRow("ypck", {{"出库日期", "2024-03-04"}, {"客户", "王五"}, {"合计", 5}});
  QTest::mouseClick(s->displayItem(1), Qt::LeftButton);
  QVERIFY(s->seriesVisible(0) && !s->seriesVisible(1));
  QVERIFY(!x->isVisible() && !y->isVisible());
  QCOMPARE(s->seriesValues(0), (QList<double>{30, 100}));
  // Running the display choice's handler again leaves the pie shown.
  QVERIFY(w->runHandler("SBKhxstjxsfsClick"));
  QVERIFY(s->seriesVisible(0));

  // The choice holds over a new period, also one without sales.
  s->monthBox()->setText("5");
  QVERIFY(g->isEmpty());
  QVERIFY(s->seriesValues(1).isEmpty());
  QVERIFY(s->seriesVisible(0) && !s->seriesVisible(1));
  QCOMPARE(s->chart()->title(), QString("2024年5月客户销售统计"));
  QVERIFY(m_messages->texts().isEmpty());
}

// Measured on the shown chart at 1280x720: every bar's value readable, none
// cut or covering another.
void TestStaffCustStatSheet::customerBarsReadable() {
  // Six customers with 1000.5 × (i+1): 1000.5, 2001, 3001.5, and so on up to 6003. Each must
  // appear as written text, formatted with 'g' and 15 digits.
  for (int i = 0; i < 6; ++i)
    line(QDate(2024, 3, 1 + i), "甲", QStringLiteral("客户%1").arg(i), 1000.5 * (i + 1));
  auto w = open({"statright"});
  w->resize(1280, 720);
  QVERIFY(w->runHandler("NKHXSTJClick"));
  PartySalesSheet *s = PartySalesSheet::of(w.get(), Customer);
  s->yearBox()->setText("2024");
  s->monthBox()->setText("3");
  // Waits for the chart's plot area to be laid out, then runs pending events so that the labels
  // are placed before they are measured.
  QTRY_VERIFY(s->chart()->plotArea().width() > 100);
  QCoreApplication::processEvents();
  const QStringList written = chartcheck::valueTexts(s->chart());
  for (int i = 0; i < 6; ++i)
    QVERIFY2(written.contains(QString::number(1000.5 * (i + 1), 'g', 15)), qPrintable(written.join(' ')));
  const QStringList faults = chartcheck::faults(s->chart());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestStaffCustStatSheet::pieLabelsWhole_data() {
  QTest::addColumn<QSize>("window");
  QTest::addColumn<bool>("customers");
  QTest::newRow("staff at 1024x768") << QSize(1024, 768) << false;
  QTest::newRow("staff at 1280x720") << QSize(1280, 720) << false;
  QTest::newRow("customers at 1024x768") << QSize(1024, 768) << true;
}

// Measured on the shown pie: every slice's name and share whole, none
// covering another, and no legend row cut short either.
void TestStaffCustStatSheet::pieLabelsWhole() {
  QFETCH(QSize, window);
  QFETCH(bool, customers);
  // Each name is both the clerk and the customer, with amounts from 1000.5 × 3 = 3001.5 up to
  // 7003.5.
  const QStringList names{"张三", "李四", "王小二", "孙小美", "赵六儿"};
  for (int i = 0; i < names.size(); ++i)
    line(QDate(2024, 3, 1 + i), names[i], names[i], 1000.5 * (i + 3));
  auto w = open({"statright"});
  w->resize(window);
  QVERIFY(w->runHandler(customers ? "NKHXSTJClick" : "N2Click"));
  PartySalesSheet *s = PartySalesSheet::of(w.get(), customers ? Customer : Staff);
  s->yearBox()->setText("2024");
  s->monthBox()->setText("3");
  // The customer chart starts on bars, so the second display item is clicked to show its pie. The
  // staff pie is series 0 from the start.
  if (customers)
    QTest::mouseClick(s->displayItem(1), Qt::LeftButton);
  QTRY_VERIFY(s->chart()->plotArea().width() > 100);
  QCoreApplication::processEvents();
  QVERIFY(s->seriesVisible(0));
  const QStringList faults = chartcheck::faults(s->chart());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestStaffCustStatSheet::refusedYear() {
  line(QDate::currentDate(), "甲", "张三", 100);
  auto w = open({"statright"});
  QVERIFY(w->runHandler("NKHXSTJClick"));
  PartySalesSheet *s = PartySalesSheet::of(w.get(), Customer);
  QVERIFY(!s->grid()->isEmpty());
  // The year text with a letter brings exactly one message, and it empties the grid and both
  // series.
  s->yearBox()->setText("20x4");
  QCOMPARE(m_messages->messages().size(), 1);
  QVERIFY(s->grid()->isEmpty());
  QVERIFY(s->seriesValues(0).isEmpty() && s->seriesValues(1).isEmpty());
}

void TestStaffCustStatSheet::print() {
  line(QDate(2024, 2, 1), "甲", "张三", 4);
  auto w = open({"statright"});
  GridPrintSettings settings;
  // -1 shows whether the preview ran. The hook takes the printer's settings and counts its
  // prepared pages instead of showing a preview. The hook stays set until cleanup's resetHooks.
  int pages = -1;
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
    auto &p = dynamic_cast<GridPrinter &>(d);
    settings = p.settings();
    p.prepare();
    pages = int(p.preparedPages().size());
  });
  for (Party party : {Staff, Customer}) {
    QVERIFY(w->runHandler(party == Staff ? "N2Click" : "NKHXSTJClick"));
    PartySalesSheet *s = PartySalesSheet::of(w.get(), party);
    s->yearBox()->setText("2024");
    // The whole of 2024 takes in the February line, so neither grid is empty.
    s->monthBox()->setText("所有月份");
    QVERIFY(!s->grid()->isEmpty());
    pages = -1;
    QTest::mouseClick(s->printButton(), Qt::LeftButton);
    QVERIFY(pages > 0);
    // The text printed above the grid is the chart's title.
    QCOMPARE(settings.beforeGridText, s->chart()->title());
    QVERIFY(settings.beforeGridText.startsWith("2024年所有月份"));
  }
}

QTEST_MAIN(TestStaffCustStatSheet)
#include "tst_staffcuststatsheet.moc"
