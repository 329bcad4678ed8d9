// Income and expense rules over a seeded database: the sign rule, the entry
// checks and their order, the new other party, modify with the edit right,
// delete, and the list and query statements per period, kind and clerk.
#include "accounts/incomeexpense.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QSqlRecord>
#include <QtTest>

using namespace incomeexpense;

namespace {

// Inserts one zjsz row with the date as yyyy-MM-dd, 超级用户 as the default clerk and an empty party,
// and returns the new row's id, which modify and remove later target.
qint64 record(const QString &item, double amount, const QDate &date, const QString &clerk = "超级用户",
              const QString &party = QString()) {
  return seed::insertRow("zjsz", {{"活动名称", item}, {"金额", amount}, {"日期", date.toString("yyyy-MM-dd")},
                                  {"经手人", clerk}, {"往来单位", party}});
}

// Runs a list statement with its own binds and collects one column per row. A summed statement
// (its SQL contains "SUM(") is read at column 0; otherwise the item is read from column 2. The
// expected lists in query and ownRecords compare against these item names.
QStringList items(const ListStatement &s) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList out;
  while (q.next())
    out << q.value(s.sql.contains("SUM(") ? 0 : 2).toString();
  return out;
}

// Counts only rows of Peotype '3' with exactly that name, so a customer row of the same name
// (Peotype '1', as newParty seeds) is never counted.
int otherParties(const QString &name) {
  return db::scalar("SELECT COUNT(*) FROM KhGHS WHERE Peocode = ? AND Peotype = '3'", {name}).toInt();
}

} // namespace

// Exercises the incomeexpense functions directly, without windows. Each test starts from a fresh
// database in its own temporary folder.
class TestIncomeExpense : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void itemLists();
  void add_data();
  void add();
  void newParty();
  void newPartyAndLineAreOneChange_data();
  void newPartyAndLineAreOneChange();
  void modify();
  void remove();
  void query_data();
  void query();
  void summed_data();
  void summed();
  void ownRecords();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// The folder is made before the database is seeded, so every test sees an empty zjsz. The add test
// relies on this when it expects a row count of exactly 0 or 1.
void TestIncomeExpense::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
}

void TestIncomeExpense::cleanup() { m_folder.reset(); }

// The fresh database lists only 超级用户 as a clerk; a userinfo row added afterwards follows it in the
// clerks list.
void TestIncomeExpense::itemLists() {
  const QStringList texts = itemTexts();
  QVERIFY(texts.contains("房租(经营支出)"));
  QVERIFY(texts.contains("银行存款(银行存入)"));
  QCOMPARE(texts.size(), 13);
  QCOMPARE(categories().size(), 6);
  seed::insertRow("userinfo", {{"userId", "u1"}, {"userName", "张三"}});
  QCOMPARE(clerks(), (QStringList{"超级用户", "张三"}));
}

