// The numeric key filter, fed real key presses and input-method commits:
// what ends up in the field, which keys still reach it, and where Enter
// moves the focus; and Enter on a focused button, program-wide.
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// Records the keys that get past the key filter: installed before it, so it
// runs after it. Modifier keys on their own are left out.
class Reached : public QObject {
public:
  // Key codes in the order they arrived; the tests clear the list after setup, so only the keys of
  // the action under test are compared.
  QList<int> keys;
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent *>(e)->key();
      // Ctrl+A also delivers a press of Ctrl itself; dropping bare modifiers keeps the expected
      // lists to the main keys, as {Qt::Key_A, Qt::Key_7} for Ctrl+A then 7.
      if (k != Qt::Key_Control && k != Qt::Key_Shift && k != Qt::Key_Alt && k != Qt::Key_Meta)
        keys << k;
    }
    // Returning false lets every event go on to the field, so recording never changes what the
    // field gets.
    return false;
  }
};

// A window with three stacked fields: the plain edit, the ComboBox, and next, the field Enter
// should move the focus to. The constructor picks which of the first two carries the filter.
struct Rig {
  QWidget window;
  QLineEdit *edit;
  ComboBox *combo;
  QLineEdit *next;
  // For a combo this is its line edit, the widget that holds the focus and receives the keys,
  // while the filter itself is installed on the combo.
  QLineEdit *target; // the field the filter sits on
  Reached reached;
  // Kept so tests can change the next field or set an Enter callback after the rig is built.
  KeyFilter *filter;

  explicit Rig(bool onCombo) {
    auto *layout = new QVBoxLayout(&window);
    edit = new QLineEdit(&window);
    combo = new ComboBox(&window);
    next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(combo);
    layout->addWidget(next);
    target = onCombo ? combo->lineEdit() : edit;
    // This must stay before the install call below: that order is what places Reached after the
    // filter.
    target->installEventFilter(&reached);
    // The cast gives both branches of the conditional one type; next is the widget Enter should
    // move to.
    filter = KeyFilter::install(onCombo ? static_cast<QWidget *>(combo) : edit, KeyFilter::Numeric, next);
  }

  // Returns false instead of failing so callers can wrap it in QVERIFY; the key helpers send to
  // whatever has the focus, so the target must hold it before anything is typed.
  bool show() {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
      return false;
    target->setFocus(Qt::OtherFocusReason);
    return target->hasFocus();
  }
};

// One key as the keyboard delivers it, to whatever has the focus; characters
// beyond Latin-1 come with their text and no key code, as from an input
// method that sends keys.
void typeChar(QChar c) {
  // Below 0x80 QTest's char overload supplies the key code; a character such as '。' takes the
  // other branch and arrives as Key_unknown with text "。".
  if (c.unicode() < 0x80)
    QTest::keyClick(static_cast<QWidget *>(nullptr), char(c.unicode()));
  else
    QTest::sendKeyEvent(QTest::Click, static_cast<QWidget *>(nullptr), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One press and release sent to the focused widget, with modifiers such as Ctrl for Ctrl+A.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(static_cast<QWidget *>(nullptr), k, m);
}

} // namespace

using Action = std::function<void(Rig &)>;
// Declaring Action as a metatype lets test data columns hold lambdas that act on the Rig.
Q_DECLARE_METATYPE(Action)

class TestKeyFilter : public QObject {
  Q_OBJECT
private slots:
  void typing_data();
  void typing();
  void editingKeys_data();
  void editingKeys();
  void inputMethod_data();
  void inputMethod();
  void enter_data();
  void enter();
  void enterOnAButton_data();
  void enterOnAButton();
  void enterInAMessageBox();
};

// Digits and the point pass, the three stop characters become '.', and everything else is dropped:
// sign, blank, full-width comma and full-width digit, so '3，、５元' leaves '3'.
void TestKeyFilter::typing_data() {
  QTest::addColumn<bool>("onCombo");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");

  QTest::newRow("digits and point") << false << "12.5" << "12.5";
  QTest::newRow("a letter is swallowed") << false << "12a.5" << "12.5";
  QTest::newRow("no sign, no blank") << false << "-3+4 5" << "345";
  QTest::newRow("ideographic stop") << false << "3。5" << "3.5";
  QTest::newRow("full-width full stop") << false << "3．5" << "3.5";
  QTest::newRow("half-width ideographic stop") << false << "3｡5" << "3.5";
  QTest::newRow("other full-width marks and digits") << false << "3，、５元" << "3";
  QTest::newRow("combo: the same rules") << true << "12a。5-" << "12.5";
}

