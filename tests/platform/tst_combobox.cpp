// The combo box's event order, recorded: every signal appends a line with
// the index and text it sees, so a table row states exactly which events
// an action fires, in which order and nesting. Keys and clicks go through
// the window like real input (to whatever holds the keyboard), so a list
// that stole the focus would show.
#include "platform/widgets/combobox.h"

#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// Two combos (A records plain lines, B records "B." lines) and a plain edit.
struct Rig {
  QStringList log; // outlives the window, whose end may still fire events
  QWidget window;
  // The three controls are children of window, which deletes them, so the Rig never frees these
  // pointers itself.
  ComboBox *a;
  ComboBox *b;
  QLineEdit *other;

  Rig() {
    auto *layout = new QVBoxLayout(&window);
    // a is created first and so comes first in the focus chain; enterAndExit relies on it getting
    // the focus when the window is shown.
    a = new ComboBox(&window);
    b = new ComboBox(&window);
    other = new QLineEdit(&window);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(other);
    // The stretch keeps the controls at the top, so the point (150, 290) used by "click outside"
    // hits an empty part of the 300-by-300 window.
    layout->addStretch();
    record(a, QString());
    record(b, QStringLiteral("B."));
    window.resize(300, 300);
  }

  void record(ComboBox *c, const QString &p) {
    // Lines with state read as prefix, name, index and text, so B at index 0 showing 桌子 gives
    // "B.change:0:桌子"; lines without state give just "dropDown" or "B.enter".
    auto line = [c, p, this](const char *what, bool withState) {
      log << (withState ? QStringLiteral("%1%2:%3:%4").arg(p, what).arg(c->itemIndex()).arg(c->text())
                        : p + QLatin1String(what));
    };
    QObject::connect(c, &ComboBox::change, [line] { line("change", true); });
    QObject::connect(c, &ComboBox::click, [line] { line("click", true); });
    QObject::connect(c, &ComboBox::dropDown, [line] { line("dropDown", false); });
    QObject::connect(c, &ComboBox::enter, [line] { line("enter", false); });
    QObject::connect(c, &ComboBox::exit, [line] { line("exit", false); });
  }

  // The window must be active because key() and type() send to whatever holds the keyboard;
  // callers wrap this in QVERIFY.
  bool show() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }

  // Returning and clearing the log means each comparison sees only the events since the previous
  // take().
  QStringList take() {
    QStringList out = log;
    log.clear();
    return out;
  }
};

// Real input: to the focus window, which passes it to whatever holds the
// keyboard.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(static_cast<QWidget *>(nullptr), k, m);
}
// Each character goes as Key_unknown carrying only its text, so the edit inserts it as typed text;
// this also works for Chinese characters, which have no key code.
void type(const QString &text) {
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, static_cast<QWidget *>(nullptr), Qt::Key_unknown, QString(c), Qt::NoModifier);
}
// This clicks the first tool button found among the combo's children, which is taken to be the
// drop-down arrow.
void clickArrow(ComboBox *c) { QTest::mouseClick(c->findChild<QToolButton *>(), Qt::LeftButton); }
// The list must already be open, or the row rectangle has no meaningful place on screen.
void clickRow(ComboBox *c, int row) {
  QListView *v = c->listView();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
}

using Action = std::function<void(Rig &)>;

} // namespace

// Registering the std::function type is needed for QTest::addColumn<Action> and QFETCH.
Q_DECLARE_METATYPE(Action)

class TestComboBox : public QObject {
  Q_OBJECT
private slots:
  void events_data();
  void events();
  void typingFiltersWithTheListOpen();
  void cascadeNestsInOrder();
  void listKeysBeatWindowShortcuts();
  void keyPressHook();
  void enterAndExit();
  void exitThatKeepsTheFocus();
  void modalFromExitFiresExitOnce();
};

