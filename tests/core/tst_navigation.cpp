// Navigation of the main window: menu, tool bar and navigation sheet entries
// under the user's rights, the shared dialogs, and the tool launchers.
#include "core/TFrmXTSZ.h"
#include "core/TFrm_shopmanage.h"
#include "core/TFrmabout.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "core/toollauncher.h"
#include "platform/inifile.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <csignal>

namespace {

// Handlers of other features that the entries run by name.
const QStringList kForeignHandlers{
    "MenuItem1Click", "MenuItem2Click", "MenuItem3Click", "MenuItem4Click", "SBKCCKClick",   "SBKCLRClick",
    "MenuKHLRClick",  "MenuYGLRClick",  "BTYGTCClick",    "NRXSTJClick",    "NKHXSTJClick",  "KHQKTJClick",
    "GHSQKTJClick",   "SBKhglClick",    "MenuItem6Click", "SBCgjhClick",    "SBXschClick",   "spSkinTabSheet7Show",
    "SBKHGLAllClick"};

// This text is written as the hint before every entry, so a row whose expected hint is empty can
// check that the entry left the hint alone.
const QString kMarker = "hint before";

// Writes an executable shell script that stays running until killed.
void writeSleeper(const QString &path) {
  // The sleep program is looked up on the real PATH once per process.
  static const QString sleep = QStandardPaths::findExecutable("sleep");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // exec replaces the shell with sleep in the same process, so the pid the launcher records
  // belongs to the sleeping program, and a signal to that pid ends it.
  f.write(QString("#!/bin/sh\nexec %1 60\n").arg(sleep).toUtf8());
  f.close();
  // Only the owner's execute bit is set; the launcher is expected to skip files without it, as
  // missingToolsAreSilent checks.
  QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

// Each test function works on a new temporary program folder, message recorder, login form, and
// temporary directory used as the search path. The lists below are cleared in init because the
// test object lives across all test functions.
class TestNavigation : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void entries_data();
  void entries();
  void layout();
  void shortcuts();
  void dialogsAreSingleInstances();
  void aboutBoxAndWebEntries();
  void launchers_data();
  void launchers();
  void missingToolsAreSilent();

private:
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &grants);
  // Runs an entry: "menu:<action>", "button:<tool button>",
  // "drop:<tool button>:<item>", "panel:<action>" (navigation sheet),
  // "handler:<name>" (a button on another feature's sheet).
  bool invoke(TFrm_shopmanage *w, const QString &entry);
  // A launcher environment over fake folders; starts are recorded.
  ToolLauncher::Environment fakeEnvironment(bool realStart);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<QTemporaryDir> m_path; // the fake PATH
  QList<QDialog *> m_modal;              // dialogs shown modally, in order
  QStringList m_started;                 // programs the launcher started
  QList<QUrl> m_opened;                  // documents and addresses opened
  QList<qint64> m_pids;                  // processes to end at cleanup
};

void TestNavigation::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  m_path = std::make_unique<QTemporaryDir>();
  m_modal.clear();
  m_started.clear();
  m_opened.clear();
  m_pids.clear();
  // Modal dialogs are shown without blocking; the test drives them.
  Navigation::setModalRunner([this](QDialog *d) {
    m_modal << d;
    d->show();
  });
}

