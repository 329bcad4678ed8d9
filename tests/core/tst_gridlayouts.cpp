// Grids fitted to what they show: each column as wide as its title (with
// room for a sort marker) and its cells, and a column that takes the room
// the others leave in the view.
#include "core/gridlayouts.h"
#include "platform/grid/datagrid.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"

#include <QHeaderView>
#include <QtTest>

class TestGridLayouts : public QObject {
  Q_OBJECT
private slots:
  void init() { m_folder = std::make_unique<TempProgramFolder>(); }
  void cleanup() { m_folder.reset(); }

  void fitColumnsShowsTitlesAndCells_data();
  void fitColumnsShowsTitlesAndCells();
  void setWidthsWidensOnly_data();
  void setWidthsWidensOnly();
  void fillWidthTakesTheRoomLeft_data();
  void fillWidthTakesTheRoomLeft();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestGridLayouts::fitColumnsShowsTitlesAndCells_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("cell");
  QTest::addColumn<bool>("marker");
  QTest::newRow("period in the title, marked") << "12月员工业绩(利润)" << "4796" << true;
  QTest::newRow("two-level title") << "员工享有权限|客户/供货商/往来单位管理" << "" << false;
  QTest::newRow("long title") << "不允许看到其他用户录入的记录（仅可以查看并操作自己录入的记录）" << "1" << false;
  QTest::newRow("13-character note") << "备注" << "客户要求下周三前送货到门口" << false;
  QTest::newRow("short title, marked") << "选中" << "1" << true;
  QTest::newRow("11-digit phone") << "手机" << "13800138000" << false;
}

void TestGridLayouts::fitColumnsShowsTitlesAndCells() {
  QFETCH(QString, title);
  QFETCH(QString, cell);
  QFETCH(bool, marker);
  DataGrid g;
  g.setRows({"a", "f"}, {{1, cell}, {2, QString()}});
  g.setTitle("f", title);
  if (marker)
    g.setSortMarker("f", DataGrid::Marker::Down);
  gridlayouts::fitColumns(&g);
  const QStringList cut = gridcheck::cutColumns(&g);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  // A marker set later finds its room too.
  g.setSortMarker("a", DataGrid::Marker::Up);
  QVERIFY(gridcheck::cutColumns(&g).isEmpty());
  // Narrower than the default where little is shown: the rest of a wide
  // list stays in view.
  if (title == "选中")
    QVERIFY(g.columnWidth("f") < g.horizontalHeader()->defaultSectionSize());
}

void TestGridLayouts::setWidthsWidensOnly_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("kept"); // the given width stands
  QTest::newRow("phone wider than 50") << "13800138000" << 50 << false;
  QTest::newRow("short text keeps 80") << "张三" << 80 << true;
}

void TestGridLayouts::setWidthsWidensOnly() {
  QFETCH(QString, cell);
  QFETCH(int, width);
  QFETCH(bool, kept);
  DataGrid g;
  g.setRows({"a", "手机"}, {{1, cell}});
  gridlayouts::setWidths(&g, {{"手机", width}, {"not there", 10}});
  QCOMPARE(g.columnWidth("手机") == width, kept);
  QVERIFY(gridcheck::cutColumns(&g).isEmpty());
}

void TestGridLayouts::fillWidthTakesTheRoomLeft_data() {
  QTest::addColumn<int>("gridWidth");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("fills"); // else its content is wider than the room
  QTest::newRow("room to spare") << 600 << "海尔冰箱" << true;
  QTest::newRow("content wider than the room") << 160 << "海尔双门变频冰箱BCD-215KJZF" << false;
}

void TestGridLayouts::fillWidthTakesTheRoomLeft() {
  QFETCH(int, gridWidth);
  QFETCH(QString, name);
  QFETCH(bool, fills);
  DataGrid g;
  g.setRows({"no", "类", "商品名称", "码"}, {{0, "家电", name, "6901234567890"}});
  g.setColumnVisible("no", false);
  g.setColumnWidth("类", 60);
  g.setColumnWidth("码", 60);
  g.resize(gridWidth, 200);
  g.show();
  QVERIFY(QTest::qWaitForWindowExposed(&g));
  gridlayouts::fillWidth(&g, "商品名称");
  auto used = [&g] { return g.columnWidth("类") + g.columnWidth("商品名称") + g.columnWidth("码"); };
  if (fills)
    QCOMPARE(used(), g.viewport()->width());
  else
    QVERIFY(used() > g.viewport()->width());
  QVERIFY(gridcheck::cutColumns(&g).filter("商品名称").isEmpty());
  // It keeps filling as the grid grows.
  g.resize(gridWidth + 200, 200);
  QTRY_COMPARE(used(), g.viewport()->width());
}

QTEST_MAIN(TestGridLayouts)
#include "tst_gridlayouts.moc"
