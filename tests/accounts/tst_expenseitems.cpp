// Item rules over the seeded items: lists by category and by name, saving
// with the name unique within its category, and deleting.
#include "accounts/expenseitems.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QtTest>

using namespace expenseitems;

namespace {

// Collects the second column of every row the statement returns, which the comparisons below treat
// as the item name; the statement is run with its own binds, so filters are tested as the screens
// would run them.
QStringList names(const ListStatement &s) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList out;
  while (q.next())
    out << q.value(1).toString();
  return out;
}

// Counts by name and category together, so a same-named item in another category does not add to
// the count.
int countOf(const QString &name, const QString &category) {
  return db::scalar("SELECT COUNT(*) FROM hdmc WHERE 活动名称 = ? AND 活动类型 = ?", {name, category}).toInt();
}

qint64 idOf(const QString &name) { return db::scalar("SELECT ID FROM hdmc WHERE 活动名称 = ?", {name}).toLongLong(); }

} // namespace

class TestExpenseItems : public QObject {
  Q_OBJECT
private slots:
  // Each test gets a new program folder and a freshly seeded database, so an item saved by one
  // save row is gone before the next row runs.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
  }
  void cleanup() { m_folder.reset(); }

  void lists();
  void save_data();
  void save();
  void modify();
  void remove();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestExpenseItems::lists() {
  QCOMPARE(categories().size(), 6);
  QCOMPARE(names(byCategory(allCategories())).size(), 13);
  QCOMPARE(names(byCategory("日常收入")), QStringList{"奖金分红收入"});
  QCOMPARE(names(byName("银行")), (QStringList{"银行存款", "银行取款"}));
  // A typed "%" matches no item, so the name search treats it as a literal character, not a
  // wildcard.
  QCOMPARE(names(byName("%")), QStringList{});
}

void TestExpenseItems::save_data() {
  QTest::addColumn<QString>("category");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("stored"); // rows of that name and category afterwards

  QTest::newRow("new") << "经营支出" << " 网费 " << "活动登记成功！" << 1;
  // Uniqueness holds only within a category: 房租 already exists under 经营支出 but is accepted under
  // 日常支出.
  QTest::newRow("same name, other category") << "日常支出" << "房租" << "活动登记成功！" << 1;
  QTest::newRow("name in use") << "经营支出" << "房租" << "该活动名称已存在！" << 1;
  // A name of spaces only is refused as empty; the trimmed name is empty, so the count of stored
  // rows is 0.
  QTest::newRow("empty name") << "经营支出" << "  " << "活动名称不能为空！" << 0;
  QTest::newRow("too long") << "经营支出" << QString(21, QChar(u'费')) << "活动名称最多只能输入20个字，请重新输入" << 0;
}

void TestExpenseItems::save() {
  QFETCH(QString, category);
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(int, stored);
  // An id of 0 saves a new item; the empty last argument means there is no earlier name to compare
  // against.
  const Outcome o = expenseitems::save(0, {category, name, "n"}, QString());
  QCOMPARE(o.text, text);
  QCOMPARE(o.stayOpen, !o.ok);
  // The name is counted trimmed because " 网费 " is stored as 网费.
  QCOMPARE(countOf(name.trimmed(), category), stored);
}

void TestExpenseItems::modify() {
  const qint64 id = idOf("房租");
  // Only the note changed: no uniqueness test against itself.
  QCOMPARE(expenseitems::save(id, {"经营支出", "房租", "月租"}, "房租").text, QString("活动修改成功！"));
  QCOMPARE(db::scalar("SELECT 备注 FROM hdmc WHERE ID = ?", {id}).toString(), QString("月租"));
  // Renamed onto another item of the category.
  QCOMPARE(expenseitems::save(id, {"经营支出", "税费", ""}, "房租").text, QString("该活动名称已存在！"));
  QCOMPARE(countOf("房租", "经营支出"), 1);
}

void TestExpenseItems::remove() {
  seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -1}});
  // remove returns how many items it deleted, here 2 for 房租 and 税费.
  QCOMPARE(expenseitems::remove({idOf("房租"), idOf("税费")}), 2);
  QCOMPARE(names(byCategory("经营支出")), (QStringList{"员工工资", "水电费", "杂费"}));
  // An income and expenses entry naming a deleted item keeps its text; deleting items does not
  // touch zjsz.
  QCOMPARE(db::scalar("SELECT 活动名称 FROM zjsz").toString(), QString("房租(经营支出)"));
}

QTEST_GUILESS_MAIN(TestExpenseItems)
#include "tst_expenseitems.moc"