// An invalid stored value means the entry is refused and no row is written. The sign rule is
// traced in these rows: 房租(经营支出) typed as 1500 is stored as -1500, and the typed word 买菜支出 is
// negated as well (30 becomes -30). The untyped 杂项 keeps 12.5 and loses its blanks.
void TestIncomeExpense::add_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QVariant>("stored"); // invalid: nothing stored

  const QDate d(2026, 5, 3);
  QTest::newRow("expense negated") << "房租(经营支出)" << d << "1500" << "登记成功！" << QVariant(-1500.0);
  QTest::newRow("income as entered") << "奖金分红收入(日常收入)" << d << "200" << "登记成功！" << QVariant(200.0);
  QTest::newRow("typed text, no category") << "  杂项  " << d << "12.5" << "登记成功！" << QVariant(12.5);
  QTest::newRow("typed expense word") << "买菜支出" << d << "30" << "登记成功！" << QVariant(-30.0);
  // The item, date and amount are all bad here, yet only the item is named, so the item is checked
  // first.
  QTest::newRow("empty item") << "   " << QDate() << "x" << "活动名称不能为空！" << QVariant();
  // Both the date and the amount are bad, but the date message wins, so the date is checked before
  // the amount.
  QTest::newRow("no date") << "房租(经营支出)" << QDate() << "x" << "日期不能为空！" << QVariant();
  QTest::newRow("amount not a number") << "房租(经营支出)" << d << "12a" << "金额有误,应为数字！" << QVariant();
  QTest::newRow("amount empty") << "房租(经营支出)" << d << "" << "金额有误,应为数字！" << QVariant();
  // Thirty-one characters is one over the limit of thirty.
  QTest::newRow("item too long") << QString(31, QChar(u'费')) << d << "1" << "活动名称最多只能输入30个字，请重新输入" << QVariant();
  const QString range = "金额超出了可以准确计算的范围(绝对值须小于10000000000)，请重新输入";
  // The bound is on the absolute value: 9999999999.9999 is stored with either sign, while
  // 10000000000, -10000000000 and 1E15 are refused with the same message.
  QTest::newRow("amount at the limit") << "奖金分红收入(日常收入)" << d << "9999999999.9999" << "登记成功！"
                                       << QVariant(9999999999.9999);
  QTest::newRow("expense at the limit") << "房租(经营支出)" << d << "9999999999.9999" << "登记成功！"
                                        << QVariant(-9999999999.9999);
  QTest::newRow("amount beyond the limit") << "房租(经营支出)" << d << "10000000000" << range << QVariant();
  QTest::newRow("negative beyond the limit") << "房租(经营支出)" << d << "-10000000000" << range << QVariant();
  QTest::newRow("exponent beyond the limit") << "房租(经营支出)" << d << "1E15" << range << QVariant();
}

void TestIncomeExpense::add() {
  QFETCH(QString, item);
  QFETCH(QDate, date);
  QFETCH(QString, amount);
  QFETCH(QString, message);
  QFETCH(QVariant, stored);

  // The Entry fields are item, party, clerk, date, amount and memo, in that order. The memo's
  // surrounding blanks are expected to be trimmed before storing.
  const Outcome o = incomeexpense::add({item, QString(), "超级用户", date, amount, " 备注 "});
  QCOMPARE(o.text, message);
  QCOMPARE(o.ok, stored.isValid());
  // Checks that a refused entry writes nothing and that an accepted one writes exactly one row.
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM zjsz").toInt(), stored.isValid() ? 1 : 0);
  if (!stored.isValid())
    return;
  QSqlQuery q = db::exec("SELECT 活动名称, 金额, 日期, 备注, 经手人 FROM zjsz WHERE ID = ?", {o.id});
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toString(), item.trimmed());
  QCOMPARE(q.value(1).toDouble(), stored.toDouble());
  // Only the first ten characters are compared, so any time part after the date does not matter.
  QCOMPARE(q.value(2).toString().left(10), QString("2026-05-03"));
  QCOMPARE(q.value(3).toString(), QString("备注"));
  // shownAmount undoes the sign rule from the item: for an expense, the stored -1500 shows as the
  // typed 1500.
  QCOMPARE(shownAmount(q.value(0).toString(), q.value(1).toDouble()), amount.toDouble());
}

// The party " 物业 " is trimmed. Adding it twice creates the type-3 party once but stores two lines,
// even though a customer row named 物业 already exists.
void TestIncomeExpense::newParty() {
  seed::insertRow("KhGHS", {{"Peocode", "物业"}, {"Peotype", "1"}}); // a customer of that name counts not
  const Entry e{"房租(经营支出)", " 物业 ", "超级用户", QDate(2026, 1, 1), "10", {}};
  QVERIFY(incomeexpense::add(e).ok);
  QVERIFY(incomeexpense::add(e).ok);
  QCOMPARE(otherParties("物业"), 1);
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM zjsz WHERE 往来单位 = '物业'").toInt(), 2);
  QCOMPARE(otherParties(""), 0); // an empty party adds nothing
}

