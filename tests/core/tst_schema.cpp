// The schema build of a new file and the upgrade of older files.
#include "core/dbfile.h"
#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// "name type" of every column, as SQLite reports them.
QString columnsOf(const QString &table) {
  QSqlQuery q = db::exec(QString("PRAGMA table_info(%1)").arg(table));
  QStringList cols;
  while (q.next())
    cols << q.value(1).toString() + " " + q.value(2).toString();
  return cols.join(", ");
}

// Collects field col of every result row as text, in the order the query returns them, so callers
// add ORDER BY where order matters.
QStringList column(const QString &sql, int col = 0) {
  QSqlQuery q = db::exec(sql);
  QStringList out;
  while (q.next())
    out << q.value(col).toString();
  return out;
}

// The expected columns of ypck and ypcktemp, which a fresh build gives the same list.
const QString lineSales = "ID INTEGER, 商品大类 TEXT, 商品名称 TEXT, 商品规格 TEXT, 商品编码 TEXT, 出库单价 REAL, "
                          "出库数量 REAL, 合计 REAL, 已付金额 REAL, 欠款金额 REAL, 客户 TEXT, 出库人 TEXT, "
                          "出库日期 TEXT, 是否还款 INTEGER, 备注 TEXT, 单据号 TEXT";

// An old file of the shop: tables as an early build left them.
void buildOldFile() {
  // Six tables with fewer columns than a fresh build and no COLLATE clause; SQLite matches table
  // names without regard to case, so yprk here and ypRk in the build list name one table, while
  // dxzc, cydx, DRBG, hdmc, zjsz and the temp tables are absent.
  db::exec("CREATE TABLE ypck (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品大类 TEXT, 商品名称 TEXT, 商品规格 TEXT, "
           "商品编码 TEXT, 出库单价 REAL, 出库数量 REAL, 合计 REAL, 欠款金额 REAL, 出库人 TEXT, 出库日期 TEXT, 备注 TEXT)");
  db::exec("CREATE TABLE yprk (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品大类 TEXT, 商品名称 TEXT, 商品规格 TEXT, "
           "商品编码 TEXT, 入库单价 REAL, 入库数量 REAL, 合计 REAL, 入库人 TEXT, 入库日期 TEXT, 备注 TEXT)");
  db::exec("CREATE TABLE userinfo (userId TEXT PRIMARY KEY, userPass TEXT, userName TEXT, rkright INTEGER, "
           "ckright INTEGER, kcright INTEGER, yhright INTEGER)");
  db::exec("CREATE TABLE hkjl (ID INTEGER PRIMARY KEY AUTOINCREMENT, HKDH TEXT, PeoHYcode TEXT, HKRQ TEXT, HKJE REAL, "
           "HDLX TEXT, JSR TEXT, bz TEXT)");
  db::exec("CREATE TABLE KhGHS (PeoId INTEGER PRIMARY KEY AUTOINCREMENT, Peocode TEXT, Peotype TEXT)");
  // Holds pwd only, so the upgrade has to add fkc.
  db::exec("CREATE TABLE cjyhpwd (pwd TEXT)");
}

} // namespace

class TestSchema : public QObject {
  Q_OBJECT
private slots:
  void init() {
    // Qt Test calls init before each test function and each data row, so every run gets a folder
    // of its own; cleanup drops it afterwards.
    m_folder = std::make_unique<TempProgramFolder>();
  }
  void cleanup() { m_folder.reset(); }

