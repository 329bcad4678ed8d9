// Staff administration rules: adding, modifying and deleting users, and the
// shop option row.
#include "core/login.h"
#include "core/staff.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Grants ckright and nothing else, so each test can tell which rights it set itself.
StaffUser user(const QString &id, const QString &name, const QString &pw = {}) {
  StaffUser u;
  u.userId = id;
  u.userName = name;
  u.password = pw;
  u.rights.ckright = true;
  return u;
}
} // namespace

class TestStaff : public QObject {
  Q_OBJECT
private slots:
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    // Every test starts from a fresh database holding one user, amy with password pw.
    seed::freshDatabase();
    QVERIFY(saveStaff(true, {}, user("amy", "艾米", "pw"), "超级用户").saved);
  }
  void cleanup() { m_folder.reset(); }

  void add_data();
  void add();
  void addStoresRightsAndHash();
  void modify_data();
  void modify();
  void modifyKeepsOrReplacesPassword();
  void builtinIdTakenOnce();
  void builtinRightsAreFixed();
  void deleteRemovesNamedRows();
  void failedWriteSaysWhy_data();
  void failedWriteSaysWhy();
  void shopOption();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestStaff::add_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("focus");
  QTest::addColumn<QString>("storedId");
  QTest::newRow("new user") << "bob" << "鲍勃" << "数据处理成功！" << int(StaffField::None) << "bob";
  // Id and name are trimmed before the checks and the insert.
  QTest::newRow("trimmed") << "  bob " << " 鲍勃 " << "数据处理成功！" << int(StaffField::None) << "bob";
  // The built-in id can be added as an ordinary row; builtinIdTakenOnce covers the second try.
  QTest::newRow("built-in id") << "超级用户" << "x" << "数据处理成功！" << int(StaffField::None) << "超级用户";
  QTest::newRow("built-in id with blanks") << " 超级用户 " << "x" << "数据处理成功！" << int(StaffField::None) << "超级用户";
  // The existing-id check ignores case, so AMY collides with amy and the focus goes back to the id
  // field.
  QTest::newRow("existing in other case") << "AMY" << "x" << "该用户名已经存在,请重新输入用户名" << int(StaffField::Id) << "";
  QTest::newRow("empty id") << "  " << "x" << "用户名不能为空！" << int(StaffField::Id) << "";
  QTest::newRow("empty name") << "bob" << " " << "用户名称不能为空！" << int(StaffField::Name) << "";
  // 21 characters are one over the limit of 20 the message names.
  QTest::newRow("id too long") << QString(21, 'b') << "x" << "登录名最多只能输入20个字，请重新输入" << int(StaffField::Id) << "";
  QTest::newRow("quote in id") << "o'neil" << "x" << "数据处理成功！" << int(StaffField::None) << "o'neil";
}

void TestStaff::add() {
  QFETCH(QString, id);
  QFETCH(QString, name);
  QFETCH(QString, message);
  QFETCH(int, focus);
  QFETCH(QString, storedId);
  const StaffSaveResult r = saveStaff(true, {}, user(id, name), "超级用户");
  QCOMPARE(r.message, message);
  QCOMPARE(int(r.focus), focus);
  // Rows that should fail leave storedId empty: nothing saved and only amy's row left.
  QCOMPARE(r.saved, !storedId.isEmpty());
  QCOMPARE(seed::count("userinfo"), storedId.isEmpty() ? 1 : 2);
  if (!storedId.isEmpty())
    QVERIFY(userExists(storedId));
}

void TestStaff::addStoresRightsAndHash() {
  StaffUser u = user("bob", "鲍勃", "secret");
  u.rights.statright = true;
  u.rights.ggrqright = true;
  u.rights.DCexcelright = true;
  QVERIFY(saveStaff(true, {}, u, "超级用户").saved);
  const QString stored = db::scalar("SELECT userPass FROM userinfo WHERE userId = 'bob'").toString();
  // The stored text must not contain the plain password, yet login::check still accepts it.
  QVERIFY(!stored.contains("secret"));
  QVERIFY(login::check("bob", "secret"));
  StaffUser back;
  // Lookup by BOB finds bob and hands back the stored spelling, with the password left empty.
  QVERIFY(loadStaffUser("BOB", &back));
  QCOMPARE(back.userId, QString("bob"));
  QVERIFY(back.password.isEmpty());
  QVERIFY(back.rights.ckright && back.rights.statright && back.rights.ggrqright && back.rights.DCexcelright);
  QVERIFY(!back.rights.rkright && !back.rights.Noeditright);
  // The list the grid shows never holds the password.
  QVERIFY(!staffListSql().contains("userPass"));
}