void TestIncomeExpense::newPartyAndLineAreOneChange_data() {
  QTest::addColumn<bool>("modifying");
  QTest::newRow("add") << false;
  QTest::newRow("modify") << true;
}

// The line fails to store after its new party went in: neither stays.
void TestIncomeExpense::newPartyAndLineAreOneChange() {
  // A trigger aborts the insert (for add) or the update (for modify) of the line. The new party
  // has gone in by then, so this checks that both are undone together.
  QFETCH(bool, modifying);
  const qint64 id = record("房租(经营支出)", -1500, QDate(2026, 5, 3));
  db::exec(QString("CREATE TRIGGER zjsz_full BEFORE %1 ON zjsz BEGIN SELECT RAISE(ABORT, 'disk full'); END")
               .arg(modifying ? "UPDATE" : "INSERT"));
  const Entry e{"房租(经营支出)", "物业", "超级用户", QDate(2026, 1, 1), "10", {}};
  const Outcome o = modifying ? incomeexpense::modify(id, e, false) : incomeexpense::add(e);
  QVERIFY(!o.ok);
  // The trigger's refusal is told as SQLite codes it; never its SQL.
  QCOMPARE(o.text, QString("数据处理失败！数据库出错：数据与已有的记录冲突"));
  // Checks that neither change stayed: no party, still one line, and the old amount of -1500
  // unchanged.
  QCOMPARE(otherParties("物业"), 0);
  QCOMPARE(seed::count("zjsz"), 1);
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE ID = ?", {id}).toDouble(), -1500.0);
  // The connection is usable again afterwards.
  db::exec("DROP TRIGGER zjsz_full");
  // Once the trigger is gone, the same entry succeeds. This shows that the failed change left the
  // connection usable.
  QVERIFY(incomeexpense::add(e).ok);
  QCOMPARE(otherParties("物业"), 1);
}

// With true as the third argument, modify refuses with 您无此权限 and leaves the row alone. The amount
// checks then refuse "8o" and 99999999999 before anything is written.
void TestIncomeExpense::modify() {
  const qint64 id = record("房租(经营支出)", -1500, QDate(2026, 5, 3));
  const Entry e{"奖金分红收入(日常收入)", "银行", "张三", QDate(2026, 6, 1), "80", "x"};

  Outcome o = incomeexpense::modify(id, e, true);
  QCOMPARE(o.text, QString("您无此权限。"));
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE ID = ?", {id}).toDouble(), -1500.0);

  o = incomeexpense::modify(id, {e.item, e.party, e.clerk, e.date, "8o", e.memo}, false);
  QCOMPARE(o.text, QString("金额有误,应为数字！"));
  o = incomeexpense::modify(id, {e.item, e.party, e.clerk, e.date, "99999999999", e.memo}, false);
  QCOMPARE(o.text, QString("金额超出了可以准确计算的范围(绝对值须小于10000000000)，请重新输入"));
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE ID = ?", {id}).toDouble(), -1500.0);

  // The income item stores 80 positive, replaces the clerk and creates 银行 as a type-3 party.
  o = incomeexpense::modify(id, e, false);
  QCOMPARE(o.text, QString("修改成功！"));
  QSqlQuery q = db::exec("SELECT 活动名称, 金额, 经手人, 往来单位 FROM zjsz WHERE ID = ?", {id});
  QVERIFY(q.next());
  QCOMPARE(q.value(1).toDouble(), 80.0);
  QCOMPARE(q.value(2).toString(), QString("张三"));
  QCOMPARE(otherParties("银行"), 1);

  // The sign follows the item at modify time: the same typed 80 becomes -80 under an expense item.
  QVERIFY(incomeexpense::modify(id, {"水电费(经营支出)", {}, "张三", e.date, "80", {}}, false).ok);
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE ID = ?", {id}).toDouble(), -80.0);
}