void TestComboBox::events_data() {
  QTest::addColumn<bool>("fixed");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<int>("index"); // selected before the action; -2 leaves it alone
  QTest::addColumn<QString>("text"); // set before the action (after the selection)
  QTest::addColumn<Action>("action");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QString>("finalText");
  QTest::addColumn<int>("finalIndex");
  QTest::addColumn<bool>("open");

  const QStringList abc{"a", "b", "c"};
  const QStringList none;
  // This builds an action that selects entry i on A by code, as a program would.
  auto select = [](int i) { return Action([i](Rig &r) { r.a->setItemIndex(i); }); };

  // No entry matches "x", so the index is -1, and one change fires; setting the text never fires
  // click.
  QTest::newRow("set a new text") << false << abc << -2 << "" << Action([](Rig &r) { r.a->setText("x"); })
                                  << QStringList{"change:-1:x"} << "x" << -1 << false;
  // Setting the text it already shows fires nothing.
  QTest::newRow("set the same text") << false << abc << -2 << "x" << Action([](Rig &r) { r.a->setText("x"); })
                                     << QStringList{} << "x" << -1 << false;
  QTest::newRow("set a text away from the selection")
      << false << abc << 1 << "" << Action([](Rig &r) { r.a->setText("q"); }) << QStringList{"change:-1:q"} << "q"
      << -1 << false;
  // Selecting fires change, then click, and both handlers already see the new index and text.
  QTest::newRow("select 0") << false << abc << -2 << "" << select(0) << QStringList{"change:0:a", "click:0:a"} << "a"
                            << 0 << false;
  // change follows the text, not the index: the text is already "a", so only click fires.
  QTest::newRow("select the selected entry again")
      << false << abc << 0 << "" << select(0) << QStringList{"click:0:a"} << "a" << 0 << false;
  // The index moves from -1 to 1, but the text is already "b", so again only click fires.
  QTest::newRow("select the entry the text shows")
      << false << abc << -2 << "b" << select(1) << QStringList{"click:1:b"} << "b" << 1 << false;
  QTest::newRow("select -1 clears the text") << false << abc << 2 << "" << select(-1)
                                             << QStringList{"change:-1:", "click:-1:"} << "" << -1 << false;
  QTest::newRow("select -1 with an empty text")
      << false << abc << -2 << "" << select(-1) << QStringList{"click:-1:"} << "" << -1 << false;
  // Index 3 is past the end of three entries and is handled as -1, which clears "x".
  QTest::newRow("select out of range is -1")
      << false << abc << -2 << "x" << select(3) << QStringList{"change:-1:", "click:-1:"} << "" << -1 << false;
  // With a fixed list, -1 deselects but keeps "b", so change does not fire.
  QTest::newRow("fixed list: select -1 keeps the text")
      << true << abc << 1 << "" << select(-1) << QStringList{"click:-1:b"} << "b" << -1 << false;
  QTest::newRow("fixed list: select 2") << true << abc << 1 << "" << select(2)
                                        << QStringList{"change:2:c", "click:2:c"} << "c" << 2 << false;
  // The new list contains "x" at position 1, but setItems does not match the text to it; the index
  // stays -1.
  QTest::newRow("fill keeps the text") << false << none << -2 << "x"
                                       << Action([](Rig &r) { r.a->setItems({"p", "x", "q"}); }) << QStringList{}
                                       << "x" << -1 << false;
  // Clearing drops the selection and leaves the text "b", without firing any event.
  QTest::newRow("clear keeps the text") << false << abc << 1 << "" << Action([](Rig &r) { r.a->clear(); })
                                        << QStringList{} << "b" << -1 << false;
  QTest::newRow("fixed list: clear keeps the text")
      << true << abc << 1 << "" << Action([](Rig &r) { r.a->clear(); }) << QStringList{} << "b" << -1 << false;
  QTest::newRow("adding keeps the selection") << false << abc << 1 << ""
                                              << Action([](Rig &r) { r.a->addItems({"d", "e"}); }) << QStringList{}
                                              << "b" << 1 << false;
  // The cursor stays at the end, so typing "z" after "a" gives "az", and the edited text no longer
  // selects anything.
  QTest::newRow("typing deselects") << false << abc << 0 << "" << Action([](Rig &) { type("z"); })
                                    << QStringList{"change:-1:az"} << "az" << -1 << false;
  // The QCOMPARE inside the action checks that Return added nothing; the count stays at the 3
  // entries.
  QTest::newRow("typing never adds to the list")
      << false << abc << -2 << "" << Action([](Rig &r) {
           type("new");
           key(Qt::Key_Return);
           QCOMPARE(r.a->count(), 3);
         })
      << QStringList{"change:-1:n", "change:-1:ne", "change:-1:new"} << "new" << -1 << false;
  // If the edit completed inline, "ap" would be followed by a selected "ple".
  QTest::newRow("no inline completion") << false << QStringList{"apple"} << -2 << ""
                                        << Action([](Rig &r) {
                                             type("ap");
                                             QVERIFY(!r.a->lineEdit()->hasSelectedText());
                                           })
                                        << QStringList{"change:-1:a", "change:-1:ap"} << "ap" << -1 << false;
  // A fixed list ignores typed text completely.
  QTest::newRow("fixed list: typing changes nothing")
      << true << abc << 0 << "" << Action([](Rig &) { type("z"); }) << QStringList{} << "a" << 0 << false;
  // dropDown fires even when there is nothing to show, and the empty list stays closed.
  QTest::newRow("drop down an empty list") << false << none << -2 << "x"
                                           << Action([](Rig &r) { r.a->setDroppedDown(true); })
                                           << QStringList{"dropDown"} << "x" << -1 << false;
  // Items added by the dropDown handler are in place when the list opens, so it ends open.
  QTest::newRow("drop-down handler fills the list")
      << false << none << -2 << "" << Action([](Rig &r) {
           QObject::connect(r.a, &ComboBox::dropDown, r.a, [&r] { r.a->setItems({"p", "q"}); });
           clickArrow(r.a);
         })
      << QStringList{"dropDown"} << "" << -1 << true;
  QTest::newRow("arrow on an empty list") << false << none << -2 << ""
                                          << Action([](Rig &r) { clickArrow(r.a); }) << QStringList{"dropDown"} << ""
                                          << -1 << false;
  // Only the first arrow click reports; the click that closes the list fires nothing.
  QTest::newRow("arrow twice closes without events")
      << false << abc << 0 << "" << Action([](Rig &r) {
           clickArrow(r.a);
           QVERIFY(r.a->isDroppedDown());
           clickArrow(r.a);
         })
      << QStringList{"dropDown"} << "a" << 0 << false;
  // "x" matches no entry, so Alt+Down opens with no highlight; the first Down highlights "a", the
  // second "b", and Return picks "b".
  QTest::newRow("pick with the keyboard") << false << abc << -2 << "x" << Action([](Rig &) {
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
  }) << QStringList{"dropDown", "change:1:b", "click:1:b"} << "b" << 1 << false;
  // The list opens with the current selection highlighted; keypad Enter picks like Return.
  QTest::newRow("pick with the keyboard from the selection") << false << abc << 0 << "" << Action([](Rig &) {
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_PageDown);
    key(Qt::Key_Up);
    key(Qt::Key_Enter, Qt::KeypadModifier);
  }) << QStringList{"dropDown", "change:1:b", "click:1:b"} << "b" << 1 << false;
  // Picking the entry that is already selected gives click without change, as when selecting by
  // code.
  QTest::newRow("pick the selected entry again") << false << abc << 2 << "" << Action([](Rig &) {
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Return);
  }) << QStringList{"dropDown", "click:2:c"} << "c" << 2 << false;
  QTest::newRow("pick with the mouse") << false << abc << -2 << "x" << Action([](Rig &r) {
    clickArrow(r.a);
    clickRow(r.a, 2);
  }) << QStringList{"dropDown", "change:2:c", "click:2:c"} << "c" << 2 << false;
  // With a fixed list, a click on the text field opens the list as well.
  QTest::newRow("fixed list: click on the text opens, pick") << true << abc << 0 << "" << Action([](Rig &r) {
    QTest::mouseClick(r.a->lineEdit(), Qt::LeftButton);
    QVERIFY(r.a->isDroppedDown());
    clickRow(r.a, 1);
  }) << QStringList{"dropDown", "change:1:b", "click:1:b"} << "b" << 1 << false;
  // Return with no highlighted entry closes the list and leaves "x" as it was.
  QTest::newRow("Enter without a highlight only closes") << false << abc << -2 << "x" << Action([](Rig &r) {
    r.a->setDroppedDown(true);
    key(Qt::Key_Return);
  }) << QStringList{"dropDown"} << "x" << -1 << false;
  // The highlight moved to "b", but Esc throws it away and "a" stays selected.
  QTest::newRow("Esc closes without events") << false << abc << 0 << "" << Action([](Rig &) {
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Escape);
  }) << QStringList{"dropDown"} << "a" << 0 << false;
  QTest::newRow("F4 closes without events") << false << abc << 0 << "" << Action([](Rig &r) {
    r.a->setDroppedDown(true);
    key(Qt::Key_Down);
    key(Qt::Key_F4);
  }) << QStringList{"dropDown"} << "a" << 0 << false;
  QTest::newRow("click outside closes without events") << false << abc << 0 << "" << Action([](Rig &r) {
    r.a->setDroppedDown(true);
    key(Qt::Key_Down);
    // The click lands below the stretched-out controls, outside the open list.
    QTest::mouseClick(&r.window, Qt::LeftButton, {}, QPoint(150, 290));
  }) << QStringList{"dropDown"} << "a" << 0 << false;
  QTest::newRow("program closes without events") << false << abc << 0 << "" << Action([](Rig &r) {
    r.a->setDroppedDown(true);
    key(Qt::Key_Down);
    r.a->setDroppedDown(false);
  }) << QStringList{"dropDown"} << "a" << 0 << false;
  // The second open call on an already open list adds no second dropDown.
  QTest::newRow("opening an open list fires nothing") << false << abc << 0 << "" << Action([](Rig &r) {
    r.a->setDroppedDown(true);
    r.a->setDroppedDown(true);
  }) << QStringList{"dropDown"} << "a" << 0 << true;
  // Emptying the list closes it and drops the selection; the text "a" stays.
  QTest::newRow("emptying the open list closes it")
      << false << abc << 0 << "" << Action([](Rig &r) {
           r.a->setDroppedDown(true);
           r.a->clear();
         })
      << QStringList{"dropDown"} << "a" << -1 << false;
  // While the list is closed, each Down or Up selects the next entry and fires change and click:
  // -1 to 0, 0 to 1, then back to 0.
  QTest::newRow("Down and Up while closed select") << false << abc << -2 << "" << Action([](Rig &) {
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
  }) << QStringList{"change:0:a", "click:0:a", "change:1:b", "click:1:b", "change:0:a", "click:0:a"} << "a" << 0
     << false;
  QTest::newRow("Down on the last entry does nothing")
      << false << abc << 2 << "" << Action([](Rig &) { key(Qt::Key_Down); }) << QStringList{} << "c" << 2 << false;
  // All user input is refused, so nothing is logged.
  QTest::newRow("read-only: the user can neither open nor pick") << false << abc << 0 << "" << Action([](Rig &r) {
    r.a->setReadOnly(true);
    clickArrow(r.a);
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Down);
    type("z");
  }) << QStringList{} << "a" << 0 << false;
  // Disabling moves the focus away, so the list closes and exit fires.
  QTest::newRow("disabling closes the list and leaves") << false << abc << 0 << "" << Action([](Rig &r) {
    r.a->setDroppedDown(true);
    r.a->setEnabled(false);
  }) << QStringList{"dropDown", "exit"} << "a" << 0 << false;
  // The inner setText fires its change inside the outer one; the outer click then reports the
  // final state -1:A, not 0:a.
  QTest::newRow("nested: change handler changes the text") << false << abc << -2 << "" << Action([](Rig &r) {
    QObject::connect(r.a, &ComboBox::change, r.a, [&r] {
      if (r.a->text() == "a")
        r.a->setText("A");
    });
    r.a->setItemIndex(0);
  }) << QStringList{"change:0:a", "change:-1:A", "click:-1:A"} << "A" << -1 << false;
  // The inner select fires its own change and click; the outer click follows, reading the same
  // current state, so "click:2:c" appears twice.
  QTest::newRow("nested: change handler selects again") << false << abc << -2 << "" << Action([](Rig &r) {
    QObject::connect(r.a, &ComboBox::change, r.a, [&r] {
      if (r.a->text() == "b")
        r.a->setItemIndex(2);
    });
    r.a->setItemIndex(1);
  }) << QStringList{"change:1:b", "change:2:c", "click:2:c", "click:2:c"} << "c" << 2 << false;
  // dropDown is logged after click because the handler opens the list from inside it.
  QTest::newRow("nested: click handler opens the list") << false << abc << -2 << "" << Action([](Rig &r) {
    QObject::connect(r.a, &ComboBox::click, r.a, [&r] { r.a->setDroppedDown(true); });
    r.a->setItemIndex(1);
  }) << QStringList{"change:1:b", "click:1:b", "dropDown"} << "b" << 1 << true;
}

