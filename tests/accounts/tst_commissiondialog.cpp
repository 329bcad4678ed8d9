// The commission dialog through the main window's handler: who may open it,
// the saved choices it computes with on showing, the titles and footers of
// a run, a ratio that is no number, the Excel restriction, and where Enter
// computes.
#include "accounts/TFrmYGTC.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/report/prepared.h"
#include "platform/widgets/keyfilter.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/mainwindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestCommissionDialog : public QObject {
  Q_OBJECT
private slots:
  // The modal runner replaces the dialog's own loop: the dialog is shown, m_drive works it if it
  // is the commission dialog, and it is hidden again, so the handler returns once the drive is
  // done.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_login = std::make_unique<Tfrmjxclogin>();
    Navigation::setModalRunner([this](QDialog *d) {
      auto *f = qobject_cast<TFrmYGTC *>(d);
      d->show();
      if (m_drive && f)
        m_drive(f);
      d->hide();
    });
    // One sale by 张三 of 4 units for 2000, 1500 paid, and one customer repayment of 300 by 王五, both
    // in July 2024.
    seed::insertRow("ypck", {{"商品大类", "A"}, {"商品名称", "X"}, {"商品规格", "g"}, {"商品编码", "1"},
                             {"出库数量", 4}, {"合计", 2000}, {"已付金额", 1500}, {"出库人", "张三"},
                             {"出库日期", "2024-07-05"}});
    seed::insertRow("hkjl", {{"JSR", "王五"}, {"HDLX", "客户还款"}, {"HKJE", 300}, {"HKRQ", "2024-07-06"}});
  }
  // The objects made in init go in reverse order, the program folder last; m_drive is cleared so
  // no lambda capturing a finished test's locals runs again.
  void cleanup() {
    resetHooks();
    m_drive = nullptr;
    m_login.reset();
    m_messages.reset();
    m_folder.reset();
  }

  void openers_data() {
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("shown");
    QTest::newRow("splrright") << QStringList{"splrright"} << true;
    QTest::newRow("without splrright") << QStringList{"statright"} << false;
  }
  // seen becomes true only if the handler reached the modal runner with the dialog; without
  // splrright the refusal message is all that happens, and the navigation hint is set in both
  // cases.
  void openers() {
    QFETCH(QStringList, rights);
    QFETCH(bool, shown);
    auto w = open(rights);
    bool seen = false;
    m_drive = [&](TFrmYGTC *) { seen = true; };
    QVERIFY(w->runHandler("BTYGTCClick"));
    QCOMPARE(seen, shown);
    QCOMPARE(m_messages->texts(), shown ? QStringList{} : QStringList{"对不起，您无此权限"});
    QCOMPARE(Navigation::of(w.get())->hint(), QString("界面导航--可按不同的提成方式来统计各员工的销售提成"));
  }

  void savedChoicesComputeOnShow() {
    auto w = open({"splrright", "DCexcelright"});
    // Saved choices are base 4 (repayments), period 4 (all time) and ratio 0.1; showing computes
    // with them at once: 王五's 300 × 0.1 = 30, and 张三, who repaid nothing, comes second with his
    // 2000 of sales.
    w->sysini().writeInteger("Sys", "RBYGTC", 4);
    w->sysini().writeInteger("Sys", "RBYGTCSJD", 4);
    w->sysini().writeString("Sys", "EdYGTCBL", "0.1");
    m_drive = [&](TFrmYGTC *d) {
      QCOMPARE(d->GBTCB->title(), QString("所有时间员工销售业绩提成表"));
      QCOMPARE(d->DateEditToYGLR->date(), QDate::currentDate());
      DataGrid *g = d->DBYGTC;
      QCOMPARE(g->model()->rowCount(), 2);
      QCOMPARE(g->text(0, "员工"), QString("王五"));
      QCOMPARE(g->text(0, "提成金额"), QString("30"));
      QCOMPARE(g->text(1, "销售金额合计"), QString("2000"));
      QCOMPARE(g->title("提成金额"), QString("所有时间按还款金额提成金额"));
      QCOMPARE(g->footerText("员工"), QString("合计"));
      QCOMPARE(g->footerValue("还款金额"), 300.0);
      // Another base and a ratio, then Enter's button: the choices are kept.
      d->RBYGTC->button(0)->click();
      d->EdYGTCBL->setText("0.05");
      d->BTCSTC->click();
      QCOMPARE(g->text(1, "提成金额"), QString("100"));
      QCOMPARE(g->title("提成金额"), QString("所有时间按销售额提成金额"));
      // Excel is refused under DCexcelright.
      d->EXCYGlr->click();
    };
    QVERIFY(w->runHandler("BTYGTCClick"));
    // The single message is the Excel refusal; the base and ratio last used are written back to
    // the settings.
    QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
    QCOMPARE(w->sysini().readInteger("Sys", "RBYGTC"), 0);
    QCOMPARE(w->sysini().readString("Sys", "EdYGTCBL"), QString("0.05"));
  }

  // The titles carry the period and the base: each shows whole, as do the
  // cells, with or without rows.
  void titlesShowWhole_data() {
    // period and base are button indexes in RBYGTCSJD and RBYGTC: period 1 is a month and 4 all
    // time; base 0 is sales, 2 profit, 3 quantity and 4 repayments.
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::newRow("December, by sales") << 1 << 0 << "12" << "2024";
    QTest::newRow("December, by repayments, no rows") << 1 << 4 << "12" << "2023";
    QTest::newRow("July, by profit") << 1 << 2 << "7" << "2024";
    QTest::newRow("all time, by quantity") << 4 << 3 << "" << "";
  }
  void titlesShowWhole() {
    QFETCH(int, period);
    QFETCH(int, base);
    QFETCH(QString, month);
    QFETCH(QString, year);
    // A sale with a long total by a clerk with a longer name gives the widest cells in December
    // 2024; December 2023 has no sales at all.
    seed::insertRow("ypck", {{"商品大类", "A"}, {"商品名称", "X"}, {"商品规格", "g"}, {"商品编码", "1"},
                             {"出库数量", 3}, {"合计", 31188.5}, {"已付金额", 20000}, {"出库人", "王小二"},
                             {"出库日期", "2024-12-05"}});
    auto w = open({"splrright"});
    // Starts non-empty so that the test fails if the drive never ran.
    QStringList cut{"not run"};
    m_drive = [&](TFrmYGTC *d) {
      d->RBYGTC->button(base)->click();
      d->RBYGTCSJD->button(period)->click();
      // Month and year are typed only for the month period; all time takes neither.
      if (!month.isEmpty()) {
        d->com_seltimeYGLR->setEditText(month);
        d->cbbcomyearYGLR->setEditText(year);
      }
      d->BTCSTC->click();
      cut = gridcheck::cutColumns(d->DBYGTC);
    };
    QVERIFY(w->runHandler("BTYGTCClick"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    QVERIFY(m_messages->texts().isEmpty());
  }

  // A saved ratio that is no number still opens the dialog, with no rows and one message, and the
  // text is saved back unchanged.
  void badRatioIsKeptAndShown() {
    auto w = open({"splrright"});
    w->sysini().writeString("Sys", "EdYGTCBL", "abc");
    int rows = -1;
    m_drive = [&](TFrmYGTC *d) { rows = d->DBYGTC->model()->rowCount(); };
    QVERIFY(w->runHandler("BTYGTCClick"));
    QCOMPARE(rows, 0);
    QCOMPARE(m_messages->texts().size(), 1);
    QCOMPARE(w->sysini().readString("Sys", "EdYGTCBL"), QString("abc"));
  }

  // Enter computes from the ratio, the base and the list (产生提成 is the
  // default button); on a focused 打印, 导出EXCEL or 关闭 it presses that
  // button and computes nothing.
  void enterKeys_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<QString>("then"); // "open", "preview", "refused" or "closed"
    QTest::newRow("ratio") << "EdYGTCBL" << true << "open";
    QTest::newRow("a base") << "RBYGTC0" << true << "open";
    QTest::newRow("the list") << "DBYGTC" << true << "open";
    QTest::newRow("产生提成") << "BTCSTC" << true << "open";
    QTest::newRow("打印") << "BTPrintYGLR" << false << "preview";
    QTest::newRow("导出EXCEL") << "EXCYGlr" << false << "refused";
    QTest::newRow("关闭") << "spSkinButton2" << false << "closed";
  }
  void enterKeys() {
    QFETCH(QString, target);
    QFETCH(bool, computed);
    QFETCH(QString, then);
    // Installed as in the program, so Enter on a focused button presses that button.
    KeyFilter::installButtonEnter(); // as the program installs it
    int previews = 0;
    // Counts print previews instead of opening them.
    PrintableDocument::setPreviewHook([&](PrintableDocument &, QWidget *) { ++previews; });
    auto w = open({"splrright", "DCexcelright"});
    // Shown by sales of all time at 0.05: 张三's 2000 give 100.
    w->sysini().writeInteger("Sys", "RBYGTC", 0);
    w->sysini().writeInteger("Sys", "RBYGTCSJD", 4);
    w->sysini().writeString("Sys", "EdYGTCBL", "0.05");
    bool open = false;
    m_drive = [&](TFrmYGTC *d) {
      QCOMPARE(d->DBYGTC->text(1, "提成金额"), QString("100"));
      // The grid keeps 100 until a computation runs; one at 0.1 gives 2000 × 0.1 = 200.
      d->EdYGTCBL->setText("0.1"); // not computed yet
      m_messages->clear();
      auto *t = d->findChild<QWidget *>(target);
      QVERIFY(t);
      t->setFocus(Qt::TabFocusReason);
      QTest::keyClick(t, Qt::Key_Return);
      // Read before the runner hides the dialog: only 关闭 leaves it hidden here.
      open = d->isVisible();
      QCOMPARE(d->DBYGTC->text(1, "提成金额"), QString(computed ? "200" : "100"));
    };
    QVERIFY(w->runHandler("BTYGTCClick"));
    // The ratio is saved only by a computation, so the rows that computed nothing leave 0.05.
    QCOMPARE(w->sysini().readString("Sys", "EdYGTCBL"), QString(computed ? "0.1" : "0.05"));
    QCOMPARE(open, then != "closed");
    QCOMPARE(previews, then == "preview" ? 1 : 0);
    // Only the Excel button is refused, under DCexcelright; the other buttons say nothing.
    QCOMPARE(m_messages->texts(), then == "refused" ? QStringList{"对不起，您无此权限"} : QStringList{});
  }

private:
  // Each test opens the main window with the rights it needs and installs the commission handler
  // before running BTYGTCClick.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights) {
    auto w = openMainWindow(m_login.get(), rights);
    installCommission(w.get());
    return w;
  }

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  // Set by a test before the handler runs and called with the shown dialog.
  std::function<void(TFrmYGTC *)> m_drive;
};

QTEST_MAIN(TestCommissionDialog)
#include "tst_commissiondialog.moc"