void TestStaff::modify_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("idAfter");
  QTest::newRow("same id") << "amy" << "修改成功" << "amy";
  QTest::newRow("renamed") << "amelia" << "修改成功" << "amelia";
  // bob is added first in modify, so renaming amy to it is refused.
  QTest::newRow("renamed to existing") << "bob" << "该用户名已经存在,请重新输入用户名" << "amy";
  QTest::newRow("renamed to empty") << " " << "用户名不能为空！" << "amy";
  QTest::newRow("renamed to built-in") << "超级用户" << "修改成功" << "超级用户";
}

void TestStaff::modify() {
  QFETCH(QString, id);
  QFETCH(QString, message);
  QFETCH(QString, idAfter);
  QVERIFY(saveStaff(true, {}, user("bob", "鲍勃"), "超级用户").saved);
  StaffUser u = user(id, "");  // an empty name is not checked on modify
  u.rights.rkright = true;
  QCOMPARE(saveStaff(false, "amy", u, "超级用户").message, message);
  StaffUser back;
  QVERIFY(loadStaffUser(idAfter, &back));
  // The saved rights show whether the edit reached the row: renamed rows must have rkright, and
  // under amy it holds only when the save succeeded, e.g. false for the refused rename to bob.
  QCOMPARE(back.rights.rkright, idAfter != "amy" || message == "修改成功");
  // A rename changes the row in place; no second row is added.
  QCOMPARE(seed::count("userinfo"), 2);
}

void TestStaff::modifyKeepsOrReplacesPassword() {
  // An empty password on modify keeps the stored one.
  QVERIFY(saveStaff(false, "amy", user("amy", "艾米", ""), "超级用户").saved);
  QVERIFY(login::check("amy", "pw"));
  QVERIFY(saveStaff(false, "amy", user("amy", "艾米", "new"), "超级用户").saved);
  QVERIFY(!login::check("amy", "pw"));
  QVERIFY(login::check("amy", "new"));
}

// The built-in account gets one row of its own; it then logs in only with
// that row's password and holds that row's rights.
void TestStaff::builtinIdTakenOnce() {
  // Blanks round the id are trimmed, so this claims the built-in row.
  StaffUser boss = user(" 超级用户 ", "老板", "boss");
  boss.rights.kcright = true;
  QVERIFY(saveStaff(true, {}, boss, "超级用户").saved);
  const QString taken = "\"超级用户\"系统已经默认存在,请重新输入用户名";
  const StaffSaveResult again = saveStaff(true, {}, user("超级用户", "x"), "超级用户");
  QCOMPARE(again.message, taken);
  QCOMPARE(int(again.focus), int(StaffField::Id));
  // Renaming amy onto the taken built-in id gets the same refusal.
  QCOMPARE(saveStaff(false, "amy", user("超级用户", "x"), "超级用户").message, taken);
  QCOMPARE(seed::count("userinfo"), 2);
  // Once the row exists, an empty password no longer logs in the built-in account.
  QVERIFY(!login::check("超级用户", ""));
  QVERIFY(login::check("超级用户", "boss"));
  // The row itself can be changed: a new password replaces the old one.
  QCOMPARE(saveStaff(false, "超级用户", user("超级用户", "老板", "new"), "超级用户").message, QString("修改成功"));
  QVERIFY(!login::check("超级用户", "boss"));
  QVERIFY(login::check("超级用户", "new"));
}

