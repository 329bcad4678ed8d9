// The function keys of the main window's panels: every key of every
// dispatcher pressed in the controls that feed it, keys pressed where the
// panel does not listen, held keys, the view keys of the stock sheet, keys
// whose buttons are disabled, and the Enter chains of the entry fields.
#include "accounts/TFrmHK.h"
#include "accounts/TFrmYGTC.h"
#include "accounts/TFrmqkhk.h"
#include "accounts/accountsheets.h"
#include "accounts/incomeexpensesheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/keyboard.h"
#include "core/navigation.h"
#include "documents/kcsheet.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QRadioButton>
#include <QtTest>

namespace {

// Turns a key code into its readable name, such as "F2", so that data rows are named by the key
// they press.
QString keyName(int key) { return QKeySequence(key).toString(); }

// Where a control receives its key presses.
QWidget *keyTarget(QWidget *c) {
  // A ComboBox is pressed through its line edit, because typed keys land there when the combo is
  // editable.
  if (auto *combo = qobject_cast<ComboBox *>(c))
    return combo->lineEdit();
  // A control that takes no focus and is not itself a button, such as a group of radio buttons, is
  // pressed through the first button inside it. If it holds no button, the control itself gets the
  // key.
  if (c->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton *>(c))
    if (auto *b = c->findChild<QAbstractButton *>())
      return b;
  return c;
}

// Looks the control up by object name inside the named sheet only. It returns null when either the
// sheet or the control is not found, which is why callers verify the result before using it.
QWidget *control(TFrm_shopmanage *w, const QString &sheet, const QString &name) {
  QWidget *s = w->sheet(sheet);
  return s ? s->findChild<QWidget *>(name) : nullptr;
}

// Searches the keyboard table for the dispatcher with this name and returns the sheet it serves.
// It returns an empty string when no dispatcher has that name.
QString sheetOf(const QString &dispatcher) {
  for (const keyboard::Dispatcher &d : keyboard::dispatchers())
    if (QString::fromLatin1(d.name) == dispatcher)
      return QString::fromLatin1(d.sheet);
  return {};
}

// Sends the press and then the release straight to the target with sendEvent, so the target does
// not need focus. When autoRepeat is true, both events are marked as repeats, the way a held key
// sends them.
void press(QWidget *target, int key, bool autoRepeat = false) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(target, &up);
}

// Also true when the focus is inside w, because a combo's focus sits on its line edit and not on
// the combo itself.
bool hasFocus(QWidget *w) {
  QWidget *f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

} // namespace

// The recorder window and the real window are each built once and shared across rows and tests.
// m_ran collects handler names in the order they ran and is emptied before each test.
class TestKeyboard : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void registered();
  void dispatch_data();
  void dispatch();
  void heldKey();
  void disabledButtons_data();
  void disabledButtons();
  void enterChains_data();
  void enterChains();
  void incomeExpenseKeys();

private:
  // Opens a fresh main window with the three account panels installed and shows it active, so key
  // events and focus behave as they do for a user.
  std::unique_ptr<TFrm_shopmanage> open();
  // The main window whose table handlers only record their names.
  TFrm_shopmanage *recorderWindow();
  // A main window with its own handlers, kept for the Enter chains.
  TFrm_shopmanage *realWindow();

  // The login, the message recorder and this folder are made together on the first init and live
  // until cleanupTestCase.
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<TFrm_shopmanage> m_recorder;
  std::unique_ptr<TFrm_shopmanage> m_real;
  // Names appended by the recorder window's handlers, in the order they ran.
  QStringList m_ran;
};

void TestKeyboard::initTestCase() { installAccountSheets(); }

