// The grid's compact rows give back every value as it was read (odd ones
// included), and a title-click sort of a list with unread rows -- done by
// sorting the column with the rows' keys, or by running the statement again
// ordered when the keys cannot tell the rows apart -- gives the order that
// sorting the rows in memory gives, keeps the footers and survives a reload.
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/rowstore.h"
#include "support/fixtures.h"

#include <QDate>
#include <QtTest>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using grid::RowStore;

constexpr int listRows = 700; // more than one batch of lazy reading

// Same type and value; doubles bit for bit (so -0.0 and inf count).
bool sameValue(const QVariant &a, const QVariant &b) {
  if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
    return false;
  if (a.typeId() == QMetaType::Double)
    return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
  return a == b;
}

QString longText() {
  QString t;
  for (int i = 0; i < 3000; ++i)
    t += QStringLiteral("长文本%1;").arg(i);
  return t;
}

QVariantList oddValues() {
  const double inf = std::numeric_limits<double>::infinity();
  return {QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::QString)), QString(""),
          0.0, -0.0, 12.35, -0.0001, 0.1 + 0.2, 214748.3647, 214748.3648, 9e15, -1e300, inf, -inf,
          qlonglong(0), qlonglong(-1), qlonglong(2147483647), qlonglong(2147483648LL),
          qlonglong(std::numeric_limits<qint64>::min()), QStringLiteral("a"), QStringLiteral("张三"), longText()};
}

// The list's rows: key, then values of every kind the sort orders (NULL,
// "", numbers, Latin text in either case, Chinese text) with many ties.
void createList() {
  db::exec(QStringLiteral("DROP TABLE IF EXISTS gs"));
  db::exec(QStringLiteral("CREATE TABLE gs (ID INTEGER PRIMARY KEY, t TEXT COLLATE NOCASE, n REAL, m)"));
  const QVariantList texts = {QVariant(QMetaType(QMetaType::QString)), QString(""), QStringLiteral("b"),
                              QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("阿"), QStringLiteral("北"),
                              QStringLiteral("10"), QStringLiteral("张三")};
  const QVariantList mixed = {QVariant(QMetaType(QMetaType::Double)), qlonglong(3), 2.5, QStringLiteral("x"),
                              QString(""), QStringLiteral("李四"), -7.0};
  db::Transaction t;
  for (int i = 1; i <= listRows; ++i) {
    const QVariant n = i % 11 == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(double((i * 37) % 50) / 4);
    db::exec(QStringLiteral("INSERT INTO gs (ID, t, n, m) VALUES (?, ?, ?, ?)"),
             {qlonglong(i), texts[(i * 7) % texts.size()], n, mixed[(i * 3) % mixed.size()]});
  }
  t.commit();
}

const QString listSql = QStringLiteral("SELECT ID, t, n, m FROM gs WHERE ID > ? ORDER BY ID DESC");
// The same rows with a column of whole numbers that repeat.
const QString repeatSql = QStringLiteral("SELECT ID, t, n, m, ID % 5 AS r FROM gs WHERE ID > ? ORDER BY ID DESC");

// The IDs of every row, in the grid's order.
QVariantList ids(DataGrid &g) {
  g.fetchAll();
  QVariantList out;
  for (int r = 0; r < g.gridModel()->dataRowCount(); ++r)
    out << g.value(r, QStringLiteral("ID"));
  return out;
}

} // namespace

class TestGridRows : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> m_folder;

