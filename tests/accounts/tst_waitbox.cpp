// The wait box over the work a user waits on, in the program as main()
// builds it, on a small shop whose work the test makes slow by moving the
// clock the work is timed by. Whatever the size of the list, a work shows
// the box once it has run a while -- a report print, a document print, the
// layout again after 设计, a grid print, a sort, a list read, a profit view,
// an Excel export -- the windows go on repainting under it (the status-bar
// clock ticks), and 取消 stops the works that can stop. A window's close
// asked meanwhile cancels such a work or waits for the work to end, the box
// saying which, and is carried out after it; the box's own close is its 取消.
#include "accounts/OLEExpExcel.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "documents/TFrmKCDD.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/longwork.h"
#include "platform/report/prepared.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportwindows.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"
#include "support/waitbox.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

TFrmKCDD *shownBox() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<TFrmKCDD *>(w); box && box->isVisible())
      return box;
  return nullptr;
}

// A close as the window system asks for it (the title bar's close button).
void askToClose(QWidget *window) {
  QCloseEvent e;
  QSpontaneKeyEvent::setSpontaneous(&e);
  QApplication::sendEvent(window->windowHandle(), &e);
}

// The program on a small shop of sales lines and customers, logged in,
// its main window on the screen (shown).
struct Program {
  TempProgramFolder folder;
  MessageRecorder messages;
  std::unique_ptr<Tfrmjxclogin> login;
  TFrm_shopmanage *w = nullptr;
  bool shown = false;
  int previews = 0; // of prints that ran to their preview

  Program() {
    salesShop(120);
    db::Transaction t;
    for (int i = 0; i < 40; ++i)
      seed::insertRow(QStringLiteral("KhGHS"),
                      {{QStringLiteral("Peocode"), QStringLiteral("客户%1").arg(i)}, {QStringLiteral("Peotype"), QStringLiteral("1")}});
    t.commit();
    TFrmdataconn::instance()->close();
    login = startProgram();
    w = logIn(login.get());
    shown = w && QTest::qWaitForWindowExposed(w);
  }
  void handler(const char *name) const { QVERIFY2(w->runHandler(QString::fromLatin1(name)), name); }
  DataGrid *salesList() const { return XsSheet::of(w)->DBGridEh2(); }
};

// One work a user starts, the way the program runs it: run() starts it,
// the work's clock stepping on by stepMs from where the work itself starts;
// ends() counts the times it ran to its end.
struct Work {
  std::function<void()> open = [] {};
  std::function<void(WorkClock &, qint64 stepMs)> run;
  std::function<int()> ends;
};

// The work of action, with the program gone where it starts.
Work openWork(const QString &action, Program &p) {
  Work k;
  int &previews = p.previews;
  auto startSales = [&p] {
    p.handler("SBXschClick");
    p.handler("qbxsjlClick");
  };
  auto byHandler = [&p](const char *name) {
    return [&p, name](WorkClock &clock, qint64 stepMs) {
      clock.step = stepMs;
      p.handler(name);
      clock.step = 0;
    };
  };
  auto counted = [](DataGrid *g) {
    auto resets = std::make_shared<int>(0);
    QObject::connect(g->model(), &QAbstractItemModel::modelReset, g, [resets] { ++*resets; });
    QObject::connect(g->model(), &QAbstractItemModel::layoutChanged, g, [resets] { ++*resets; });
    return [resets] { return *resets; };
  };
  PrintableDocument::setPreviewHook([&previews](PrintableDocument &, QWidget *) { ++previews; });
  if (action == "报表打印" || action == "单据打印") {
    k.open = startSales;
    k.run = byHandler(action == "报表打印" ? "cButton_spintClick" : "MenuItem7Click");
    k.ends = [&previews] { return previews; };
  } else if (action == "设计后重排") {
    // The program's own preview of 报表打印; its 设计 (the designer closed
    // at once) lays the report out again, slowly.
    auto relaid = std::make_shared<int>(0);
    PrintableDocument::setPreviewHook(nullptr);
    reportwindows::install();
    k.open = startSales;
    k.run = [&p, relaid](WorkClock &clock, qint64 stepMs) {
      reportwindows::setModalRunner([&clock, stepMs, relaid](QDialog *d) {
        auto *preview = qobject_cast<ReportPreviewWindow *>(d);
        if (!preview)
          return; // the designer
        preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        const PageSourcePtr before = preview->document().pages();
        clock.step = stepMs;
        preview->design();
        clock.step = 0;
        if (preview->document().pages() != before)
          ++*relaid;
        preview->hide();
      });
      p.handler("cButton_spintClick");
    };
    k.ends = [relaid] { return *relaid; };
  } else if (action == "表格打印") {
    k.open = [&p] { p.handler("SBKhglClick"); };
    k.run = byHandler("SBKHGLPrintClick");
    k.ends = [&previews] { return previews; };
  } else if (action == "排序") {
    k.open = startSales;
    k.run = [&p](WorkClock &clock, qint64 stepMs) {
      clock.step = stepMs;
      clickTitle(p.salesList(), QStringLiteral("合计"));
      clock.step = 0;
    };
    k.ends = counted(p.salesList());
  } else if (action == "全部记录") {
    k.open = [&p] { p.handler("SBXschClick"); };
    k.run = byHandler("qbxsjlClick");
    k.ends = counted(p.salesList());
  } else if (action == "客户利润") {
    k.open = [&p] {
      p.handler("MenuKHLRClick");
      p.w->findChild<QWidget *>(QStringLiteral("RB_SeltimeTypeKHLR"))->findChildren<QRadioButton *>().value(2)->click();
    };
    k.run = byHandler("btnCXKHLRClick");
    k.ends = counted(p.w->findChild<DataGrid *>(QStringLiteral("DGkhlr")));
  } else if (action == "导出EXCEL") {
    auto opened = std::make_shared<int>(0);
    TOLEExcel::setOutputFolder(p.folder.file(QStringLiteral("books")));
    TOLEExcel::setOpener([opened](const QUrl &) { return ++*opened > 0; });
    k.open = startSales;
    k.run = byHandler("Btn_ExcelcKClick");
    k.ends = [opened] { return *opened; };
  }
  if (k.run)
    k.open();
  return k;
}

} // namespace

