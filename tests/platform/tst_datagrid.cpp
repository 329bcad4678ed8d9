// The data grid over a seeded table: footers and the "#0.##" text, two-level
// titles, sorting and the row order it gives, markers, multi-select keys,
// hidden columns, tick boxes, cell colours, lazy loading, and column layouts
// saved and loaded again.
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/numtext.h"
#include "platform/grid/gridfooter.h"
#include "platform/grid/gridheader.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {

const QString listSql = QStringLiteral("SELECT ID, 名称, 数量, 单价, 备注, 是否还款 FROM gt ORDER BY ID");

// Rows: ID, 名称, 数量, 单价, 备注, 是否还款.
struct Seed {
  QVariant name, qty, price;
  QString note;
  int tick;
};

void createTable(const QList<Seed> &rows) {
  db::exec(QStringLiteral("DROP TABLE IF EXISTS gt"));
  db::exec(QStringLiteral("CREATE TABLE gt (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT COLLATE NOCASE, "
                          "数量 REAL, 单价 REAL, 备注 TEXT, 是否还款 INTEGER NOT NULL DEFAULT 0)"));
  db::Transaction t;
  for (const Seed &s : rows)
    seed::insertRow(QStringLiteral("gt"), {{QStringLiteral("名称"), s.name},
                                           {QStringLiteral("数量"), s.qty},
                                           {QStringLiteral("单价"), s.price},
                                           {QStringLiteral("备注"), s.note},
                                           {QStringLiteral("是否还款"), s.tick}});
  t.commit();
}

QVariant null() { return QVariant(QMetaType(QMetaType::Double)); }

// Six rows with text, numbers and empty values for sorting.
QList<Seed> mixedRows() {
  return {{QStringLiteral("b"), 10.0, 1.5, QStringLiteral("x"), 0},
          {QStringLiteral("北"), 9.0, 2.0, QString(), 1},
          {QString(), null(), 0.25, QStringLiteral("y"), 0},
          {QStringLiteral("A"), 100.0, null(), QString(), 0},
          {QStringLiteral("阿"), 2.5, 3.0, QStringLiteral("z"), 1},
          {QVariant(QMetaType(QMetaType::QString)), -1.0, 1.0, QString(), 0}};
}

QList<Seed> manyRows(int n) {
  QList<Seed> rows;
  for (int i = 1; i <= n; ++i)
    rows << Seed{QStringLiteral("品%1").arg(i), double(i % 97) + 0.25, 0.1, QString(), 0};
  return rows;
}

QVariantList ints(std::initializer_list<int> list) {
  QVariantList out;
  for (int i : list)
    out << QVariant(qlonglong(i));
  return out;
}

void clickCell(DataGrid &g, int row, const QString &field, Qt::KeyboardModifiers mods = {}) {
  const QModelIndex idx = g.model()->index(row, g.gridModel()->fieldIndex(field));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, mods, g.visualRect(idx).center());
}

// A click on the title of a field, in the lower (own) or upper row.
void clickTitle(DataGrid &g, const QString &field, bool upper = false) {
  QHeaderView *h = g.horizontalHeader();
  const int logical = g.gridModel()->fieldIndex(field);
  const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2;
  const int y = upper ? h->height() / 4 : h->height() * 3 / 4;
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, y));
}

struct ShownGrid {
  DataGrid grid;
  ShownGrid() {
    grid.resize(900, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
  }
};

} // namespace

class TestDataGrid : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> m_folder;

