// The debt statistics dialogs through the main window's handlers: who may
// open them and whether the history delete is offered, the debt page with
// its detail lines and query panel, and the history delete with its checks
// and questions.
#include "accounts/TFrmqkhk.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "accounts/OLEExpExcel.h"
#include "platform/inifile.h"
#include "platform/report/gridprinter.h"
#include "platform/report/prepared.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/mainwindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using debtstats::Kind;

namespace {

// Customer lines only. 已付金额 is 0, so 合计 equals the owed amount.
void line(const QString &party, double owed, const QString &date, const QString &name) {
  seed::insertRow("ypck", {{"商品名称", name}, {"合计", owed}, {"已付金额", 0.0}, {"欠款金额", owed},
                           {"客户", party}, {"出库日期", date}});
}

// A customer repayment, marked by the literal HDLX value 客户还款.
qint64 repaid(const QString &party, double amount, const QString &date) {
  return seed::insertRow("hkjl", {{"PeoHYcode", party}, {"HKRQ", date}, {"HKJE", amount}, {"HDLX", "客户还款"}});
}

// Collects every model row's text under field, in the grid's row order.
QStringList column(DataGrid *g, const QString &field) {
  QStringList out;
  for (int r = 0; r < g->model()->rowCount(); ++r)
    out << g->text(r, field);
  return out;
}

// Clicks the centre of the cell in column 1 of the row. Passing Ctrl as mods adds the row to the
// selection instead of replacing it.
void clickRow(DataGrid *g, int row, Qt::KeyboardModifiers mods = {}) {
  const QModelIndex i = g->model()->index(row, 1);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualRect(i).center());
}

// Looks the button up by object name anywhere under d.
QPushButton *button(QWidget *d, const char *name) { return d->findChild<QPushButton *>(name); }

} // namespace

class TestDebtStatsDialog : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void openers_data();
  void openers();
  void debtPageAndQuery();
  void owedLinesFit();
  void queryPanelsStartUnnarrowed_data();
  void queryPanelsStartUnnarrowed();
  void deleteHistory_data();
  void deleteHistory();
  void prints();

private:
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights);
  // Runs a handler; drive runs while the dialog shows.
  void run(TFrm_shopmanage *w, const QString &handler, std::function<void(TFrmqkhk *)> drive = nullptr);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  // Set by run for one handler call and called by the modal runner while the dialog shows.
  std::function<void(TFrmqkhk *)> m_drive;
  // Only a TFrmqkhk is kept here. Other dialogs are shown and hidden without being driven.
  TFrmqkhk *m_shown = nullptr;
};

// The modal runner shows the dialog without blocking, runs the test's drive against it, and hides
// it again. Control then returns to the handler as if the dialog had been closed.
void TestDebtStatsDialog::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  m_shown = nullptr;
  Navigation::setModalRunner([this](QDialog *d) {
    m_shown = qobject_cast<TFrmqkhk *>(d);
    d->show();
    if (m_drive && m_shown)
      m_drive(m_shown);
    d->hide();
  });
}

// Hooks are reset first, and then the login, the message recorder and the folder are released, in
// the reverse of the order init created them.
void TestDebtStatsDialog::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestDebtStatsDialog::open(const QStringList &rights) {
  auto w = openMainWindow(m_login.get(), rights);
  installDebtStats(w.get());
  return w;
}

// The handler must report that it ran. The drive is cleared afterwards, so a dialog opened by a
// later call is not driven with old checks.
void TestDebtStatsDialog::run(TFrm_shopmanage *w, const QString &handler, std::function<void(TFrmqkhk *)> drive) {
  m_drive = std::move(drive);
  m_shown = nullptr;
  QVERIFY(w->runHandler(handler));
  m_drive = nullptr;
}

