// Enter on a focused button presses that button, in every form, dialog and
// sheet of the program as main() builds it. Each row opens one window (a
// sheet with its panels, or a dialog through its own opener) and there
// focuses every push and tool button a user can reach (shown, enabled,
// taking the focus) and presses Return and keypad Enter on it with real key
// presses: each press must click that button once and no other (not the
// dialog's default button). The buttons' own actions are taken off before
// the walk, so it presses nothing for real; the steps that open a window
// click for real.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportwindows.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The object name, or the class name for an unnamed object; walk records buttons under this, and
// the includes column matches it.
QString nameOf(const QObject *o) {
  return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// Only push and tool buttons count, so check boxes and radio buttons are never walked; isVisible
// is false under any hidden ancestor, which leaves out buttons on tab pages not shown.
bool reachable(const QAbstractButton *b) {
  return (qobject_cast<const QPushButton *>(b) || qobject_cast<const QToolButton *>(b)) && b->isVisible() &&
         b->isEnabled() && b->focusPolicy() != Qt::NoFocus;
}

// A shop with something to list: a product bought and sold on credit, the
// partners, a repayment.
void seedShop() {
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // A bought line of 7 at 80, totalling 560, with 460 paid and 100 owed, so the purchase sheet
  // lists a row a pick: step can click.
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                           {"入库单价", 80.0}, {"入库数量", 7.0}, {"合计", 560.0}, {"已付金额", 460.0},
                           {"欠款金额", 100.0}, {"供货商", "老供货商"}, {"入库人", "艾米"}, {"入库日期", today}});
  // The sold line: 2 at 100, totalling 200, half of it paid, for the sales sheet's pick: row.
  seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                           {"出库单价", 100.0}, {"出库数量", 2.0}, {"合计", 200.0}, {"已付金额", 100.0},
                           {"欠款金额", 100.0}, {"客户", "老客户"}, {"出库人", "艾米"}, {"出库日期", today}});
  seed::insertRow("KhGHS", {{"Peocode", "老客户"}, {"Peotype", "1"}});
  seed::insertRow("KhGHS", {{"Peocode", "老供货商"}, {"Peotype", "2"}});
  seed::insertRow("hkjl", {{"PeoHYcode", "老客户"}, {"HKRQ", today}, {"HKJE", 5.0}, {"HDLX", "客户还款"}});
}

// What one walk found: every button it pressed, in order, and one line for each key press that did
// not click exactly that button.
struct Walk {
  QStringList pressed; // the buttons walked
  QStringList faults;  // "button (caption) Return: what was clicked"
};

// Presses Return and keypad Enter on every reachable button under root.
Walk walk(QWidget *root) {
  // All buttons, reachable or not: the probe below listens to each one, so a press that clicks a
  // hidden default button is still caught.
  const QList<QAbstractButton *> all = root->findChildren<QAbstractButton *>();
  // Guarded pointers, because a press may close or delete widgets; a deleted button turns null and
  // is skipped.
  QList<QPointer<QAbstractButton>> buttons;
  for (QAbstractButton *b : all)
    if (reachable(b))
      buttons << b;
  // Their actions off: the click, the press that drops a menu down, the
  // tick, the group that reports a click of its own, the action a tool
  // button triggers.
  for (QAbstractButton *b : buttons) {
    // Every slot on clicked, pressed and toggled is cut before the probe connects, so the probe's
    // own connection survives this.
    QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::disconnect(b, &QAbstractButton::pressed, nullptr, nullptr);
    QObject::disconnect(b, &QAbstractButton::toggled, nullptr, nullptr);
    // Removed from its group, so the group emits no click of its own for it.
    if (b->group())
      b->group()->removeButton(b);
    // A tool button's click triggers its action (a navigation entry).
    if (auto *t = qobject_cast<QToolButton *>(b); t && t->defaultAction())
      t->defaultAction()->blockSignals(true);
  }
  // Context of every probe connection: they end when probe goes out of scope at return, so later
  // clicks reach no dangling list.
  QObject probe;
  QList<const QAbstractButton *> clicked;
  // Records which button emitted clicked, by pointer, during one key press.
  for (QAbstractButton *b : all)
    QObject::connect(b, &QAbstractButton::clicked, &probe, [&clicked, b] { clicked << b; });

  Walk w;
  for (const QPointer<QAbstractButton> &b : buttons) {
    // Checked again at its turn, since an earlier press may have hidden, disabled or deleted it.
    if (!b || !reachable(b))
      continue;
    w.pressed << nameOf(b);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
      clicked.clear();
      b->setFocus(Qt::TabFocusReason);
      // Key_Enter carries KeypadModifier, as a real keypad key press does; Return has no modifier.
      QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      // Passes only with exactly one click, and that click from b; no click, two clicks or another
      // button's click is a fault.
      if (clicked.size() == 1 && clicked.first() == b)
        continue;
      QStringList got;
      for (const QAbstractButton *c : clicked)
        got << nameOf(c);
      // For example, a button named OkBtn captioned OK that clicked nothing on keypad Enter gives
      // "OkBtn (OK) keypad Enter: nothing clicked".
      w.faults << QStringLiteral("%1 (%2) %3: %4")
                      .arg(nameOf(b), b->text(), key == Qt::Key_Enter ? QStringLiteral("keypad Enter")
                                                                      : QStringLiteral("Return"),
                           got.isEmpty() ? QStringLiteral("nothing clicked") : QStringLiteral("clicked ") + got.join(','));
    }
  }
  return w;
}

} // namespace