// The windows go first and the temporary folder last, after everything that was opened from it is
// gone.
void TestKeyboard::cleanupTestCase() {
  m_recorder.reset();
  m_real.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

// The shared objects are made only on the first call. The modal runner is swapped for one that
// does nothing, so no test stops on a dialog.
void TestKeyboard::init() {
  if (!m_folder) {
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_login = std::make_unique<Tfrmjxclogin>();
    Navigation::setModalRunner([](QDialog *) {});
  }
  // Done for each test, so one row's messages and handler names never reach the next row.
  m_messages->clear();
  m_ran.clear();
}

void TestKeyboard::cleanup() {}

std::unique_ptr<TFrm_shopmanage> TestKeyboard::open() {
  auto w = openMainWindow(m_login.get(), {"all"});
  installRepayment(w.get());
  installDebtStats(w.get());
  installCommission(w.get());
  showWindow(w.get(), Shown::Active);
  return w;
}

// Each key in the table that names a handler gets a replacement handler that only records that
// name in m_ran. Keys with an empty handler name get none, so pressing them records nothing.
TFrm_shopmanage *TestKeyboard::recorderWindow() {
  if (!m_recorder) {
    m_recorder = open();
    for (const keyboard::Dispatcher &d : keyboard::dispatchers())
      for (const keyboard::Key &k : d.keys) {
        const QString name = keyboard::handlerName(k);
        if (!name.isEmpty())
          m_recorder->registerHandler(name, [this, name] { m_ran << name; });
      }
  }
  return m_recorder.get();
}

// Activated again on every call, because a window opened by another test may have taken
// activation, and the Enter chains need focus in this window.
TFrm_shopmanage *TestKeyboard::realWindow() {
  if (!m_real)
    m_real = open();
  m_real->activateWindow();
  return m_real.get();
}

// --- the table against the real main window ---------------------------------------

void TestKeyboard::registered() {
  // Uses a fresh window with its own handlers, so every handler name in the table must be one the
  // window registers itself.
  auto w = open();
  QStringList unregistered;
  for (const keyboard::Dispatcher &d : keyboard::dispatchers())
    for (const keyboard::Key &k : d.keys) {
      const QString name = keyboard::handlerName(k);
      if (!name.isEmpty() && !w->hasHandler(name))
        unregistered << QStringLiteral("%1 %2").arg(QString::fromLatin1(d.name), name);
    }
  QCOMPARE(unregistered, QStringList());
  QCOMPARE(KeyDispatcher::of(w.get())->missingControls(), QStringList());
}

// --- dispatch ------------------------------------------------------------------------

void TestKeyboard::dispatch_data() {
  QTest::addColumn<QString>("dispatcher");
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("stockView");
  QTest::addColumn<QString>("handler"); // empty: nothing runs

  // Every key of every dispatcher, pressed in turn in each control that
  // feeds it, so every feeding control and every key is pressed at least once.
  for (const keyboard::Dispatcher &d : keyboard::dispatchers()) {
    // Cycles the shorter list with modulo. For example, 3 keys and 5 controls give 5 rows: keys
    // 0,1,2,0,1 paired with controls 0 to 4.
    const size_t n = std::max(d.keys.size(), d.controls.size());
    for (size_t i = 0; i < n; ++i) {
      const keyboard::Key &k = d.keys[i % d.keys.size()];
      const char *c = d.controls[i % d.controls.size()];
      QTest::addRow("%s %s in %s", d.name, qPrintable(keyName(k.key)), c)
          << QString::fromLatin1(d.name) << QString::fromLatin1(c) << k.key << false << keyboard::handlerName(k);
    }
  }
  // Keys the control's panel does not have, and controls no panel listens to.
  QTest::newRow("F2 in the purchase query panel") << "cgfindkeys" << "Com_Ghs1" << int(Qt::Key_F2) << false << "";
  QTest::newRow("Esc on the purchase entry panel") << "cgkeys" << "Com_Ghs" << int(Qt::Key_Escape) << false << "";
  QTest::newRow("F11 on the stock sheet") << "kckeys" << "EDKCSL" << int(Qt::Key_F11) << false << "";
  QTest::newRow("F5 in an unlisted purchase control") << "cgfindkeys" << "RBCGQK" << int(Qt::Key_F5) << false << "";
  QTest::newRow("F2 in the staff edit panel") << "yheditkeys" << "Edit_userId" << int(Qt::Key_F2) << false << "";
  // The stock view has no view keys; the others stay.
  for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
    QTest::addRow("stock view %s", qPrintable(keyName(key))) << "kckeys" << "BtnFindXSTJ" << key << true << "";
  // F5 still runs in the stock view; only F2 to F4 go quiet there.
  QTest::newRow("stock view F5") << "kckeys" << "BtnFindXSTJ" << int(Qt::Key_F5) << true << "BtnFindXSTJClick";
}

void TestKeyboard::dispatch() {
  QFETCH(QString, dispatcher);
  QFETCH(QString, control);
  QFETCH(int, key);
  QFETCH(bool, stockView);
  QFETCH(QString, handler);

  // Shared across rows. m_ran was already emptied in init, so it holds only this press.
  TFrm_shopmanage *w = recorderWindow();
  QWidget *c = ::control(w, sheetOf(dispatcher), control);
  QVERIFY2(c, qPrintable(control));
  // The stock-view flag is set before the press, because the dispatcher reads it while handling
  // the key.
  KcSheet::of(w)->kcckflag = stockView ? 1 : 0;
  press(keyTarget(c), key);
  // Exactly one handler name must be recorded, or none when the row expects nothing to run.
  QCOMPARE(m_ran, handler.isEmpty() ? QStringList() : QStringList{handler});
}

// One first press with no release, then three auto-repeat press/release pairs. Only one handler
// run is expected, so the repeats must be ignored.
void TestKeyboard::heldKey() {
  TFrm_shopmanage *w = recorderWindow();
  QWidget *target = keyTarget(control(w, "spSkinTabSheet1", "Com_productClass"));
  QKeyEvent first(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), false);
  QApplication::sendEvent(target, &first);
  for (int i = 0; i < 3; ++i)
    press(target, Qt::Key_F2, true);
  QCOMPARE(m_ran, QStringList{"Button_inClick"});
}