// An empty refusal means the dialog must open, named by dialog. Otherwise that exact message must
// be the only one recorded. deleteShown is whether BTNSCHKJL would show on the history page.
void TestDebtStatsDialog::openers_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QStringList>("rights");
  QTest::addColumn<QString>("refusal"); // empty: the dialog opens
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<bool>("deleteShown");
  QTest::newRow("customer from statistics") << "KHQKTJClick" << QStringList{"statright"} << "" << "TFrmKHqkhk" << false;
  QTest::newRow("supplier from statistics") << "GHSQKTJClick" << QStringList{"statright"} << "" << "TFrmGHSqkhk" << true;
  QTest::newRow("statistics without statright") << "KHQKTJClick" << QStringList{"ckright"} << "对不起，您无此权限"
                                                << "" << false;
  QTest::newRow("customer from repayment menu") << "MKHQKClick" << QStringList{"all"} << "" << "TFrmKHqkhk" << true;
  QTest::newRow("supplier from repayment menu") << "MGHSQKClick" << QStringList{"rkright"} << "" << "TFrmGHSqkhk"
                                                << true;
  QTest::newRow("repayment menu with NoHKright") << "MGHSQKClick" << QStringList{"statright", "NoHKright"}
                                                 << "您无此权限。" << "" << false;
}

void TestDebtStatsDialog::openers() {
  QFETCH(QString, handler);
  QFETCH(QStringList, rights);
  QFETCH(QString, refusal);
  QFETCH(QString, dialog);
  QFETCH(bool, deleteShown);
  auto w = open(rights);
  bool shown = false;
  // The dialog opens on page 0, so the delete button is checked with isVisibleTo against page 1's
  // widget, which is not on screen.
  run(w.get(), handler, [&](TFrmqkhk *d) {
    QCOMPARE(d->objectName(), dialog);
    QCOMPARE(d->pgqkhk->currentIndex(), 0);
    QCOMPARE(button(d, "BTNSCHKJL")->isVisibleTo(d->pgqkhk->widget(1)), deleteShown);
    shown = true;
  });
  QCOMPARE(shown, refusal.isEmpty());
  QCOMPARE(m_messages->texts(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
  // Only the two statistics handlers, those ending in TJClick, set a navigation hint. It is
  // checked for those alone.
  if (handler.endsWith("TJClick"))
    QCOMPARE(Navigation::of(w.get())->hint(), handler == "KHQKTJClick" ? "界面导航--轻松查看各客户欠款记录"
                                                                       : "界面导航--轻松查看各供货商欠款记录");
}

// 平账 nets to zero and is not listed, so the footer is 张三 70 + 李四 40 = 110. Clicking 张三 fills
// DBGridEh2 with his two lines, the newest entered first, summing to 70.
void TestDebtStatsDialog::debtPageAndQuery() {
  line("张三", 100, "2026-01-05", "电视");
  line("张三", -30, "2026-02-10", "退货");
  line("平账", 100, "2026-01-05", "冰箱");
  line("平账", -100, "2026-01-06", "冰箱退");
  line("李四", 40, "2025-05-01", "旧账");
  auto w = open({"all"});
  run(w.get(), "MKHQKClick", [&](TFrmqkhk *d) {
    QCOMPARE(column(d->DBGridEh1, "客户"), (QStringList{"张三", "李四"}));
    QCOMPARE(d->DBGridEh1->footerValue("欠款金额"), 110.0);
    clickRow(d->DBGridEh1, 0);
    QCOMPARE(column(d->DBGridEh2, "商品名称"), (QStringList{"退货", "电视"}));
    QCOMPARE(d->DBGridEh2->footerValue("欠款金额"), 70.0);

    // The query panel: a range of 2026 narrows to 张三's lines in it.
    button(d, "spSkinButton10")->click();
    QVERIFY(d->plqkcx->isVisible());
    QCOMPARE(d->Com_Kh1->count(), 2);
    // The owing customers in pinyin order; the query is for 张三.
    QCOMPARE(d->Com_Kh1->itemText(0), QString("李四"));
    d->Com_Kh1->setItemIndex(d->Com_Kh1->indexOf("张三"));
    // Button 3 chooses a date range, whose start defaults to 30 days before today. January 2026
    // leaves only 张三's 100 line: the -30 line falls in February and 李四's in 2025.
    d->debtPeriod->RB_SeltimeType->button(3)->click();
    QCOMPARE(d->debtPeriod->DateEditFrom->date(), QDate::currentDate().addDays(-30));
    d->debtPeriod->DateEditFrom->setDate({2026, 1, 1});
    d->debtPeriod->DateEditTo->setDate({2026, 1, 31});
    button(d, "But_find1")->click();
    QVERIFY(!d->plqkcx->isVisible());
    QCOMPARE(column(d->DBGridEh1, "客户"), QStringList{"张三"});
    QCOMPARE(column(d->DBGridEh1, "欠款金额"), QStringList{"100"});
    clickRow(d->DBGridEh1, 0);
    QCOMPARE(column(d->DBGridEh2, "商品名称"), QStringList{"电视"});

    // btqbhyqk brings back every owing customer, two rows.
    button(d, "btqbhyqk")->click();
    QCOMPARE(d->DBGridEh1->model()->rowCount(), 2);

    // 导出EXCEL writes the totals under the page's title and opens it.
    TOLEExcel::setOutputFolder(m_folder->path());
    QStringList opened;
    // The opener only records the file name and reports success, so nothing is opened. Both the
    // opener and the output folder are restored right after the click.
    TOLEExcel::setOpener([&](const QUrl &u) {
      opened << QFileInfo(u.toLocalFile()).fileName();
      return true;
    });
    button(d, "spSkinButton6")->click();
    TOLEExcel::setOpener(nullptr);
    TOLEExcel::setOutputFolder(QString());
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].startsWith("销售出货应收（欠款）报表-"));
  });
  // Every step above ran without a single message being recorded.
  QVERIFY(m_messages->texts().isEmpty());
}