private slots:
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
  }
  void cleanup() { m_folder.reset(); }

  // A list loaded after clearColumns shows its own select order, even where
  // its fields share names with the list shown before.
  void clearedColumnsTakeSelectOrder() {
    createTable(mixedRows());
    DataGrid g;
    g.setQuery(listSql);
    g.clearColumns();
    g.setQuery(QStringLiteral("SELECT 备注, 数量, ID FROM gt"));
    QStringList shown;
    for (const auto &c : g.visibleColumns())
      shown << c.field;
    QCOMPARE(shown, QStringList({"备注", "数量", "ID"}));
  }

  // After a stored line the list runs again; its footers add the new rows
  // that the list shows and equal a fresh sum.
  void reloadAfterInsertCarriesFooters() {
    createTable(manyRows(600));
    const QString sql = QStringLiteral("SELECT ID, 名称, 数量 FROM gt WHERE 数量 >= ? ORDER BY ID DESC");
    DataGrid g;
    g.setQuery(sql, {10.0});
    g.setFooterSum(QStringLiteral("数量"));
    g.setFooterCount(QStringLiteral("名称"));
    const double before = g.footerValue(QStringLiteral("数量"));
    const qint64 shown = seed::insertRow(QStringLiteral("gt"), {{QStringLiteral("名称"), QStringLiteral("新")},
                                                                 {QStringLiteral("数量"), 12.5}});
    const qint64 hidden = seed::insertRow(QStringLiteral("gt"), {{QStringLiteral("名称"), QStringLiteral("少")},
                                                                  {QStringLiteral("数量"), 1.0}});
    g.reloadAfterInsert({shown, hidden});
    QCOMPARE(g.footerValue(QStringLiteral("数量")), before + 12.5);
    QCOMPARE(g.keyAt(0).toLongLong(), shown);
    DataGrid fresh;
    fresh.setQuery(sql, {10.0});
    fresh.setFooterSum(QStringLiteral("数量"));
    fresh.setFooterCount(QStringLiteral("名称"));
    QCOMPARE(g.footerTexts(), fresh.footerTexts());
    QCOMPARE(g.footerValue(QStringLiteral("名称")), fresh.footerValue(QStringLiteral("名称")));
  }

  // --- number text ---------------------------------------------------------------

  void formatNumber_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "#0.##" << "0";
    QTest::newRow("integer") << 12.0 << "#0.##" << "12";
    QTest::newRow("one decimal") << 7.5 << "#0.##" << "7.5";
    QTest::newRow("half up on typed digits") << 2.675 << "#0.##" << "2.68";
    QTest::newRow("negative half") << -2.675 << "#0.##" << "-2.68";
    QTest::newRow("rounds to zero, no sign") << -0.001 << "#0.##" << "0";
    QTest::newRow("small half") << 0.005 << "#0.##" << "0.01";
    QTest::newRow("carry") << 9.999 << "#0.##" << "10";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "#0.##" << "0.3";
    QTest::newRow("large") << 1e15 << "#0.##" << "1000000000000000";
    QTest::newRow("fixed two") << 3.0 << "0.00" << "3.00";
    QTest::newRow("six decimals") << 0.0000005 << "0.000000" << "0.000001";
    QTest::newRow("general") << 1234.5678 << "" << "1234.5678";
  }
  void formatNumber() {
    QFETCH(double, x);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(numtext::formatFloat(format, x), text);
  }

  // --- footers ---------------------------------------------------------------------

  void footers() {
    createTable({{QStringLiteral("a"), 0.1, 1.005, QString(), 0},
                 {QStringLiteral("b"), 0.2, 2.0, QString(), 0},
                 {QStringLiteral("c"), -1.25, null(), QString(), 0},
                 {QStringLiteral("d"), null(), 0.333, QString(), 0}});
    DataGrid g;
    g.setQuery(listSql);
    QVERIFY(!g.hasFooters());
    g.setFooterText(QStringLiteral("名称"), QStringLiteral("合计"));
    g.setFooterSum(QStringLiteral("数量"));
    g.setFooterSum(QStringLiteral("单价"));
    g.setFooterCount(QStringLiteral("备注"));
    QVERIFY(g.hasFooters());
    QCOMPARE(g.footerText(QStringLiteral("名称")), QStringLiteral("合计"));
    // Sums of whole ten-thousandths: exact, NULL left out.
    QCOMPARE(g.footerValue(QStringLiteral("数量")), -0.95);
    QCOMPARE(g.footerText(QStringLiteral("数量")), QStringLiteral("-0.95"));
    QCOMPARE(g.footerValue(QStringLiteral("单价")), 3.338);
    QCOMPARE(g.footerText(QStringLiteral("单价")), QStringLiteral("3.34"));
    QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("4"));
    QCOMPARE(g.footerKind(QStringLiteral("ID")), DataGrid::Footer::None);
    QCOMPARE(g.footerTexts(), QStringList({"", "合计", "-0.95", "3.34", "4", ""}));

    // A new load keeps the footers and counts again; an empty result gives 0.
    g.setQuery(QString(listSql).replace(QStringLiteral("ORDER BY"), QStringLiteral("WHERE ID > ? ORDER BY")), {2});
    QCOMPARE(g.footerText(QStringLiteral("数量")), QStringLiteral("-1.25"));
    QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("2"));
    g.setQuery(QStringLiteral("SELECT ID, 名称, 数量, 单价, 备注, 是否还款 FROM gt WHERE ID > ?"), {99});
    QCOMPARE(g.footerText(QStringLiteral("数量")), QStringLiteral("0"));
    QCOMPARE(g.footerText(QStringLiteral("名称")), QStringLiteral("合计"));

    g.clearFooter(QStringLiteral("名称"));
    g.setFooterSum(QStringLiteral("数量"), QString());
    g.setQuery(listSql);
    QCOMPARE(g.footerText(QStringLiteral("名称")), QString());
    QCOMPARE(g.footerText(QStringLiteral("数量")), QStringLiteral("-0.95"));
  }

  // The totals of a list read only in part come from the database and match
  // the totals of every row; removing rows from the grid takes them off.
  void footersOfLazyList() {
    createTable(manyRows(1000));
    double total = 0;
    for (int i = 1; i <= 1000; ++i)
      total += double(i % 97) + 0.25;
    DataGrid g;
    g.setQuery(listSql);
    QVERIFY(g.rowCount() < 1000); // not read whole
    g.setFooterSum(QStringLiteral("数量"));
    g.setFooterCount(QStringLiteral("ID"));
    QCOMPARE(g.footerValue(QStringLiteral("数量")), total);
    QCOMPARE(g.footerText(QStringLiteral("ID")), QStringLiteral("1000"));
    QVERIFY(g.rowCount() < 1000);

    g.removeRowsByKey(ints({1, 3}));
    QCOMPARE(g.footerText(QStringLiteral("ID")), QStringLiteral("998"));
    QCOMPARE(g.footerValue(QStringLiteral("数量")), total - (1.25 + 3.25));
    QCOMPARE(g.keyAt(0), QVariant(qlonglong(2)));
    g.setValue(0, QStringLiteral("数量"), 100.0);
    QCOMPARE(g.footerValue(QStringLiteral("数量")), total - (1.25 + 3.25) - 2.25 + 100.0);
    // Counting every row again gives the same as following the edits.
    g.recalcFooters();
    QCOMPARE(g.footerValue(QStringLiteral("数量")), total - (1.25 + 3.25) - 2.25 + 100.0);
    QCOMPARE(g.rowCount(), 998);
  }

  // A value beyond the exact range (1e20, infinity) neither stops a sum nor a
  // paint: it is added as it is, and the sum is exact again once it is gone.
  void footersBeyondExactRange_data() {
    QTest::addColumn<bool>("lazy");
    QTest::addColumn<double>("big");
    QTest::newRow("list read in part, 1e20") << true << 1e20;
    QTest::newRow("rows from code, 1e20") << false << 1e20;
    QTest::newRow("rows from code, -1e300") << false << -1e300;
    QTest::newRow("rows from code, infinity") << false << qInf();
  }
  void footersBeyondExactRange() {
    QFETCH(bool, lazy);
    QFETCH(double, big);
    createTable(manyRows(600));
    double total = 0;
    for (int i = 1; i <= 600; ++i)
      total += double(i % 97) + 0.25;
    DataGrid g;
    g.setQuery(listSql);
    g.setFooterSum(QStringLiteral("数量"));
    g.setFooterCount(QStringLiteral("ID"));
    if (lazy) {
      db::exec(QStringLiteral("UPDATE gt SET 数量 = ? WHERE ID = 5"), {big});
      g.setQuery(listSql);
      QVERIFY(g.rowCount() < 600);
    } else {
      g.fetchAll();
      QList<QVariantList> rows;
      for (int r = 0; r < g.rowCount(); ++r)
        rows << QVariantList{g.keyAt(r), r == 4 ? QVariant(big) : g.value(r, QStringLiteral("数量"))};
      g.setRows({QStringLiteral("ID"), QStringLiteral("数量")}, rows);
    }
    const double small = total - (5 % 97 + 0.25);
    QCOMPARE(g.footerValue(QStringLiteral("数量")), big + small);
    QVERIFY(!g.footerText(QStringLiteral("数量")).isEmpty());
    QCOMPARE(g.footerText(QStringLiteral("ID")), QStringLiteral("600"));
    g.resize(400, 300);
    g.show();
    QVERIFY(!g.grab().isNull()); // cells and footer paint
    // Gone again: exact.
    g.removeRowsByKey(ints({5}));
    QCOMPARE(g.footerValue(QStringLiteral("数量")), small);
    g.setValue(0, QStringLiteral("数量"), big);
    g.setValue(0, QStringLiteral("数量"), 1.25);
    QCOMPARE(g.footerValue(QStringLiteral("数量")), small);
    g.recalcFooters();
    QCOMPARE(g.footerValue(QStringLiteral("数量")), small);
  }

  // A connection without our SQL functions: the totals come from reading the
  // statement again.
  void footersWithoutAggregate() {
    {
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gridplain"));
      other.setDatabaseName(QStringLiteral(":memory:"));
      QVERIFY(other.open());
      QSqlQuery q(other);
      QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, v REAL)")));
      QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                    "INSERT INTO t SELECT i, i * 0.5 FROM n")));
      DataGrid g;
      g.setQuery(QStringLiteral("SELECT ID, v FROM t WHERE ID <= ?"), {500}, other);
      g.setFooterSum(QStringLiteral("v"));
      g.setFooterCount(QStringLiteral("ID"));
      QCOMPARE(g.footerValue(QStringLiteral("v")), 500 * 501 / 2 * 0.5);
      QCOMPARE(g.footerText(QStringLiteral("ID")), QStringLiteral("500"));
      g.clear();
      other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gridplain"));
  }

  // A list read in part keeps its statement open; the program still writes.
  void writesWhileListIsOpen() {
    createTable(manyRows(1000));
    DataGrid g;
    g.setQuery(listSql);
    QVERIFY(g.rowCount() < 1000);
    {
      db::Transaction t;
      db::exec(QStringLiteral("UPDATE gt SET 备注 = ? WHERE ID = ?"), {QStringLiteral("改"), 1});
      t.commit();
    }
    QCOMPARE(db::scalar(QStringLiteral("SELECT 备注 FROM gt WHERE ID = 1")).toString(), QStringLiteral("改"));
    g.fetchAll();
    QCOMPARE(g.rowCount(), 1000);
  }

  void badStatementLeavesGridEmpty() {
    createTable(mixedRows());
    DataGrid g;
    g.setQuery(listSql);
    QVERIFY(!g.isEmpty());
    QVERIFY_THROWS_EXCEPTION(Error, g.setQuery(QStringLiteral("SELECT nothing FROM gt WHERE 名称 = 'it''s")));
    QVERIFY(g.isEmpty());
    QCOMPARE(g.columnCount(), 0);
  }

  // --- titles ----------------------------------------------------------------------

  void twoLevelTitles() {
    createTable(mixedRows());
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    auto *header = g.gridHeader();
    const int oneRow = header->sizeHint().height();
    QVERIFY(!header->twoLevel());
    g.setTitle(QStringLiteral("数量"), QStringLiteral("入库|数量"));
    g.setTitle(QStringLiteral("单价"), QStringLiteral("入库|单价"));
    QVERIFY(header->twoLevel());
    QCOMPARE(header->sizeHint().height(), 2 * oneRow);
    QCOMPARE(g.title(QStringLiteral("单价")), QStringLiteral("入库|单价"));
    QCOMPARE(g.visibleColumns().at(2).title, QStringLiteral("入库|数量"));
    QVERIFY(!g.grab().isNull()); // draws the shared group cell

    // The shared group cell is no title button; the column's own cell is.
    QSignalSpy clicked(&g, &DataGrid::titleClicked);
    clickTitle(g, QStringLiteral("单价"), true);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(g.sortMarker(QStringLiteral("单价")), DataGrid::Marker::None);
    clickTitle(g, QStringLiteral("单价"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("单价"));
    // A title without "|" fills both rows: its upper half is its own.
    clickTitle(g, QStringLiteral("名称"), true);
    QCOMPARE(clicked.count(), 2);

    // Hiding the grouped columns leaves one row of titles.
    g.setColumnVisible(QStringLiteral("数量"), false);
    g.setColumnVisible(QStringLiteral("单价"), false);
    QVERIFY(!header->twoLevel());
  }

  // --- sorting ---------------------------------------------------------------------

  void sorting_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order");
    QTest::addColumn<QVariantList>("ids");
    // Empty and NULL first in select order, Latin letters without regard to
    // case, then Chinese in pinyin order (阿 a before 北 bei, though 北 has
    // the lower code).
    QTest::newRow("text ascending") << "名称" << int(Qt::AscendingOrder) << ints({3, 6, 4, 1, 5, 2});
    QTest::newRow("text descending") << "名称" << int(Qt::DescendingOrder) << ints({2, 5, 1, 4, 3, 6});
    // Numbers by value: 100 after 10, -1 first after NULL.
    QTest::newRow("numbers ascending") << "数量" << int(Qt::AscendingOrder) << ints({3, 6, 5, 2, 1, 4});
    QTest::newRow("numbers descending") << "数量" << int(Qt::DescendingOrder) << ints({4, 1, 2, 5, 6, 3});
    // Equal values keep their order.
    QTest::newRow("ties stable") << "是否还款" << int(Qt::AscendingOrder) << ints({1, 3, 4, 6, 2, 5});
    QTest::newRow("ties stable descending") << "是否还款" << int(Qt::DescendingOrder) << ints({2, 5, 1, 3, 4, 6});
  }
  void sorting() {
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(QVariantList, ids);
    createTable(mixedRows());
    DataGrid g;
    g.setQuery(listSql);
    g.sortBy(field, Qt::SortOrder(order));
    QCOMPARE(g.rowKeys(), ids);
    QCOMPARE(g.sortMarker(field), order == Qt::AscendingOrder ? DataGrid::Marker::Up : DataGrid::Marker::Down);
  }

  void titleClicksAlternateAndMove() {
    createTable(mixedRows());
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    QSignalSpy clicked(&g, &DataGrid::titleClicked);
    const QString qty = QStringLiteral("数量");
    clickTitle(g, qty);
    QCOMPARE(g.sortMarker(qty), DataGrid::Marker::Up);
    QCOMPARE(g.rowKeys(), ints({3, 6, 5, 2, 1, 4}));
    clickTitle(g, qty);
    QCOMPARE(g.sortMarker(qty), DataGrid::Marker::Down);
    QCOMPARE(g.rowKeys(), ints({4, 1, 2, 5, 6, 3}));
    clickTitle(g, qty);
    QCOMPARE(g.sortMarker(qty), DataGrid::Marker::Up);
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(clicked.at(2).at(0).toString(), qty);
    QCOMPARE(clicked.at(2).at(1).toInt(), 2);

    // One marker at a time.
    clickTitle(g, QStringLiteral("ID"));
    QCOMPARE(g.sortMarker(qty), DataGrid::Marker::None);
    QCOMPARE(g.sortMarker(QStringLiteral("ID")), DataGrid::Marker::Up);

    // A marker set by a loader does not sort; a down marker makes the next
    // click ascend; a new load clears the markers.
    g.setQuery(listSql + QStringLiteral(" DESC"));
    QCOMPARE(g.sortMarker(QStringLiteral("ID")), DataGrid::Marker::None);
    g.setSortMarker(QStringLiteral("ID"), DataGrid::Marker::Down);
    QCOMPARE(g.rowKeys(), ints({6, 5, 4, 3, 2, 1}));
    clickTitle(g, QStringLiteral("ID"));
    QCOMPARE(g.rowKeys(), ints({1, 2, 3, 4, 5, 6}));

    // With sorting off the click is only reported.
    g.setSortOnTitleClick(false);
    clickTitle(g, qty);
    QCOMPARE(g.rowKeys(), ints({1, 2, 3, 4, 5, 6}));
    QCOMPARE(clicked.last().at(0).toString(), qty);
  }

  // Sorting takes in the rows not read yet; the selection stays on its rows.
  void sortingLazyList() {
    createTable(manyRows(1000));
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    QVERIFY(g.rowCount() < 1000);
    g.selectRow(5); // ID 6
    g.sortBy(QStringLiteral("ID"), Qt::DescendingOrder);
    QCOMPARE(g.rowCount(), 1000);
    QCOMPARE(g.keyAt(0), QVariant(qlonglong(1000)));
    QCOMPARE(g.selectedKeys(), ints({6}));
    QCOMPARE(g.currentKey(), QVariant(qlonglong(6)));
    QCOMPARE(g.selectedRows(), QList<int>{994});
  }

  // A title click on a list read in part finds where the selected row goes
  // without reading up to it first: it lands where a sort of every row puts
  // it, ties kept in the statement's order, in view; the rows shown end with
  // the batch that holds it, and each holds its own values when read.
  void sortingLazyListKeepsSelection_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<int>("row");
    QTest::newRow("numbers with ties, ascending") << "数量" << Qt::AscendingOrder << 5;
    QTest::newRow("numbers with ties, descending") << "数量" << Qt::DescendingOrder << 200;
    QTest::newRow("all equal") << "单价" << Qt::DescendingOrder << 100;
    QTest::newRow("all empty") << "备注" << Qt::AscendingOrder << 7;
    QTest::newRow("texts, descending") << "名称" << Qt::DescendingOrder << 3;
    QTest::newRow("first row, ascending") << "ID" << Qt::AscendingOrder << 0;
  }

  void sortingLazyListKeepsSelection() {
    QFETCH(QString, field);
    QFETCH(Qt::SortOrder, order);
    QFETCH(int, row);
    createTable(manyRows(1000));
    DataGrid whole;
    whole.setQuery(listSql);
    whole.fetchAll();
    whole.sortBy(field, order);
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    QVERIFY(g.rowCount() < 1000);
    g.selectRow(row);
    const QVariant key = g.keyAt(row);
    g.sortBy(field, order);
    QCOMPARE(g.selectedKeys(), QVariantList{key});
    QCOMPARE(g.currentKey(), key);
    QCOMPARE(g.currentRow(), whole.rowOfKey(key));
    QVERIFY(g.rowCount() <= std::min(1000, g.currentRow() + 256));
    QVERIFY(g.viewport()->rect().intersects(g.visualRect(g.currentIndex())));
    // Rows read as they are asked for, from the last up (not in order).
    for (int r = g.rowCount() - 1; r >= 0; --r)
      QCOMPARE(g.record(r), whole.record(r));
    QCOMPARE(g.rowKeys(), whole.rowKeys());
  }

  // Rows of a sorted list that cannot be read when asked for (the table gone
  // meanwhile) are never shown as the list: once the paint is over the rows
  // go, and the user is told once, with the cause.
  void sortedRowsUnreadable() {
    createTable(manyRows(1000));
    MessageRecorder messages;
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    g.selectRow(3); // 数量 4.25: near the end, descending
    g.sortBy(QStringLiteral("数量"), Qt::DescendingOrder);
    QVERIFY(g.currentRow() > 512);
    db::exec(QStringLiteral("DROP TABLE gt"));
    QVERIFY(g.keyAt(300).isNull());
    QVERIFY(g.keyAt(400).isNull());
    QVERIFY(!g.grab().isNull());
    QTRY_COMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().startsWith(QStringLiteral("数据库出错：")), qPrintable(messages.last()));
    QCOMPARE(g.rowCount(), 0);
    QVERIFY(!g.grab().isNull());
    QTest::qWait(50);
    QCOMPARE(messages.texts().size(), 1);
  }

  // A sorted list whose rows cannot be read is never printed or exported as
  // if whole: reading it whole throws the cause, and its rows go.
  void sortedRowsUnreadableReadWhole() {
    createTable(manyRows(1000));
    MessageRecorder messages;
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    g.sortBy(QStringLiteral("数量"), Qt::DescendingOrder);
    QVERIFY(g.rowCount() < 1000);
    db::exec(QStringLiteral("DROP TABLE gt"));
    QVERIFY_THROWS_EXCEPTION(Error, grid::fetchWhole(g.model()));
    QCOMPARE(g.rowCount(), 0);
    QVERIFY_THROWS_EXCEPTION(Error, grid::fetchWhole(g.model()));
    QTest::qWait(50);
    QVERIFY(messages.texts().isEmpty()); // the caller tells the cause
  }

  // --- selection and clicks -------------------------------------------------------

  void multiSelectKeys() {
    createTable(mixedRows());
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    QSignalSpy rowClicks(&g, &DataGrid::rowClicked);
    QSignalSpy doubleClicks(&g, &DataGrid::rowDoubleClicked);
    clickCell(g, 1, QStringLiteral("名称"));
    QCOMPARE(g.selectedKeys(), ints({2}));
    QCOMPARE(g.currentKey(), QVariant(qlonglong(2)));
    QCOMPARE(rowClicks.count(), 1);
    QCOMPARE(rowClicks.at(0).at(0).toInt(), 1);
    QCOMPARE(rowClicks.at(0).at(1).toString(), QStringLiteral("名称"));
    clickCell(g, 3, QStringLiteral("单价"), Qt::ControlModifier);
    QCOMPARE(g.selectedKeys(), ints({2, 4}));
    clickCell(g, 0, QStringLiteral("单价"), Qt::ControlModifier);
    QCOMPARE(g.selectedKeys(), ints({1, 2, 4}));
    clickCell(g, 1, QStringLiteral("单价"), Qt::ControlModifier); // off again
    QCOMPARE(g.selectedKeys(), ints({1, 4}));
    clickCell(g, 2, QStringLiteral("备注"));
    QCOMPARE(g.selectedKeys(), ints({3}));
    clickCell(g, 4, QStringLiteral("单价"), Qt::ShiftModifier);
    QCOMPARE(g.selectedKeys(), ints({3, 4, 5}));
    clickCell(g, 0, QStringLiteral("单价"), Qt::ControlModifier);
    QCOMPARE(g.selectedKeys(), ints({1, 3, 4, 5}));
    clickCell(g, 2, QStringLiteral("备注"));
    QCOMPARE(g.selectedKeys(), ints({3}));

    // Selected keys follow the view order after a sort.
    clickCell(g, 4, QStringLiteral("备注"), Qt::ControlModifier);
    g.sortBy(QStringLiteral("ID"), Qt::DescendingOrder);
    QCOMPARE(g.selectedKeys(), ints({5, 3}));

    const QPoint first = g.visualRect(g.model()->index(0, g.gridModel()->fieldIndex(QStringLiteral("备注")))).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(doubleClicks.at(0).at(0).toInt(), 0);
    QCOMPARE(doubleClicks.at(0).at(1).toString(), QStringLiteral("备注"));

    // Another key field.
    g.setKeyField(QStringLiteral("名称"));
    g.selectRow(g.rowOfKey(QStringLiteral("阿")));
    QCOMPARE(g.selectedKeys(), QVariantList{QStringLiteral("阿")});
    QCOMPARE(g.rowOfKey(QStringLiteral("none")), -1);
  }

  // --- columns ---------------------------------------------------------------------

  void hiddenColumns() {
    createTable(mixedRows());
    DataGrid g;
    g.setQuery(listSql);
    g.setFooterText(QStringLiteral("名称"), QStringLiteral("合计"));
    g.setFooterSum(QStringLiteral("数量"));
    g.setColumnWidth(QStringLiteral("ID"), 77);
    g.setColumnVisible(QStringLiteral("ID"), false);
    g.setColumnVisibleAt(4, false); // 备注
    QVERIFY(!g.isColumnVisible(QStringLiteral("id")));
    QVERIFY(!g.isColumnVisible(QStringLiteral("备注")));
    QCOMPARE(g.columnWidth(QStringLiteral("ID")), 77);
    QStringList shown;
    for (const DataGrid::ColumnInfo &c : g.visibleColumns())
      shown << c.field;
    QCOMPARE(shown, QStringList({"名称", "数量", "单价", "是否还款"}));
    QCOMPARE(g.rowTexts(0), QStringList({"b", "10", "1.5", "0"}));
    QCOMPARE(g.footerTexts(), QStringList({"合计", "120.5", "", ""}));

    // The column collection stays over a new load; clearColumns resets it.
    g.setQuery(listSql);
    QVERIFY(!g.isColumnVisible(QStringLiteral("ID")));
    QCOMPARE(g.footerText(QStringLiteral("名称")), QStringLiteral("合计"));
    g.clearColumns();
    QVERIFY(g.isColumnVisible(QStringLiteral("ID")));
    QVERIFY(g.isColumnVisible(QStringLiteral("备注")));
    QVERIFY(!g.hasFooters());
    QCOMPARE(g.columnWidth(QStringLiteral("ID")), g.horizontalHeader()->defaultSectionSize());
  }

  void displayTextsAndFormats() {
    createTable({{QStringLiteral("x"), 2.675, 1234.5678, QStringLiteral("备"), 1},
                 {QStringLiteral("y"), null(), 0.1 + 0.2, QString(), 0}});
    DataGrid g;
    g.setQuery(listSql);
    g.setTitle(QStringLiteral("数量"), QStringLiteral("入库|数量"));
    QCOMPARE(g.text(0, QStringLiteral("数量")), QStringLiteral("2.675"));
    QCOMPARE(g.text(1, QStringLiteral("单价")), QStringLiteral("0.3"));
    QCOMPARE(g.text(1, QStringLiteral("数量")), QString());
    g.setDisplayFormat(QStringLiteral("数量"), QStringLiteral("#0.##"));
    g.setDisplayFormat(QStringLiteral("单价"), QStringLiteral("#0.##"));
    g.setTickColumn(QStringLiteral("是否还款"));
    QCOMPARE(g.allRowTexts(), QList<QStringList>({{"1", "x", "2.68", "1234.57", "备", "√"}, {"2", "y", "", "0.3", "", ""}}));
    const QList<DataGrid::ColumnInfo> cols = g.visibleColumns();
    QCOMPARE(cols.at(2).title, QStringLiteral("入库|数量"));
    QCOMPARE(cols.at(2).alignment, Qt::Alignment(Qt::AlignRight));
    QCOMPARE(cols.at(1).alignment, Qt::Alignment(Qt::AlignLeft));
    // Raw values for other readers of the model, field names in the header.
    QCOMPARE(g.model()->index(0, 2).data(Qt::EditRole).toDouble(), 2.675);
    QCOMPARE(g.model()->headerData(2, Qt::Horizontal, Qt::UserRole).toString(), QStringLiteral("数量"));
  }

  void rowsFromCode() {
    DataGrid g;
    g.setRows({QStringLiteral("ID"), QStringLiteral("客户"), QStringLiteral("金额")},
              {{1, QStringLiteral("乙"), 5.5}, {2, QStringLiteral("甲"), 4.5}, {3, QString(), 1.0}});
    g.setFooterSum(QStringLiteral("金额"));
    QCOMPARE(g.footerText(QStringLiteral("金额")), QStringLiteral("11"));
    g.sortBy(QStringLiteral("客户"), Qt::AscendingOrder);
    QCOMPARE(g.rowKeys(), QVariantList({3, 2, 1}));
    QCOMPARE(g.statement(), QString());
  }

  // --- tick boxes ------------------------------------------------------------------

  void tickColumn() {
    createTable(mixedRows());
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    g.setTickColumn(QStringLiteral("是否还款"));
    g.setFooterSum(QStringLiteral("是否还款"));
    QCOMPARE(g.footerValue(QStringLiteral("是否还款")), 2.0);
    QSignalSpy ticks(&g, &DataGrid::tickToggled);
    QStringList order;
    connect(&g, &DataGrid::tickToggled, &g, [&] { order << QStringLiteral("tick"); });
    connect(&g, &DataGrid::rowClicked, &g, [&] { order << QStringLiteral("click"); });

    clickCell(g, 0, QStringLiteral("是否还款"));
    QCOMPARE(g.value(0, QStringLiteral("是否还款")).toInt(), 1);
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(ticks.at(0).at(0).toInt(), 0);
    QCOMPARE(ticks.at(0).at(1), QVariant(qlonglong(1)));
    QCOMPARE(ticks.at(0).at(2).toString(), QStringLiteral("是否还款"));
    QCOMPARE(ticks.at(0).at(3).toBool(), true);
    QCOMPARE(order, QStringList({"tick", "click"}));
    QCOMPARE(g.footerValue(QStringLiteral("是否还款")), 3.0);
    // The database is not touched.
    QCOMPARE(db::scalar(QStringLiteral("SELECT 是否还款 FROM gt WHERE ID = 1")).toInt(), 0);

    clickCell(g, 1, QStringLiteral("是否还款"));
    QCOMPARE(g.value(1, QStringLiteral("是否还款")).toInt(), 0);
    QCOMPARE(ticks.last().at(3).toBool(), false);

    // A click on another column does not tick.
    clickCell(g, 2, QStringLiteral("名称"));
    QCOMPARE(g.value(2, QStringLiteral("是否还款")).toInt(), 0);
    QCOMPARE(ticks.count(), 2);

    // Space on the current tick cell toggles too.
    g.setCurrentIndex(g.model()->index(2, g.gridModel()->fieldIndex(QStringLiteral("是否还款"))));
    QTest::keyClick(&g, Qt::Key_Space);
    QCOMPARE(g.value(2, QStringLiteral("是否还款")).toInt(), 1);
    QCOMPARE(ticks.count(), 3);

    // Toggling can be switched off; setting from code sends no signal.
    g.setTickToggleEnabled(false);
    clickCell(g, 3, QStringLiteral("是否还款"));
    QCOMPARE(g.value(3, QStringLiteral("是否还款")).toInt(), 0);
    g.setValue(3, QStringLiteral("是否还款"), 1);
    QCOMPARE(ticks.count(), 3);
    QCOMPARE(g.model()->index(3, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  }

  // --- colours ---------------------------------------------------------------------

  void cellColors() {
    createTable(mixedRows());
    DataGrid g;
    g.setQuery(listSql);
    double limit = 5;
    int asked = 0;
    g.setCellColors([&](const QSqlRecord &row, const QString &field) {
      ++asked;
      DataGrid::CellColors c;
      if (field == QStringLiteral("名称") && !row.isNull(QStringLiteral("数量")) &&
          row.value(QStringLiteral("数量")).toDouble() < limit)
        c.foreground = Qt::red;
      if (row.value(QStringLiteral("ID")).toInt() == 2)
        c.background = Qt::yellow;
      return c;
    });
    auto fg = [&](int row, int col) { return g.model()->index(row, col).data(Qt::ForegroundRole); };
    auto bg = [&](int row, int col) { return g.model()->index(row, col).data(Qt::BackgroundRole); };
    QCOMPARE(fg(4, 1).value<QBrush>().color(), QColor(Qt::red)); // 阿, 2.5
    QCOMPARE(fg(5, 1).value<QBrush>().color(), QColor(Qt::red)); // -1
    QVERIFY(!fg(4, 2).isValid());                                  // another column
    QVERIFY(!fg(0, 1).isValid());                                  // 10
    QVERIFY(!fg(2, 1).isValid());                                  // NULL
    QCOMPARE(bg(1, 3).value<QBrush>().color(), QColor(Qt::yellow));
    QVERIFY(!bg(0, 3).isValid());
    // A changed rule shows after refreshColors.
    QVERIFY(!fg(0, 1).isValid());
    limit = 20;
    g.refreshColors();
    QCOMPARE(fg(0, 1).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(asked > 0);
    g.setCellColors({});
    QVERIFY(!fg(4, 1).isValid());
  }

  // --- footer row ------------------------------------------------------------------

  void footerRowFollowsColumns() {
    createTable(mixedRows());
    ShownGrid s;
    DataGrid &g = s.grid;
    g.resize(300, 300);
    g.setQuery(listSql);
    auto *footer = g.footerRow();
    QVERIFY(!footer->isVisible());
    g.setFooterSum(QStringLiteral("单价"));
    QTRY_VERIFY(footer->isVisible());
    QCOMPARE(footer->geometry().top(), g.viewport()->geometry().bottom() + 1);
    QCOMPARE(footer->geometry().left(), g.viewport()->geometry().left());
    QCOMPARE(footer->width(), g.viewport()->width());

    QHeaderView *h = g.horizontalHeader();
    const int col = g.gridModel()->fieldIndex(QStringLiteral("单价"));
    auto aligned = [&] {
      const QRect cell = footer->cellRect(col);
      return cell.left() == h->sectionViewportPosition(col) && cell.width() == h->sectionSize(col);
    };
    QVERIFY(aligned());
    const int before = h->sectionViewportPosition(col);
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    QVERIFY(h->sectionViewportPosition(col) < before);
    QVERIFY(aligned());
    g.setColumnWidth(QStringLiteral("ID"), 40);
    QVERIFY(aligned());
    g.moveColumn(QStringLiteral("单价"), 0);
    QVERIFY(aligned());
    QVERIFY(!footer->grab().isNull());
    g.clearFooter(QStringLiteral("单价"));
    QTRY_VERIFY(!footer->isVisible());
  }

  // A footer always shows whole: its column widens to it whoever sets the
  // width, and only a border the user drags narrower cuts it, at its end
  // (the leading digits stay) with "…", the whole text as the tooltip.
  void footerShowsWhole() {
    ShownGrid s;
    DataGrid &g = s.grid;
    const QString sum = QStringLiteral("1764639710.48");
    g.setRows({QStringLiteral("ID"), QStringLiteral("金额")}, {{1, 1764639710.0}, {2, 0.48}});
    const int col = g.gridModel()->fieldIndex(QStringLiteral("金额"));
    auto *footer = g.footerRow();
    g.setColumnWidth(QStringLiteral("金额"), 30);
    g.setFooterSum(QStringLiteral("金额"));
    QCOMPARE(footer->shownText(col), sum);
    QVERIFY(g.columnWidth(QStringLiteral("金额")) >= footer->neededWidth(col));
    g.setColumnWidth(QStringLiteral("金额"), 20);
    QCOMPARE(footer->shownText(col), sum);

    // The user drags the border to 40 pixels.
    QHeaderView *h = g.horizontalHeader();
    const int edge = h->sectionViewportPosition(col) + h->sectionSize(col) - 1;
    const QPoint from(edge, h->height() / 2), to(edge - (h->sectionSize(col) - 40), h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, h->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(g.columnWidth(QStringLiteral("金额")), 40);
    const QString cut = footer->shownText(col);
    QVERIFY2(cut.endsWith(QStringLiteral("…")) && sum.startsWith(cut.chopped(1)) && cut.size() > 1, qPrintable(cut));
    const QPoint at = footer->cellRect(col).center();
    QHelpEvent help(QEvent::ToolTip, at, footer->mapToGlobal(at));
    QApplication::sendEvent(footer, &help);
    QTRY_COMPARE(QToolTip::text(), sum);
    // A new sum keeps the user's width, and so does a layout loaded again;
    // a width the program sets fits it again.
    g.setValue(1, QStringLiteral("金额"), 0.5);
    QCOMPARE(g.columnWidth(QStringLiteral("金额")), 40);
    QVERIFY(footer->shownText(col).endsWith(QStringLiteral("…")));
    const QString file = m_folder->file(QStringLiteral("sum.ini"));
    QVERIFY(g.saveLayout(file));
    QVERIFY(g.loadLayout(file));
    QCOMPARE(g.columnWidth(QStringLiteral("金额")), 40);
    g.setColumnWidth(QStringLiteral("金额"), 30);
    QCOMPARE(footer->shownText(col), QStringLiteral("1764639710.5"));
  }

  // A grid's accessible object is the table with the footer row, also when a
  // plain one was made for it while it was being built (a screen reader
  // listening from the start asks as widgets are made).
  void accessibleTableHasTheFooterRow() {
    DataGrid g;
    g.setRows({QStringLiteral("名称"), QStringLiteral("金额")}, {{QStringLiteral("a"), 1.5}});
    g.setFooterSum(QStringLiteral("金额"));
    auto footerLast = [&g] {
      QAccessibleInterface *t = QAccessible::queryAccessibleInterface(&g);
      QAccessibleInterface *last = t && t->childCount() > 0 ? t->child(t->childCount() - 1) : nullptr;
      return t->tableInterface() && last && last->object() == g.footerRow();
    };
    QVERIFY(footerLast());
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&g)));
    QAccessible::registerAccessibleInterface(new QAccessibleWidget(&g, QAccessible::Table));
    QVERIFY(!footerLast());
    grid::useFooterAccessibility(&g);
    QVERIFY(footerLast());
  }

  // --- widths ----------------------------------------------------------------------

  // Every column fits its title, footer and values however its width was
  // given (none, a narrow one set by the program, a narrow default, a narrow
  // saved layout), at the load, after values change and after a new load.
  void columnsFitWhatTheyShow_data() {
    QTest::addColumn<QString>("given");
    QTest::newRow("no width") << "none";
    QTest::newRow("narrow width set") << "set";
    QTest::newRow("narrow default") << "default";
    QTest::newRow("narrow saved layout") << "layout";
  }
  void columnsFitWhatTheyShow() {
    QFETCH(QString, given);
    ShownGrid s;
    DataGrid &g = s.grid;
    const QStringList fields{QStringLiteral("ID"), QStringLiteral("活动名称"), QStringLiteral("金额"),
                             QStringLiteral("备注")};
    const QString file = m_folder->file(QStringLiteral("narrow.ini"));
    if (given == "layout") {
      DataGrid empty;
      empty.setRows(fields, {});
      for (const QString &f : fields)
        empty.setColumnWidth(f, 20);
      QVERIFY(empty.saveLayout(file));
    }
    auto give = [&] {
      for (const QString &f : fields) {
        if (given == "set")
          g.setColumnWidth(f, 20);
        else if (given == "default")
          g.setDefaultWidth(f, 20);
      }
      if (given == "layout")
        QVERIFY(g.loadLayout(file));
    };
    g.setRows(fields, {{1, QStringLiteral("房租(经营支出)"), 1500003000.1235, QStringLiteral("短")}});
    give();
    g.setFooterText(QStringLiteral("ID"), QStringLiteral("合计"));
    g.setFooterSum(QStringLiteral("金额"), QStringLiteral("#0.####"));
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
    // Values change: a wider sum, a longer item.
    g.setValue(0, QStringLiteral("金额"), -1800819643.1235);
    g.setValue(0, QStringLiteral("活动名称"), QStringLiteral("员工工资(经营支出)"));
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
    QCOMPARE(g.text(0, QStringLiteral("金额")), QStringLiteral("-1800819643.1235"));
    // A new load of longer rows (the widths given again, as a sheet does).
    g.setRows(fields, {{1, QStringLiteral("员工工资(经营支出)"), 2.5, QString()},
                       {2, QStringLiteral("广告费(经营支出)"), -123456789012.25,
                        QStringLiteral("客户要求下周三前送货到门口")}});
    give();
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
    QCOMPARE(gridcheck::wrongTips(&g), QStringList());
    // Nothing left cut, so every cell tells the grid's own hint.
    g.setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
    QCOMPARE(gridcheck::tipAt(&g, 1, QStringLiteral("备注")), g.toolTip());
  }

  // A text shows whole up to the cap (20 characters); a longer one is cut
  // there and takes the room the columns leave in the view, shared with the
  // other cut texts, or all of it in the stretch column; as the view grows
  // it shows whole. A cut cell tells its whole text as its tooltip.
  void longTextsShareTheRoomLeft() {
    ShownGrid s;
    DataGrid &g = s.grid;
    g.resize(1200, 400);
    const QString name16 = QStringLiteral("海淀区中关村大街电子商城有限公司"); // 16 characters
    const QString note = QString(60, QChar(0x6CE8));
    g.setRows({QStringLiteral("客户"), QStringLiteral("手机"), QStringLiteral("备注"), QStringLiteral("说明")},
              {{name16, QStringLiteral("13800138000"), note, note}});
    g.setColumnWidth(QStringLiteral("客户"), 80); // as a partner list gives it
    const int cap = g.neededWidth(QStringLiteral("备注"));
    QVERIFY(g.neededWidth(QStringLiteral("客户")) < cap); // a 16-character name is under the cap
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
    QVERIFY(!g.isCellCut(0, QStringLiteral("客户")));
    // The two notes share the view's room left over, equally.
    auto used = [&g] {
      int w = 0;
      for (const DataGrid::ColumnInfo &c : g.visibleColumns())
        w += c.width;
      return w;
    };
    QCOMPARE(used(), g.viewport()->width());
    QVERIFY(qAbs(g.columnWidth(QStringLiteral("备注")) - g.columnWidth(QStringLiteral("说明"))) <= 1);
    QVERIFY(g.isCellCut(0, QStringLiteral("备注")));
    QCOMPARE(gridcheck::tipAt(&g, 0, QStringLiteral("备注")), note);
    // A stretch column takes all the room.
    g.setStretchField(QStringLiteral("说明"));
    QCOMPARE(g.columnWidth(QStringLiteral("备注")), cap);
    QCOMPARE(used(), g.viewport()->width());
    // Room enough: every text shows whole, and tells no tooltip of its own.
    g.setStretchField(QString());
    s.grid.resize(3000, 400);
    QTRY_VERIFY(!g.isCellCut(0, QStringLiteral("说明")));
    QVERIFY(!g.isCellCut(0, QStringLiteral("备注")));
    QCOMPARE(gridcheck::tipAt(&g, 0, QStringLiteral("备注")), QString());
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
  }

  // A width the user drags stays through new values, new loads, cleared
  // columns and a layout loaded again, cut at its end with "…" and told whole
  // as a tooltip; the program setting the width fits the column again.
  void draggedWidthStays() {
    ShownGrid s;
    DataGrid &g = s.grid;
    const QString name = QStringLiteral("全自动滚筒洗衣机");
    const QStringList fields{QStringLiteral("ID"), QStringLiteral("商品名称")};
    g.setRows(fields, {{1, name}});
    QHeaderView *h = g.horizontalHeader();
    const int col = g.gridModel()->fieldIndex(QStringLiteral("商品名称"));
    const int edge = h->sectionViewportPosition(col) + h->sectionSize(col) - 1;
    const QPoint from(edge, h->height() / 2), to(h->sectionViewportPosition(col) + 40, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, h->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, to);
    const int dragged = g.columnWidth(QStringLiteral("商品名称"));
    QVERIFY(dragged <= 42);
    QVERIFY(g.isUserWidth(QStringLiteral("商品名称")));
    QVERIFY(g.isCellCut(0, QStringLiteral("商品名称")));
    QCOMPARE(gridcheck::tipAt(&g, 0, QStringLiteral("商品名称")), name);
    QCOMPARE(gridcheck::cutColumns(&g), QStringList()); // the user's column is the user's
    const QString file = m_folder->file(QStringLiteral("dragged.ini"));
    QVERIFY(g.saveLayout(file));

    g.setValue(0, QStringLiteral("商品名称"), name + name);
    QCOMPARE(g.columnWidth(QStringLiteral("商品名称")), dragged);
    g.clearColumns();
    g.setRows(fields, {{1, name}, {2, name + name}});
    QCOMPARE(g.columnWidth(QStringLiteral("商品名称")), dragged);
    QVERIFY(g.loadLayout(file));
    QCOMPARE(g.columnWidth(QStringLiteral("商品名称")), dragged);

    g.setColumnWidth(QStringLiteral("商品名称"), 40);
    QVERIFY(!g.isUserWidth(QStringLiteral("商品名称")));
    QVERIFY(!g.isCellCut(0, QStringLiteral("商品名称")));
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
  }

  // A long list read as it scrolls is measured as far as it is read at the
  // load and then as its rows are shown: a wide value far down widens its
  // column when it comes into view, and fitting never reads the list whole.
  void lazyListMeasuresRowsShown() {
    QList<Seed> rows = manyRows(3000);
    rows[2500].qty = 1234567890123.25;
    createTable(rows);
    ShownGrid s;
    DataGrid &g = s.grid;
    g.setQuery(listSql);
    const int read = g.rowCount();
    QVERIFY(read < 3000);
    const int before = g.columnWidth(QStringLiteral("数量"));
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
    while (g.rowCount() <= 2500)
      g.gridModel()->fetchMore({});
    QVERIFY(g.gridModel()->canFetchMore({}));
    QCOMPARE(g.columnWidth(QStringLiteral("数量")), before); // read, not shown yet
    QApplication::processEvents(); // the view takes the rows read in
    g.scrollTo(g.model()->index(2500, 0));
    QTRY_VERIFY(g.columnWidth(QStringLiteral("数量")) > before);
    QCOMPARE(gridcheck::cutColumns(&g), QStringList());
  }

  // --- layouts ---------------------------------------------------------------------

  void layoutSaveThenLoad() {
    createTable(mixedRows());
    const QString file = m_folder->file(QStringLiteral("xschcolumn.ini"));
    {
      DataGrid a;
      a.setQuery(listSql);
      a.setColumnVisible(QStringLiteral("ID"), false);
      a.setColumnWidth(QStringLiteral("名称"), 123);
      a.setColumnWidth(QStringLiteral("单价"), 61);
      a.moveColumn(QStringLiteral("备注"), 1);
      a.setTitle(QStringLiteral("数量"), QStringLiteral("出货|数量"));
      a.setFooterText(QStringLiteral("名称"), QStringLiteral("合计"));
      a.setFooterSum(QStringLiteral("数量"));
      a.setFooterAlignment(QStringLiteral("数量"), Qt::AlignLeft);
      QVERIFY(a.saveLayout(file));
    }
    DataGrid b;
    b.setQuery(listSql);
    QVERIFY(b.loadLayout(file));
    QCOMPARE(b.fieldAt(0), QStringLiteral("ID"));
    QCOMPARE(b.fieldAt(1), QStringLiteral("备注"));
    QCOMPARE(b.fieldAt(2), QStringLiteral("名称"));
    QVERIFY(!b.isColumnVisible(QStringLiteral("ID")));
    QCOMPARE(b.columnWidth(QStringLiteral("名称")), 123);
    QCOMPARE(b.columnWidth(QStringLiteral("单价")), 61);
    QCOMPARE(b.title(QStringLiteral("数量")), QStringLiteral("出货|数量"));
    QCOMPARE(b.footerText(QStringLiteral("名称")), QStringLiteral("合计"));
    QCOMPARE(b.footerText(QStringLiteral("数量")), QStringLiteral("120.5"));
    QCOMPARE(b.gridModel()->footerAlignment(b.gridModel()->fieldIndex(QStringLiteral("数量"))),
             Qt::Alignment(Qt::AlignLeft));
    // The layout stays over the next load.
    b.setQuery(listSql);
    QCOMPARE(b.fieldAt(1), QStringLiteral("备注"));
    QCOMPARE(b.columnWidth(QStringLiteral("名称")), 123);
  }

  // A layout of other columns: the unknown ones are ignored, the grid's own
  // columns missing from it keep their place and settings.
  void layoutOfOtherColumns() {
    createTable(mixedRows());
    const QString file = m_folder->file(QStringLiteral("other.ini"));
    {
      DataGrid a;
      a.setQuery(QStringLiteral("SELECT 单价, 已删除, 名称 FROM (SELECT 单价, 1 AS 已删除, 名称 FROM gt)"));
      a.setColumnWidth(QStringLiteral("名称"), 150);
      a.setColumnWidth(QStringLiteral("单价"), 55);
      QVERIFY(a.saveLayout(file));
    }
    DataGrid b;
    b.setQuery(listSql);
    b.setColumnWidth(QStringLiteral("备注"), 44);
    QVERIFY(b.loadLayout(file));
    // 名称 and 单价 (places 1 and 3) take the file's order; the rest stay.
    QStringList order;
    for (int p = 0; p < b.columnCount(); ++p)
      order << b.fieldAt(p);
    QCOMPARE(order, QStringList({"ID", "单价", "数量", "名称", "备注", "是否还款"}));
    QCOMPARE(b.columnWidth(QStringLiteral("名称")), 150);
    QCOMPARE(b.columnWidth(QStringLiteral("单价")), 55);
    QCOMPARE(b.columnWidth(QStringLiteral("备注")), 44);
    QVERIFY(!b.hasField(QStringLiteral("已删除")));
  }

  void corruptLayoutKeepsDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("binary") << QByteArray("\x00\x01TPF0\x0bTColumnsEh", 15) << true;
    QTest::newRow("settings text") << QByteArray("[Sys]\nfilename=a\n") << true;
    QTest::newRow("other json") << QByteArray("{\"columns\":[{\"field\":\"名称\",\"width\":10}]}") << true;
    QTest::newRow("cut short")
        << QByteArray("{\"format\":\"corvane-grid-layout\",\"version\":1,\"columns\":[{\"field\":\"名称\",\"wid") << true;
    QTest::newRow("width not a number")
        << QByteArray("{\"format\":\"corvane-grid-layout\",\"version\":1,\"columns\":[{\"field\":\"名称\",\"width\":10},"
                      "{\"field\":\"数量\",\"width\":\"wide\"}]}")
        << true;
    QTest::newRow("unknown footer")
        << QByteArray("{\"format\":\"corvane-grid-layout\",\"version\":1,\"columns\":[{\"field\":\"名称\",\"width\":10,"
                      "\"footer\":{\"kind\":\"avg\"}}]}")
        << true;
    QTest::newRow("newer version")
        << QByteArray("{\"format\":\"corvane-grid-layout\",\"version\":2,\"columns\":[{\"field\":\"名称\",\"width\":10}]}")
        << true;
  }
  void corruptLayoutKeepsDefaults() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    createTable(mixedRows());
    const QString file = m_folder->file(QStringLiteral("cgjhcolumn.ini"));
    if (exists) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    DataGrid g;
    g.setQuery(listSql);
    g.setDefaultWidth(QStringLiteral("名称"), 120);
    g.setColumnVisible(QStringLiteral("ID"), false);
    QVERIFY(!g.loadLayout(file));
    QCOMPARE(g.fieldAt(1), QStringLiteral("名称"));
    QCOMPARE(g.columnWidth(QStringLiteral("名称")), 120);
    QCOMPARE(g.title(QStringLiteral("名称")), QStringLiteral("名称"));
    QVERIFY(!g.isColumnVisible(QStringLiteral("ID")));
    QVERIFY(g.isColumnVisible(QStringLiteral("数量")));
    QVERIFY(!g.hasFooters());
  }

  void saveLayoutIntoMissingFolder() {
    createTable(mixedRows());
    DataGrid g;
    g.setQuery(listSql);
    QString error;
    QVERIFY(!g.saveLayout(m_folder->file(QStringLiteral("jxcplcolumn/none/x.ini")), &error));
    QVERIFY(!error.isEmpty());
  }

  void defaultWidths() {
    createTable(mixedRows());
    DataGrid g;
    g.setDefaultWidth(QStringLiteral("名称"), 88);
    g.setQuery(listSql);
    QCOMPARE(g.columnWidth(QStringLiteral("名称")), 88);
    g.setColumnWidthAt(2, 52);
    QCOMPARE(g.columnWidth(QStringLiteral("数量")), 52);
    g.setDefaultWidth(QStringLiteral("数量"), 99); // a set width wins
    QCOMPARE(g.columnWidth(QStringLiteral("数量")), 52);
    g.clearColumns();
    QCOMPARE(g.columnWidth(QStringLiteral("数量")), 99);
    QCOMPARE(g.columnWidth(QStringLiteral("名称")), 88);
  }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