class TestWaitBox : public QObject {
  Q_OBJECT
private slots:
  void cleanup() { resetHooks(); }
  void slowWorkShowsTheBox_data();
  void slowWorkShowsTheBox();
  void longStatementKeepsTheClock();
  void messageDuringLongWorkAnswered();
  void closeDuringLongWork_data();
  void closeDuringLongWork();
};

void TestWaitBox::slowWorkShowsTheBox_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("cancellable");
  for (const char *a : {"报表打印", "单据打印", "设计后重排", "表格打印"})
    QTest::newRow(a) << QString::fromUtf8(a) << true;
  for (const char *a : {"排序", "全部记录", "客户利润", "导出EXCEL"})
    QTest::newRow(a) << QString::fromUtf8(a) << false;
}

// A quick work shows no box; the same work made slow shows it, though the
// shop is far from the count of a long list, and the status-bar clock
// ticks while it shows. 取消 stops a work that can stop: it does not end
// (no preview, the pages shown stay); the other works run to their end.
void TestWaitBox::slowWorkShowsTheBox() {
  QFETCH(QString, action);
  QFETCH(bool, cancellable);
  Program p;
  QVERIFY(p.shown);
  Work work = openWork(action, p);
  QVERIFY(work.run);
  WorkClock clock;
  WaitBoxWatch watch;

  const int quick = work.ends();
  work.run(clock, 0);
  QVERIFY2(watch.shown().isEmpty(), "a quick work shows no box");
  QVERIFY(work.ends() > quick);

  int ticks = 0;
  QTimer *clockTimer = p.w->Timer1();
  connect(clockTimer, &QTimer::timeout, this, [&] { ticks += shownBox() ? 1 : 0; });
  clockTimer->start(0);
  bool pressed = false;
  QTimer presser;
  connect(&presser, &QTimer::timeout, this, [&] {
    if (TFrmKCDD *box = shownBox(); box && cancellable && !pressed)
      if (auto *b = box->findChild<QPushButton *>(QStringLiteral("btnCancel")); b && b->isVisible()) {
        QTest::mouseClick(b, Qt::LeftButton);
        pressed = true;
      }
  });
  presser.start(0);
  const int slow = work.ends();
  work.run(clock, 250);
  clockTimer->stop();
  QVERIFY(!watch.shown().isEmpty());
  for (const WaitBoxWatch::Shown &s : watch.shown()) {
    QCOMPARE(s.text, QStringLiteral("正在计算中，请等待......."));
    QVERIFY(s.hidden);
  }
  QVERIFY2(ticks > 0, "the clock ticks under the box");
  QCOMPARE(pressed, cancellable);
  if (cancellable)
    QCOMPARE(work.ends(), slow);
  else
    QVERIFY(work.ends() > slow);
  QVERIFY2(p.messages.texts().isEmpty(), qPrintable(p.messages.texts().join('\n')));
}