// An owed line with long texts, in a dialog 1000 pixels wide: its columns
// show whole, and the amounts up to 欠款金额 without scrolling sideways.
void TestDebtStatsDialog::owedLinesFit() {
  // Long texts in every column test whether the widths make room for them. An owed amount with
  // five decimals tests how the amount column is sized.
  seed::insertRow("ypck", {{"商品大类", "家用电器"}, {"商品名称", "小天鹅洗衣机"}, {"商品规格", "BCD-215KJZF"},
                           {"商品编码", "6901234567890"}, {"出库数量", 3.0}, {"出库单价", 2599.0},
                           {"合计", 7797.0}, {"已付金额", 5000.0}, {"欠款金额", 2797.12345}, {"客户", "孙小美"},
                           {"出库人", "王小二"}, {"单据号", "202612280002B"}, {"备注", "客户要求下周三前送货到门口"},
                           {"出库日期", "2026-12-28"}});
  auto w = open({"all"});
  run(w.get(), "KHQKTJClick", [&](TFrmqkhk *d) {
    d->resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    clickRow(d->DBGridEh1, 0);
    DataGrid *lines = d->DBGridEh2;
    QCOMPARE(lines->rowCount(), 1);
    for (DataGrid *g : {d->DBGridEh1, lines}) {
      // cutColumns describes each column whose text does not fit. It must return nothing for both
      // grids.
      const QStringList cut = gridcheck::cutColumns(g);
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }
    const int owed = lines->gridModel()->fieldIndex("欠款金额");
    // The right edge of the 欠款金额 column must lie within the viewport, so it shows without sideways
    // scrolling.
    QVERIFY(lines->columnViewportPosition(owed) + lines->columnWidth(owed) <= lines->viewport()->width());
  });
  QVERIFY(m_messages->texts().isEmpty());
}

// Each kind is checked on both pages, the debt query and the history query.
void TestDebtStatsDialog::queryPanelsStartUnnarrowed_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<bool>("history");
  QTest::newRow("customer debts") << "MKHQKClick" << false;
  QTest::newRow("customer history") << "MKHQKClick" << true;
  QTest::newRow("supplier debts") << "MGHSQKClick" << false;
  QTest::newRow("supplier history") << "MGHSQKClick" << true;
}