// The question wording differs for one record and for several. remove returns how many rows it
// deleted: 2 here, leaving only b.
void TestIncomeExpense::remove() {
  const qint64 a = record("房租(经营支出)", -1, QDate(2026, 5, 3));
  const qint64 b = record("房租(经营支出)", -2, QDate(2026, 5, 3));
  const qint64 c = record("房租(经营支出)", -3, QDate(2026, 5, 3));
  QCOMPARE(deleteQuestion(3), QString("您确定要删除选中的这3条记录吗？！"));
  QCOMPARE(deleteQuestion(1), QString("您确定要删除这条记录吗？！"));
  QCOMPARE(incomeexpense::remove({a, c}), 2);
  QCOMPARE(db::scalar("SELECT ID FROM zjsz").toLongLong(), b);
}

// Period values are 0 day, 1 month, 2 year, 3 range and 4 all time. Kind values are 0 incomes, 1
// expenses, 2 all, 3 one item and 4 one category. The range includes both ends, so all.mid(1, 4)
// keeps 2025-12-31 and 5-31 but drops 6-30.
void TestIncomeExpense::query_data() {
  QTest::addColumn<int>("period");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text"); // party, clerk, item or category by the column below
  QTest::addColumn<QString>("field");
  QTest::addColumn<QStringList>("expected");

  // Seeded (newest first): 银行取款 6-30, 银行存款 5-31, 奖金 5-3, 房租 5-3, 房租 2025-12-31.
  const QStringList all{"银行取款(银行支出)", "银行存款(银行存入)", "奖金分红收入(日常收入)", "房租(经营支出)",
                        "房租(经营支出)"};
  QTest::newRow("all time") << 4 << 2 << "" << "" << all;
  QTest::newRow("day") << 0 << 2 << "" << "" << QStringList{"奖金分红收入(日常收入)", "房租(经营支出)"};
  QTest::newRow("month, last day included") << 1 << 2 << "" << ""
                                            << QStringList{"银行存款(银行存入)", "奖金分红收入(日常收入)", "房租(经营支出)"};
  QTest::newRow("year") << 2 << 2 << "" << "" << all.mid(0, 4);
  QTest::newRow("range") << 3 << 2 << "" << "" << all.mid(1, 4);
  QTest::newRow("incomes, 存入 counts") << 4 << 0 << "" << ""
                                        << QStringList{"银行存款(银行存入)", "奖金分红收入(日常收入)"};
  QTest::newRow("expenses") << 4 << 1 << "" << ""
                            << QStringList{"银行取款(银行支出)", "房租(经营支出)", "房租(经营支出)"};
  QTest::newRow("one item") << 4 << 3 << "房租" << "item" << QStringList{"房租(经营支出)", "房租(经营支出)"};
  QTest::newRow("one category") << 4 << 4 << "银行" << "category"
                                 << QStringList{"银行取款(银行支出)", "银行存款(银行存入)"};
  QTest::newRow("party contains") << 4 << 2 << "业" << "party" << QStringList{"房租(经营支出)"};
  QTest::newRow("clerk contains") << 4 << 2 << "张" << "clerk" << QStringList{"银行取款(银行支出)"};
  // The text is matched as plain characters: a quote and a percent sign neither break the
  // statement nor match every party.
  QTest::newRow("quote and percent are plain text") << 4 << 2 << "%'" << "party" << QStringList{};
}