  void buildColumns_data();
  void buildColumns();
  void buildSeeds();
  void upgradeOfBuiltFileChangesNothing();
  void upgradeOldFile();
  void upgradeSalesPaidConversion_data();
  void upgradeSalesPaidConversion();
  void failingStepKeepsEarlierSteps();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestSchema::buildColumns_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("columns");
  QTest::newRow("dxzc") << "dxzc" << "ID INTEGER, 序列号 TEXT, 密码 TEXT, 签名 TEXT";
  QTest::newRow("cydx") << "cydx" << "ID INTEGER, 短信内容 TEXT";
  QTest::newRow("DRBG") << "DRBG" << "ID INTEGER, 导入日期 TEXT, 导入报告 TEXT, 未知详情 TEXT, 失败详情 TEXT";
  QTest::newRow("hkjl") << "hkjl"
                        << "ID INTEGER, HKDH TEXT, PeoHYcode TEXT, djh TEXT, HKRQ TEXT, HKJE REAL, HDLX TEXT, JSR TEXT, "
                           "spmc TEXT, spgg TEXT, spbm TEXT, rq TEXT, bz TEXT";
  QTest::newRow("cjyhpwd") << "cjyhpwd" << "pwd TEXT, fkc INTEGER";
  QTest::newRow("KhGHS") << "KhGHS"
                         << "PeoId INTEGER, Peocode TEXT, PeoTel TEXT, PeoEmail TEXT, PeoQQ TEXT, PeoContPeoname TEXT, "
                            "PeoCompanyname TEXT, PeoAddr TEXT, Peomobil TEXT, Peofax TEXT, Peowww TEXT, "
                            "Peopostcode TEXT, Peosex TEXT, Peojob TEXT, Peoywy TEXT, PeoMemo TEXT, PeoDXTX INTEGER, "
                            "Peotype TEXT";
  QTest::newRow("userinfo") << "userinfo"
                            << "userId TEXT, userPass TEXT, userName TEXT, rkright INTEGER, ckright INTEGER, "
                               "kcright INTEGER, splrright INTEGER, yhright INTEGER, khglright INTEGER, "
                               "statright INTEGER, SZright INTEGER, Noeditright INTEGER, NoHKright INTEGER, "
                               "ggyhright INTEGER, ggrqright INTEGER, Nockqtyhright INTEGER, Sjbfright INTEGER, "
                               "Sjhyright INTEGER, DRexcelright INTEGER, Dcexcelright INTEGER, Zxsjright INTEGER";
  QTest::newRow("ypck") << "ypck" << lineSales;
  QTest::newRow("hdmc") << "hdmc" << "ID INTEGER, 活动类型 TEXT, 活动名称 TEXT, 备注 TEXT";
  QTest::newRow("zjsz") << "zjsz" << "ID INTEGER, 日期 TEXT, 活动名称 TEXT, 往来单位 TEXT, 金额 REAL, 经手人 TEXT, 备注 TEXT";
  QTest::newRow("ypRk") << "ypRk"
                        << "ID INTEGER, 商品大类 TEXT, 商品名称 TEXT, 商品规格 TEXT, 商品编码 TEXT, 入库单价 REAL, "
                           "入库数量 REAL, 合计 REAL, 已付金额 REAL, 欠款金额 REAL, 供货商 TEXT, 剩余数量 INTEGER, "
                           "入库人 TEXT, 入库日期 TEXT, 是否还款 INTEGER, 备注 TEXT, 单据号 TEXT";
  QTest::newRow("ypcktemp") << "ypcktemp" << lineSales;
  QTest::newRow("ypRktemp") << "ypRktemp"
                            << "ID INTEGER, 商品大类 TEXT, 商品名称 TEXT, 商品规格 TEXT, 商品编码 TEXT, 入库单价 REAL, "
                               "入库数量 REAL, 合计 REAL, 已付金额 REAL, 欠款金额 REAL, 供货商 TEXT, 入库人 TEXT, "
                               "入库日期 TEXT, 是否还款 INTEGER, 备注 TEXT, 单据号 TEXT";
}

void TestSchema::buildColumns() {
  QFETCH(QString, table);
  QFETCH(QString, columns);
  seed::freshDatabase();
  // Compares the whole list, so an extra, missing, retyped or moved column fails the row.
  QCOMPARE(columnsOf(table), columns);
  // Text compares without regard to case, as the shop's data always did.
  if (columns.contains(" TEXT")) {
    // Searches the stored CREATE text only for the phrase, so one NOCASE column anywhere is enough
    // to pass.
    const QString sql = db::scalar("SELECT sql FROM sqlite_master WHERE name = ?", {table}).toString();
    QVERIFY(sql.contains("COLLATE NOCASE"));
  }
}

