// Partner rules over a seeded database: adding and modifying with the name
// unique within its kind, trimming, length limits, deleting, and the list
// and search statements with the own-partners filter.
#include "accounts/partners.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// Inserts a KhGHS row with the given code, the kind written as decimal text, and optional clerk
// and phone. The id it returns is what later statements use as PeoId.
qint64 partner(const QString &code, int peotype, const QString &ywy = QString(), const QString &tel = QString()) {
  return seed::insertRow("KhGHS", {{"Peocode", code}, {"Peotype", QString::number(peotype)}, {"Peoywy", ywy},
                                   {"PeoTel", tel}});
}

// Runs the statement with its own binds and collects column 1 of each row, in the query's order.
// The list test expects that column to be the "<kind>简称" name.
QStringList names(const ListStatement &s) {
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList out;
  while (q.next())
    out << q.value(1).toString();
  return out;
}

// Counts rows with exactly this code and kind. modify uses it to show that 李四, seeded by init, is
// never duplicated or renamed, whichever row is modified.
int rowsNamed(const QString &code, int peotype) {
  return db::scalar("SELECT COUNT(*) FROM KhGHS WHERE Peocode = ? AND Peotype = ?", {code, QString::number(peotype)})
      .toInt();
}

} // namespace

class TestPartners : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void add_data();
  void add();
  void modify_data();
  void modify();
  void removeAndQuestion();
  void list_data();
  void list();
  void kinds_data();
  void kinds();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// QtTest calls init before every data row. So each row starts in a fresh folder and database
// holding only 张三 (kind 2) and 李四 (kind 1).
void TestPartners::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
  partner("张三", 2); // a supplier
  partner("李四", 1); // a customer
}

void TestPartners::cleanup() { m_folder.reset(); }

// Names are unique only within a kind. 张三 exists as a supplier, so adding it as a customer
// succeeds, while a repeat within the same kind fails. Only those in-use failures are expected to
// be plain messages.
void TestPartners::add_data() {
  QTest::addColumn<int>("peotype");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("contact");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("plain");
  QTest::addColumn<QString>("stored"); // the name stored; empty: nothing new

  QTest::newRow("a supplier's name as customer") << 1 << "张三" << "" << true << "客户增加成功" << false << "张三";
  QTest::newRow("a customer's name again") << 1 << "李四" << "" << false
                                           << "该客户简称已被使用,请重新输入另外一个客户简称" << true << "";
  QTest::newRow("a supplier's name again") << 2 << "张三" << "" << false
                                      << "该供货商简称已被使用,请重新输入另外一个供货商简称" << true << "";
  // Kind 3 reports the blank name with the 往来单位 wording, and "   " counts as blank because names
  // are trimmed before the check.
  QTest::newRow("blanks only") << 3 << "   " << "" << false << "往来单位名称不能为空！" << false << "";
  QTest::newRow("trimmed") << 1 << "  王五 " << " 老王 " << true << "客户增加成功" << false << "王五";
  // 20 characters is the largest accepted name and 21 the smallest rejected one. For the contact
  // the limit is 10, so 11 fails.
  QTest::newRow("name of 20") << 1 << QString(20, 'n') << "" << true << "客户增加成功" << false << QString(20, 'n');
  QTest::newRow("name of 21") << 1 << QString(21, 'n') << "" << false << "客户名称最多只能输入20个字，请重新输入" << false << "";
  QTest::newRow("contact of 11") << 1 << "赵六" << QString(11, 'c') << false << "客户姓名最多只能输入10个字，请重新输入"
                                 << false << "";
}

void TestPartners::add() {
  QFETCH(int, peotype);
  QFETCH(QString, name);
  QFETCH(QString, contact);
  QFETCH(bool, ok);
  QFETCH(QString, text);
  QFETCH(bool, plain);
  QFETCH(QString, stored);

  partners::Partner p;
  p.code = name;
  p.contact = contact;
  p.sex = "男";
  // The table count is taken before adding, so the check below holds for both outcomes: it must
  // grow by exactly one on success and stay unchanged on failure.
  const int before = seed::count("KhGHS");
  const partners::Outcome o = partners::add(p, peotype, partners::kindWord(peotype));
  QCOMPARE(o.ok, ok);
  QCOMPARE(o.text, text);
  QCOMPARE(o.plain, plain);
  QCOMPARE(seed::count("KhGHS"), before + (ok ? 1 : 0));
  if (ok) {
    // The stored row is read back by the id the outcome reports. This checks the trimmed name, the
    // kind, the trimmed contact and that the sex passes through unchanged.
    QSqlQuery q = db::exec("SELECT Peocode, Peotype, PeoContPeoname, Peosex FROM KhGHS WHERE PeoId = ?", {o.id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
    QCOMPARE(q.value(1).toString(), QString::number(peotype));
    QCOMPARE(q.value(2).toString(), contact.trimmed());
    QCOMPARE(q.value(3).toString(), QString("男"));
  }
}

// Each row first inserts `from` as a customer. Renaming it to its own name succeeds, so the
// uniqueness check leaves out the row being modified. " 张三 " succeeds and is stored trimmed,
// because 张三 is only a supplier.
void TestPartners::modify_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("stored");

  QTest::newRow("same name") << "王五" << "王五" << true << "客户修改成功！" << "王五";
  QTest::newRow("another customer's name") << "王五" << "李四" << false
                                           << "该客户简称已被使用,请重新输入另外一个客户简称" << "王五";
  QTest::newRow("a supplier's name") << "王五" << " 张三 " << true << "客户修改成功！" << "张三";
  // A change of case alone is accepted when the name belongs to the row itself.
  QTest::newRow("case only") << "abc" << "ABC" << true << "客户修改成功！" << "ABC";
  QTest::newRow("empty") << "王五" << "  " << false << "客户简称不能为空！" << "王五";
  QTest::newRow("too long") << "王五" << QString(21, 'x') << false << "客户名称最多只能输入20个字，请重新输入" << "王五";
}

void TestPartners::modify() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(bool, ok);
  QFETCH(QString, text);
  QFETCH(QString, stored);

  const qint64 id = partner(from, 1);
  partners::Partner p;
  p.code = to;
  p.memo = "  备注 ";
  const partners::Outcome o = partners::modify(id, p, 1, "客户");
  QCOMPARE(o.ok, ok);
  QCOMPARE(o.text, text);
  QCOMPARE(db::scalar("SELECT Peocode FROM KhGHS WHERE PeoId = ?", {id}).toString(), stored);
  // The memo is stored trimmed only when the modify succeeds. A rejected modify leaves the field
  // as the helper inserted it, which reads back as empty text.
  QCOMPARE(db::scalar("SELECT PeoMemo FROM KhGHS WHERE PeoId = ?", {id}).toString(), ok ? "备注" : "");
  QCOMPARE(rowsNamed("李四", 1), 1);
}

