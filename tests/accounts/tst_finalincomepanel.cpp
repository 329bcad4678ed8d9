// The final-income panel of the income and expenses sheet on a real main
// window: the current month on opening, the period kinds through the
// widgets, a bad month text, the rerun after a record is added, changed or
// deleted above it, print and the export right.
#include "accounts/accountsheets.h"
#include "accounts/incomeexpensesheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <stdexcept>

// Drives the income and expenses sheet of a real main window and checks the single row of its
// final-income grid after each period choice, record change, print and export.
class TestFinalIncomePanel : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void openShowsCurrentMonth();
  void periodKinds();
  void badMonth();
  void rerunsAfterRecordChanges_data();
  void rerunsAfterRecordChanges();
  void printAndExportRight();

private:
  std::unique_ptr<TFrm_shopmanage> window(const QStringList &rights);
  template <typename T>
  T *child(TFrm_shopmanage *w, const char *name) {
    // Looks only among the sheet's descendants, by object name; qFatal ends the whole run at once,
    // so a renamed widget fails loudly instead of returning null.
    T *c = IncomeExpenseSheet::of(w)->findChild<T *>(QString::fromLatin1(name));
    if (!c)
      qFatal("no widget %s", name);
    return c;
  }
  void click(TFrm_shopmanage *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }
  void pickPeriod(TFrm_shopmanage *w, int id) {
    // The ids these tests rely on: 0 shows a day editor, 1 is checked on opening with the month
    // combo, 2 takes a year in the same combo, 3 shows a from/to range panel, 4 hides the combos
    // and covers every date.
    QTest::mouseClick(child<QButtonGroup>(w, "RB_SeltimeTypeLR")->button(id), Qt::LeftButton);
  }
  double value(TFrm_shopmanage *w, const QString &column) {
    DataGrid *g = child<DataGrid>(w, "DBGridEh7");
    // The grid holds one summary row; any other count yields -1e9 so the following QCOMPARE fails
    // rather than reading a row that is not there.
    return g->rowCount() == 1 ? g->value(0, column).toDouble() : -1e9;
  }

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

void TestFinalIncomePanel::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
  // A runner that does nothing keeps any modal dialog from blocking the test.
  Navigation::setModalRunner([](QDialog *) {});
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  // Today's records: 500 income, 200 expense and a 900 bank deposit, then a sale totalling 30 with
  // 20 paid; the 2020 sale (total 8, all paid) lies outside the current month.
  seed::insertRow("zjsz", {{"活动名称", "服务费(经营收入)"}, {"金额", 500}, {"日期", today}});
  seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -200}, {"日期", today}});
  seed::insertRow("zjsz", {{"活动名称", "存款(银行存入)"}, {"金额", 900}, {"日期", today}});
  seed::insertRow("ypck", {{"商品大类", "类"}, {"商品名称", "A"}, {"商品规格", ""}, {"商品编码", "A"}, {"出库日期", today},
                           {"出库数量", 2}, {"合计", 30}, {"已付金额", 20}});
  seed::insertRow("ypck", {{"商品大类", "类"}, {"商品名称", "A"}, {"商品规格", ""}, {"商品编码", "A"}, {"出库日期", "2020-03-04"},
                           {"出库数量", 1}, {"合计", 8}, {"已付金额", 8}});
}