// Setup runs in table order (fixed flag, items, index, text), so a text set after a selection can
// replace it.
void TestComboBox::events() {
  QFETCH(bool, fixed);
  QFETCH(QStringList, items);
  QFETCH(int, index);
  QFETCH(QString, text);
  QFETCH(Action, action);

  Rig r;
  r.a->setFixedList(fixed);
  r.a->setItems(items);
  if (index != -2)
    r.a->setItemIndex(index);
  if (!text.isEmpty())
    r.a->setText(text);
  QVERIFY(r.show());
  r.a->setFocus(Qt::OtherFocusReason);
  // Keyboard input is checked at the edit, because the edit is what receives the keys and typed
  // text.
  QVERIFY(r.a->lineEdit()->hasFocus());
  // This throws away the events produced by the setup and the focusing, such as enter.
  r.take();

  action(r);
  // A QVERIFY or QCOMPARE that fails inside the action only returns from the lambda, so the test
  // stops here instead of comparing a half-finished log.
  if (QTest::currentTestFailed())
    return;

  QTEST(r.take(), "expected");
  QTEST(r.a->text(), "finalText");
  QTEST(r.a->itemIndex(), "finalIndex");
  QTEST(r.a->isDroppedDown(), "open");
  // The popup's window is visible exactly when the combo reports that it is dropped down.
  QCOMPARE(r.a->listView()->window()->isVisible(), r.a->isDroppedDown());
  // Whatever the action, the list is never open while it is empty.
  QCOMPARE(r.a->count() > 0 || !r.a->isDroppedDown(), true);
}