// Runs each row's steps through the real program and its modal dialogs, then checks the walk of
// the window the steps end in.
class TestButtonEnter : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanup();
  void everyButton_data();
  void everyButton();

private:
  // Modal runner for every dialog opened during a row: it shows the dialog, takes the steps inside
  // it when the next step names it, then hides it.
  void onDialog(QDialog *d);
  // Runs the steps left in window; with none left, walks it.
  void follow(QWidget *window);

  QTemporaryDir m_shop; // the seeded shop every row starts from
  // The main window logIn returned; run: steps go to it, whatever window is at hand.
  TFrm_shopmanage *m_w = nullptr;
  // Steps not yet taken; follow and onDialog remove them from the front.
  QStringList m_steps;
  // Set once a window has been walked, so later dialogs and steps are left alone.
  bool m_walked = false;
  Walk m_walk;
  // The first step that could not be taken; it stops follow's loop and fails the row.
  QString m_stepFault;
};

// The shop is made and seeded once; each row starts the program on a copy.
void TestButtonEnter::initTestCase() {
  QVERIFY(m_shop.isValid());
  // The program runs in its own temporary folder, which is gone when initTestCase ends, so the
  // database is copied out of it.
  TempProgramFolder folder;
  MessageRecorder messages;
  {
    auto login = startProgram();
    QVERIFY(!login->terminating());
    seedShop();
    login->close();
  }
  QVERIFY(QFile::copy(folder.file("dbOffice.db"), m_shop.filePath("dbOffice.db")));
  // Seeding must raise no message; any recorded text fails the case and is printed.
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

void TestButtonEnter::cleanup() {
  resetHooks();
  m_w = nullptr;
  m_steps.clear();
  m_walked = false;
  m_walk = {};
  m_stepFault.clear();
}

// An empty includes list only requires that at least one button was walked.
void TestButtonEnter::everyButton_data() {
  // steps: "run:<handler>" on the main window, "click:<button>" in the
  // window at hand, "page:<name>" its tab page shown, "pick:<grid>" a click
  // on the grid's first row (a line picked), "dialog:<name>" the
  // dialog the step before opened (the steps after it are taken there); the
  // walk is in the last window reached.
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("includes"); // buttons the walk must press

  // "login" alone is no step kind: everyButton checks for exactly this list and walks the login
  // form without logging in.
  QTest::newRow("login form") << QStringList{"login"} << QStringList{"Button_in", "SBCANCEL"};

  // The main window: its tool bar and navigation with each sheet and panel.
  QTest::newRow("start page, tool bar") << QStringList{} << QStringList{"SBCgjh", "SBKhgl", "Button_in"};
  QTest::newRow("界面导航") << QStringList{"page:TabJMDH"} << QStringList{"JMDH_MenuItem1", "JMDH_N7"};
  QTest::newRow("采购进货") << QStringList{"run:SBCgjhClick"} << QStringList{"Button_in", "Button_find", "btncghk"};
  QTest::newRow("采购进货, a line picked") << QStringList{"run:SBCgjhClick", "pick:DBGridEh1"}
                                       << QStringList{"Button_del", "BtnEditRK"};
  QTest::newRow("采购进货, query panel") << QStringList{"run:SBCgjhClick", "run:Button_findClick"}
                                     << QStringList{"But_find1", "spSkinButton1"};
  QTest::newRow("销售出货") << QStringList{"run:SBXschClick"} << QStringList{"cButton_in", "But_FCode", "btnhyhk"};
  QTest::newRow("销售出货, a line picked") << QStringList{"run:SBXschClick", "pick:DBGridEh2"}
                                       << QStringList{"cButton_del", "BtnEditCK"};
  QTest::newRow("销售出货, query panel") << QStringList{"run:SBXschClick", "run:cButton_findClick"}
                                     << QStringList{"But_find", "But_findcancel"};
  QTest::newRow("库存查看") << QStringList{"run:SBKCCKClick"} << QStringList{"BtnFindXSTJ", "SBKCALL"};
  QTest::newRow("库存查看, query panel") << QStringList{"run:SBKCCKClick", "run:BtnFindXSTJClick"}
                                     << QStringList{"ButXstjFind", "spSkinButton11"};
  QTest::newRow("商品利润") << QStringList{"run:SBKCLRClick"} << QStringList{"btspygTC", "spSkinButton9"};
  QTest::newRow("员工管理") << QStringList{"run:SBYGGLClick"} << QStringList{"Button_add"};
  QTest::newRow("员工管理, edit panel") << QStringList{"run:SBYGGLClick", "run:Button_addClick"}
                                    << QStringList{"but_sure", "but_cancel"};
  QTest::newRow("员工销售统计") << QStringList{"run:N2Click"} << QStringList{};
  QTest::newRow("月销售统计") << QStringList{"run:N1Click"} << QStringList{};
  QTest::newRow("日销售统计") << QStringList{"run:NRXSTJClick"} << QStringList{};
  QTest::newRow("客户销售统计") << QStringList{"run:NKHXSTJClick"} << QStringList{};
  QTest::newRow("客户管理") << QStringList{"run:SBKhglClick"} << QStringList{"SBKHGLAdd", "SBKHGLQuery"};
  QTest::newRow("客户管理, a partner picked") << QStringList{"run:SBKhglClick", "pick:DBGridEh5"}
                                         << QStringList{"SBKHGLDel", "SBKHGLEdit"};
  QTest::newRow("客户管理, find panel") << QStringList{"run:SBKhglClick", "run:SBKHGLQueryClick"}
                                    << QStringList{"SBFindKH", "SBCANCELFIND"};
  QTest::newRow("收入支出") << QStringList{"run:SBSZClick"} << QStringList{"szADDbtn", "szfindbtn"};
  QTest::newRow("收入支出, find panel") << QStringList{"run:SBSZClick", "run:szfindbtnClick"}
                                    << QStringList{"spSkinButton8", "spSkinButton4"};
  QTest::newRow("客户利润") << QStringList{"run:MenuKHLRClick"} << QStringList{"BTFindKHLR"};
  QTest::newRow("客户利润, find panel") << QStringList{"run:MenuKHLRClick", "run:BTFindKHLRClick"}
                                    << QStringList{"btnCXKHLR", "Btnkhlrcancel"};
  QTest::newRow("员工销售业绩") << QStringList{"run:MenuYGLRClick"} << QStringList{"BTFindYGLR"};
  QTest::newRow("员工销售业绩, find panel") << QStringList{"run:MenuYGLRClick", "run:BTFindYGLRClick"}
                                        << QStringList{"btnCXYGLR", "BtnYGlrcancel"};

  // The dialogs, each through its opener.
  QTest::newRow("员工提成: not the default button")
      << QStringList{"run:BTYGTCClick", "dialog:TFrmYGTC"} << QStringList{"BTCSTC", "EXCYGlr", "BTPrintYGLR", "spSkinButton2"};
  QTest::newRow("还供货商款") << QStringList{"run:btncghkClick", "dialog:TFrmHK"}
                           << QStringList{"btnqbhq", "btnbc", "But_findcancel"};
  QTest::newRow("客户还款") << QStringList{"run:btnhyhkClick", "dialog:TFrmHK"} << QStringList{"btnbc"};
  QTest::newRow("客户欠款还款统计") << QStringList{"run:KHQKTJClick", "dialog:TFrmKHqkhk"}
                                << QStringList{"btqbhyqk", "spSkinButton10", "spSkinButton9"};
  // A click: step after a dialog: step runs inside the dialog, while onDialog has it shown.
  QTest::newRow("客户欠款还款统计, query panel")
      << QStringList{"run:KHQKTJClick", "dialog:TFrmKHqkhk", "click:spSkinButton10"} << QStringList{"But_find1"};
  // The page is switched inside the dialog first, so the button on that page is visible to the
  // click: step.
  QTest::newRow("客户欠款还款统计, repayment history")
      << QStringList{"run:KHQKTJClick", "dialog:TFrmKHqkhk", "page:historyPage", "click:spSkinButton3"}
      << QStringList{"btxfprint", "btnczcx", "blhkcxqx", "spSkinButton2"};
  QTest::newRow("供货商欠款还款统计") << QStringList{"run:GHSQKTJClick", "dialog:TFrmGHSqkhk"}
                                 << QStringList{"spSkinButton10"};
  QTest::newRow("群发短信") << QStringList{"run:NQFDXClick", "dialog:TFrmQFDXPT"} << QStringList{"BtnEditCK"};
  QTest::newRow("常用短信") << QStringList{"run:NQFDXClick", "dialog:TFrmQFDXPT", "click:BtnEditCK", "dialog:TFrmCYDX"}
                          << QStringList{};
  QTest::newRow("活动管理") << QStringList{"run:SBSZClick", "click:spSkinSpeedButton3", "dialog:TFrmHdlx"}
                          << QStringList{"btnadd"};
  QTest::newRow("活动名称") << QStringList{"run:SBSZClick", "click:spSkinSpeedButton3", "dialog:TFrmHdlx", "click:btnadd",
                                       "dialog:TFrmHdmc"}
                          << QStringList{};
  QTest::newRow("新添供货商") << QStringList{"run:SBCgjhClick", "run:spSkinButton15Click", "dialog:TFrmWLDW"}
                           << QStringList{"spSkinButton7", "spSkinButton1"};
  QTest::newRow("系统设置") << QStringList{"run:NXTSZClick", "dialog:TFrmXTSZ"} << QStringList{"Btsure", "Btclose"};
  QTest::newRow("关于") << QStringList{"run:N7Click", "dialog:TFrmabout"} << QStringList{"BtOK"};
  QTest::newRow("打印信息设置") << QStringList{"run:N3Click", "dialog:TFrmGSSZ"} << QStringList{};
  QTest::newRow("界面默认显示记录设置") << QStringList{"run:SBCgjhClick", "run:cgmrfwClick", "dialog:TFrmJMCSSZ"}
                                  << QStringList{};
  QTest::newRow("批量采购进货") << QStringList{"run:SBCgjhClick", "run:CGADDPLMenuClick", "dialog:TFpljh"}
                            << QStringList{"ADDJL", "SBSure", "But_cancel", "btnPLXZSP"};
  QTest::newRow("批量销售出货") << QStringList{"run:SBXschClick", "run:XSADDPLMenuClick", "dialog:TFplch"}
                            << QStringList{"ADDJL", "But_FCode"};
  QTest::newRow("批量选择商品增加") << QStringList{"run:SBCgjhClick", "run:CGADDPLMenuClick", "dialog:TFpljh",
                                           "click:btnPLXZSP", "dialog:TFrm_findcodepl"}
                                << QStringList{"butsure", "btnqbhq"};
  QTest::newRow("查找商品") << QStringList{"run:SBXschClick", "run:But_FCodeClick", "dialog:TFrm_findcode"}
                          << QStringList{"But_sure", "sbcancel"};
}

void TestButtonEnter::onDialog(QDialog *d) {
  d->show();
  // Shown, so its buttons are visible to reachable and to click: steps; the runner itself never
  // calls exec.
  if (!m_walked && !m_steps.isEmpty() &&
      (m_steps.first() == QLatin1String("dialog:") + d->objectName() ||
       m_steps.first() == QLatin1String("dialog:") + QString::fromLatin1(d->metaObject()->className()))) {
    // The dialog: step is taken here and nowhere else; follow treats one that reaches it as not
    // reached.
    m_steps.removeFirst();
    // follow runs nested inside the step that opened this dialog, so the remaining steps and the
    // walk happen while the dialog is shown.
    follow(d);
  }
  d->hide();
}

void TestButtonEnter::follow(QWidget *window) {
  // Stops once a walk has happened, the steps run out or a step failed; a nested call through
  // onDialog can end this loop for the outer window.
  while (!m_walked && !m_steps.isEmpty() && m_stepFault.isEmpty()) {
    const QString step = m_steps.takeFirst();
    // Everything after the first colon, so "run:SBSZClick" gives "SBSZClick".
    const QString what = step.section(':', 1);
    if (step.startsWith(QLatin1String("run:"))) {
      // Handlers always run on the main window, even when window is a dialog.
      if (!m_w->runHandler(what))
        m_stepFault = QStringLiteral("no handler ") + what;
    } else if (step.startsWith(QLatin1String("page:"))) {
      QWidget *page = window->findChild<QWidget *>(what);
      QTabWidget *tabs = nullptr;
      // A tab page's parent is QTabWidget's inner stack, not the tab widget, so this climbs to the
      // first ancestor whose indexOf finds the page.
      for (QWidget *p = page ? page->parentWidget() : nullptr; p && !tabs; p = p->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(p); t && t->indexOf(page) >= 0)
          tabs = t;
      if (!tabs)
        m_stepFault = QStringLiteral("no page ") + what;
      else
        tabs->setCurrentWidget(page);
    } else if (step.startsWith(QLatin1String("pick:"))) {
      auto *g = window->findChild<DataGrid *>(what);
      int column = 0;
      // The first column that is not hidden, since a hidden column's cell has no rectangle to
      // click.
      while (g && column < g->model()->columnCount() && g->isColumnHidden(column))
        ++column;
      // A missing, hidden or empty grid, or one with every column hidden, fails the step instead
      // of clicking.
      if (!g || !g->isVisible() || g->model()->rowCount() == 0 || column == g->model()->columnCount()) {
        m_stepFault = QStringLiteral("no row to pick in ") + what;
      } else {
        g->scrollTo(g->model()->index(0, column));
        // A real mouse click on the viewport, as a user picks a line, rather than setting the
        // selection directly.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, column)).center());
      }
    } else if (step.startsWith(QLatin1String("click:"))) {
      auto *b = window->findChild<QAbstractButton *>(what);
      if (!b || !b->isVisible() || !b->isEnabled())
        m_stepFault = QStringLiteral("no button to click: ") + what;
      else
        b->click();
    } else {
      // Any other prefix ends here, including a dialog: step whose dialog the step before did not
      // open.
      m_stepFault = QStringLiteral("not reached: ") + step;
    }
  }
  // Walks only when every step was taken without a fault; the window walked is the last one
  // reached.
  if (!m_walked && m_steps.isEmpty() && m_stepFault.isEmpty()) {
    m_walked = true;
    m_walk = walk(window);
  }
}

void TestButtonEnter::everyButton() {
  QFETCH(QStringList, steps);
  QFETCH(QStringList, includes);
  TempProgramFolder folder;
  QVERIFY(QFile::copy(m_shop.filePath("dbOffice.db"), folder.file("dbOffice.db")));
  MessageRecorder messages;
  auto login = startProgram();
  QVERIFY(!login->terminating());
  Navigation::setModalRunner([this](QDialog *d) { onDialog(d); });
  reportwindows::setModalRunner([this](QDialog *d) { onDialog(d); });

  // The login row walks the login window itself, shown and exposed, without logging in.
  if (steps == QStringList{"login"}) {
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login.get()));
    m_walked = true;
    m_walk = walk(login.get());
  } else {
    // The QVERIFY below fails the row when no main window comes back.
    m_w = logIn(login.get());
    QVERIFY(m_w);
    QVERIFY(QTest::qWaitForWindowExposed(m_w));
    m_steps = steps;
    follow(m_w);
  }
  // A failed step is printed together with every message the program showed.
  QVERIFY2(m_stepFault.isEmpty(), qPrintable(m_stepFault + QLatin1Char('\n') + messages.texts().join('\n')));
  // Steps left over name the point the row never reached, such as a dialog that did not open.
  QVERIFY2(m_walked, qPrintable(QStringLiteral("not reached: ") + m_steps.join(' ')));
  QVERIFY2(m_walk.faults.isEmpty(), qPrintable(m_walk.faults.join('\n')));
  // An empty walk would pass the fault check with nothing pressed, so at least one press is
  // required.
  QVERIFY(!m_walk.pressed.isEmpty());
  for (const QString &name : includes)
    QVERIFY2(m_walk.pressed.contains(name), qPrintable(name + QStringLiteral(" not walked; walked: ") +
                                                       m_walk.pressed.join(' ')));
}

QTEST_MAIN(TestButtonEnter)
#include "tst_buttonenter.moc"