private slots:
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    QVERIFY(TFrmdataconn::instance()->open()); // an empty file: the tests make their tables
  }
  void cleanup() { m_folder.reset(); }

  // --- compact rows ----------------------------------------------------------------

  // Every value read from the file comes back with its type and value, and
  // shows as the value itself would.
  void oddValuesReadUnchanged() {
    db::exec(QStringLiteral("CREATE TABLE odd (ID INTEGER PRIMARY KEY, v)"));
    const QVariantList values = oddValues();
    for (const QVariant &v : values)
      db::exec(QStringLiteral("INSERT INTO odd (v) VALUES (?)"), {v});
    DataGrid g;
    g.setQuery(QStringLiteral("SELECT ID, v FROM odd ORDER BY ID"));
    g.setFooterSum(QStringLiteral("v"));
    g.fetchAll();
    QSqlQuery q = db::exec(QStringLiteral("SELECT ID, v FROM odd ORDER BY ID"));
    for (int r = 0; q.next(); ++r) {
      const QVariant v = g.value(r, QStringLiteral("v"));
      QVERIFY2(sameValue(v, q.value(1)), qPrintable(QStringLiteral("row %1: %2").arg(r).arg(v.toString().left(40))));
    }
    QCOMPARE(g.rowCount(), values.size());
    QVERIFY(!g.grab().isNull()); // cells and footer paint
  }

  // Values put in, changed, reordered and removed come back as they were
  // put, whatever their kind (the payload widens, kinds mix in a column).
  void storeKeepsEveryValue() {
    QVariantList values = oddValues();
    values << QVariant(true) << QVariant(QDate(2024, 2, 29)) << QVariant(QByteArray("\0blob", 5)) << QVariant(int(7))
           << QVariant(QMetaType(QMetaType::LongLong)) << QVariant();
    RowStore s;
    s.reset(2);
    for (qsizetype i = 0; i < values.size(); ++i) {
      const QVariant row[2] = {values[i], values[values.size() - 1 - i]};
      s.appendRow(row);
    }
    for (int r = 0; r < s.rowCount(); ++r) {
      QVERIFY2(sameValue(s.value(r, 0), values[r]), qPrintable(QString::number(r)));
      QVERIFY(sameValue(s.value(r, 1), values[values.size() - 1 - r]));
    }
    // Set every row's first cell to the value of the row after it.
    for (int r = 0; r < s.rowCount(); ++r)
      s.setValue(r, 0, values[(r + 1) % values.size()]);
    std::vector<int> order;
    for (int r = s.rowCount() - 1; r >= 0; --r)
      order.push_back(r);
    s.permute(order); // reversed
    s.eraseRows(0, 2);
    QCOMPARE(s.rowCount(), values.size() - 2);
    for (int r = 0; r < s.rowCount(); ++r) {
      const int was = int(values.size()) - 3 - r;
      QVERIFY2(sameValue(s.value(r, 0), values[(was + 1) % values.size()]), qPrintable(QString::number(r)));
      QVERIFY(sameValue(s.value(r, 1), values[values.size() - 1 - was]));
    }
  }

  // --- sorting a list with unread rows --------------------------------------------------

  // The keys sort when they are whole numbers told apart (ID); texts (t) or
  // numbers that repeat (r) make the statement run again ordered.
  void statementSortMatchesMemorySort_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order");
    for (const char *key : {"ID", "t", "r"})
      for (const char *f : {"ID", "t", "n", "m"}) {
        QTest::addRow("key %s, %s ascending", key, f)
            << QString::fromLatin1(key) << QString::fromLatin1(f) << int(Qt::AscendingOrder);
        QTest::addRow("key %s, %s descending", key, f)
            << QString::fromLatin1(key) << QString::fromLatin1(f) << int(Qt::DescendingOrder);
      }
  }
  void statementSortMatchesMemorySort() {
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(int, order);
    createList();
    DataGrid lazy, whole;
    for (DataGrid *g : {&lazy, &whole}) {
      g->setKeyField(key);
      g->setQuery(repeatSql, {qlonglong(0)});
      g->setFooterSum(QStringLiteral("n"));
    }
    whole.fetchAll(); // sorted in memory
    const QString footer = lazy.footerText(QStringLiteral("n"));
    QVERIFY(lazy.rowCount() < listRows);
    lazy.sortBy(field, Qt::SortOrder(order));
    whole.sortBy(field, Qt::SortOrder(order));
    QVERIFY(lazy.rowCount() < listRows); // not read whole
    QCOMPARE(ids(lazy), ids(whole));
    QCOMPARE(lazy.footerText(QStringLiteral("n")), footer);
    QCOMPARE(lazy.footerText(QStringLiteral("n")), whole.footerText(QStringLiteral("n")));
  }

  // A sorted list loaded again shows the statement's order; sorted again, the
  // same order as before, with the footers of the rows stored meanwhile.
  void sortAfterReload() {
    createList();
    DataGrid g;
    g.setQuery(listSql, {qlonglong(0)});
    g.setFooterSum(QStringLiteral("n"));
    const double sum = g.footerValue(QStringLiteral("n"));
    g.sortBy(QStringLiteral("t"), Qt::AscendingOrder);
    const QVariantList sorted = g.rowKeys();
    g.setQuery(listSql, {qlonglong(0)});
    QCOMPARE(g.sortMarker(QStringLiteral("t")), DataGrid::Marker::None);
    QCOMPARE(g.keyAt(0), QVariant(qlonglong(listRows)));
    g.sortBy(QStringLiteral("t"), Qt::AscendingOrder);
    QCOMPARE(g.rowKeys(), sorted);

    QCOMPARE(g.footerValue(QStringLiteral("n")), sum);
    const qint64 added = seed::insertRow(QStringLiteral("gs"), {{QStringLiteral("t"), QStringLiteral("阿")},
                                                                 {QStringLiteral("n"), 1.25}});
    g.reloadAfterInsert({added});
    QCOMPARE(g.footerValue(QStringLiteral("n")), sum + 1.25);
    g.sortBy(QStringLiteral("t"), Qt::DescendingOrder);
    QCOMPARE(g.footerValue(QStringLiteral("n")), sum + 1.25);
    DataGrid whole;
    whole.setQuery(listSql, {qlonglong(0)});
    whole.fetchAll();
    whole.sortBy(QStringLiteral("t"), Qt::DescendingOrder);
    QCOMPARE(g.rowKeys(), whole.rowKeys());
  }

  // The rows the view keeps stay on their rows (read as far as needed).
  void selectionFollowsStatementSort() {
    createList();
    DataGrid g;
    g.resize(600, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setQuery(listSql, {qlonglong(0)});
    g.selectRow(3); // ID 697
    g.sortBy(QStringLiteral("ID"), Qt::AscendingOrder);
    QCOMPARE(g.selectedKeys(), QVariantList{QVariant(qlonglong(listRows - 3))});
    QCOMPARE(g.selectedRows(), QList<int>{listRows - 4});
    QCOMPARE(g.currentKey(), QVariant(qlonglong(listRows - 3)));
  }

  // On a connection without the grid's sort function the keys still sort
  // (the rows are not read whole); without keys the rows are read and sorted
  // in memory. The order is the same.
  void connectionWithoutSortFunction_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("readWhole");
    QTest::newRow("by keys") << "ID" << false;
    QTest::newRow("texts for keys: in memory") << "t" << true;
  }
  void connectionWithoutSortFunction() {
    QFETCH(QString, key);
    QFETCH(bool, readWhole);
    createList();
    DataGrid ours;
    ours.setQuery(listSql, {qlonglong(0)});
    ours.sortBy(QStringLiteral("m"), Qt::AscendingOrder);
    const QVariantList expected = ours.rowKeys();
    {
      QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
      plain.setDatabaseName(QStringLiteral(":memory:"));
      QVERIFY(plain.open());
      QSqlQuery q(plain);
      QVERIFY(q.exec(QStringLiteral("CREATE TABLE gs (ID INTEGER PRIMARY KEY, t TEXT, n REAL, m)")));
      QSqlQuery rows = db::exec(QStringLiteral("SELECT ID, t, n, m FROM gs"));
      QVERIFY(q.prepare(QStringLiteral("INSERT INTO gs VALUES (?, ?, ?, ?)")));
      while (rows.next()) {
        for (int c = 0; c < 4; ++c)
          q.addBindValue(rows.value(c));
        QVERIFY(q.exec());
      }
      DataGrid g;
      g.setKeyField(key);
      g.setQuery(listSql, {qlonglong(0)}, plain);
      QVERIFY(g.rowCount() < listRows);
      g.sortBy(QStringLiteral("m"), Qt::AscendingOrder);
      QCOMPARE(g.rowCount() == listRows, readWhole);
      QCOMPARE(ids(g), expected);
      g.clear();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
  }
};

QTEST_MAIN(TestGridRows)
#include "tst_gridrows.moc"
