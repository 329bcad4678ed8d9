// The program as main() builds it: installProgram(), the login form and a
// login through its button give the main window a user gets, with every
// sheet of the navigation and the hooks the sheets rely on -- the wait box
// of long work among them, seen as the user sees it.
#include "accounts/OLEExpExcel.h"
#include "accounts/TFrmYGTC.h"
#include "accounts/finalincomepanel.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/keptotals.h"
#include "core/navigation.h"
#include "documents/batchform.h"
#include "documents/cgsheet.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/longwork.h"
#include "platform/report/prepared.h"
#include "platform/report/previewwindow.h"
#include "platform/widgets/combobox.h"
#include "support/batchforms.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"
#include "support/waitbox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Lists from this many lines on count as long while it lives (the program's
// own threshold is a hundred thousand).
class LongFrom {
public:
  explicit LongFrom(qint64 lines) : m_was(LongWork::longList()) { LongWork::setLongList(lines); }
  ~LongFrom() { LongWork::setLongList(m_was); }
  LongFrom(const LongFrom &) = delete;
  LongFrom &operator=(const LongFrom &) = delete;

private:
  qint64 m_was;
};

// The box showed once, with its words and progress, and went again.
void shownOnce(const WaitBoxWatch &watch, const QString &text) {
  QCOMPARE(watch.shown().size(), 1);
  const WaitBoxWatch::Shown &s = watch.shown().first();
  QCOMPARE(s.text, text);
  QVERIFY(!s.progress.isEmpty());
  QVERIFY(s.progress.last() > 0);
  QVERIFY(std::is_sorted(s.progress.begin(), s.progress.end()));
  QVERIFY(s.hidden);
}

const QString waitText = QStringLiteral("正在计算中，请等待.......");

} // namespace

class TestProgram : public QObject {
  Q_OBJECT
private slots:
  void cleanup() { resetHooks(); }
  void logsInToTheWholeProgram();
  void longListSortedUnderTheBox();
  void upgradeBuildsUnderTheBox();
  void longRunsUnderTheBox_data();
  void longRunsUnderTheBox();
  void changesKeepWhatWasReceived();
  void everyChangeKeepsWhatWasPaid();
  void longListPrintMovesAndCancels_data();
  void longListPrintMovesAndCancels();
  void longListPreviewSavesUnderTheBox();
};

void TestProgram::logsInToTheWholeProgram() {
  TempProgramFolder folder;
  MessageRecorder messages;
  auto login = startProgram();
  QVERIFY(!login->terminating());
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(w->isVisible());
  // Every sheet the factory knows is made by the program's own factory.
  auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("pagecontrol_xz"));
  QVERIFY(tabs);
  QVERIFY(tabs->count() > 0);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