// remove returns how many rows it deleted and ignores the kind: three ids across kinds 1 and 3 go,
// init's two rows remain, and an id already gone counts 0. deleteQuestion names the count only
// when it is above 1.
void TestPartners::removeAndQuestion() {
  const qint64 a = partner("a", 1), b = partner("b", 1), c = partner("c", 3);
  QCOMPARE(partners::remove({a, b, c}), 3);
  QCOMPARE(seed::count("KhGHS"), 2);
  QCOMPARE(partners::remove({a}), 0);
  QCOMPARE(partners::deleteQuestion(3), QString("您确定要删除选中的这3条记录吗？！"));
  QCOMPARE(partners::deleteQuestion(1), QString("您确定要删除这条记录吗？！"));
}

// Rows come newest first. With the four rows added in list, customers read c%d, Cab, clerk's, 李四.
// The own filter keeps the rows whose clerk is 店员, so c%d (别人) drops out.
void TestPartners::list_data() {
  QTest::addColumn<int>("peotype");
  QTest::addColumn<QString>("search");
  QTest::addColumn<bool>("ownOnly");
  QTest::addColumn<QStringList>("expected");

  QTest::newRow("customers, newest first") << 1 << "" << false << QStringList{"c%d", "Cab", "clerk's", "李四"};
  QTest::newRow("suppliers") << 2 << "" << false << QStringList{"s1", "张三"};
  QTest::newRow("own customers") << 1 << "" << true << QStringList{"Cab", "clerk's"};
  // The search also covers the phone ("555" is inside 0555-1), the name without regard to case,
  // and the clerk.
  QTest::newRow("by phone") << 1 << "555" << false << QStringList{"Cab"};
  QTest::newRow("by name, any case") << 1 << "CA" << false << QStringList{"Cab"};
  QTest::newRow("by clerk") << 1 << "店员" << false << QStringList{"Cab", "clerk's"};
  // "%" and "'" match only names containing them literally. A wildcard or quote in the search must
  // neither widen the result nor break the statement.
  QTest::newRow("percent literally") << 1 << "%" << false << QStringList{"c%d"};
  QTest::newRow("quote literally") << 1 << "'" << false << QStringList{"clerk's"};
  QTest::newRow("search and own") << 1 << "c" << true << QStringList{"Cab", "clerk's"};
  // A search of blanks only is trimmed to nothing and lists the whole kind.
  QTest::newRow("blank search") << 2 << "  " << false << QStringList{"s1", "张三"};
}

void TestPartners::list() {
  QFETCH(int, peotype);
  QFETCH(QString, search);
  QFETCH(bool, ownOnly);
  QFETCH(QStringList, expected);

  partner("clerk's", 1, "店员");
  partner("Cab", 1, "店员", "0555-1");
  partner("s1", 2, "店员");
  partner("c%d", 1, "别人");
  // The filter is filled in declaration order: kind, kind word, own-only flag, the clerk name used
  // by that flag, and the search text.
  partners::ListFilter f{peotype, partners::kindWord(peotype), ownOnly, "店员", search};
  const ListStatement s = partners::listStatement(f);
  QCOMPARE(names(s), expected);

  // The statement is executed a second time to inspect its columns. There are 17 of them, with
  // peoid first, the kind-captioned name second and peotype last.
  QSqlQuery q = db::exec(s.sql, s.binds);
  QSqlRecord r = q.record();
  QCOMPARE(r.count(), 17);
  QCOMPARE(r.fieldName(0), QString("peoid"));
  QCOMPARE(r.fieldName(1), partners::kindWord(peotype) + "简称");
  QCOMPARE(r.fieldName(16), QString("peotype"));
}

// An empty word maps to 1 (customer) whatever the current kind is. A word that is not recognised
// keeps the current kind, so "别的" with current 2 stays 2.
void TestPartners::kinds_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("file");

  QTest::newRow("customer") << "客户" << 3 << 1 << "khcolumn.ini";
  QTest::newRow("empty") << "" << 2 << 1 << "khcolumn.ini";
  QTest::newRow("supplier") << "供货商" << 1 << 2 << "ghscolumn.ini";
  QTest::newRow("other party") << "往来单位" << 1 << 3 << "wldwcolumn.ini";
  QTest::newRow("unknown keeps") << "别的" << 2 << 2 << "ghscolumn.ini";
}

void TestPartners::kinds() {
  QFETCH(QString, word);
  QFETCH(int, current);
  QFETCH(int, kind);
  QFETCH(QString, file);
  QCOMPARE(partners::kindOf(word, current), kind);
  QCOMPARE(partners::layoutFile(kind), file);
}

QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