void TestNavigation::cleanup() {
  // Processes that launchers() really started would otherwise sleep on for 60 seconds after the
  // test; SIGKILL ends them at once.
  for (qint64 pid : m_pids)
    ::kill(pid_t(pid), SIGKILL);
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestNavigation::open(const QStringList &grants) {
  // Every window is opened with the non-starting environment, so entries never run a real program
  // unless a test installs fakeEnvironment(true).
  auto w = openMainWindow(m_login.get(), grants);
  Navigation::of(w.get())->launcher().setEnvironment(fakeEnvironment(false));
  return w;
}

// Starts from the system environment and replaces the program folders and search path with the
// test's directories, and every start records only the file name. Without realStart, the returned
// pid is 1000 plus the count of starts, so the first start gets 1001, and nothing counts as
// running, so each click starts again. With realStart, the system start runs, its positive pids
// are kept for cleanup, and the system running check stays. Opening an address only records it and
// reports success.
ToolLauncher::Environment TestNavigation::fakeEnvironment(bool realStart) {
  ToolLauncher::Environment env = ToolLauncher::systemEnvironment();
  env.folders = QStringList{m_folder->path()};
  env.searchPaths = QStringList{m_path->path()};
  auto start = env.start;
  env.start = [this, start, realStart](const QString &program, const QString &folder) -> qint64 {
    m_started << QFileInfo(program).fileName();
    if (!realStart)
      return 1000 + m_started.size();
    const qint64 pid = start(program, folder);
    if (pid > 0)
      m_pids << pid;
    return pid;
  };
  if (!realStart)
    env.running = [](qint64) { return false; };
  env.openUrl = [this](const QUrl &url) {
    m_opened << url;
    return true;
  };
  return env;
}

// The kind word picks how the entry is reached, and a missing menu item, button or drop-down
// returns false so the caller's QVERIFY2 names the entry. For "drop:SBKCLR:2", the parts are
// "drop", "SBKCLR" and "2", and the third action of that button's menu is triggered.
bool TestNavigation::invoke(TFrm_shopmanage *w, const QString &entry) {
  Navigation *nav = Navigation::of(w);
  const QStringList part = entry.split(':');
  const QString kind = part.value(0), name = part.value(1);
  if (kind == "menu") {
    // Only an action that the main menu offers counts.
    QAction *found = nullptr;
    // Only actions one level below a top menu of Menu1 are searched; with duplicate names the last
    // one wins.
    for (QAction *top : nav->Menu1()->actions())
      if (top->menu())
        for (QAction *a : top->menu()->actions())
          if (a->objectName() == name)
            found = a;
    if (!found)
      return false;
    found->trigger();
  } else if (kind == "button") {
    QToolButton *b = nav->toolButton(name);
    if (!b)
      return false;
    b->click();
  } else if (kind == "drop") {
    QToolButton *b = nav->toolButton(name);
    if (!b || !b->menu())
      return false;
    b->menu()->actions().at(part.value(2).toInt())->trigger();
  } else if (kind == "panel") {
    // Panel entries are buttons on the navigation sheet named JMDH_ plus the menu action's object
    // name.
    auto *b = w->sheet("TabJMDH")->findChild<QToolButton *>("JMDH_" + name);
    if (!b)
      return false;
    b->click();
  } else if (kind == "handler") {
    return w->runHandler(name);
  } else {
    return false;
  }
  return true;
}

// The columns give the entry, the user's grants, the sheet expected afterwards, and whether the
// no-rights message appears. They also give which registered handlers must run, whether
// Sys/filename is written, and the hint expected afterwards.
void TestNavigation::entries_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QStringList>("grants");
  QTest::addColumn<QString>("sheet"); // empty: the navigation sheet stays
  QTest::addColumn<bool>("refused");
  QTest::addColumn<QStringList>("ran");
  QTest::addColumn<bool>("filename");
  QTest::addColumn<QString>("hint"); // empty: unchanged

  const QStringList none;
  const QString sz = "界面导航--可在此界面登记一些您的其他收入或者支出，如房租，水电，员工工资等";
  const QString month = "界面导航--轻松查看每月销售的图表";
  const QString staffStat = "界面导航--轻松查看各员工销售的图表";
  const QString staff = "界面导航--操作提示：按\"增加\"按钮增加员工名，并分配该员工对应的权限";
  const QString wldw = "界面导航--登记您的往来单位（对应其他收支界面）的姓名，联系电话，地址等资料";
  const QStringList partnerSheet{"spSkinTabSheet7Show", "SBKHGLAllClick"};

  // Entries of other features run their handler by name, whatever the rights.
  const QList<QPair<QString, QString>> foreign{
      {"menu:MenuItem1", "MenuItem1Click"},    {"menu:MenuItem2", "MenuItem2Click"},
      {"menu:MenuItem3", "MenuItem3Click"},    {"menu:MenuItem4", "MenuItem4Click"},
      {"menu:MenuKCCK", "SBKCCKClick"},        {"menu:MenuKCLR", "SBKCLRClick"},
      {"menu:MenuKHLR", "MenuKHLRClick"},      {"menu:MenuYGLR", "MenuYGLRClick"},
      {"menu:MenuYGTC", "BTYGTCClick"},        {"menu:NRXSTJ", "NRXSTJClick"},
      {"menu:NKHXSTJ", "NKHXSTJClick"},        {"menu:KHQKTJ", "KHQKTJClick"},
      {"menu:GHSQKTJ", "GHSQKTJClick"},        {"menu:MenuKhgl", "SBKhglClick"},
      {"menu:MenuItem6", "MenuItem6Click"},    {"button:SBCgjh", "SBCgjhClick"},
      {"button:SBXsch", "SBXschClick"},        {"button:SBKCCK", "SBKCCKClick"},
      {"button:SBKCLR", "SBKCLRClick"},        {"button:SBKhgl", "SBKhglClick"},
      {"drop:SBCgjh:1", "MenuItem2Click"},     {"drop:SBXsch:1", "MenuItem4Click"},
      {"drop:SBKCLR:2", "MenuYGLRClick"},      {"drop:SBXSTJ:3", "NKHXSTJClick"},
      {"drop:SBKhgl:1", "MenuItem6Click"},     {"handler:BTGHSGLClick", "MenuItem6Click"},
      {"handler:btkhglClick", "SBKhglClick"},  {"panel:MenuItem3", "MenuItem3Click"},
  };
  // Each foreign entry runs with no grants. It keeps the navigation sheet, shows no message, calls
  // exactly its one handler, writes no filename, and leaves the hint unchanged.
  for (const auto &[entry, handler] : foreign)
    QTest::newRow(qPrintable(entry)) << entry << none << "" << false << QStringList{handler} << false << "";

  QTest::newRow("其他收支") << "menu:MenuSZ" << QStringList{"SZright"} << "spSkinTabSheet8" << false << none << true
                            << sz;
  // The hint is expected to change and Sys/filename to be written even when the rights check
  // refuses this entry.
  QTest::newRow("其他收支 refused still keeps filename")
      << "button:SBSZ" << QStringList{"statright", "yhright"} << "" << true << none << true << sz;
  QTest::newRow("月销售统计") << "menu:N1" << QStringList{"statright"} << "spSkinTabSheet6" << false << none << false
                              << month;
  QTest::newRow("销售统计 button") << "button:SBXSTJ" << QStringList{"statright"} << "spSkinTabSheet6" << false
                                   << none << false << month;
  // N1Click reached from another sheet is refused without statright, whatever other grants the
  // user has.
  QTest::newRow("月销售统计 on a sheet, refused")
      << "handler:N1Click" << QStringList{"rkright", "kcright", "khglright"} << "" << true << none << false << month;
  QTest::newRow("员工销售统计") << "drop:SBXSTJ:2" << QStringList{"statright"} << "spSkinTabSheet5" << false << none
                                << false << staffStat;
  QTest::newRow("员工销售统计 refused") << "menu:N2" << none << "" << true << none << false << staffStat;
  QTest::newRow("员工管理") << "menu:MenuYGGL" << QStringList{"yhright"} << "spSkinTabSheet4" << false << none
                            << true << staff;
  // Unlike 其他收支, a refused 员工管理 writes no filename; the write comes only when it is granted.
  QTest::newRow("员工管理 refused, no filename")
      << "button:spSkinSpeedButton2" << QStringList{"SZright"} << "" << true << none << false << staff;
  // Every partner entry runs the sheet's show handler and then SBKHGLAllClick, in that order,
  // since calls are compared as a list.
  QTest::newRow("往来单位管理") << "menu:Menuwldw" << QStringList{"khglright"} << "spSkinTabSheet7" << false
                                << partnerSheet << false << wldw;
  QTest::newRow("往来单位管理 drop-down") << "drop:SBKhgl:2" << QStringList{"khglright"} << "spSkinTabSheet7"
                                          << false << partnerSheet << false << wldw;
  QTest::newRow("往来单位管理 on the income sheet") << "handler:WLDWGLClick" << QStringList{"khglright"}
                                                    << "spSkinTabSheet7" << false << partnerSheet << false << wldw;
  QTest::newRow("往来单位管理 refused") << "handler:WLDWGLClick" << QStringList{"SZright"} << "" << true << none
                                        << false << wldw;
  // 在线升级 needs Zxsjright; when granted, it shows no message and starts nothing here.
  QTest::newRow("在线升级 refused") << "menu:NZXSJ" << QStringList{"rkright"} << "" << true << none << false << "";
  QTest::newRow("在线升级 granted") << "menu:NZXSJ" << QStringList{"Zxsjright"} << "" << false << none << false
                                    << "";
  // These entries need no grant and change neither the sheet nor the hint.
  QTest::newRow("计算器") << "menu:NJSQ" << none << "" << false << none << false << "";
  QTest::newRow("万年历") << "menu:NWNL" << none << "" << false << none << false << "";
  QTest::newRow("帮助手册") << "menu:NBZSC" << none << "" << false << none << false << "";
  QTest::newRow("公司网站") << "menu:NGSWZ" << none << "" << false << none << false << "";
  QTest::newRow("panel 其他收支") << "panel:MenuSZ" << QStringList{"SZright"} << "spSkinTabSheet8" << false << none
                                  << true << sz;
}

