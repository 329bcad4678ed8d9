// The check box's click handler signal: user clicks and "set and notify"
// fire it, also when the state does not change; a plain set does not.
#include "platform/widgets/checkbox.h"

#include <QtTest>
#include <functional>

using Action = std::function<void(CheckBox &)>;
// Registering the std::function type lets the data table carry each action in a column and lets
// QFETCH read it back.
Q_DECLARE_METATYPE(Action)

class TestCheckBox : public QObject {
  Q_OBJECT
private slots:
  void events_data();
  void events();
};

void TestCheckBox::events_data() {
  QTest::addColumn<bool>("start");
  QTest::addColumn<Action>("action");
  QTest::addColumn<QStringList>("expected");

  // From unchecked, a click logs toggled and then clicked, and both handlers already see the new
  // state 1.
  QTest::newRow("mouse click") << false << Action([](CheckBox &c) { QTest::mouseClick(&c, Qt::LeftButton); })
                               << QStringList{"toggled:1", "clicked:1"};
  QTest::newRow("space") << true << Action([](CheckBox &c) { QTest::keyClick(&c, Qt::Key_Space); })
                         << QStringList{"toggled:0", "clicked:0"};
  QTest::newRow("set and notify") << false << Action([](CheckBox &c) { c.setCheckedNotify(true); })
                                  << QStringList{"toggled:1", "clicked:1"};
  // The state is already on, so toggled stays silent, but the notifying set still fires clicked,
  // which distinguishes it from a plain set.
  QTest::newRow("set and notify, unchanged") << true << Action([](CheckBox &c) { c.setCheckedNotify(true); })
                                             << QStringList{"clicked:1"};
  QTest::newRow("set and notify, unchanged off") << false << Action([](CheckBox &c) { c.setCheckedNotify(false); })
                                                 << QStringList{"clicked:0"};
  // A disabled box cannot be clicked by the user, yet the notifying set still fires both signals.
  QTest::newRow("set and notify while disabled") << true << Action([](CheckBox &c) {
    c.setEnabled(false);
    c.setCheckedNotify(false);
  }) << QStringList{"toggled:0", "clicked:0"};
  // A plain set only toggles: clicked is absent from the expected log.
  QTest::newRow("plain set") << false << Action([](CheckBox &c) { c.setChecked(true); })
                             << QStringList{"toggled:1"};
}

void TestCheckBox::events() {
  QFETCH(bool, start);
  QFETCH(Action, action);

  CheckBox box(QStringLiteral("不允许负库存"));
  box.setChecked(start);
  QStringList log;
  // The state each handler sees is recorded with it.
  connect(&box, &QAbstractButton::toggled, [&](bool on) { log << QStringLiteral("toggled:%1").arg(int(on)); });
  connect(&box, &QAbstractButton::clicked, [&](bool on) {
    // A failing QCOMPARE here only returns from the lambda, but it still marks the test row as
    // failed.
    QCOMPARE(on, box.isChecked());
    log << QStringLiteral("clicked:%1").arg(int(box.isChecked()));
  });
  // The box is shown and exposed before the action, so the synthetic mouse and key events reach a
  // visible widget.
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));

  action(box);
  QTEST(log, "expected");
}

QTEST_MAIN(TestCheckBox)
#include "tst_checkbox.moc"
