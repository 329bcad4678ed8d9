// Grids fitted to what they show: each column as wide as its title (with
// room for a sort marker) and its cells, and a column that takes the room
// the others leave in the view; a saved layout is written only from a list
// that was read.
#include "core/gridlayouts.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"

#include <QDir>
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
  void layoutOnlyFromAListRead_data();
  void layoutOnlyFromAListRead();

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

void TestGridLayouts::layoutOnlyFromAListRead_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("userFile"); // the user's layout of the list is there
  // The list's statement stopped on its first page (no columns), a page met
  // while reading on (its columns, no rows), a grid that never had a list,
  // and the list read whole.
  for (const char *list : {"first page damaged", "later page damaged", "no list", "whole"})
    for (const char *action : {"save", "restore", "load"})
      for (const bool userFile : {true, false})
        QTest::addRow("%s, %s, %s", list, action, userFile ? "the user's file" : "no file")
            << list << action << userFile;
}

// Saving (保存列宽), 恢复初始列宽 and the load that writes the defaults: the
// user's file stays byte for byte (none is made, none is set aside) when the
// list was not read, and a save or restore says why.
void TestGridLayouts::layoutOnlyFromAListRead() {
  QFETCH(QString, list);
  QFETCH(QString, action);
  QFETCH(bool, userFile);
  MessageRecorder messages;
  seed::manyLines(700);
  const QString file = QStringLiteral("lines.ini");
  const QString path = gridlayouts::path(file);
  QByteArray own;
  if (userFile) {
    DataGrid g;
    g.setQuery(seed::linesSql);
    g.setColumnWidth(QStringLiteral("name"), 777);
    gridlayouts::save(&g, file);
    own = fileBytes(path);
    QVERIFY(own.contains("777"));
  }
  if (list.endsWith("damaged"))
    seed::damageRowPage(QStringLiteral("lines"), list.startsWith("first") ? 0 : 600);

  DataGrid g;
  QString error;
  try {
    if (list != "no list")
      g.setQuery(seed::linesSql);
    if (list.startsWith("later"))
      g.fetchAll();
  } catch (const Error &e) {
    error = e.message();
  }
  QCOMPARE(error.isEmpty(), !list.endsWith("damaged"));
  if (g.columnCount() > 0)
    g.setColumnWidth(QStringLiteral("amount"), 333);
  error.clear();
  try {
    if (action == "save")
      gridlayouts::save(&g, file);
    else if (action == "restore")
      gridlayouts::restoreWidths(&g, file, {120, 80});
    else
      gridlayouts::loadOrCreate(&g, file, {120, 80});
  } catch (const Error &e) {
    error = e.message();
  }
  const QStringList aside = QDir(gridlayouts::folder()).entryList({file + ".refused-*"}, QDir::Files);
  QVERIFY2(aside.isEmpty(), qPrintable(aside.join(' ')));
  if (list == "whole") {
    QVERIFY2(error.isEmpty() && messages.texts().isEmpty(), qPrintable(error + messages.texts().join('|')));
    // Written from the list, or the user's own loaded as it is.
    QVERIFY(QFile::exists(path));
    if (action == "load" && userFile)
      QCOMPARE(fileBytes(path), own);
    else if (action == "save")
      QVERIFY(fileBytes(path).contains("333"));
    return;
  }
  QCOMPARE(fileBytes(path), own);
  QCOMPARE(QFile::exists(path), userFile);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
  if (action == "load") {
    QCOMPARE(error, QString());
  } else {
    const QString cause = list == "no list" ? QStringLiteral("列表没有列") : QStringLiteral("数据库出错：文件损坏");
    QVERIFY2(error.startsWith(QStringLiteral("列宽设置没有保存：")) && error.contains(cause) &&
                 error.contains(QDir::toNativeSeparators(path)),
             qPrintable(error));
  }
}

QTEST_MAIN(TestGridLayouts)
#include "tst_gridlayouts.moc"