void TestSchema::buildSeeds() {
  seed::freshDatabase();
  // The thirteen tables of the shop, and the kept totals of the line tables.
  QCOMPARE(column("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
                  "AND name NOT LIKE 'kept\\_%' ESCAPE '\\'").size(), 13);
  // The backslash escape makes the underscore literal, as a bare _ in LIKE matches any character;
  // the count above leaves out sqlite_sequence, which SQLite creates for AUTOINCREMENT tables.
  QCOMPARE(column("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'kept\\_%' ESCAPE '\\' ORDER BY name"),
           QStringList({"kept_clerk", "kept_customer", "kept_info", "kept_month", "kept_product"}));
  // hdmc is seeded with thirteen 活动类型/活动名称 pairs, checked in ID order.
  QCOMPARE(column("SELECT 活动类型 || '/' || 活动名称 FROM hdmc ORDER BY ID"),
           QStringList({"经营收入/经营鼓励资金", "经营支出/员工工资", "经营支出/房租", "经营支出/水电费",
                        "经营支出/税费", "经营支出/杂费", "日常支出/车辆交通", "日常支出/维修保养",
                        "日常支出/日常用品", "日常支出/医疗保健", "日常收入/奖金分红收入", "银行存入/银行存款",
                        "银行支出/银行取款"}));
  // A fresh build leaves users, the option row and the SMS texts empty; cydx is filled only by
  // updatetables below.
  QCOMPARE(seed::count("userinfo"), 0);
  QCOMPARE(seed::count("cjyhpwd"), 0);
  QCOMPARE(seed::count("cydx"), 0);

  // The next start seeds the stored SMS texts once; an emptied hdmc is seeded again.
  db::exec("DELETE FROM hdmc");
  QVERIFY(updatetables());
  // The TFrmdataconn instance is closed once updatetables returns.
  QVERIFY(!TFrmdataconn::instance()->isOpen());
  QCOMPARE(column("SELECT 短信内容 FROM cydx ORDER BY ID"),
           QStringList({"恭祝新老用户新春愉快，财源广进，万事如意!",
                        "欢度春节，全场商品享受8折优惠，部分商品买一送一，来店消费均有赠品相送！"}));
  QCOMPARE(seed::count("hdmc"), 13);
  // A second run must not append the SMS texts again, so cydx stays at two rows.
  QVERIFY(updatetables());
  QCOMPARE(seed::count("cydx"), 2);
}

// Snapshots the columns of every listed table, upgrades, and expects the same lists; table names
// come from schema::tables as UTF-8 bytes, hence fromUtf8.
void TestSchema::upgradeOfBuiltFileChangesNothing() {
  seed::freshDatabase();
  QStringList before;
  for (const auto &t : schema::tables())
    before << columnsOf(QString::fromUtf8(t.name));
  QVERIFY(updatetables());
  QStringList after;
  for (const auto &t : schema::tables())
    after << columnsOf(QString::fromUtf8(t.name));
  // Dcexcelright is not taken for a missing DCexcelright.
  QCOMPARE(after, before);
  // The index ix_ypck_stock must be present after the upgrade of a built file.
  QVERIFY(column("SELECT name FROM sqlite_master WHERE type = 'index'").contains("ix_ypck_stock"));
}

void TestSchema::upgradeOldFile() {
  buildOldFile();
  // A normal row and one with negative quantity and total; the upgrade converts both alike, giving
  // 已付金额 the old 合计 and 欠款金额 zero.
  seed::insertRow("yprk", {{"商品编码", "A1"}, {"入库单价", 2.0}, {"入库数量", 5.0}, {"合计", 10.0}});
  seed::insertRow("yprk", {{"商品编码", "A2"}, {"入库单价", 1.5}, {"入库数量", -2.0}, {"合计", -3.0}});
  seed::insertRow("userinfo", {{"userId", "amy"}, {"rkright", 1}});

  QVERIFY(updatetables());
  // Every table stands now, also those the old file never had.
  for (const auto &t : schema::tables())
    QVERIFY2(dbtableexist(QString::fromUtf8(t.name)), t.name);
  // SQLite turns REAL values into text with a decimal point, so 10 reads as 10.0.
  QCOMPARE(column("SELECT 已付金额 || '/' || 欠款金额 FROM yprk ORDER BY ID"), QStringList({"10.0/0.0", "-3.0/0.0"}));
  const QString yprkCols = columnsOf("yprk");
  // Added columns follow the old last column 备注 in the upgrade's own order, so an upgraded yprk
  // lists its columns in another order than a freshly built ypRk.
  QVERIFY(yprkCols.endsWith("备注 TEXT, 是否还款 INTEGER, 欠款金额 REAL, 已付金额 REAL, 单据号 TEXT, 供货商 TEXT"));
  QVERIFY(columnsOf("hkjl").endsWith("bz TEXT, djh TEXT, rq TEXT, spmc TEXT, spgg TEXT, spbm TEXT"));
  QVERIFY(columnsOf("KhGHS").endsWith("Peotype TEXT, PeoDXTX INTEGER, Peomobil TEXT, Peofax TEXT, Peowww TEXT, "
                                      "Peopostcode TEXT, Peosex TEXT, Peojob TEXT, Peoywy TEXT"));
  QCOMPARE(columnsOf("cjyhpwd"), QString("pwd TEXT, fkc INTEGER"));
  // The upgrade adds DCexcelright where a fresh build has Dcexcelright; SQLite column names ignore
  // case, so both are one column.
  QVERIFY(columnsOf("userinfo").endsWith("yhright INTEGER, statright INTEGER, ggyhright INTEGER, ggrqright INTEGER, "
                                         "Nockqtyhright INTEGER, Noeditright INTEGER, NoHKright INTEGER, "
                                         "DRexcelright INTEGER, DCexcelright INTEGER, Sjbfright INTEGER, "
                                         "Sjhyright INTEGER, Zxsjright INTEGER, khglright INTEGER, SZright INTEGER, "
                                         "splrright INTEGER"));
  // New yes/no columns read as "no" on old rows.
  QCOMPARE(db::scalar("SELECT ggyhright FROM userinfo WHERE userId = 'AMY'").toInt(), 0);
  QVERIFY(columnsOf("ypck").endsWith("是否还款 INTEGER, 已付金额 REAL, 单据号 TEXT, 客户 TEXT"));
}

