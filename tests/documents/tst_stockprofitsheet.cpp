// The stock and profit sheet on a main window: the two views under the
// user's rights, the list with its titles and totals, the sales-cost box and
// the query panel.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "documents/documentsheets.h"
#include "documents/kcsheet.h"
#include "documents/tradingstate.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// The refusal text views() expects when a view's right is missing.
const QString kNoRight = "对不起，您无此权限";

// A day of the current month, zero-padded to two digits, so the month shortcut picks these lines
// on whatever date the test runs.
QString thisMonth(int day) { return QDate::currentDate().toString("yyyy-MM-") + QString("%1").arg(day, 2, 10, QChar('0')); }

void line(bool purchase, const QString &cls, const QString &code, double qty, double amount, const QString &date) {
  seed::insertRow(purchase ? "yprk" : "ypck",
                  {{"商品大类", cls}, {"商品名称", code + "名"}, {"商品规格", "大"}, {"商品编码", code},
                   {purchase ? "入库数量" : "出库数量", qty}, {"合计", amount},
                   {purchase ? "入库日期" : "出库日期", date}, {purchase ? "入库人" : "出库人", "店员"}});
}

} // namespace

class TestStockProfitSheet : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void views_data();
  void views();
  void startPageOpensStockView();
  void listTitlesAndTotals();
  void salesCostBox();
  void queryPanel();
  void badMonthKeepsTheList();

private:
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

void TestStockProfitSheet::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
}

void TestStockProfitSheet::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

// Seeds this month's lines before opening, so the first run of the sheet already sees them. Each
// call seeds again, so a test opens one window only.
std::unique_ptr<TFrm_shopmanage> TestStockProfitSheet::open(const QStringList &rights) {
  // This month's lines: KA bought and sold, KB sold only.
  line(true, "电器", "KA", 10, 100, thisMonth(1));
  line(false, "电器", "KA", 4, 60, thisMonth(2) + " 10:00:00");
  line(false, "电器", "KB", 1, 30, thisMonth(2));
  auto w = openMainWindow(m_login.get(), rights);
  w->show();
  return w;
}

void TestStockProfitSheet::views_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QStringList>("rights");
  QTest::addColumn<bool>("opens");
  QTest::addColumn<QString>("caption");

  // Each view needs its own right: splrright for profit and kcright for stock.
  QTest::newRow("profit view") << "SBKCLRClick" << QStringList{"rkright", "splrright"} << true << "商品利润";
  QTest::newRow("stock view") << "SBKCCKClick" << QStringList{"rkright", "kcright"} << true << "库存查看";
  QTest::newRow("profit view without splrright") << "SBKCLRClick" << QStringList{"rkright", "kcright"} << false << "";
  QTest::newRow("stock view without kcright") << "SBKCCKClick" << QStringList{"rkright", "splrright"} << false << "";
}

void TestStockProfitSheet::views() {
  QFETCH(QString, handler);
  QFETCH(QStringList, rights);
  QFETCH(bool, opens);
  QFETCH(QString, caption);

  auto w = open(rights);
  // Both modes are set to non-zero first, so the test can tell that opening a view resets them to
  // 0 and that a refusal leaves them alone.
  TradingState::of(w.get())->cgmode = 1;
  TradingState::of(w.get())->xsmode = 2;
  m_messages->clear();
  QVERIFY(w->runHandler(handler));
  KcSheet *s = KcSheet::of(w.get());
  QVERIFY(s);
  // A refused view shows the message, leaves the current page alone, runs no query (so the grid
  // has no fields) and keeps cgmode at 1.
  if (!opens) {
    QCOMPARE(m_messages->texts(), QStringList{kNoRight});
    QVERIFY(w->pagecontrol_xz()->currentWidget() != s);
    QVERIFY(s->DBGridEh3()->fields().isEmpty());
    QCOMPARE(TradingState::of(w.get())->cgmode, 1);
    return;
  }
  const bool stock = handler == "SBKCCKClick";
  QVERIFY(m_messages->texts().isEmpty());
  QCOMPARE(w->pagecontrol_xz()->currentWidget(), s);
  QCOMPARE(s->findChild<QWidget *>("spSkinGroupBox19")->property("title").toString(), caption);
  QCOMPARE(s->kcckflag, stock ? 1 : 0);
  QCOMPARE(s->kcshortcut, 0);
  QCOMPARE(TradingState::of(w.get())->cgmode, 0);
  QCOMPARE(TradingState::of(w.get())->xsmode, 0);
  // The month shortcut ran: every product of this month.
  QCOMPARE(s->periodIndex(), 1);
  QCOMPARE(s->periodkind, QString("%1月").arg(QDate::currentDate().month()));
  DataGrid *g = s->DBGridEh3();
  QCOMPARE(g->rowCount(), 2);
  // The profit buttons and the sales-cost box appear only in the profit view.
  for (const char *name : {"btKHLR", "BTKCSPLR", "btspyglr", "btspygTC", "RBXSCB"})
    QCOMPARE(s->findChild<QWidget *>(name)->isVisibleTo(s), !stock);
  // Money columns are hidden in the stock view, quantity columns show in both views, and 单件成本
  // shows in neither.
  for (const QString c : {"累计进货金额", "利润", "利润率", "当前库存金额", "库存金额"})
    QCOMPARE(g->isColumnVisible(c), !stock);
  for (const QString c : {"累计进货数量", "出货数量", "当前库存数", "库存数"})
    QVERIFY(g->isColumnVisible(c));
  QVERIFY(!g->isColumnVisible("单件成本"));
}