void TestNavigation::entries() {
  QFETCH(QString, entry);
  QFETCH(QStringList, grants);
  QFETCH(QString, sheet);
  QFETCH(bool, refused);
  QFETCH(QStringList, ran);
  QFETCH(bool, filename);
  QFETCH(QString, hint);

  // Every foreign handler is registered as a recorder before the entry runs. The navigation sheet
  // is activated first so that "sheet stays" means TabJMDH, and messages from opening the window
  // are cleared.
  auto w = open(grants);
  Navigation *nav = Navigation::of(w.get());
  QStringList calls;
  for (const QString &h : kForeignHandlers)
    w->registerHandler(h, [&calls, h] { calls << h; });
  w->activateSheet("TabJMDH");
  nav->setHint(kMarker);
  IniFile ini(m_folder->file("filename.ini"));
  // The setting must be absent beforehand; otherwise a row expecting a write could pass on a value
  // left from opening the window.
  QVERIFY(!ini.contains("Sys", "filename"));
  m_messages->clear();

  QVERIFY2(invoke(w.get(), entry), qPrintable(entry));

  QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), sheet.isEmpty() ? QString("TabJMDH") : sheet);
  if (refused) {
    QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
    QCOMPARE(m_messages->messages().first().caption, QString("提示"));
  } else {
    QCOMPARE(m_messages->texts(), QStringList());
  }
  QCOMPARE(calls, ran);
  // The window writes through its own settings object, so this copy is reloaded before it is read.
  ini.reload();
  QCOMPARE(ini.contains("Sys", "filename"), filename);
  if (filename)
    QCOMPARE(ini.readString("Sys", "filename"), QString("Tessaro(库存管理)"));
  const QString expectedHint = hint.isEmpty() ? kMarker : hint;
  QCOMPARE(nav->hint(), expectedHint);
  // The hint is also the navigation sheet's tab text, so both are compared.
  QCOMPARE(w->pagecontrol_xz()->tabText(w->pagecontrol_xz()->indexOf(w->sheet("TabJMDH"))), expectedHint);
  // The partner sheet reads the kind word; only a granted entry sets it.
  QCOMPARE(nav->dwlxmc(), ran.contains("spSkinTabSheet7Show") ? QString("往来单位") : QString());
  // No entry in this table may start a tool.
  QVERIFY(m_started.isEmpty());
}

