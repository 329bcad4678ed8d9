// Texts longer than a column or a search takes. Every writer refuses a text
// longer than its column, naming the field ("客户姓名最多只能输入10个字，
// 请重新输入") and storing nothing, and takes one of exactly the size. Every
// search that matches by part tells a text too long for the database's
// pattern limit in Chinese instead of failing in the database.
#include "accounts/bulksms.h"
#include "accounts/debtstats.h"
#include "accounts/expenseitems.h"
#include "accounts/incomeexpense.h"
#include "accounts/otherparty.h"
#include "accounts/partners.h"
#include "accounts/profitstats.h"
#include "accounts/repayment.h"
#include "core/staff.h"
#include "documents/amounts.h"
#include "documents/productlookup.h"
#include "documents/querylists.h"
#include "documents/stockprofit.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QtTest>
#include <functional>

namespace {

// Writes one record with `value` in the field under test; returns the
// message the writer gives.
using Write = std::function<QString(const QString &value)>;

// The partner code is preset to 新伙伴 so a record is complete apart from the one field the caller
// overwrites; the kind number picks the partner kind and kindWord gives the word passed along with
// it.
partners::Outcome addPartner(int kind, const std::function<void(partners::Partner &)> &set) {
  partners::Partner p;
  p.code = QStringLiteral("新伙伴");
  set(p);
  return partners::add(p, kind, partners::kindWord(kind));
}

// The field is a pointer to member, captured by value with the kind, so the returned writer still
// works after the data function has returned.
Write partnerField(int kind, QString partners::Partner::*field) {
  return [kind, field](const QString &v) { return addPartner(kind, [&](partners::Partner &p) { p.*field = v; }).text; };
}

Write incomeField(QString incomeexpense::Entry::*field) {
  return [field](const QString &v) {
    // Starts from a complete entry with an item, clerk, date and amount of 100 and overwrites only
    // the field under test, so any refusal comes from that field.
    incomeexpense::Entry e{"房租(经营支出)", "", "超级用户", QDate(2026, 5, 3), "100", ""};
    e.*field = v;
    return incomeexpense::add(e).text;
  };
}

Write staffField(QString StaffUser::*field) {
  return [field](const QString &v) {
    // Starts from the user amy named 艾米 and replaces one field; the writer reports the message
    // from saveStaff.
    StaffUser u{"amy", "艾米", "", {}};
    u.*field = v;
    return saveStaff(true, {}, u, QStringLiteral("超级用户")).message;
  };
}

// addStoredText reports a refusal by throwing Error, so the message is caught and returned, and
// success becomes the word "stored" to match the stored column.
QString storedText(const QString &v) {
  try {
    bulksms::addStoredText(v);
    return QStringLiteral("stored");
  } catch (const Error &e) {
    return e.message();
  }
}

} // namespace

// Registering Write as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(Write)

class TestFieldLimits : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void typedTextFitsItsColumn_data();
  void typedTextFitsItsColumn();
  void longSearchIsTold_data();
  void longSearchIsTold();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
};

// The database is seeded once for all rows; init clears only the tables the writers fill.
void TestFieldLimits::initTestCase() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
  m_messages = std::make_unique<MessageRecorder>();
}

void TestFieldLimits::cleanupTestCase() {
  m_messages.reset();
  m_folder.reset();
}

// Each case starts without the rows the others stored.
void TestFieldLimits::init() {
  // KhGHS is cleared along with zjsz because an income entry with a new party adds that party
  // there too.
  for (const char *table : {"KhGHS", "zjsz", "hdmc", "cydx", "userinfo"})
    db::exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
}