// The typing filter of the entry panels: each change refills the list with
// the matches and opens it; focus and typing stay in the edit throughout.
void TestComboBox::typingFiltersWithTheListOpen() {
  Rig r;
  const QStringList all{"电视机", "电冰箱", "洗衣机"};
  // The handler refills the list with every entry containing the text and asks to open it; an
  // empty text matches nothing.
  QObject::connect(r.a, &ComboBox::change, r.a, [&] {
    QStringList matches;
    for (const QString &s : all)
      if (!r.a->text().isEmpty() && s.contains(r.a->text()))
        matches << s;
    r.a->setItems(matches);
    r.a->setDroppedDown(true);
  });
  QVERIFY(r.show());
  r.a->setFocus(Qt::TabFocusReason);
  r.take();

  type("电");
  QCOMPARE(r.take(), (QStringList{"change:-1:电", "dropDown"}));
  QVERIFY(r.a->isDroppedDown());
  QCOMPARE(r.a->items(), (QStringList{"电视机", "电冰箱"}));
  // Opening the list must not take the focus or the window activation away from the edit.
  QCOMPARE(QApplication::focusWidget(), r.a->lineEdit());
  QCOMPARE(QApplication::activeWindow(), &r.window);

  // An input-method commit while the list is open goes into the edit too.
  QInputMethodEvent commit;
  // The commit goes to the focus widget, which is still the edit and not the open list.
  commit.setCommitString("视");
  QApplication::sendEvent(QApplication::focusWidget(), &commit);
  QCOMPARE(r.take(), QStringList{"change:-1:电视"});
  QCOMPARE(r.a->items(), QStringList{"电视机"});
  QVERIFY(r.a->isDroppedDown());

  // The first Backspace leaves "电", and the list is already open, so nothing more fires; the
  // second empties the list, which closes it, and the open request on the empty list only fires
  // dropDown.
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  // The emptied text finds nothing: the list closes and stays closed.
  QCOMPARE(r.take(), (QStringList{"change:-1:电", "change:-1:", "dropDown"}));
  QVERIFY(!r.a->isDroppedDown());

  type("机");
  QCOMPARE(r.take(), (QStringList{"change:-1:机", "dropDown"}));
  // "机" matched 电视机 and 洗衣机; two presses of Down reach 洗衣机 at index 1, and Return picks it,
  // refilling the list to just 洗衣机 and dropping the index to -1 before click runs.
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  // Picking refills the list from the picked text; the pick stays selected
  // only as long as the list holds it.
  QCOMPARE(r.take(), (QStringList{"change:1:洗衣机", "dropDown", "click:-1:洗衣机"}));
  QCOMPARE(r.a->text(), QString("洗衣机"));
  QCOMPARE(QApplication::focusWidget(), r.a->lineEdit());
  // The list closed before the pick's handlers ran, so their reopening holds.
  QVERIFY(r.a->isDroppedDown());
}