void TestStockProfitSheet::startPageOpensStockView() {
  // With only kcright, opening the main window itself lands on the stock view, without any handler
  // being run.
  auto w = open({"kcright"});
  KcSheet *s = KcSheet::of(w.get());
  QCOMPARE(w->pagecontrol_xz()->currentWidget(), s);
  QCOMPARE(s->kcckflag, 1);
  QVERIFY(m_messages->texts().isEmpty());
}

void TestStockProfitSheet::listTitlesAndTotals() {
  auto w = open({"all"});
  QVERIFY(w->runHandler("SBKCLRClick"));
  KcSheet *s = KcSheet::of(w.get());
  DataGrid *g = s->DBGridEh3();
  const QString month = QString("%1月").arg(QDate::currentDate().month());
  QCOMPARE(s->periodtext, month);
  QCOMPARE(g->title("出货数量"), "销售统计|" + month + "出货数");
  QCOMPARE(g->title("累计利润"), QString("利润统计|累计利润"));
  QCOMPARE(g->footerText("商品大类"), QString("合计"));
  // Sales total 60 + 30 = 90. Stock is (10 − 4) for KA plus (0 − 1) for KB = 5.
  QCOMPARE(g->footerValue("出货金额"), 90.0);
  QCOMPARE(g->footerValue("当前库存数"), 5.0);
  // KA at 10 a unit: 60 - 40; KB never bought: its whole amount.
  QCOMPARE(g->footerValue("利润"), 50.0);
  // 利润率 gets no footer, while the amount columns are summed.
  QCOMPARE(g->footerKind("利润率"), DataGrid::Footer::None);
  QCOMPARE(g->sortMarker("商品大类"), DataGrid::Marker::Down);
}

void TestStockProfitSheet::salesCostBox() {
  auto w = open({"all"});
  // The XSCB setting is written before the run, so the run reads it into the box and the cost
  // columns.
  w->sysini().writeBool("Sys", "XSCB", true);
  QVERIFY(w->runHandler("SBKCLRClick"));
  KcSheet *s = KcSheet::of(w.get());
  DataGrid *g = s->DBGridEh3();
  QVERIFY(s->RBXSCB()->isChecked());
  QVERIFY(g->isColumnVisible("销售成本"));
  QVERIFY(g->isColumnVisible("累计销售成本"));

  s->RBXSCB()->click();
  QVERIFY(!g->isColumnVisible("销售成本"));
  // The default true in readBool shows that the click wrote false, rather than the key being
  // absent.
  QVERIFY(!w->sysini().readBool("Sys", "XSCB", true));

  // The stock view keeps the cost columns hidden whatever the box says.
  w->sysini().writeBool("Sys", "XSCB", true);
  QVERIFY(w->runHandler("SBKCCKClick"));
  QVERIFY(!g->isColumnVisible("销售成本"));
  QVERIFY(!s->RBXSCB()->isVisibleTo(s));
}

void TestStockProfitSheet::queryPanel() {
  auto w = open({"all"});
  // A zero-quantity purchase in 2019 adds that year. The year box is expected to hold 2019 and the
  // current year only, with none of the years between.
  line(true, "电器", "KA", 0, 0, "2019-06-01 08:00:00");
  QVERIFY(w->runHandler("SBKCCKClick"));
  KcSheet *s = KcSheet::of(w.get());
  QCOMPARE(s->findChild<ComboBox *>("cbbcomyear")->items(),
           QStringList({"2019", QString::number(QDate::currentDate().year())}));
  QVERIFY(w->runHandler("BtnFindXSTJClick"));
  QVERIFY(s->PanelFind()->isVisible());
  auto *cls = s->findChild<ComboBox *>("Com_productClassXSTJ");
  auto *code = s->findChild<ComboBox *>("Com_numberXSTJ");
  QCOMPARE(cls->items(), QStringList{"电器"});
  QCOMPARE(s->findChild<ComboBox *>("Com_chr2")->items().first(), QString("超级用户"));

  // Typing a code fills class and name; only that product is listed.
  code->setText("KA");
  QCOMPARE(cls->text(), QString("电器"));
  QCOMPARE(s->findChild<ComboBox *>("Com_productXSTJ")->text(), QString("KA名"));
  s->setPeriodIndex(4);
  QVERIFY(w->runHandler("ButXstjFindClick"));
  QCOMPARE(s->periodkind, QString("所有时间"));
  QCOMPARE(s->DBGridEh3()->rowCount(), 1);
  QVERIFY(!s->PanelFind()->isVisible());

  // A shortcut lists every product whatever the boxes hold.
  QVERIFY(w->runHandler("SBKCALLClick"));
  QCOMPARE(s->periodIndex(), 2);
  QCOMPARE(s->DBGridEh3()->rowCount(), 2);
  QCOMPARE(s->kcshortcut, 0);
}

void TestStockProfitSheet::badMonthKeepsTheList() {
  auto w = open({"all"});
  QVERIFY(w->runHandler("SBKCLRClick"));
  KcSheet *s = KcSheet::of(w.get());
  QVERIFY(w->runHandler("BtnFindXSTJClick"));
  // "十三" is no valid month. Pressing find then gives one message and keeps the two rows and the
  // open panel.
  s->findChild<ComboBox *>("com_seltimeXSTJ")->setText("十三");
  m_messages->clear();
  s->findChild<QPushButton *>("ButXstjFind")->click();
  QCOMPARE(m_messages->messages().size(), 1);
  QCOMPARE(s->DBGridEh3()->rowCount(), 2);
  QVERIFY(s->PanelFind()->isVisible());
}

QTEST_MAIN(TestStockProfitSheet)
#include "tst_stockprofitsheet.moc"