// Each character goes to the focused field through typeChar, so the filter sees the events a
// keyboard or a key-sending input method would give.
void TestKeyFilter::typing() {
  QFETCH(bool, onCombo);
  QFETCH(QString, typed);
  Rig r(onCombo);
  QVERIFY(r.show());
  for (QChar c : typed)
    typeChar(c);
  QTEST(r.target->text(), "expected");
}

// Each row runs its Action on a field holding '123' with the cursor at the end, then compares the
// text and the keys that got past the filter.
void TestKeyFilter::editingKeys_data() {
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("expected"); // the field started with "123"
  QTest::addColumn<QList<int>>("reached");

  QTest::newRow("backspace") << Action([](Rig &) { key(Qt::Key_Backspace); }) << "12"
                             << QList<int>{Qt::Key_Backspace};
  QTest::newRow("home, delete") << Action([](Rig &) {
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
  }) << "23" << QList<int>{Qt::Key_Home, Qt::Key_Delete};
  QTest::newRow("arrows, then a digit") << Action([](Rig &) {
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_9);
  }) << "1923" << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_9};
  // Ctrl+A selects everything, so the 7 typed next replaces the whole text.
  QTest::newRow("select all, then a digit") << Action([](Rig &) {
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_7);
  }) << "7" << QList<int>{Qt::Key_A, Qt::Key_7};
  QTest::newRow("copy") << Action([](Rig &) {
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("123"));
  }) << "123" << QList<int>{Qt::Key_A, Qt::Key_C};
  QTest::newRow("cut") << Action([](Rig &) {
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_X, Qt::ControlModifier);
  }) << "" << QList<int>{Qt::Key_A, Qt::Key_X};
  QTest::newRow("undo") << Action([](Rig &) {
    key(Qt::Key_4);
    key(Qt::Key_Z, Qt::ControlModifier);
  }) << "123" << QList<int>{Qt::Key_4, Qt::Key_Z};
  // Neither paste shortcut reaches the field and the text stays '123', though the clipboard holds
  // a digit.
  QTest::newRow("paste is swallowed") << Action([](Rig &) {
    QGuiApplication::clipboard()->setText("-ab1");
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Insert, Qt::ShiftModifier);
  }) << "123" << QList<int>{};
  QTest::newRow("Esc and function keys go on") << Action([](Rig &) {
    key(Qt::Key_Escape);
    key(Qt::Key_F2);
    key(Qt::Key_F12);
  }) << "123" << QList<int>{Qt::Key_Escape, Qt::Key_F2, Qt::Key_F12};
  QTest::newRow("Tab goes on") << Action([](Rig &r) {
    key(Qt::Key_Tab);
    QVERIFY(!r.target->hasFocus());
  }) << "123" << QList<int>{Qt::Key_Tab};
  QTest::newRow("minus and a letter are swallowed") << Action([](Rig &) {
    key(Qt::Key_Minus);
    key(Qt::Key_B);
  }) << "123" << QList<int>{};
  // The stop is sent as Key_unknown, yet the field receives Key_Period: the filter passes on a
  // rewritten key rather than the one that was sent.
  QTest::newRow("a stop arrives as a point") << Action([](Rig &) { typeChar(QChar(0x3002)); }) << "123."
                                             << QList<int>{Qt::Key_Period};
}

// The text is set before showing, then deselected with the cursor moved to the end, so every
// action starts after '3' with nothing selected; keys from showing and focusing are cleared first.
void TestKeyFilter::editingKeys() {
  QFETCH(Action, action);
  Rig r(false);
  r.target->setText("123");
  QVERIFY(r.show());
  r.target->deselect();
  r.target->end(false);
  r.reached.keys.clear();
  action(r);
  // A failed QCOMPARE inside the action only returns from the lambda; checking currentTestFailed
  // stops the test here instead of running the later comparisons.
  if (QTest::currentTestFailed())
    return;
  QTEST(r.target->text(), "expected");
  QTEST(r.reached.keys, "reached");
}

// from is where the commit starts, relative to the cursor: -1 with length 1 replaces the character
// before it, so '12' with '。' becomes '1.'.
void TestKeyFilter::inputMethod_data() {
  QTest::addColumn<bool>("onCombo");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("preedit");
  QTest::addColumn<QString>("commit");
  QTest::addColumn<int>("from");
  QTest::addColumn<QString>("expected");

  QTest::newRow("digits") << false << "" << "" << "12" << 0 << "12";
  QTest::newRow("ideographic stop") << false << "3" << "" << "。" << 0 << "3.";
  QTest::newRow("full-width full stop") << false << "3" << "" << "．" << 0 << "3.";
  QTest::newRow("half-width ideographic stop") << false << "3" << "" << "｡" << 0 << "3.";
  QTest::newRow("mixed commit") << false << "" << "" << "1。5元" << 0 << "1.5";
  QTest::newRow("Chinese only") << false << "3" << "" << "电视" << 0 << "3";
  QTest::newRow("commit replacing the last character") << false << "12" << "" << "。" << -1 << "1.";
  QTest::newRow("preedit is not text") << false << "3" << "dian" << "" << 0 << "3";
  QTest::newRow("combo") << true << "3" << "" << "。5" << 0 << "3.5";
}