// A pick in one combo fills the next and selects its first entry, which
// runs the next one's handlers inside the first one's click.
void TestComboBox::cascadeNestsInOrder() {
  Rig r;
  r.a->setItems({"电器", "家具"});
  // B's handlers run inside A's click, so their lines must appear between the "begins" and "ends"
  // markers.
  QObject::connect(r.a, &ComboBox::click, r.a, [&] {
    r.log << "A.click begins";
    r.b->clear();
    r.b->addItems(r.a->text() == "电器" ? QStringList{"电视机", "冰箱"} : QStringList{"桌子"});
    r.b->setItemIndex(0);
    r.log << "A.click ends";
  });
  QVERIFY(r.show());
  r.a->setFocus();
  r.take();

  clickArrow(r.a);
  clickRow(r.a, 1);
  QCOMPARE(r.take(), (QStringList{"dropDown", "change:1:家具", "click:1:家具", "A.click begins", "B.change:0:桌子",
                                  "B.click:0:桌子", "A.click ends"}));
  // A selection made by code nests B's events in the same way as a mouse pick.
  r.a->setItemIndex(0);
  QCOMPARE(r.take(), (QStringList{"change:0:电器", "click:0:电器", "A.click begins", "B.change:0:电视机",
                                  "B.click:0:电视机", "A.click ends"}));
}