// A title click on a long sales list (every record, read in part) sorts
// under the wait box, the selected line kept and in view.
void TestProgram::longListSortedUnderTheBox() {
  const WorkClock clock; // only what the shop holds makes a work long here
  TempProgramFolder folder;
  MessageRecorder messages;
  salesShop(700);
  const LongFrom longFrom(500);
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  WaitBoxWatch watch;
  QVERIFY(w->runHandler(QStringLiteral("SBXschClick")));
  QVERIFY(w->runHandler(QStringLiteral("qbxsjlClick")));
  DataGrid *g = XsSheet::of(w)->DBGridEh2();
  QCOMPARE(g->footerValue(QStringLiteral("合计")) > 0, true);
  QVERIFY(g->rowCount() < 700);
  g->selectRow(2);
  const QVariant id = g->currentKey();
  watch.clear();
  clickTitle(g, QStringLiteral("合计"));
  shownOnce(watch, waitText);
  QCOMPARE(g->sortMarker(QStringLiteral("合计")), DataGrid::Marker::Up);
  QCOMPARE(g->currentKey(), id);
  QVERIFY(g->viewport()->rect().intersects(g->visualRect(g->currentIndex())));
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

// The first start of this version on a large file of an earlier one builds
// the new indexes and the kept totals once, under the wait box (alone: no
// window is there yet) that says so and shows how far it got; the next
// start has nothing to build and shows nothing.
void TestProgram::upgradeBuildsUnderTheBox() {
  const WorkClock clock; // only what the shop holds makes a work long here
  TempProgramFolder folder;
  MessageRecorder messages;
  salesShop(40);
  seed::freshDatabase();
  for (const char *t : {"kept_yprk_insert", "kept_yprk_delete", "kept_yprk_update", "kept_ypck_insert",
                        "kept_ypck_delete", "kept_ypck_update"})
    db::exec(QStringLiteral("DROP TRIGGER %1").arg(QString::fromUtf8(t)));
  for (const char *t : {"kept_product", "kept_month", "kept_clerk", "kept_customer", "kept_info", "ix_ypck_stock",
                        "ix_ypck_lastprice"})
    db::exec(QStringLiteral("DROP %1 %2").arg(QString::fromUtf8(t).startsWith("ix_") ? "INDEX" : "TABLE",
                                               QString::fromUtf8(t)));
  TFrmdataconn::instance()->close();
  const LongFrom longFrom(30);
  WaitBoxWatch watch;
  {
    auto login = startProgram();
    QVERIFY(!login->terminating());
    shownOnce(watch, QStringLiteral("正在升级数据库，建立商品汇总（只需一次）…"));
    QVERIFY(keptotals::exact());
    QVERIFY(db::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ix_ypck_stock'")).toInt() == 1);
    login->close();
  }
  watch.clear();
  auto again = startProgram();
  QVERIFY(watch.shown().isEmpty());
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

// What can take long on a large shop runs under the wait box: lists of a
// year or more and their queries, the stock and profit, customer profit and
// staff performance over a year, a range or all time, commission and final
// income over a year or all time, a long list exported or printed. On a
// small shop the same shows nothing, except the all-time profit shortcut,
// which always shows it.
void TestProgram::longRunsUnderTheBox_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("always");
  for (const char *a : {"全部记录", "本年记录", "查询 所有时间", "全部商品本年统计", "商品利润 所有时间", "客户利润 按年",
                        "员工销售业绩 按时间段", "员工提成 按年", "最终收益 所有时间", "导出EXCEL", "报表打印"})
    QTest::newRow(a) << QString::fromUtf8(a) << false;
  QTest::newRow("全部客户利润") << QStringLiteral("全部客户利润") << true;
}

void TestProgram::longRunsUnderTheBox() {
  QFETCH(QString, action);
  QFETCH(bool, always);
  const WorkClock clock; // only what the shop holds makes a work long here
  TempProgramFolder folder;
  MessageRecorder messages;
  salesShop(120);
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  WaitBoxWatch watch;
  auto handler = [w](const char *name) {
    return [w, name] { QVERIFY2(w->runHandler(QString::fromLatin1(name)), name); };
  };
  auto kind = [w](const char *radio) {
    auto *r = w->findChild<QRadioButton *>(QString::fromLatin1(radio));
    QVERIFY2(r, radio);
    r->click();
  };
  auto kindOf = [w](const char *group, int item) {
    auto *g = w->findChild<QWidget *>(QString::fromLatin1(group));
    QVERIFY2(g, group);
    g->findChildren<QRadioButton *>().value(item)->click();
  };
  const QString year = QString::number(QDate::currentDate().year());
  std::function<void()> open = [] {}, run;
  if (action == "全部记录" || action == "本年记录") {
    open = handler("SBXschClick");
    run = handler(action == "全部记录" ? "qbxsjlClick" : "bnxsjlClick");
  } else if (action == "查询 所有时间") {
    open = [&] {
      handler("SBXschClick")();
      handler("cButton_findClick")();
      kind("RB_SeltimeType_4");
    };
    run = handler("But_findClick");
  } else if (action == "全部商品本年统计") {
    open = handler("SBKCLRClick");
    run = handler("SBKCALLClick");
  } else if (action == "商品利润 所有时间") {
    open = [&] {
      handler("SBKCLRClick")();
      kind("RB_SeltimeTypeXstj_4");
    };
    run = handler("ButXstjFindClick");
  } else if (action == "客户利润 按年" || action == "员工销售业绩 按时间段") {
    const bool customer = action == "客户利润 按年";
    open = [&, customer] {
      handler(customer ? "MenuKHLRClick" : "MenuYGLRClick")();
      kindOf(customer ? "RB_SeltimeTypeKHLR" : "RB_SeltimeTypeYGLR", customer ? 2 : 3);
    };
    run = handler(customer ? "btnCXKHLRClick" : "btnCXYGLRClick");
  } else if (action == "全部客户利润") {
    open = handler("MenuKHLRClick");
    run = handler("BTQBKHLRClick");
  } else if (action == "员工提成 按年") {
    // The modal dialog runs its year while it is on the screen.
    Navigation::setModalRunner([&](QDialog *d) {
      auto *f = qobject_cast<TFrmYGTC *>(d);
      QVERIFY(f);
      f->show();
      QVERIFY(QTest::qWaitForWindowExposed(f));
      f->RBYGTCSJD->button(2)->click();
      f->com_seltimeYGLR->setCurrentText(year);
      watch.clear();
      f->BtsureClick();
      f->hide();
    });
    run = handler("BTYGTCClick");
  } else if (action == "最终收益 所有时间") {
    open = [&] {
      handler("SBSZClick")();
      kind("RB_SeltimeTypeLR_4");
    };
    run = [w] { w->findChild<FinalIncomePanel *>()->btncxszClick(); };
  } else if (action == "导出EXCEL") {
    TOLEExcel::setOutputFolder(folder.file(QStringLiteral("books")));
    TOLEExcel::setOpener([](const QUrl &) { return true; });
    open = [&] {
      handler("SBXschClick")();
      handler("qbxsjlClick")();
    };
    run = handler("Btn_ExcelcKClick");
  } else if (action == "报表打印") {
    PrintableDocument::setPreviewHook([](PrintableDocument &, QWidget *) {});
    open = [&] {
      handler("SBXschClick")();
      handler("qbxsjlClick")();
    };
    run = handler("cButton_spintClick");
  }
  QVERIFY(run);

  for (const bool large : {true, false}) {
    const LongFrom longFrom(large ? 50 : 100000);
    open();
    watch.clear();
    run();
    if (!large && !always) {
      QVERIFY2(watch.shown().isEmpty(), "a small shop's run shows no box");
      continue;
    }
    QVERIFY(!watch.shown().isEmpty());
    bool progressed = false;
    for (const WaitBoxWatch::Shown &s : watch.shown()) {
      QCOMPARE(s.text, waitText);
      QVERIFY(s.hidden);
      progressed = progressed || (!s.progress.isEmpty() && s.progress.last() > 0);
    }
    QVERIFY(progressed);
  }
  TOLEExcel::setOutputFolder(QString());
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

// 报表打印 of a long list paginates under the wait box, whose bar moves
// with the rows laid out up to the end. Its 取消 stops the layout: no
// preview, no message; a click on the list meanwhile goes nowhere; the
// next print shows every page. The keyboard's 取消 is Esc, wherever the
// focus is (the box never takes it).
void TestProgram::longListPrintMovesAndCancels_data() {
  QTest::addColumn<bool>("byEsc");
  QTest::newRow("取消 clicked") << false;
  QTest::newRow("Esc on the list") << true;
}

void TestProgram::longListPrintMovesAndCancels() {
  QFETCH(bool, byEsc);
  const WorkClock clock; // only what the shop holds makes a work long here
  TempProgramFolder folder;
  MessageRecorder messages;
  salesShop(400);
  const LongFrom longFrom(50);
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QVERIFY(w->runHandler(QStringLiteral("SBXschClick")));
  QVERIFY(w->runHandler(QStringLiteral("qbxsjlClick")));
  DataGrid *g = XsSheet::of(w)->DBGridEh2();
  // A current line, none selected: every line prints.
  const int column = g->horizontalHeader()->logicalIndex(0);
  g->selectionModel()->setCurrentIndex(g->model()->index(3, column), QItemSelectionModel::NoUpdate);
  const QVariant key = g->currentKey();
  QVERIFY(key.isValid());
  int previews = 0, pages = 0;
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
    ++previews;
    pages = d.pages()->pageCount();
  });
  WaitBoxWatch watch;
  // Clicks a line of the list and presses 取消 as soon as a box offers it.
  bool press = true, pressed = false;
  QVariant keyAfterClick;
  QTimer presser;
  presser.setInterval(0);
  connect(&presser, &QTimer::timeout, this, [&] {
    if (!press || pressed)
      return;
    for (QDialog *box : w->findChildren<QDialog *>())
      if (qstrcmp(box->metaObject()->className(), "TFrmKCDD") == 0)
        if (auto *cancel = box->findChild<QPushButton *>(QStringLiteral("btnCancel")); cancel && cancel->isVisible()) {
          QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(6, column)).center());
          keyAfterClick = g->currentKey();
          if (byEsc)
            QTest::keyClick(g, Qt::Key_Escape);
          else
            QTest::mouseClick(cancel, Qt::LeftButton);
          pressed = true;
        }
  });
  presser.start();
  QVERIFY(w->runHandler(QStringLiteral("cButton_spintClick")));
  QVERIFY(pressed);
  QCOMPARE(keyAfterClick, key);
  QCOMPARE(previews, 0);
  QVERIFY(!watch.shown().isEmpty());
  for (const WaitBoxWatch::Shown &s : watch.shown())
    QVERIFY(s.hidden);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));

  press = false;
  watch.clear();
  QVERIFY(w->runHandler(QStringLiteral("cButton_spintClick")));
  QCOMPARE(previews, 1);
  QVERIFY(pages > 5);
  // The layout's own bar: up from nothing to the end, by more than a step.
  const QList<int> laidOut = watch.shown().last().progress;
  QVERIFY2(laidOut.size() >= 2, qPrintable(QString::number(laidOut.size())));
  QVERIFY(std::is_sorted(laidOut.begin(), laidOut.end()));
  QCOMPARE(laidOut.last(), 100);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