// The party box of a query panel offers the parties but holds no choice:
// 按月查询 with it untouched lists everybody of the month.
void TestDebtStatsDialog::queryPanelsStartUnnarrowed() {
  // Both parties get an owed line and a 5 repayment dated today, so choosing by month (button 1)
  // in the current month lists both on either page.
  QFETCH(QString, handler);
  QFETCH(bool, history);
  const bool supplier = handler == "MGHSQKClick";
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  for (const QString &party : {QStringLiteral("李四"), QStringLiteral("张三")}) {
    seed::insertRow(supplier ? "yprk" : "ypck", {{"商品名称", "货"}, {"合计", 50.0}, {"已付金额", 0.0},
                                                 {"欠款金额", 50.0}, {supplier ? "供货商" : "客户", party},
                                                 {supplier ? "入库日期" : "出库日期", today}});
    seed::insertRow("hkjl", {{"PeoHYcode", party}, {"HKRQ", today}, {"HKJE", 5.0},
                             {"HDLX", supplier ? "还供货商款" : "客户还款"}});
  }
  auto w = open({"all"});
  run(w.get(), handler, [&](TFrmqkhk *d) {
    d->pgqkhk->setCurrentIndex(history ? 1 : 0);
    ComboBox *box = history ? d->Com_Kh : d->Com_Kh1;
    PeriodChoice *period = history ? d->historyPeriod : d->debtPeriod;
    DataGrid *grid = history ? d->DBhkjl : d->DBGridEh1;
    // The panel is opened twice. A query run with the box untouched must leave it empty for the
    // next opening, too. Sets are compared because row order is not under test.
    for (int opening = 0; opening < 2; ++opening) {
      button(d, history ? "spSkinButton3" : "spSkinButton10")->click();
      QCOMPARE(box->items(), (QStringList{"李四", "张三"}));
      QCOMPARE(box->text(), QString());
      period->RB_SeltimeType->button(1)->click();
      button(d, history ? "btnczcx" : "But_find1")->click();
      const QStringList listed = column(grid, supplier ? "供货商" : "客户");
      QCOMPARE(QSet<QString>(listed.begin(), listed.end()), (QSet<QString>{"李四", "张三"}));
    }
    // A party typed in stays for the next opening and narrows the query.
    box->setText("张");
    button(d, history ? "spSkinButton3" : "spSkinButton10")->click();
    QCOMPARE(box->text(), QString("张"));
    // With "张" typed in, the query narrows by containment to 张三.
    button(d, history ? "btnczcx" : "But_find1")->click();
    QCOMPARE(column(grid, supplier ? "供货商" : "客户"), QStringList{"张三"});
  });
  QVERIFY(m_messages->texts().isEmpty());
}

// clicks lists the rows clicked on the history page: the first plain, each further one with Ctrl.
// messages is the exact list recorded, and left is the customers still shown afterwards.
void TestDebtStatsDialog::deleteHistory_data() {
  QTest::addColumn<QStringList>("rights");
  QTest::addColumn<QList<int>>("clicks"); // rows clicked, further ones with Ctrl
  QTest::addColumn<bool>("yes");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QStringList>("left");
  const QStringList all{"张三", "李四", "王五"};
  QTest::newRow("restricted") << QStringList{"statright", "Noeditright"} << QList<int>{0} << true
                              << QStringList{"您无此权限。"} << all;
  QTest::newRow("nothing clicked") << QStringList{"all"} << QList<int>{} << true
                                   << QStringList{"请指定要删除的记录。"} << all;
  QTest::newRow("one row, no") << QStringList{"all"} << QList<int>{1} << false
                               << QStringList{"您确定要删除这条记录吗？！"} << all;
  QTest::newRow("one row") << QStringList{"all"} << QList<int>{1} << true
                           << QStringList{"您确定要删除这条记录吗？！"} << QStringList{"张三", "王五"};
  QTest::newRow("two rows") << QStringList{"all"} << QList<int>{0, 2} << true
                            << QStringList{"您确定要删除选中的这2条记录吗？！"} << QStringList{"李四"};
}