// All five rows are seeded each run. Every date field of Query is filled, and the period picks
// which of them applies.
void TestIncomeExpense::query() {
  QFETCH(int, period);
  QFETCH(int, kind);
  QFETCH(QString, text);
  QFETCH(QString, field);
  QFETCH(QStringList, expected);

  record("房租(经营支出)", -100, QDate(2025, 12, 31));
  record("房租(经营支出)", -1500, QDate(2026, 5, 3), "超级用户", "物业公司");
  record("奖金分红收入(日常收入)", 200, QDate(2026, 5, 3));
  record("银行存款(银行存入)", 50, QDate(2026, 5, 31));
  record("银行取款(银行支出)", -20, QDate(2026, 6, 30), "张三");

  Query q;
  q.period = PeriodKind(period);
  q.day = QDate(2026, 5, 3);
  q.month = 5;
  q.year = 2026;
  q.from = QDate(2025, 12, 31);
  q.to = QDate(2026, 5, 31);
  q.kind = QueryKind(kind);
  (field == "party" ? q.party : field == "clerk" ? q.clerk : field == "item" ? q.item : q.category) = text;
  // For one item or one category, isSummed stays false even with summed set. summed is then
  // cleared so the listing is row by row.
  q.summed = true; // ignored for one item or category
  if (kind >= OneItem)
    QVERIFY(!isSummed(q));
  q.summed = false;
  QCOMPARE(items(queryStatement(q)), expected);
}

void TestIncomeExpense::summed_data() {
  QTest::addColumn<int>("period");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("title");
  QTest::addColumn<double>("rent");

  QTest::newRow("month") << 1 << "5月金额" << "5月金额" << -1500.0;
  QTest::newRow("all time") << 4 << "金额" << "金额" << -1600.0;
  QTest::newRow("day") << 0 << "日期金额" << "2026-05-03金额" << -1500.0;
  QTest::newRow("range") << 3 << "时间段金额" << "2025-12-31至2026-05-31金额" << -1600.0;
  QTest::newRow("year") << 2 << "2026年金额" << "2026年金额" << -1500.0;
}

// Only expenses are summed, grouped into one rent row; the income row is left out. For example,
// month 5 gives -1000 + -500 = -1500. All time and the range both add the 2025-12-31 row, giving
// -1600.
void TestIncomeExpense::summed() {
  QFETCH(int, period);
  QFETCH(QString, field);
  QFETCH(QString, title);
  QFETCH(double, rent);

  record("房租(经营支出)", -100, QDate(2025, 12, 31));
  record("房租(经营支出)", -1000, QDate(2026, 5, 3));
  record("房租(经营支出)", -500, QDate(2026, 5, 3));
  record("奖金分红收入(日常收入)", 200, QDate(2026, 5, 3));

  Query q;
  q.period = PeriodKind(period);
  q.day = QDate(2026, 5, 3);
  q.month = 5;
  q.year = 2026;
  q.from = QDate(2025, 12, 31);
  q.to = QDate(2026, 5, 31);
  q.kind = Expenses;
  q.summed = true;
  QVERIFY(isSummed(q));
  QCOMPARE(sumField(q), field);
  QCOMPARE(sumTitle(q), title);
  const ListStatement s = queryStatement(q);
  QSqlQuery r = db::exec(s.sql, s.binds);
  // The column name is sumField, while sumTitle is the longer heading, such as 2026-05-03金额 for
  // the day.
  QCOMPARE(r.record().fieldName(1), field);
  QVERIFY(r.next());
  QCOMPARE(r.value(0).toString(), QString("房租(经营支出)"));
  QCOMPARE(r.value(1).toDouble(), rent);
  QVERIFY(!r.next());
}

// allStatement(true, clerk) keeps only that clerk's rows. ownOnly with dqyhm restricts the query
// the same way, both listed and summed.
void TestIncomeExpense::ownRecords() {
  record("房租(经营支出)", -1, QDate(2026, 5, 3), "店员");
  record("税费(经营支出)", -2, QDate(2026, 5, 3), "超级用户");
  QCOMPARE(items(allStatement(false, "店员")).size(), 2);
  QCOMPARE(items(allStatement(true, "店员")), QStringList{"房租(经营支出)"});
  Query q;
  q.period = AllTime;
  q.ownOnly = true;
  q.dqyhm = "店员";
  QCOMPARE(items(queryStatement(q)), QStringList{"房租(经营支出)"});
  q.summed = true;
  QCOMPARE(items(queryStatement(q)), QStringList{"房租(经营支出)"});
}

QTEST_GUILESS_MAIN(TestIncomeExpense)
#include "tst_incomeexpense.moc"