// A work that is one long statement, telling no steps of its own, shows
// the box over its window from inside the database, and the status-bar
// clock ticks all along (its look-up of the user waits meanwhile).
void TestWaitBox::longStatementKeepsTheClock() {
  Program p;
  QVERIFY(p.shown);
  p.handler("SBXschClick");
  WorkClock clock;
  WaitBoxWatch watch;
  int ticks = 0;
  QTimer *clockTimer = p.w->Timer1();
  connect(clockTimer, &QTimer::timeout, this, [&] { ticks += shownBox() ? 1 : 0; });
  clockTimer->start(0);
  qint64 count = 0;
  {
    const LongWork::Run work(p.salesList());
    clock.step = 100;
    count = db::scalar(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 300000) "
                                      "SELECT count(*) FROM c"))
                .toLongLong();
  }
  clockTimer->stop();
  QCOMPARE(count, qint64(300000));
  QCOMPARE(watch.shown().size(), 1);
  QVERIFY(watch.shown().first().hidden);
  QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));
  QVERIFY2(p.messages.texts().isEmpty(), qPrintable(p.messages.texts().join('\n')));
}

// A modal window that opens while the box shows (a message the program must
// give then) takes the user's answer as always: the box keeps only the
// windows under the work from the user, and the work waits on the message.
void TestWaitBox::messageDuringLongWorkAnswered() {
  Program p;
  QVERIFY(p.shown);
  Work work = openWork(QStringLiteral("全部记录"), p);
  WorkClock clock;
  bool opened = false, answered = false;
  QTimer opener;
  connect(&opener, &QTimer::timeout, this, [&] {
    if (opened || !shownBox())
      return;
    opened = true;
    QDialog message(p.w);
    message.setModal(true);
    auto *ok = new QPushButton(QStringLiteral("确定"), &message);
    connect(ok, &QPushButton::clicked, &message, &QDialog::accept);
    int tries = 0;
    QTimer user;
    connect(&user, &QTimer::timeout, &message, [&] {
      if (++tries > 50)
        message.reject(); // the click never got there
      else if (message.isVisible())
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    user.start(10);
    answered = message.exec() == QDialog::Accepted;
  });
  opener.start(0);
  work.run(clock, 250);
  QVERIFY(opened);
  QVERIFY(answered);
  QVERIFY2(p.messages.texts().isEmpty(), qPrintable(p.messages.texts().join('\n')));
}

void TestWaitBox::closeDuringLongWork_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("closeMain"); // the main window's close, else the box's own
  QTest::addColumn<bool>("ends");      // the work runs to its end
  QTest::addColumn<QString>("note");   // what the box says of the close
  QTest::newRow("报表打印, the main window closed")
      << QStringLiteral("报表打印") << true << false << QStringLiteral("正在取消，随后关闭窗口");
  QTest::newRow("报表打印, the box closed") << QStringLiteral("报表打印") << false << false << QString();
  QTest::newRow("排序, the main window closed")
      << QStringLiteral("排序") << true << true << QStringLiteral("这项计算不能中途停止：完成后关闭窗口");
  QTest::newRow("排序, the box closed") << QStringLiteral("排序") << false << true
                                         << QStringLiteral("这项计算不能中途停止，请等它完成");
}

// A close asked while the box shows never hides the box under the running
// work: the box stays, still taking 取消, and the windows go on repainting.
// A close of the main window cancels a work that can stop, or waits for one
// that cannot, the box saying which, and the window closes once the work is
// over; the box's own close is its 取消, or told it cannot be.
void TestWaitBox::closeDuringLongWork() {
  QFETCH(QString, action);
  QFETCH(bool, closeMain);
  QFETCH(bool, ends);
  QFETCH(QString, note);
  Program p;
  QVERIFY(p.shown);
  Work work = openWork(action, p);
  WorkClock clock;
  WaitBoxWatch watch;
  bool asked = false, boxStayed = false, windowStayed = false;
  QTimer closer;
  connect(&closer, &QTimer::timeout, this, [&] {
    TFrmKCDD *box = shownBox();
    if (!box || asked)
      return;
    asked = true;
    askToClose(closeMain ? static_cast<QWidget *>(p.w) : box);
    boxStayed = box->isVisible();
    windowStayed = p.w->isVisible();
  });
  closer.start(0);
  const int before = work.ends();
  work.run(clock, 250);
  QVERIFY(asked);
  QVERIFY2(boxStayed, "the box stays under the running work");
  QVERIFY2(windowStayed, "the window stays while the work runs");
  if (ends)
    QVERIFY(work.ends() > before);
  else
    QCOMPARE(work.ends(), before);
  // The work's box (the list read again after a print may show its own).
  QVERIFY(!watch.shown().isEmpty());
  for (const WaitBoxWatch::Shown &s : watch.shown())
    QVERIFY(s.hidden);
  const QString said = watch.shown().first().note;
  QVERIFY2(note.isEmpty() ? said.isEmpty() : said.startsWith(note), qPrintable(said));
  QVERIFY2(p.messages.texts().isEmpty(), qPrintable(p.messages.texts().join('\n')));
  if (closeMain) {
    QTRY_VERIFY(!p.w->isVisible());
  } else {
    QTest::qWait(20);
    QVERIFY(p.w->isVisible());
  }
}

QTEST_MAIN(TestWaitBox)
#include "tst_waitbox.moc"