void TestNavigation::layout() {
  auto w = open({"all"});
  Navigation *nav = Navigation::of(w.get());
  QCOMPARE(w->menuBar(), nav->Menu1());
  QCOMPARE(nav->Menu1()->objectName(), QString("Menu1"));

  QStringList menu;
  for (QAction *top : nav->Menu1()->actions()) {
    QStringList items;
    // Every top-level action must carry a submenu, since menu() is used here without a check;
    // separators are written as "-".
    for (QAction *a : top->menu()->actions())
      items << (a->isSeparator() ? "-" : a->text());
    menu << top->text() + ": " + items.join('|');
  }
  const QStringList expected{
      "采购管理: 采购进货|采购退货",
      "销售管理: 销售出货|销售退货",
      "库存管理: 库存查看",
      "利润统计: 商品利润|客户利润|员工销售业绩|员工提成|其他收支",
      "销售统计: 月销售统计|日销售统计|员工销售统计|客户销售统计|客户欠款还款统计|供货商欠款还款统计",
      "人员管理: 员工管理|客户管理|供货商管理|往来单位管理 ",
      "系统工具: 短信群发|系统设置|计算器|万年历",
      "在线升级: 在线升级",
      "帮助: 关于|-|帮助手册",
      "公司网站: 访问公司网站",
  };
  // Texts are compared exactly, including the trailing blank after 往来单位管理 in the menu, which the
  // tool bar's drop-down does not have.
  QCOMPARE(menu, expected);

  QStringList bar;
  for (QAction *place : nav->spSkinToolBar1()->actions()) {
    // Each tool bar place must hold a QToolButton. Its line is the object name and the text,
    // followed by the drop-down's items for a button that has one.
    auto *b = qobject_cast<QToolButton *>(nav->spSkinToolBar1()->widgetForAction(place));
    QVERIFY(b);
    QStringList items;
    if (b->menu())
      for (QAction *a : b->menu()->actions())
        items << a->text();
    bar << b->objectName() + " " + b->text() + (items.isEmpty() ? "" : ": " + items.join('|'));
  }
  const QStringList expectedBar{
      "SBCgjh 采购进货: 采购进货|采购退货",
      "SBXsch 销售出货: 销售出货|客户退货",
      "SBKCCK 库存查看",
      "SBKCLR 商品利润: 商品利润|客户利润|员工销售业绩|员工提成",
      "SBSZ 其他收支",
      "SBXSTJ 销售统计: 月销售统计|日销售统计|员工销售统计|客户销售统计|客户欠款还款统计|供货商欠款还款统计",
      "spSkinSpeedButton2 员工管理",
      "SBKhgl 客户管理: 客户管理|供货商管理|往来单位管理",
  };
  QCOMPARE(bar, expectedBar);

  // The navigation sheet offers every menu entry.
  QWidget *sheet = w->sheet("TabJMDH");
  // Separators have no button, so only real entries are looked for.
  for (QAction *top : nav->Menu1()->actions())
    for (QAction *a : top->menu()->actions())
      if (!a->isSeparator())
        QVERIFY2(sheet->findChild<QToolButton *>("JMDH_" + a->objectName()), qPrintable(a->objectName()));
}