void TestFinalIncomePanel::cleanup() {
  // Hooks go first, then the objects in reverse order of creation.
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestFinalIncomePanel::window(const QStringList &rights) {
  // A clerk needs the income and expenses grant to reach the sheet at all.
  const QStringList granted = rights == QStringList{"all"} ? rights : rights + QStringList{"SZright"};
  auto w = openMainWindow(m_login.get(), granted, Shown::Active);
  // Opening the sheet runs its query once, so every test starts with the current month's figures
  // already in the grid.
  if (!w->runHandler("SBSZClick"))
    throw std::runtime_error("SBSZClick not registered");
  return w;
}

void TestFinalIncomePanel::openShowsCurrentMonth() {
  auto w = window({"all"});
  const QDate today = QDate::currentDate();
  QVERIFY(child<QButtonGroup>(w.get(), "RB_SeltimeTypeLR")->button(1)->isChecked());
  QCOMPARE(child<ComboBox>(w.get(), "com_seltimeLR")->text(), QString::number(today.month()));
  QCOMPARE(child<ComboBox>(w.get(), "lrcomyear")->text(), QString::number(today.year()));
  // The year list offers 2020 because the older sale is dated then.
  QVERIFY(child<ComboBox>(w.get(), "lrcomyear")->items().contains("2020"));
  QVERIFY(child<QWidget>(w.get(), "szpansely")->isVisible());
  QVERIFY(!child<QWidget>(w.get(), "com_SeldayLR")->isVisible());
  QVERIFY(!child<QWidget>(w.get(), "PnlAsjdLR")->isVisible());
  // The sale was never purchased: its whole total is profit; the bank row counts nowhere.
  QCOMPARE(value(w.get(), "经营收入"), 500.0);
  QCOMPARE(value(w.get(), "经营支出"), 200.0);
  QCOMPARE(value(w.get(), "销售出货"), 20.0);
  QCOMPARE(value(w.get(), "商品利润"), 30.0);
  // 500 − 200 + 30 = 330, the whole sale total counted as profit.
  QCOMPARE(value(w.get(), "经营利润"), 330.0);
  // 500 − 200 + 20 = 320: this figure takes the paid 20 rather than the total 30.
  QCOMPARE(value(w.get(), "最终收益"), 320.0);
}

void TestFinalIncomePanel::periodKinds() {
  auto w = window({"all"});
  pickPeriod(w.get(), 0);
  QVERIFY(child<QWidget>(w.get(), "com_SeldayLR")->isVisible());
  QVERIFY(!child<QWidget>(w.get(), "szpansely")->isVisible());
  child<QDateEdit>(w.get(), "com_SeldayLR")->setDate(QDate(2020, 3, 4));
  click(w.get(), "btncxsz");
  // On 2020-03-04 only the older sale counts: its paid 8, with no income record that day.
  QCOMPARE(value(w.get(), "销售出货"), 8.0);
  QCOMPARE(value(w.get(), "经营收入"), 0.0);

  pickPeriod(w.get(), 2);
  QVERIFY(!child<QWidget>(w.get(), "szpansely")->isVisible());
  child<ComboBox>(w.get(), "com_seltimeLR")->setText("2020");
  click(w.get(), "btncxsz");
  QCOMPARE(value(w.get(), "商品利润"), 8.0);

  pickPeriod(w.get(), 3);
  QVERIFY(child<QWidget>(w.get(), "PnlAsjdLR")->isVisible());
  // The range opens on the last 30 days, which include today's rows and exclude the 2020 sale.
  QCOMPARE(child<QDateEdit>(w.get(), "DateEditFromLR")->date(), QDate::currentDate().addDays(-30));
  QCOMPARE(child<QDateEdit>(w.get(), "DateEditToLR")->date(), QDate::currentDate());
  click(w.get(), "btncxsz");
  QCOMPARE(value(w.get(), "销售出货"), 20.0);

  pickPeriod(w.get(), 4);
  QVERIFY(!child<QLabel>(w.get(), "spSkinLabel76")->isVisible());
  QVERIFY(!child<QWidget>(w.get(), "com_seltimeLR")->isVisible());
  click(w.get(), "btncxsz");
  // All time adds both sales: 20 + 8 = 28, and the final figure becomes 320 + 8 = 328.
  QCOMPARE(value(w.get(), "销售出货"), 28.0);
  QCOMPARE(value(w.get(), "最终收益"), 328.0);
}

void TestFinalIncomePanel::badMonth() {
  auto w = window({"all"});
  child<ComboBox>(w.get(), "com_seltimeLR")->setText("x");
  m_messages->clear();
  click(w.get(), "btncxsz");
  // Exactly one message for the unreadable month, and the grid is left empty rather than showing
  // stale figures.
  QCOMPARE(m_messages->messages().size(), 1);
  QCOMPARE(child<DataGrid>(w.get(), "DBGridEh7")->rowCount(), 0);
}

void TestFinalIncomePanel::rerunsAfterRecordChanges_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<double>("expense");
  // Adding a 100 expense gives 200 + 100 = 300; editing the rent to 50 leaves 50; deleting it
  // leaves 0.
  QTest::newRow("added") << "add" << 300.0;
  QTest::newRow("changed") << "edit" << 50.0;
  QTest::newRow("deleted") << "delete" << 0.0;
}