// 保存为Excel from the preview of a long list's 报表打印 writes its pages
// under the wait box over the preview, the bar up to the end; 取消 there
// leaves no file and no message.
void TestProgram::longListPreviewSavesUnderTheBox() {
  const WorkClock clock; // only what the shop holds makes a work long here
  TempProgramFolder folder;
  MessageRecorder messages;
  salesShop(400);
  const LongFrom longFrom(50);
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QVERIFY(w->runHandler(QStringLiteral("SBXschClick")));
  QVERIFY(w->runHandler(QStringLiteral("qbxsjlClick")));
  const QString path = folder.file(QStringLiteral("报表.xlsx"));
  WaitBoxWatch watch;
  // The program's own preview: once it shows, its pages are saved, then it
  // closes. With cancel, 取消 is pressed as soon as the box offers it.
  bool cancel = true, saving = false, pressed = false;
  int previews = 0, pages = 0;
  bool saved = false;
  QTimer driver, presser;
  presser.setInterval(0);
  connect(&presser, &QTimer::timeout, this, [&] {
    if (!saving || !cancel || pressed)
      return;
    for (QWidget *box : QApplication::allWidgets())
      if (qstrcmp(box->metaObject()->className(), "TFrmKCDD") == 0 && box->isVisible())
        if (auto *b = box->findChild<QPushButton *>(QStringLiteral("btnCancel")); b && b->isVisible()) {
          QTest::mouseClick(b, Qt::LeftButton);
          pressed = true;
        }
  });
  presser.start();
  driver.setInterval(0);
  connect(&driver, &QTimer::timeout, this, [&] {
    if (saving)
      return;
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *preview = qobject_cast<ReportPreviewWindow *>(top); preview && preview->isVisible()) {
        if (!QTest::qWaitForWindowExposed(preview))
          return;
        ++previews;
        pages = preview->pageCount();
        watch.clear();
        saving = true;
        saved = preview->saveToExcel(path);
        saving = false;
        preview->reject();
        return;
      }
  });
  driver.start();
  QVERIFY(w->runHandler(QStringLiteral("cButton_spintClick")));
  QCOMPARE(previews, 1);
  QVERIFY(pressed);
  QVERIFY(!saved);
  QVERIFY(!QFile::exists(path));
  // The save's box (the list's own reading follows once the preview closed).
  QVERIFY(!watch.shown().isEmpty());
  QVERIFY(watch.shown().first().hidden);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));

  cancel = false;
  QVERIFY(w->runHandler(QStringLiteral("cButton_spintClick")));
  QCOMPARE(previews, 2);
  QVERIFY(saved);
  QVERIFY(pages > 10);
  QVERIFY(!watch.shown().isEmpty());
  const WaitBoxWatch::Shown &shown = watch.shown().first();
  QVERIFY(shown.hidden);
  QVERIFY(std::is_sorted(shown.progress.begin(), shown.progress.end()));
  QCOMPARE(shown.progress.last(), 100);
  QVERIFY(shown.progress.size() >= 2);
  QVERIFY(QFileInfo(path).size() > 0);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