void TestNavigation::shortcuts() {
  // The calendar and updater scripts go in the program folder and the calculator in the search
  // path. With the non-starting environment, they only need to exist and be executable.
  writeSleeper(m_folder->file("WNL"));
  writeSleeper(m_folder->file("CorvaneUpdate"));
  writeSleeper(m_path->filePath("xcalc"));
  auto w = open({"all"});
  w->show();
  // The shortcuts reach the window only once it is active.
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  QTest::keyClick(w.get(), Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
  QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
  // Ctrl+K, Ctrl+L and Ctrl+S start the calculator, calendar and updater, in the order pressed;
  // Ctrl+T then opens the settings dialog through the modal runner.
  QCOMPARE(m_started, (QStringList{"xcalc", "WNL", "CorvaneUpdate"}));
  QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
  QCOMPARE(m_modal.size(), 1);
  QCOMPARE(m_modal.first()->objectName(), QString("TFrmXTSZ"));
  m_modal.first()->hide();
}

void TestNavigation::dialogsAreSingleInstances() {
  auto w = open({});
  Navigation *nav = Navigation::of(w.get());
  // The settings dialog does not exist until its first use.
  QVERIFY(!nav->settingsDialog());
  QVERIFY(invoke(w.get(), "menu:NXTSZ"));
  TFrmXTSZ *settings = nav->settingsDialog();
  QVERIFY(settings);
  QCOMPARE(settings->windowTitle(), QString("系统设置"));
  QVERIFY(settings->isVisible());
  // The state of the last opening stays unless the show resets it; the
  // settings dialog reads its key again on every show.
  settings->setItemIndex(1);
  settings->BtcloseClick();
  QVERIFY(!settings->isVisible());
  QVERIFY(invoke(w.get(), "menu:NXTSZ"));
  QCOMPARE(nav->settingsDialog(), settings);
  QCOMPARE(settings->ItemIndex(), 0);
  settings->hide();

  // Bulk SMS: an empty stand-in until its feature installs the form.
  QVERIFY(invoke(w.get(), "menu:NQFDX"));
  QDialog *sms = nav->bulkSmsForm();
  QVERIFY(sms);
  QCOMPARE(sms->objectName(), QString("TFrmQFDXPT"));
  QCOMPARE(sms->windowTitle(), QString("群发短信"));
  sms->hide();
  QVERIFY(w->runHandler("NQFDXClick")); // the partner sheet's 短信群发 button
  QCOMPARE(nav->bulkSmsForm(), sms);
  // Each opening, by menu or by the partner sheet's button, goes through the modal runner, so the
  // list holds settings twice and the SMS form twice.
  QCOMPARE(m_modal, (QList<QDialog *>{settings, settings, sms, sms}));
  QVERIFY(m_messages->texts().isEmpty());
  sms->hide();

  // With the feature's form installed, it is made once, on first use.
  int made = 0;
  // The factory is registered after w was built and takes effect for w2. made stays 0 until the
  // first click and is still 1 after the second, and the new form's parent is w2.
  Navigation::setDialogFactory("TFrmQFDXPT", [&made](TFrm_shopmanage *) {
    ++made;
    auto *d = new QDialog;
    d->setWindowTitle("群发短信");
    return d;
  });
  auto w2 = anotherMainWindow(m_login.get());
  QCOMPARE(made, 0);
  QVERIFY(w2->runHandler("NQFDXClick"));
  QVERIFY(w2->runHandler("NQFDXClick"));
  QCOMPARE(made, 1);
  QCOMPARE(Navigation::of(w2.get())->bulkSmsForm()->parent(), w2.get());
  Navigation::of(w2.get())->bulkSmsForm()->hide();
}

void TestNavigation::aboutBoxAndWebEntries() {
  auto w = open({});
  Navigation *nav = Navigation::of(w.get());
  TFrmabout *about = nav->aboutBox();
  QVERIFY(about); // made with the main window
  QCOMPARE(about->Labrjmc()->text(), QString("Tessaro(库存管理)"));
  // The version label is empty and is hidden when the box is shown.
  QVERIFY(about->Labbbh()->text().isEmpty());
  QVERIFY(invoke(w.get(), "menu:N7"));
  QCOMPARE(m_modal, QList<QDialog *>{about});
  QCOMPARE(about->windowTitle(), QString("关于"));
  QVERIFY(about->Labbbh()->isHidden());
  QVERIFY(about->URLGSWZ()->text().isEmpty()); // no address set
  about->hide();

  // Without an address the web entry does nothing.
  QVERIFY(invoke(w.get(), "menu:NGSWZ"));
  QVERIFY(m_opened.isEmpty());

  // The address is read on every show and every click.
  w->sysini().writeString("Sys", "weburl", "https://shop.example/a?b=1&c=2");
  QVERIFY(invoke(w.get(), "menu:N7"));
  // The label holds a link whose address and text both have & escaped as &amp;, while the address
  // handed to openUrl is unescaped.
  QCOMPARE(about->URLGSWZ()->text(),
           QString("<a href=\"https://shop.example/a?b=1&amp;c=2\">https://shop.example/a?b=1&amp;c=2</a>"));
  about->hide();
  QVERIFY(invoke(w.get(), "menu:NGSWZ"));
  QCOMPARE(m_opened, QList<QUrl>{QUrl("https://shop.example/a?b=1&c=2")});

  // The maker's product pages are offered when the settings name them.
  QVERIFY(!w->findChild<QAction *>("NCPWZ1"));
  w->sysini().writeString("Sys", "product2name", "进销存网络版");
  w->sysini().writeString("Sys", "product2url", "www.example.com/net");
  auto w2 = anotherMainWindow(m_login.get());
  Navigation::of(w2.get())->launcher().setEnvironment(fakeEnvironment(false));
  m_opened.clear();
  QVERIFY(!w2->findChild<QAction *>("NCPWZ1"));
  QVERIFY(invoke(w2.get(), "menu:NCPWZ2"));
  QCOMPARE(w2->findChild<QAction *>("NCPWZ2")->text(), QString("进销存网络版"));
  QCOMPARE(m_opened, QList<QUrl>{QUrl("http://www.example.com/net")});
  QVERIFY(m_messages->texts().isEmpty());
}

void TestNavigation::launchers_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("program");
  QTest::addColumn<int>("tool");
  // kcalc comes before galculator in the list but is not executable.
  QTest::newRow("计算器") << "menu:NJSQ" << "galculator" << int(ToolLauncher::Tool::Calculator);
  QTest::newRow("万年历") << "menu:NWNL" << "WNL" << int(ToolLauncher::Tool::Calendar);
  QTest::newRow("在线升级") << "menu:NZXSJ" << "CorvaneUpdate" << int(ToolLauncher::Tool::Updater);
}