void TestFinalIncomePanel::rerunsAfterRecordChanges() {
  QFETCH(QString, change);
  QFETCH(double, expense);
  auto w = window({"all"});
  // A period of the user's own: the rerun keeps it.
  pickPeriod(w.get(), 4);
  click(w.get(), "btncxsz");
  QCOMPARE(value(w.get(), "经营支出"), 200.0);
  auto *amount = child<QLineEdit>(w.get(), "SZje");
  auto typeAmount = [&](const QString &text) {
    amount->setFocus();
    // Selecting first makes the typed text replace the field's old amount instead of appending to
    // it.
    amount->selectAll();
    QTest::keyClicks(amount, text);
  };
  DataGrid *list = child<DataGrid>(w.get(), "DBGridEh6");
  auto clickRent = [&] {
    // Newest first: the bank deposit, the rent, the fee.
    QCOMPARE(list->value(1, "活动名称").toString(), QString("房租(经营支出)"));
    // Clicks the centre of the 活动名称 cell in row 1 so the edit and delete act on the rent record.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, list->positionOf("活动名称"))).center());
  };
  if (change == "add") {
    child<ComboBox>(w.get(), "ComHdmc")->setText("水电(经营支出)");
    typeAmount("100");
    click(w.get(), "szADDbtn");
  } else if (change == "edit") {
    clickRent();
    typeAmount("50");
    click(w.get(), "szeditbtn");
  } else {
    clickRent();
    // The Yes answer is queued before the click so the delete confirmation is accepted.
    m_messages->answer(msg::Answer::Yes);
    click(w.get(), "szdelbtn");
  }
  QCOMPARE(value(w.get(), "经营支出"), expense);
  // 38 is the all-time goods profit, 30 + 8; for example, after adding: 38 + 500 − 300 = 238.
  QCOMPARE(value(w.get(), "经营利润"), 38.0 + 500 - expense);
  QCOMPARE(value(w.get(), "销售出货"), 28.0); // still all time
}

void TestFinalIncomePanel::printAndExportRight() {
  GridPrintSettings got;
  QStringList texts;
  // The hook receives the prepared document in place of showing a preview, so the test can read
  // its settings and every page's texts.
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
    auto &p = dynamic_cast<GridPrinter &>(d);
    got = p.settings();
    for (const PreparedPage &page : p.preparedPages())
      texts << page.allTexts();
  });
  auto w = window({"DCexcelright"});
  click(w.get(), "SBPrintZZSY");
  QCOMPARE(got.title, QString("最终收益清单"));
  QCOMPARE(got.pageHeaderFontSize, 20.0);
  QCOMPARE(got.afterGridText, "打印日期:" + QDate::currentDate().toString("yyyy-MM-dd"));
  QVERIFY(texts.contains("最终收益"));
  m_messages->clear();
  click(w.get(), "SBZZSYEXC");
  // With these rights the print runs but the export is refused with this single message.
  QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
}

QTEST_MAIN(TestFinalIncomePanel)
#include "tst_finalincomepanel.moc"