// While the list is open its keys belong to it, not to the window's
// shortcuts; once closed, the shortcut gets Esc again.
void TestComboBox::listKeysBeatWindowShortcuts() {
  Rig r;
  r.a->setItems({"a", "b"});
  int escapes = 0;
  // This shortcut belongs to the window and competes with the open list for Esc.
  QShortcut esc(QKeySequence(Qt::Key_Escape), &r.window);
  QObject::connect(&esc, &QShortcut::activated, [&] { ++escapes; });
  QVERIFY(r.show());
  r.a->setFocus();

  r.a->setDroppedDown(true);
  key(Qt::Key_Escape);
  QVERIFY(!r.a->isDroppedDown());
  QCOMPARE(escapes, 0);
  key(Qt::Key_Escape);
  QCOMPARE(escapes, 1);
}

// Forms see every key first through keyPress(); accepting consumes it. The
// function keys that the forms dispatch reach it untouched.
void TestComboBox::keyPressHook() {
  Rig r;
  r.a->setItems({"a", "b"});
  QList<int> seen;
  // The hook sees each key before the combo does; accepting Q keeps it out of the text.
  QObject::connect(r.a, &ComboBox::keyPress, r.a, [&](QKeyEvent *e) {
    seen << e->key();
    if (e->key() == Qt::Key_Q)
      e->accept();
  });
  QVERIFY(r.show());
  r.a->setFocus();
  r.take();

  QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_P);
  QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Q);
  // F4 reaches the hook but does not open the list.
  key(Qt::Key_F4);
  key(Qt::Key_F2);
  QCOMPARE(seen, (QList<int>{Qt::Key_P, Qt::Key_Q, Qt::Key_F4, Qt::Key_F2}));
  QCOMPARE(r.a->text(), QString("p"));
  QVERIFY(!r.a->isDroppedDown());
  QCOMPARE(r.take(), QStringList{"change:-1:p"});
}