// The built-in account's row holds its password and name only: whatever the
// panel held, it is stored, loaded and listed with every grant and no
// restriction, also when an older version stored fewer rights in it.
void TestStaff::builtinRightsAreFixed() {
  // Concatenates seven 0/1 flags into one string, e.g. 1111000 means the first four set and the
  // last three clear.
  const QString flags = "SELECT rkright || ckright || yhright || Zxsjright || Noeditright || NoHKright || ggrqright "
                        "FROM userinfo WHERE userId = ?";
  StaffUser boss = user("超级用户", "老板", "boss"); // 销售出货 only
  boss.rights.ggrqright = boss.rights.NoHKright = true;
  QVERIFY(saveStaff(true, {}, boss, "超级用户").saved);
  // Although boss had only ckright, ggrqright and NoHKright, rkright, yhright and Zxsjright are
  // stored as 1 and NoHKright and ggrqright as 0, on add and on modify alike.
  QCOMPARE(db::scalar(flags, {"超级用户"}).toString(), QString("1111000"));
  QVERIFY(saveStaff(false, "超级用户", boss, "超级用户").saved);
  QCOMPARE(db::scalar(flags, {"超级用户"}).toString(), QString("1111000"));

  // Writes fewer rights into the row directly, past saveStaff; loading and listing must still
  // report the fixed set.
  db::exec("UPDATE userinfo SET yhright = 0, rkright = 0, Noeditright = 1 WHERE userId = '超级用户'");
  StaffUser back;
  QVERIFY(loadStaffUser("超级用户", &back));
  QVERIFY(back.rights.yhright && back.rights.rkright && !back.rights.Noeditright && !back.rights.ggrqright);
  // staffListSql runs as a subquery so its userId and flag columns can be read back in a known
  // order.
  QSqlQuery q = db::exec(QString("SELECT userId, rkright, yhright, Noeditright FROM (%1) ORDER BY userId").arg(staffListSql()));
  QStringList listed;
  while (q.next())
    listed << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('|');
  QCOMPARE(listed, QStringList({"amy|0|0|0", "超级用户|1|1|0"}));
  // Other users keep exactly what they were given.
  QVERIFY(loadStaffUser("amy", &back));
  QVERIFY(back.rights.ckright && !back.rights.yhright);
}

void TestStaff::deleteRemovesNamedRows() {
  QVERIFY(saveStaff(true, {}, user("bob", "鲍勃"), "超级用户").saved);
  QVERIFY(saveStaff(true, {}, user("cat", "凯特"), "超级用户").saved);
  // The return value counts deleted rows, so the unknown nobody adds nothing.
  QCOMPARE(deleteStaff({"bob", "nobody"}, "超级用户"), 1);
  QVERIFY(!userExists("bob"));
  QVERIFY(userExists("amy") && userExists("cat"));
  // Names match without regard to case: AMY deletes amy.
  QCOMPARE(deleteStaff({"AMY", "cat"}, "超级用户"), 2);
  QCOMPARE(seed::count("userinfo"), 0);
}

void TestStaff::failedWriteSaysWhy_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("message");
  QTest::newRow("disk full") << "full" << "数据处理失败！数据库出错：磁盘空间不足";
  QTest::newRow("file read-only") << "readonly" << "数据处理失败！数据库出错：文件是只读的，不能写入";
}

// A save the file refuses says why, in Chinese; no SQL reaches the box.
void TestStaff::failedWriteSaysWhy() {
  QFETCH(QString, fault);
  QFETCH(QString, message);
  if (fault == "full") {
    // The file may not grow, and the user table's last page is filled up.
    db::exec(QString("PRAGMA max_page_count = %1").arg(db::scalar("PRAGMA page_count").toInt()));
    try {
      // The endless loop ends only through the Error a refused insert throws, which is caught and
      // dropped; the padded ids f00000, f00001 and so on never collide.
      for (int i = 0;; ++i)
        db::exec("INSERT INTO userinfo (userId, userName) VALUES (?, 'x')", {QString("f%1").arg(i, 5, 10, QChar('0'))});
    } catch (const Error &) {
    }
  } else {
    // query_only makes SQLite refuse every write on this connection.
    db::exec("PRAGMA query_only = 1");
  }
  // The table text before the save, to show the failed save changed nothing.
  const QString before = seed::dump("userinfo");
  // Qt Test fails the row if no warning matching the INSERT is logged, so the statement goes to
  // the log while the user sees only the message.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("INSERT INTO userinfo"));
  const StaffSaveResult r = saveStaff(true, {}, user("zz", "新人", "pw"), "超级用户");
  QCOMPARE(r.message, message);
  QVERIFY(!r.saved);
  QCOMPARE(seed::dump("userinfo"), before);
}

void TestStaff::shopOption() {
  QVERIFY(!readFkc());
  // writeFkc returns whether it wrote: false with no row matches what readFkc already reports.
  QVERIFY(!writeFkc(false)); // equal to "no row": nothing written
  QCOMPARE(seed::count("cjyhpwd"), 0);
  QVERIFY(writeFkc(true));
  QCOMPARE(seed::count("cjyhpwd"), 1);
  QVERIFY(readFkc());
  // Writing the value already stored writes nothing; the change that follows updates the one row
  // instead of adding one.
  QVERIFY(!writeFkc(true));
  QVERIFY(writeFkc(false));
  QCOMPARE(seed::count("cjyhpwd"), 1);
  QVERIFY(!readFkc());
}

QTEST_GUILESS_MAIN(TestStaff)
#include "tst_staff.moc"