void TestKeyFilter::inputMethod() {
  QFETCH(bool, onCombo);
  QFETCH(QString, start);
  QFETCH(QString, preedit);
  QFETCH(QString, commit);
  QFETCH(int, from);
  Rig r(onCombo);
  r.target->setText(start);
  QVERIFY(r.show());
  r.target->deselect();
  r.target->end(false);

  // The preedit text carries no attributes; only the commit string may change the field, so 'dian'
  // as preedit leaves '3'.
  QInputMethodEvent event(preedit, {});
  // With from 0 nothing is replaced (length 0); any other value replaces one character.
  event.setCommitString(commit, from, from == 0 ? 0 : 1);
  // Sent to the focus widget, which for the combo rows is the line edit inside the combo.
  QApplication::sendEvent(QApplication::focusWidget(), &event);
  QTEST(r.target->text(), "expected");
}

// Each row gives where the focus ends, whether Enter passed on to the field, and how often a
// callback or the combo's enter signal ran.
void TestKeyFilter::enter_data() {
  QTest::addColumn<bool>("onCombo");
  QTest::addColumn<Action>("setup");
  QTest::addColumn<int>("enterKey");
  QTest::addColumn<QString>("focusAfter"); // "target", "next" or "combo"
  QTest::addColumn<bool>("reached"); // Enter went on to the field
  QTest::addColumn<int>("calls"); // callback runs, or the combo's enter()

  const Action nothing = [](Rig &) {};
  const int ret = Qt::Key_Return;
  QTest::newRow("moves to next") << false << nothing << ret << "next" << false << 0;
  QTest::newRow("keypad Enter moves") << false << nothing << int(Qt::Key_Enter) << "next" << false << 0;
  // With next disabled or hidden the focus cannot move, and Enter goes on to the field instead of
  // being swallowed.
  QTest::newRow("disabled next: focus stays") << false << Action([](Rig &r) { r.next->setEnabled(false); }) << ret
                                              << "target" << true << 0;
  QTest::newRow("hidden next: focus stays") << false << Action([](Rig &r) { r.next->hide(); }) << ret << "target"
                                            << true << 0;
  QTest::newRow("no next: Enter goes on") << false << Action([](Rig &r) { r.filter->setNext(nullptr); }) << ret
                                          << "target" << true << 0;
  // The counter lives in a dynamic property on the window; enter() reads it with toInt(), so rows
  // that set no property count 0.
  QTest::newRow("callback instead of moving") << false << Action([](Rig &r) {
    r.filter->setOnEnter([&r] { r.window.setProperty("calls", r.window.property("calls").toInt() + 1); });
  }) << ret << "target" << false << 1;
  // With the combo as next, focus lands on its line edit and the combo's enter signal runs once.
  QTest::newRow("to a combo, which enters") << false << Action([](Rig &r) {
    r.filter->setNext(r.combo);
    QObject::connect(r.combo, &ComboBox::enter, [&r] {
      r.window.setProperty("calls", r.window.property("calls").toInt() + 1);
    });
  }) << ret << "combo" << false << 1;
  QTest::newRow("combo: moves to next") << true << nothing << ret << "next" << false << 0;
  // With the list open, Enter picks the highlighted item: the focus stays and Enter does not reach
  // the field.
  QTest::newRow("combo with its list open: Enter picks, focus stays") << true << Action([](Rig &r) {
    r.combo->setItems({"5"});
    r.combo->setDroppedDown(true);
    key(Qt::Key_Down);
  }) << ret << "target" << false << 0;
}