// --- keys of disabled buttons --------------------------------------------------------

void TestKeyboard::disabledButtons_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("opener");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("refusal");

  QTest::newRow("purchase F3") << "spSkinTabSheet1" << "" << "Com_productClass" << "Button_del" << int(Qt::Key_F3)
                               << "yprk" << "请选择您要删除的记录。";
  QTest::newRow("purchase F4") << "spSkinTabSheet1" << "" << "Com_Ghs" << "BtnEditRK" << int(Qt::Key_F4) << "yprk"
                               << "请选择您要修改的记录。";
  QTest::newRow("sales F3") << "spSkinTabSheet2" << "" << "Com_Kh" << "cButton_del" << int(Qt::Key_F3) << "ypck"
                            << "请选择您要删除的记录。";
  QTest::newRow("sales F4") << "spSkinTabSheet2" << "" << "DBGridEh2" << "BtnEditCK" << int(Qt::Key_F4) << "ypck"
                            << "请选择您要修改的记录。";
  QTest::newRow("partners F3") << "spSkinTabSheet7" << "SBKhglClick" << "EdPeoName" << "SBKHGLDel" << int(Qt::Key_F3)
                               << "KhGHS" << "当前表记录为空。";
  QTest::newRow("partners F4") << "spSkinTabSheet7" << "SBKhglClick" << "DBGridEh5" << "SBKHGLEdit"
                               << int(Qt::Key_F4) << "KhGHS" << "请选择您要修改的记录。";
}

void TestKeyboard::disabledButtons() {
  QFETCH(QString, sheet);
  QFETCH(QString, opener);
  QFETCH(QString, control);
  QFETCH(QString, button);
  QFETCH(int, key);
  QFETCH(QString, table);
  QFETCH(QString, refusal);

  // One row dated today goes into each of the three tables, so the lists have data while the
  // button stays disabled. before holds the count of the checked table.
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  seed::insertRow("yprk", {{"商品大类", "家具"}, {"入库数量", 1}, {"入库日期", today}});
  seed::insertRow("ypck", {{"商品大类", "家具"}, {"出库数量", 1}, {"出库日期", today}});
  seed::insertRow("KhGHS", {{"Peocode", "老王"}, {"Peotype", "1"}});
  const int before = seed::count(table);

  auto w = open();
  w->activateSheet(sheet);
  if (!opener.isEmpty())
    QVERIFY(w->runHandler(opener));
  QWidget *b = ::control(w.get(), sheet, button);
  // The key is pressed only after the button is confirmed disabled. This way the test covers the
  // keyboard path on its own.
  QVERIFY(b && !b->isEnabled());
  m_messages->clear();
  // Yes is answered in advance, so a row that is left unchanged shows the key was refused, not
  // that a confirmation was declined.
  m_messages->answer(msg::Answer::Yes);
  press(keyTarget(::control(w.get(), sheet, control)), key);
  QCOMPARE(m_messages->texts(), QStringList{refusal});
  QCOMPARE(seed::count(table), before);
}

// --- Enter chains --------------------------------------------------------------------