// Each row is one old ypck line: price, quantity, old 合计 and owed, then the expected 已付金额 and 合计
// after the upgrade.
void TestSchema::upgradeSalesPaidConversion_data() {
  QTest::addColumn<QVariant>("price");
  QTest::addColumn<QVariant>("qty");
  QTest::addColumn<QVariant>("total");
  QTest::addColumn<QVariant>("owed");
  QTest::addColumn<double>("paidAfter");
  QTest::addColumn<double>("totalAfter");
  // 已付金额 takes the old 合计; where paid and owed exceed price × quantity it
  // becomes price × quantity − owed (3 decimals); then 合计 = paid + owed.
  QTest::newRow("paid in full") << QVariant(2.0) << QVariant(5.0) << QVariant(10.0) << QVariant(0.0) << 10.0 << 10.0;
  // 2 × 5 = 10 and 10 + 4 exceeds it, so paid becomes 10 − 4 = 6 and 合计 stays 6 + 4 = 10.
  QTest::newRow("partly owed") << QVariant(2.0) << QVariant(5.0) << QVariant(10.0) << QVariant(4.0) << 6.0 << 10.0;
  // 1.1115 × 3 = 3.3345 and 5 + 1 exceeds it, so paid is 3.3345 − 1 rounded to 2.334 and 合计
  // becomes 2.334 + 1 = 3.334.
  QTest::newRow("rounded to 3") << QVariant(1.1115) << QVariant(3.0) << QVariant(5.0) << QVariant(1.0) << 2.334 << 3.334;
  // A NULL owed counts as zero: 10 + 0 does not exceed 10, and 合计 stays 10.
  QTest::newRow("owed empty") << QVariant(2.0) << QVariant(5.0) << QVariant(10.0) << QVariant() << 10.0 << 10.0;
  // Here −10 + 3 exceeds 2 × (−5) = −10, yet paid stays −10, so a negative line skips the
  // recalculation; 合计 still becomes −10 + 3 = −7.
  QTest::newRow("return untouched") << QVariant(2.0) << QVariant(-5.0) << QVariant(-10.0) << QVariant(3.0) << -10.0 << -7.0;
}

void TestSchema::upgradeSalesPaidConversion() {
  QFETCH(QVariant, price);
  QFETCH(QVariant, qty);
  QFETCH(QVariant, total);
  QFETCH(QVariant, owed);
  QFETCH(double, paidAfter);
  QFETCH(double, totalAfter);
  buildOldFile();
  seed::insertRow("ypck", {{"出库单价", price}, {"出库数量", qty}, {"合计", total}, {"欠款金额", owed}});
  QVERIFY(updatetables());
  QCOMPARE(db::scalar("SELECT 已付金额 FROM ypck").toDouble(), paidAfter);
  QCOMPARE(db::scalar("SELECT 合计 FROM ypck").toDouble(), totalAfter);
}

void TestSchema::failingStepKeepsEarlierSteps() {
  buildOldFile();
  // A view in place of a table makes its step fail.
  db::exec("DROP TABLE cjyhpwd");
  db::exec("CREATE VIEW cjyhpwd AS SELECT 1 AS pwd");
  // updatetables throws Error rather than returning false when a step fails.
  QVERIFY_THROWS_EXCEPTION(Error, updatetables());
  // The connection is closed on the failing path as well.
  QVERIFY(!TFrmdataconn::instance()->isOpen());
  // Steps before the failure stay; the failed step left nothing half done.
  QVERIFY(columnsOf("hkjl").contains("djh TEXT"));
  QVERIFY(!columnsOf("userinfo").contains("statright"));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