void TestComboBox::enterAndExit() {
  Rig r;
  r.a->setItems({"a", "b"});
  // The first control of a window just shown enters.
  QVERIFY(r.show());
  QCOMPARE(QApplication::focusWidget(), r.a->lineEdit());
  QCOMPARE(r.take(), QStringList{"enter"});
  // Moving the focus to a plain edit by code still counts as leaving, so exit fires.
  r.other->setFocus(Qt::OtherFocusReason);
  QCOMPARE(r.take(), QStringList{"exit"});

  r.a->setFocus(Qt::TabFocusReason);
  QCOMPARE(r.take(), QStringList{"enter"});
  // Focusing the control that already has the focus fires nothing.
  r.a->setFocus(Qt::OtherFocusReason);
  QCOMPARE(r.take(), QStringList{});

  // Opening and closing the list keeps the logical focus.
  clickArrow(r.a);
  key(Qt::Key_Escape);
  QCOMPARE(r.take(), QStringList{"dropDown"});

  // Moving between combos fires the old one's exit before the new one's enter.
  r.b->setFocus(Qt::TabFocusReason);
  QCOMPARE(r.take(), (QStringList{"exit", "B.enter"}));

  // Another window taking the activation and giving it back is no move.
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
  r.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&r.window));
  QCOMPARE(QApplication::focusWidget(), r.b->lineEdit());
  QCOMPARE(r.take(), QStringList{});

  // A click on the other combo's arrow moves the focus there.
  clickArrow(r.a);
  QCOMPARE(r.take(), (QStringList{"B.exit", "enter", "dropDown"}));
  QVERIFY(r.a->isDroppedDown());
  // Leaving the edit closes the list.
  QTest::mouseClick(r.other, Qt::LeftButton);
  QCOMPARE(r.take(), QStringList{"exit"});
  QVERIFY(!r.a->isDroppedDown());
  r.a->setFocus(Qt::TabFocusReason);
  r.a->setDroppedDown(true);
  r.other->setFocus(Qt::TabFocusReason);
  QCOMPARE(r.take(), (QStringList{"enter", "dropDown", "exit"}));
  QVERIFY(!r.a->isDroppedDown());
}

// An exit handler that puts the focus back (as a refused entry does): the
// combo that was about to get the focus neither enters nor exits.
void TestComboBox::exitThatKeepsTheFocus() {
  Rig r;
  // The exit handler takes the focus back; A then logs enter again, and B, which was about to get
  // the focus, logs nothing.
  QObject::connect(r.a, &ComboBox::exit, r.a, [&] { r.a->setFocus(); });
  QVERIFY(r.show());
  QCOMPARE(r.take(), QStringList{"enter"});

  r.b->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), r.a->lineEdit());
  QCOMPARE(r.take(), (QStringList{"exit", "enter"}));
}

// An exit handler that shows a modal box (as an entry check does): the box
// takes the focus and gives it back, and the move that was under way then
// completes. A leaves once, B enters once.
void TestComboBox::modalFromExitFiresExitOnce() {
  Rig r;
  int boxes = 0;
  bool boxHadFocus = false;
  QObject::connect(r.a, &ComboBox::exit, r.a, [&] {
    QDialog box(&r.window);
    // The zero timer runs inside exec's own event loop, checks that the box became active and then
    // accepts it, which ends exec.
    QTimer::singleShot(0, &box, [&] {
      ++boxes;
      boxHadFocus = QTest::qWaitForWindowActive(&box);
      box.accept();
    });
    box.exec();
    // What the message layer does after every box.
    r.window.activateWindow();
  });
  QVERIFY(r.show());
  QCOMPARE(r.take(), QStringList{"enter"});

  r.b->setFocus(Qt::TabFocusReason);
  // The main window must be active again before the focus result is checked, so this waits until
  // it is.
  QTRY_COMPARE(QApplication::activeWindow(), &r.window);
  QCOMPARE(boxes, 1);
  QVERIFY(boxHadFocus);
  QCOMPARE(QApplication::focusWidget(), r.b->lineEdit());
  QCOMPARE(r.take(), (QStringList{"exit", "B.enter"}));

  r.other->setFocus(Qt::TabFocusReason);
  // Only A's exit shows the box, so B's exit leaves the count at 1.
  QCOMPARE(r.take(), QStringList{"B.exit"});
  QCOMPARE(boxes, 1);
}

QTEST_MAIN(TestComboBox)
#include "tst_combobox.moc"