void TestKeyFilter::enter() {
  QFETCH(bool, onCombo);
  QFETCH(Action, setup);
  QFETCH(int, enterKey);
  QFETCH(QString, focusAfter);
  Rig r(onCombo);
  QVERIFY(r.show());
  setup(r);
  r.reached.keys.clear();

  // Keypad Enter carries KeypadModifier, as a real keypad sends it.
  key(Qt::Key(enterKey), enterKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  // "combo" expects the combo's line edit, the widget that actually takes the focus.
  QWidget *expected = focusAfter == "next" ? r.next : focusAfter == "combo" ? r.combo->lineEdit() : r.target;
  QCOMPARE(QApplication::focusWidget(), expected);
  QTEST(r.reached.keys.contains(enterKey), "reached");
  QTEST(r.window.property("calls").toInt(), "calls");
}

void TestKeyFilter::enterOnAButton_data() {
  QTest::addColumn<bool>("dialog");    // a dialog with a default button, or a plain window
  QTest::addColumn<QString>("focused"); // push, tool, check or edit
  QTest::addColumn<int>("enterKey");
  QTest::addColumn<bool>("held");      // an auto-repeated press
  QTest::addColumn<int>("focusedClicks");
  QTest::addColumn<int>("defaultClicks");

  const int ret = Qt::Key_Return;
  const int pad = Qt::Key_Enter;
  QTest::newRow("push button in a window") << false << "push" << ret << false << 1 << 0;
  QTest::newRow("tool button in a window, keypad Enter") << false << "tool" << pad << false << 1 << 0;
  QTest::newRow("push button in a dialog: not the default") << true << "push" << ret << false << 1 << 0;
  QTest::newRow("tool button in a dialog: not the default") << true << "tool" << pad << false << 1 << 0;
  // Only an auto-repeated press is sent, with no release; no button may click.
  QTest::newRow("a held key's repeats press nothing more") << true << "push" << ret << true << 0 << 0;
  QTest::newRow("check box: the dialog's default") << true << "check" << ret << false << 0 << 1;
  QTest::newRow("field: the dialog's default") << true << "edit" << ret << false << 0 << 1;
}

// A focused push or tool button takes Enter as it takes Space, in a window
// and in a dialog whose default button would take it otherwise; elsewhere
// Enter keeps Qt's meaning. Installed twice, a button still clicks once.
void TestKeyFilter::enterOnAButton() {
  QFETCH(bool, dialog);
  QFETCH(QString, focused);
  QFETCH(int, enterKey);
  QFETCH(bool, held);
  // Installing twice must not double the handling: each row expects at most one click per press.
  KeyFilter::installButtonEnter();
  KeyFilter::installButtonEnter();

  std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
  auto *layout = new QVBoxLayout(window.get());
  auto *byDefault = new QPushButton(QStringLiteral("确定"), window.get());
  // Only the dialog rows have a default button, so in window rows defaultClicks stays 0.
  byDefault->setDefault(dialog);
  auto *push = new QPushButton(QStringLiteral("打印"), window.get());
  // Without autoDefault a focused push button in a dialog does not take Enter by Qt's own rules,
  // so a click on Enter has to come from the installed handling.
  push->setAutoDefault(false);
  auto *tool = new QToolButton(window.get());
  tool->setFocusPolicy(Qt::StrongFocus);
  auto *check = new QCheckBox(QStringLiteral("显示库存"), window.get());
  auto *edit = new QLineEdit(window.get());
  for (QWidget *w : std::initializer_list<QWidget *>{byDefault, push, tool, check, edit})
    layout->addWidget(w);
  int focusedClicks = 0, defaultClicks = 0;
  // One counter for push, tool and check, so a click on whichever is focused counts as
  // focusedClicks.
  for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{push, tool, check})
    connect(b, &QAbstractButton::clicked, window.get(), [&] { ++focusedClicks; });
  connect(byDefault, &QPushButton::clicked, window.get(), [&] { ++defaultClicks; });

  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QWidget *target = focused == "push" ? static_cast<QWidget *>(push) : focused == "tool" ? tool
                    : focused == "check" ? static_cast<QWidget *>(check) : edit;
  target->setFocus(Qt::TabFocusReason);
  const Qt::KeyboardModifiers m = enterKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  if (held) {
    // The last argument marks the press as auto-repeated.
    QKeyEvent press(QEvent::KeyPress, enterKey, m, QString(), true);
    QApplication::sendEvent(target, &press);
  } else {
    QTest::keyClick(target, Qt::Key(enterKey), m);
  }
  QTEST(focusedClicks, "focusedClicks");
  QTEST(defaultClicks, "defaultClicks");
  // The window stays open, so Enter on a button did not also accept the dialog.
  QVERIFY(window->isVisible());
  // Enter never toggles the check box: it goes to the dialog's default instead.
  QVERIFY(!check->isChecked());
}

// A message box keeps Qt's keys: Enter on its focused button answers with
// that button, once.
void TestKeyFilter::enterInAMessageBox() {
  // Installed here as well, to show a message box still answers once, by Qt's own handling.
  KeyFilter::installButtonEnter();
  QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否删除？"),
                  QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::Yes);
  int clicks = 0;
  connect(&box, &QMessageBox::buttonClicked, &box, [&] { ++clicks; });
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  QAbstractButton *no = box.button(QMessageBox::No);
  no->setFocus(Qt::TabFocusReason);
  // Enter goes to the focused No, so the answer must be No rather than the default Yes.
  QTest::keyClick(no, Qt::Key_Return);
  QCOMPARE(box.clickedButton(), no);
  QCOMPARE(clicks, 1);
}

QTEST_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