void TestNavigation::launchers() {
  QFETCH(QString, entry);
  QFETCH(QString, program);
  QFETCH(int, tool);
  // The calendar and updater go in the program folder. The search path holds two executable
  // calculator scripts and an empty file without the execute bit.
  writeSleeper(m_folder->file("WNL"));
  writeSleeper(m_folder->file("CorvaneUpdate"));
  writeSleeper(m_path->filePath("galculator"));
  writeSleeper(m_path->filePath("xcalc"));
  QFile kcalc(m_path->filePath("kcalc"));
  QVERIFY(kcalc.open(QIODevice::WriteOnly));
  kcalc.close();

  auto w = open({"all"});
  ToolLauncher &launcher = Navigation::of(w.get())->launcher();
  // This test uses the real-starting environment, so the script actually runs, its pid is kept for
  // cleanup, and the running check asks the system.
  launcher.setEnvironment(fakeEnvironment(true));
  const auto t = ToolLauncher::Tool(tool);

  QVERIFY(invoke(w.get(), entry));
  QCOMPARE(m_started, QStringList{program});
  const qint64 pid = launcher.pid(t);
  QVERIFY(pid > 0);
  QVERIFY(launcher.environment().running(pid));
  // program() is the absolute path of what was started: the calculator comes from the search path,
  // and the other tools come from the program folder.
  QCOMPARE(launcher.program(t), QFileInfo(program == "galculator" ? m_path->filePath(program)
                                                                  : m_folder->file(program))
                                    .absoluteFilePath());

  // While it runs, the entry starts no second copy.
  QVERIFY(invoke(w.get(), entry));
  QCOMPARE(m_started, QStringList{program});

  // Once it has ended, the entry starts it again.
  ::kill(pid_t(pid), SIGTERM);
  // SIGTERM ends the sleeping script. QTRY waits until the running check sees it gone before the
  // entry is tried again, and the new start must get a new pid.
  QTRY_VERIFY(!launcher.environment().running(pid));
  QVERIFY(invoke(w.get(), entry));
  QCOMPARE(m_started, (QStringList{program, program}));
  QVERIFY(launcher.pid(t) != pid);
  QVERIFY(m_messages->texts().isEmpty());
}

void TestNavigation::missingToolsAreSilent() {
  auto w = open({"all"});
  // With no tools in the folder or search path and no help file, these entries start nothing, open
  // nothing and show no message.
  for (const char *entry : {"menu:NJSQ", "menu:NWNL", "menu:NZXSJ", "menu:NBZSC"})
    QVERIFY(invoke(w.get(), entry));
  QVERIFY(m_started.isEmpty());
  QVERIFY(m_opened.isEmpty());
  // A file that is not executable is not started either.
  QFile wnl(m_folder->file("WNL"));
  QVERIFY(wnl.open(QIODevice::WriteOnly));
  wnl.close();
  QVERIFY(invoke(w.get(), "menu:NWNL"));
  QVERIFY(m_started.isEmpty());
  QVERIFY(m_messages->texts().isEmpty());

  // The help file opens with the desktop's viewer once it is there.
  QFile help(m_folder->file("帮助.chm"));
  QVERIFY(help.open(QIODevice::WriteOnly));
  help.close();
  QVERIFY(invoke(w.get(), "menu:NBZSC"));
  // The help file is handed to openUrl as the local file URL of its path in the program folder.
  QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_folder->file("帮助.chm"))});
  QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