// History lists 张三, 李四 and 王五, the newest date first. The supplier row 厂家 is not shown but stays
// in hkjl, which is why the final count is left.size() + 1.
void TestDebtStatsDialog::deleteHistory() {
  QFETCH(QStringList, rights);
  QFETCH(QList<int>, clicks);
  QFETCH(bool, yes);
  QFETCH(QStringList, messages);
  QFETCH(QStringList, left);
  line("张三", 50, "2026-01-05", "电视");
  repaid("张三", 10, "2026-03-03");
  repaid("李四", 20, "2026-03-02");
  repaid("王五", 30, "2026-03-01");
  seed::insertRow("hkjl", {{"PeoHYcode", "厂家"}, {"HKRQ", "2026-03-04"}, {"HKJE", 5}, {"HDLX", "还供货商款"}});
  // The recorder answers Yes only in rows with yes set. In the "one row, no" row the question is
  // asked and nothing is deleted.
  if (yes)
    m_messages->answer(msg::Answer::Yes);
  auto w = open(rights);
  run(w.get(), "MKHQKClick", [&](TFrmqkhk *d) {
    d->pgqkhk->setCurrentIndex(1);
    QCOMPARE(column(d->DBhkjl, "客户"), (QStringList{"张三", "李四", "王五"}));
    // The party column is visible while the id column stays hidden.
    QVERIFY(!d->DBhkjl->isColumnHidden(d->DBhkjl->fields().indexOf("客户")));
    QVERIFY(d->DBhkjl->isColumnHidden(d->DBhkjl->fields().indexOf("id")));
    for (int i = 0; i < clicks.size(); ++i)
      clickRow(d->DBhkjl, clicks[i], i ? Qt::ControlModifier : Qt::NoModifier);
    button(d, "BTNSCHKJL")->click();
    QCOMPARE(column(d->DBhkjl, "客户"), left);
    QCOMPARE(button(d, "BTNSCHKJL")->isEnabled(), !rights.contains("Noeditright"));
  });
  QCOMPARE(m_messages->texts(), messages);
  QCOMPARE(seed::count("hkjl"), left.size() + 1);
  // Deleting repayments never touches the owed line, which still reads 50.
  QCOMPARE(db::scalar("SELECT 欠款金额 FROM ypck").toDouble(), 50.0);
}

// The preview hook records every prepared page's texts, and the GridPrinter settings when the
// document is one, instead of showing a preview.
void TestDebtStatsDialog::prints() {
  line("张三", 100, "2026-01-05", "电视");
  line("张三", -30, "2026-02-10", "退货");
  line("平账", 100, "2026-01-05", "冰箱");
  line("平账", -100, "2026-01-06", "冰箱退");
  line("李四", 40, "2025-05-01", "旧账");
  repaid("张三", 10, "2026-03-03");
  QStringList texts;
  GridPrintSettings grid;
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
    if (auto *g = dynamic_cast<GridPrinter *>(&d))
      grid = g->settings();
    for (const PreparedPage &p : d.preparedPages())
      texts << p.allTexts();
  });
  auto w = open({"all"});
  // top1 and top2 feed the report heading and the phone line checked below.
  w->sysini().writeString("Sys", "top1", "小店");
  w->sysini().writeString("Sys", "top2", "123");
  run(w.get(), "MKHQKClick", [&](TFrmqkhk *d) {
    button(d, "spSkinButton8")->click();
    QVERIFY(texts.contains("小店销售出货应收（欠款）报表"));
    QVERIFY(texts.contains("电话：123"));
    QVERIFY(texts.contains("开单人：超级用户"));
    // Every listed party with its own owed lines; the offset party not at all.
    for (const char *name : {"张三", "李四", "电视", "退货", "旧账"})
      QVERIFY2(texts.join('|').contains(name), name);
    // 平账's lines (冰箱) are left out because that party nets to zero. 电视 appears once, so no party's
    // lines are printed twice.
    QVERIFY(!texts.join('|').contains("冰箱"));
    QCOMPARE(texts.join('|').count("电视"), 1);

    d->pgqkhk->setCurrentIndex(1);
    texts.clear();
    // The history page prints its grid through GridPrinter. The title and the print date line come
    // from its settings.
    button(d, "btxfprint")->click();
    QCOMPARE(grid.title, QString("客户还款记录"));
    QCOMPARE(grid.afterGridText, "打印日期:" + QDate::currentDate().toString("yyyy-MM-dd"));
    QVERIFY(texts.contains("张三"));
  });
  QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestDebtStatsDialog)
#include "tst_debtstatsdialog.moc"
