// The row a sheet keeps for 修改 and 删除 holds only while the grid shows it
// selected: each way of losing that (a reload, another row clicked or
// reached by a key, Ctrl+click taking it off, the row removed) lets it go
// at once for the next handler and tells the sheet after the event; a
// second row added to the selection or a sort keeps it.
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"

#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {

void fill(DataGrid &g) {
  QList<QVariantList> rows;
  for (int i = 1; i <= 5; ++i)
    rows << QVariantList{qlonglong(i * 10), QStringLiteral("第%1行").arg(i), double(6 - i)};
  g.setRows({QStringLiteral("ID"), QStringLiteral("名称"), QStringLiteral("金额")}, rows);
}

void click(DataGrid &g, int row, Qt::KeyboardModifiers mods = {}) {
  const QRect cell = g.visualRect(g.model()->index(row, 1));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, mods, cell.center());
}

} // namespace

using Action = std::function<void(DataGrid &)>;
Q_DECLARE_METATYPE(Action)

class TestChosenRow : public QObject {
  Q_OBJECT
private slots:
  void heldWhileShownSelected_data();
  void heldWhileShownSelected();
  void chooseByCodeSelectsTheRow();
};

void TestChosenRow::heldWhileShownSelected_data() {
  QTest::addColumn<Action>("action");
  QTest::addColumn<bool>("kept");
  QTest::newRow("nothing else") << Action([](DataGrid &) {}) << true;
  QTest::newRow("list loaded again") << Action([](DataGrid &g) { fill(g); }) << false;
  QTest::newRow("list emptied") << Action([](DataGrid &g) { g.clear(); }) << false;
  QTest::newRow("another row clicked") << Action([](DataGrid &g) { click(g, 3); }) << false;
  QTest::newRow("Down key") << Action([](DataGrid &g) { QTest::keyClick(&g, Qt::Key_Down); }) << false;
  QTest::newRow("Ctrl+click takes it off") << Action([](DataGrid &g) { click(g, 1, Qt::ControlModifier); })
                                           << false;
  QTest::newRow("row removed") << Action([](DataGrid &g) { g.removeRowsByKey({qlonglong(20)}); }) << false;
  QTest::newRow("Ctrl+click adds a row") << Action([](DataGrid &g) { click(g, 3, Qt::ControlModifier); })
                                         << true;
  QTest::newRow("sorted") << Action([](DataGrid &g) { g.sortBy(QStringLiteral("金额"), Qt::AscendingOrder); })
                          << true;
}

void TestChosenRow::heldWhileShownSelected() {
  QFETCH(Action, action);
  QFETCH(bool, kept);
  DataGrid g;
  g.resize(500, 300);
  fill(g);
  g.show();
  QVERIFY(QTest::qWaitForWindowExposed(&g));
  ChosenRow chosen(&g);
  QSignalSpy forgotten(&chosen, &ChosenRow::forgotten);
  click(g, 1);
  chosen.choose(1);
  QCOMPARE(chosen.key(), QVariant(qlonglong(20)));

  action(g);
  // At once, before the event loop comes round: a function key pressed
  // right after finds what the grid shows.
  QCOMPARE(chosen.key().isNull(), !kept);
  QCoreApplication::processEvents();
  QCOMPARE(forgotten.count(), kept ? 0 : 1);
  QCOMPARE(chosen.text(), kept ? QStringLiteral("20") : QString());
}

// A handler run by code (a key dispatcher, a test) shows the row it loaded.
void TestChosenRow::chooseByCodeSelectsTheRow() {
  DataGrid g;
  fill(g);
  ChosenRow chosen(&g);
  chosen.choose(2);
  QCOMPARE(g.selectedKeys(), QVariantList{qlonglong(30)});
  QCOMPARE(chosen.key(), QVariant(qlonglong(30)));
  chosen.choose(99); // no such row
  QVERIFY(chosen.key().isNull());
}

QTEST_MAIN(TestChosenRow)
#include "tst_chosenrow.moc"