void TestKeyboard::enterChains_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("opener");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("next"); // empty: the focus stays
  QTest::addColumn<QString>("disabled"); // a control disabled first

  // Turns a list of names into pairs of neighbours: {A, B, C} gives the rows "A to B" and "B to
  // C". The last name gets no row of its own.
  const auto chain = [](const char *sheet, const char *opener, std::initializer_list<const char *> names) {
    const char *prev = nullptr;
    for (const char *n : names) {
      if (prev)
        QTest::addRow("%s to %s", prev, n) << sheet << opener << prev << n << "";
      prev = n;
    }
  };
  const char *cg = "spSkinTabSheet1", *xs = "spSkinTabSheet2";
  chain(cg, "", {"Com_productClass", "Com_product", "Com_model", "Com_number", "Edit_productcount"});
  chain(cg, "", {"Edit_sumYF", "Com_Ghs", "Edit_Date", "Com_jhr", "memo_rk"});
  chain(xs, "", {"Edit_productNumber", "CEdit_productmoney"});
  chain(xs, "", {"Edit_productmodul", "CEdit_productcount"});
  chain(xs, "", {"CEdit_sumHJ", "CEdit_sum"});
  chain(xs, "", {"Com_Kh", "cEdit_Date", "Com_chr", "memo_ck"});
  // With the date field disabled first, Enter in Com_Kh must leave the focus where it is.
  QTest::newRow("Com_Kh stays while the date is fixed") << xs << "" << "Com_Kh" << "" << "cEdit_Date";
  chain("spSkinTabSheet4", "Button_addClick", {"Edit_userId", "Edit_userName", "Edit_userPass"});
  chain("spSkinTabSheet7", "SBKhglClick",
        {"EdPeoName", "EdPeoTel", "EdPeoCompanyname", "MemoPeoAddr", "MemoPeoMemo", "EdPeoContPeoname", "EdPeomobil",
         "edpeosex", "EdPeoEmail", "EdPeowww", "EdPeopostcode", "edPeoywy", "edpeojob", "EdPeoQQ", "EdPeofax"});
  chain("spSkinTabSheet8", "", {"ComHdmc", "comwldw"});
  chain("spSkinTabSheet8", "", {"szjsr", "szmm"});
}

void TestKeyboard::enterChains() {
  QFETCH(QString, sheet);
  QFETCH(QString, opener);
  QFETCH(QString, control);
  QFETCH(QString, next);
  QFETCH(QString, disabled);

  // The real window is shared across rows, so the control disabled for one row is enabled again at
  // the end.
  TFrm_shopmanage *w = realWindow();
  w->activateSheet(sheet);
  if (!opener.isEmpty())
    QVERIFY(w->runHandler(opener));
  QWidget *c = ::control(w, sheet, control);
  QVERIFY(c && c->isVisible());
  if (!disabled.isEmpty())
    ::control(w, sheet, disabled)->setEnabled(false);
  QWidget *target = keyTarget(c);
  target->setFocus();
  QVERIFY(hasFocus(c));
  // Unlike press, keyClick goes through QTest. The target has already been given focus above.
  QTest::keyClick(target, Qt::Key_Return);
  // An empty next means the focus is expected to stay on the control itself.
  QWidget *expected = next.isEmpty() ? c : ::control(w, sheet, next);
  QVERIFY2(hasFocus(expected), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                       : QStringLiteral("none")));
  if (!disabled.isEmpty())
    ::control(w, sheet, disabled)->setEnabled(true);
}

// The item name drops its list as soon as a key is typed; choosing detail or
// summary in the open query panel leads on to its query button.
void TestKeyboard::incomeExpenseKeys() {
  seed::insertRow("hdmc", {{"活动名称", "房租"}, {"活动类型", "经营支出"}});
  auto w = open();
  w->activateSheet("spSkinTabSheet8");
  auto *hdmc = qobject_cast<ComboBox *>(control(w.get(), "spSkinTabSheet8", "ComHdmc"));
  QVERIFY(hdmc && hdmc->count() > 0 && !hdmc->isDroppedDown());
  hdmc->lineEdit()->setFocus();
  // Any typed key must drop the list down at once.
  QTest::keyClick(hdmc->lineEdit(), Qt::Key_A);
  QVERIFY(hdmc->isDroppedDown());
  // The open list takes the first Enter; the next one moves on.
  QTest::keyClick(hdmc->lineEdit(), Qt::Key_Return);
  QVERIFY(!hdmc->isDroppedDown());
  // The second Enter, with the list closed, follows the chain to the partner field.
  QTest::keyClick(hdmc->lineEdit(), Qt::Key_Return);
  QVERIFY(hasFocus(control(w.get(), "spSkinTabSheet8", "comwldw")));

  // Runs the handler that opens the query panel, so the detail/summary group is shown.
  QVERIFY(w->runHandler("szfindbtnClick"));
  QWidget *run = control(w.get(), "spSkinTabSheet8", "spSkinButton8");
  QWidget *mx = control(w.get(), "spSkinTabSheet8", "RBmx");
  hdmc->lineEdit()->setFocus();
  // The group must hold exactly two radio buttons. A user's click on the second one moves the
  // focus to the query button.
  auto radios = mx->findChildren<QRadioButton *>();
  QCOMPARE(radios.size(), 2);
  radios[1]->click();
  QVERIFY(hasFocus(run));
  // Setting the group from code leaves the focus alone.
  hdmc->lineEdit()->setFocus();
  radios[0]->setChecked(true);
  QVERIFY(hasFocus(hdmc));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