// A sale of 110 in two lines with 86 received (50 at the sale, 36 repaid
// since), reopened with 批量修改 and one quantity lowered; a single sale of
// 100 with 70 paid changed on the sales tab. What was received stays
// received; the customer owes the rest, and the debt follows.
void TestProgram::changesKeepWhatWasReceived() {
  TempProgramFolder folder;
  MessageRecorder messages;
  seed::freshDatabase();
  auto sale = [](const char *code, double qty, double price, double paid, const char *customer, const char *number) {
    return seed::insertRow(QStringLiteral("ypck"),
                           {{QStringLiteral("商品大类"), QStringLiteral("电器")},
                            {QStringLiteral("商品名称"), QString::fromUtf8(code)},
                            {QStringLiteral("商品规格"), QString()},
                            {QStringLiteral("商品编码"), QString::fromUtf8(code)},
                            {QStringLiteral("出库单价"), price},
                            {QStringLiteral("出库数量"), qty},
                            {QStringLiteral("合计"), qty * price},
                            {QStringLiteral("已付金额"), paid},
                            {QStringLiteral("欠款金额"), qty * price - paid},
                            {QStringLiteral("客户"), QString::fromUtf8(customer)},
                            {QStringLiteral("出库人"), QStringLiteral("超级用户")},
                            {QStringLiteral("出库日期"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                            {QStringLiteral("单据号"), QString::fromUtf8(number)}});
  };
  for (const char *code : {"A", "B"})
    seed::insertRow(QStringLiteral("yprk"), {{QStringLiteral("商品大类"), QStringLiteral("电器")},
                                             {QStringLiteral("商品名称"), QString::fromUtf8(code)},
                                             {QStringLiteral("商品规格"), QString()},
                                             {QStringLiteral("商品编码"), QString::fromUtf8(code)},
                                             {QStringLiteral("入库单价"), 1.0},
                                             {QStringLiteral("入库数量"), 100.0},
                                             {QStringLiteral("入库日期"), QStringLiteral("2024-03-01")}});
  const qint64 first = sale("A", 5, 12, 60, "老客户", "D7");
  sale("B", 5, 10, 26, "老客户", "D7");
  const qint64 single = sale("A", 50, 2, 70, "张三", "");
  TFrmdataconn::instance()->close();

  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QVERIFY(w->runHandler(QStringLiteral("SBXschClick")));
  XsSheet *xs = XsSheet::of(w);
  DataGrid *list = xs->DBGridEh2();
  auto field = [xs](const char *name) { return xs->findChild<QLineEdit *>(QString::fromLatin1(name)); };
  auto debt = [](const char *customer) {
    return db::scalar(QStringLiteral("SELECT sum(欠款金额) FROM ypck WHERE 客户 = ?"), {QString::fromUtf8(customer)})
        .toDouble();
  };

  // 批量修改: 4 over the first line's quantity.
  bool ran = false;
  Navigation::setModalRunner([&](QDialog *d) {
    auto *f = qobject_cast<BatchForm *>(d);
    QVERIFY(f);
    ran = true;
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    auto text = [f](const char *name) { return f->findChild<QLineEdit *>(QString::fromLatin1(name))->text(); };
    DataGrid *g = f->findChild<DataGrid *>(QStringLiteral("DBGridEh2"));
    g->setFocus(Qt::OtherFocusReason);
    g->setCurrentIndex(g->model()->index(0, g->gridModel()->fieldIndex(QStringLiteral("出货数量"))));
    QTest::keyClick(g, Qt::Key_4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QStringList({text("EDZJE"), text("Edhjje"), text("edqkje")}), QStringList({"98", "86", "12"}));
    QTest::keyClick(f->findChild<QLineEdit *>(QStringLiteral("EDZJE")), Qt::Key_F5);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    f->hide();
  });
  list->setCurrentRow(list->rowOfKey(first));
  list->selectRow(list->rowOfKey(first));
  QVERIFY(w->runHandler(QStringLiteral("XSEDITPLMenuClick")));
  QVERIFY(ran);
  QSqlQuery q = db::exec(QStringLiteral("SELECT sum(合计), sum(已付金额), sum(欠款金额) FROM ypck WHERE 单据号 = 'D7'"));
  QVERIFY(q.next());
  QCOMPARE(QList<double>({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()}),
           QList<double>({98, 86, 12}));
  QCOMPARE(debt("老客户"), 12.0);

  // The single sale on the tab: quantity 50 becomes 49.
  xs->refreshxsrecords();
  const QModelIndex cell = list->model()->index(list->rowOfKey(single), list->fields().indexOf(QStringLiteral("商品名称")));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
  QCOMPARE(field("CEdit_sum")->text(), QStringLiteral("70"));
  field("CEdit_productcount")->setText(QStringLiteral("49"));
  QCOMPARE(QStringList({field("CEdit_sumHJ")->text(), field("CEdit_sum")->text()}), QStringList({"98", "70"}));
  QTest::mouseClick(xs->findChild<QPushButton *>(QStringLiteral("BtnEditCK")), Qt::LeftButton);
  QCOMPARE(db::scalar(QStringLiteral("SELECT 合计 || '/' || 已付金额 || '/' || 欠款金额 FROM ypck WHERE ID = ?"), {single})
               .toString(),
           QStringLiteral("98.0/70.0/28.0"));
  QCOMPARE(debt("张三"), 28.0);
  QCOMPARE(messages.texts(), QStringList{QStringLiteral("修改成功！")});
}

// Another product picked for a stored purchase line on 采购进货; a line of
// a stored sale deleted in 批量修改 and entered again; a quantity of it
// lowered in the grid. Each time the form shows what is stored, and what
// was paid stays paid.
void TestProgram::everyChangeKeepsWhatWasPaid() {
  TempProgramFolder folder;
  MessageRecorder messages;
  seed::freshDatabase();
  auto line = [](const char *table, const char *name, const char *code, double qty, double price, double total,
                 double paid, const char *partner, const char *number) {
    const bool purchase = QString::fromUtf8(table) == QStringLiteral("yprk");
    return seed::insertRow(QString::fromUtf8(table),
                           {{QStringLiteral("商品大类"), QStringLiteral("饮料")},
                            {QStringLiteral("商品名称"), QString::fromUtf8(name)},
                            {QStringLiteral("商品规格"), QStringLiteral("瓶")},
                            {QStringLiteral("商品编码"), QString::fromUtf8(code)},
                            {purchase ? QStringLiteral("入库单价") : QStringLiteral("出库单价"), price},
                            {purchase ? QStringLiteral("入库数量") : QStringLiteral("出库数量"), qty},
                            {QStringLiteral("合计"), total},
                            {QStringLiteral("已付金额"), paid},
                            {QStringLiteral("欠款金额"), total - paid},
                            {purchase ? QStringLiteral("供货商") : QStringLiteral("客户"), QString::fromUtf8(partner)},
                            {purchase ? QStringLiteral("入库人") : QStringLiteral("出库人"), QStringLiteral("超级用户")},
                            {purchase ? QStringLiteral("入库日期") : QStringLiteral("出库日期"),
                             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                            {QStringLiteral("单据号"), QString::fromUtf8(number)}});
  };
  line("yprk", "可乐", "KL", 100, 3, 300, 300, "", "");
  line("yprk", "雪碧", "XB", 100, 3.2, 320, 320, "", "");
  line("yprk", "薯片", "SP", 100, 4, 400, 400, "", "");
  line("yprk", "可乐", "KL", 1, 940, 940, 0, "华联", "");
  const qint64 hualian = line("yprk", "可乐", "KL", 30, 3.5, 100, 70, "华联", "");
  line("ypck", "可乐", "KL", 2, 31, 62, 62, "老客户", "D8");
  line("ypck", "薯片", "SP", 8, 6, 48, 24, "老客户", "D8");
  TFrmdataconn::instance()->close();
  auto debt = [](const char *table, const char *column, const char *partner) {
    return db::scalar(QStringLiteral("SELECT sum(欠款金额) FROM %1 WHERE %2 = ?")
                          .arg(QString::fromUtf8(table), QString::fromUtf8(column)),
                      {QString::fromUtf8(partner)})
        .toDouble();
  };

  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(QTest::qWaitForWindowExposed(w));

  // 采购进货: 华联's 30 at 3.5 (100, 70 paid) becomes 雪碧 at 3.5 again.
  QVERIFY(w->runHandler(QStringLiteral("SBCgjhClick")));
  QCOMPARE(debt("yprk", "供货商", "华联"), 970.0);
  CgSheet *cg = CgSheet::of(w);
  DataGrid *purchases = cg->DBGridEh1();
  const QModelIndex cell =
      purchases->model()->index(purchases->rowOfKey(hualian), purchases->fields().indexOf(QStringLiteral("商品名称")));
  QTest::mouseClick(purchases->viewport(), Qt::LeftButton, {}, purchases->visualRect(cell).center());
  auto cgField = [cg](const char *name) { return cg->findChild<QLineEdit *>(QString::fromLatin1(name)); };
  QCOMPARE(cgField("Edit_sumYF")->text(), QStringLiteral("70"));
  auto *product = cg->findChild<ComboBox *>(QStringLiteral("Com_product"));
  product->setItemIndex(product->indexOf(QStringLiteral("雪碧")));
  QCOMPARE(cg->findChild<ComboBox *>(QStringLiteral("Com_number"))->text(), QStringLiteral("XB"));
  cgField("Edit_productmoney")->setText(QStringLiteral("3.5"));
  QCOMPARE(QStringList({cgField("Edit_sum")->text(), cgField("Edit_sumYF")->text(),
                        cg->findChild<QLabel *>(QStringLiteral("cgqkje"))->text()}),
           QStringList({"105", "70", "35"}));
  QTest::mouseClick(cg->findChild<QPushButton *>(QStringLiteral("BtnEditRK")), Qt::LeftButton);
  QCOMPARE(messages.texts(), QStringList{QStringLiteral("修改成功！")});
  QCOMPARE(db::scalar(QStringLiteral("SELECT 商品编码 || '/' || 合计 || '/' || 已付金额 || '/' || 欠款金额 FROM yprk "
                                     "WHERE ID = ?"),
                      {hualian})
               .toString(),
           QStringLiteral("XB/105.0/70.0/35.0"));
  QCOMPARE(debt("yprk", "供货商", "华联"), 975.0);
  messages.clear();

  // 批量修改 of the sale of 110 (KL 62 paid, SP 48 paid 24): SP deleted and
  // entered again, then, reopened, its quantity 8 lowered to 6 in the grid.
  QVERIFY(w->runHandler(QStringLiteral("SBXschClick")));
  XsSheet *xs = XsSheet::of(w);
  DataGrid *sales = xs->DBGridEh2();
  QStringList fields, rows;
  std::function<void(BatchForm *)> drive;
  Navigation::setModalRunner([&](QDialog *d) {
    auto *f = qobject_cast<BatchForm *>(d);
    QVERIFY(f);
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    drive(f);
    f->hide();
  });
  auto text = [](BatchForm *f, const char *name) { return f->findChild<QLineEdit *>(QString::fromLatin1(name))->text(); };
  auto shown = [&](BatchForm *f) {
    fields = QStringList({text(f, "EDZJE"), text(f, "Edhjje"), text(f, "edqkje")});
    rows.clear();
    DataGrid *g = f->findChild<DataGrid *>(QStringLiteral("DBGridEh2"));
    for (int row = 0; row < g->rowCount(); ++row)
      if (!g->isPlaceholder(row))
        rows << QStringLiteral("%1 %2/%3/%4")
                    .arg(g->value(row, QStringLiteral("商品编码")).toString())
                    .arg(g->value(row, QStringLiteral("合计")).toDouble())
                    .arg(g->value(row, QStringLiteral("已付金额")).toDouble())
                    .arg(g->value(row, QStringLiteral("欠款金额")).toDouble());
  };
  auto stored = [] {
    QStringList out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 商品编码, 合计, 已付金额, 欠款金额 FROM ypck WHERE 单据号 = 'D8' ORDER BY ID"));
    while (q.next())
      out << QStringLiteral("%1 %2/%3/%4")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble());
    return out;
  };
  auto editDocument = [&] {
    // A save stores the document's lines afresh: its first line now.
    const qint64 id = db::scalar(QStringLiteral("SELECT min(ID) FROM ypck WHERE 单据号 = 'D8'")).toLongLong();
    fields.clear();
    xs->refreshxsrecords();
    sales->setCurrentRow(sales->rowOfKey(id));
    sales->selectRow(sales->rowOfKey(id));
    QVERIFY(w->runHandler(QStringLiteral("XSEDITPLMenuClick")));
  };
  drive = [&](BatchForm *f) {
    DataGrid *g = f->findChild<DataGrid *>(QStringLiteral("DBGridEh2"));
    g->setCurrentRow(1);
    g->selectRow(1);
    f->DBGridEh2CellClick(1);
    messages.answer(msg::Answer::Yes);
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("cButton_del")), Qt::LeftButton);
    shown(f);
    QCOMPARE(fields, QStringList({"62", "62", "0"}));
    f->findChild<QLineEdit *>(QStringLiteral("Edit_productNumber"))->setText(QStringLiteral("SP"));
    f->findChild<QLineEdit *>(QStringLiteral("CEdit_productcount"))->setText(QStringLiteral("8"));
    f->findChild<QLineEdit *>(QStringLiteral("CEdit_productmoney"))->setText(QStringLiteral("6"));
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("ADDJL")), Qt::LeftButton);
    shown(f);
    QTest::keyClick(f->findChild<QLineEdit *>(QStringLiteral("EDZJE")), Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  };
  editDocument();
  QCOMPARE(fields, QStringList({"110", "86", "24"}));
  QCOMPARE(rows, QStringList({"KL 62/62/0", "SP 48/24/24"}));
  QCOMPARE(stored(), rows);
  QCOMPARE(debt("ypck", "客户", "老客户"), 24.0);

  drive = [&](BatchForm *f) {
    DataGrid *g = f->findChild<DataGrid *>(QStringLiteral("DBGridEh2"));
    QVERIFY(batchforms::typeCell(g, 1, QStringLiteral("出货数量"), QStringLiteral("6")));
    shown(f);
    QTest::keyClick(f->findChild<QLineEdit *>(QStringLiteral("EDZJE")), Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  };
  editDocument();
  QCOMPARE(fields, QStringList({"98", "86", "12"}));
  QCOMPARE(rows, QStringList({"KL 62/62/0", "SP 36/24/12"}));
  QCOMPARE(stored(), rows);
  QCOMPARE(debt("ypck", "客户", "老客户"), 12.0);
  QCOMPARE(messages.texts(), QStringList({QStringLiteral("您确定要删除这条记录吗？！"), QStringLiteral("删除出货记录成功！")}));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