void TestFieldLimits::typedTextFitsItsColumn_data() {
  QTest::addColumn<Write>("write");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("size");
  QTest::addColumn<QString>("stored"); // what a text of exactly the size gives
  using P = partners::Partner;
  const QString customer = "客户增加成功";
  // Customer fields with their captions and column sizes; every one is written with kind 1 and
  // succeeds with the same customer message.
  const struct {
    const char *tag;
    QString P::*field;
    const char *caption;
    int size;
  } partnerFields[] = {{"客户 name", &P::code, "客户名称", 20},       {"客户 contact", &P::contact, "客户姓名", 10},
                       {"客户 company", &P::company, "客户公司名", 40}, {"客户 phone", &P::tel, "联系电话", 30},
                       {"客户 mobile", &P::mobile, "手机", 60},        {"客户 e-mail", &P::email, "电子邮箱", 20},
                       {"客户 fax", &P::fax, "传真", 60},              {"客户 address", &P::addr, "地址", 60},
                       {"客户 postcode", &P::postcode, "邮编", 60},    {"客户 sex", &P::sex, "性别", 60},
                       {"客户 job", &P::job, "职务", 60},              {"客户 QQ", &P::qq, "QQ/MSN", 20},
                       {"客户 web", &P::www, "网址", 60},              {"客户 clerk", &P::ywy, "业务员", 60},
                       {"客户 note", &P::memo, "备注", 60}};
  for (const auto &f : partnerFields)
    QTest::newRow(f.tag) << partnerField(1, f.field) << "KhGHS" << QString::fromUtf8(f.caption) << f.size << customer;
  // Kinds 2 and 3 show the caption takes the kind's own word, 供货商名称 and 往来单位姓名, rather than the
  // customer's.
  QTest::newRow("供货商 name") << partnerField(2, &P::code) << "KhGHS" << "供货商名称" << 20 << "供货商增加成功";
  QTest::newRow("往来单位 contact") << partnerField(3, &P::contact) << "KhGHS" << "往来单位姓名" << 10
                                << "往来单位增加成功";
  using E = incomeexpense::Entry;
  QTest::newRow("收支 item") << incomeField(&E::item) << "zjsz" << "活动名称" << 30 << "登记成功！";
  // A new party also becomes an other party, whose name column is shorter.
  QTest::newRow("收支 party") << incomeField(&E::party) << "zjsz" << "往来单位" << 20 << "登记成功！";
  QTest::newRow("收支 clerk") << incomeField(&E::clerk) << "zjsz" << "经手人员" << 30 << "登记成功！";
  QTest::newRow("收支 note") << incomeField(&E::memo) << "zjsz" << "备注" << 35 << "登记成功！";
  // The item name is limited to 20 characters here, although the income entry's item column takes
  // 30.
  QTest::newRow("活动 name") << Write([](const QString &v) { return expenseitems::save(0, {"经营支出", v, ""}, {}).text; })
                           << "hdmc" << "活动名称" << 20 << "活动登记成功！";
  QTest::newRow("活动 note") << Write([](const QString &v) { return expenseitems::save(0, {"经营支出", "新活动", v}, {}).text; })
                           << "hdmc" << "备注" << 50 << "活动登记成功！";
  QTest::newRow("常用短信") << Write(storedText) << "cydx" << "短信内容" << 255 << "stored";
  QTest::newRow("员工 login") << staffField(&StaffUser::userId) << "userinfo" << "登录名" << 20 << "数据处理成功！";
  QTest::newRow("员工 name") << staffField(&StaffUser::userName) << "userinfo" << "员工姓名" << 20 << "数据处理成功！";
  QTest::newRow("员工 password") << staffField(&StaffUser::password) << "userinfo" << "员工密码" << 20
                               << "数据处理成功！";
}

void TestFieldLimits::typedTextFitsItsColumn() {
  QFETCH(Write, write);
  QFETCH(QString, table);
  QFETCH(QString, caption);
  QFETCH(int, size);
  // KhGHS is snapshotted too because the income writer may add a party there; a refused write must
  // leave both tables exactly as before.
  const QString before = seed::dump(table) + seed::dump("KhGHS");
  // One character over the limit is refused with the caption and size, for example 31 characters
  // in 收支 item give "活动名称最多只能输入30个字，请重新输入".
  QCOMPARE(write(QString(size + 1, QChar(u'长'))), caption + QStringLiteral("最多只能输入%1个字，请重新输入").arg(size));
  QCOMPARE(seed::dump(table) + seed::dump("KhGHS"), before);
  // A text of exactly the column size must be accepted; QTEST compares the writer's message with
  // this row's stored column.
  QTEST(write(QString(size, QChar(u'长'))), "stored");
}

using Search = std::function<void(const QString &text)>;
// Registered as a metatype so the search callables can be a QTest column.
Q_DECLARE_METATYPE(Search)

void TestFieldLimits::longSearchIsTold_data() {
  QTest::addColumn<Search>("search");
  // Some searches run directly and others only build a statement that the lambda then executes, so
  // the Error may come from building or from running; either passes.
  QTest::newRow("product lookup") << Search([](const QString &t) { productlookup::searchProducts(t, std::nullopt); });
  QTest::newRow("product lookup by fields")
      << Search([](const QString &t) { productlookup::searchByFields({}, t, {}, {}); });
  QTest::newRow("purchase class typed") << Search([](const QString &t) { productlookup::typedClass(t); });
  QTest::newRow("partner typed") << Search([](const QString &t) { amounts::partnerMatches(Side::Sales, t); });
  QTest::newRow("other party typed") << Search([](const QString &t) { otherparty::names(t); });
  QTest::newRow("trading query note") << Search([](const QString &t) {
    querylists::Query q;
    q.note = t;
    const ListStatement s = querylists::queryStatement(q);
    db::exec(s.sql, s.binds);
  });
  QTest::newRow("partner search") << Search([](const QString &t) {
    partners::ListFilter f;
    f.search = t;
    const ListStatement s = partners::listStatement(f);
    db::exec(s.sql, s.binds);
  });
  QTest::newRow("income query party") << Search([](const QString &t) {
    incomeexpense::Query q;
    q.period = incomeexpense::AllTime;
    q.party = t;
    const ListStatement s = incomeexpense::queryStatement(q);
    db::exec(s.sql, s.binds);
  });
  QTest::newRow("item search") << Search([](const QString &t) {
    const ListStatement s = expenseitems::byName(t);
    db::exec(s.sql, s.binds);
  });
  QTest::newRow("repayment search") << Search([](const QString &t) { repayment::debtsLike(repayment::Kind::Customer, t); });
  QTest::newRow("repayment note") << Search([](const QString &t) {
    const repayment::Statement s = repayment::linesLike(repayment::Kind::Customer, "张", t);
    db::exec(s.sql, s.binds);
  });
  QTest::newRow("debt history") << Search([](const QString &t) {
    debtstats::Filter f;
    f.number = t;
    const debtstats::Statement s = debtstats::history(debtstats::Kind::Customer, f);
    db::exec(s.sql, s.binds);
  });
  QTest::newRow("stock view customer") << Search([](const QString &t) {
    StockQuery q;
    q.kind = StockPeriodKind::AllTime;
    q.customer = t;
    const StockStatement s = stockStatement(q);
    db::exec(s.sql, s.binds);
  });
  QTest::newRow("customer profit product") << Search([](const QString &t) {
    profitstats::Query q;
    q.kind = StockPeriodKind::AllTime;
    q.name = t;
    const profitstats::Statement s = profitstats::master(profitstats::By::Customer, q);
    db::exec(s.sql, s.binds);
  });
}

// More than 50000 bytes pasted into a search: told in Chinese, never the
// database's "pattern too complex".
void TestFieldLimits::longSearchIsTold() {
  QFETCH(Search, search);
  const QString pasted = QString(20000, QChar(u'电')); // 60000 bytes
  try {
    search(pasted);
    // Reached only when the search returned without throwing.
    QFAIL("the search ran");
  } catch (const Error &e) {
    // The expected text comes from db::searchTooLongText, so the wording is not repeated here.
    QCOMPARE(e.message(), db::searchTooLongText());
  }
  // A text of the limit still searches.
  search(QString(db::maxSearchLength, QChar(u'电')));
}

QTEST_MAIN(TestFieldLimits)
#include "tst_fieldlimits.moc"
