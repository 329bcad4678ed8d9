// The login check and the login form's keys.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/dbfile.h"
#include "core/login.h"
#include "core/staffsheet.h"
#include "platform/dbconn.h"
#include "platform/passwords.h"
#include "support/fixtures.h"
#include "ui_StaffSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Every test function gets its own temporary program folder: QtTest runs init before and cleanup
// after each one, so database files and settings written by one test do not reach the next.
class TestLogin : public QObject {
  Q_OBJECT
private slots:
  void init() { m_folder = std::make_unique<TempProgramFolder>(); }
  void cleanup() { m_folder.reset(); }

  void check_data();
  void check();
  void passwordsAreNotStoredInClear();
  void userList();
  void enterLogsInAndMainWindowClosesAll();
  void wrongPasswordKeepsForm();
  void escEndsProgramAndMarksFile();
  void builtinAccountGetsPasswordOnStaffPanel();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// Each row string is "id:password" and is split at its last colon, so "o'neil:pw" gives id
// "o'neil" and password "pw". With no row of its own, the built-in account is expected to take
// only a password that is blank after trimming. Once it has a row, it is held to that row's
// password like any other user.
void TestLogin::check_data() {
  QTest::addColumn<QStringList>("rows"); // id:password of userinfo rows
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("password");
  QTest::addColumn<bool>("ok");
  const QStringList none;
  QTest::newRow("built-in, empty password") << none << "超级用户" << "" << true;
  // Both fields are expected to be trimmed: "  超级用户 " with a password of two blanks counts as the
  // built-in account with an empty password.
  QTest::newRow("built-in, blanks trimmed") << none << "  超级用户 " << "  " << true;
  QTest::newRow("built-in, any password refused") << none << "超级用户" << "x" << false;
  QTest::newRow("built-in row with password, empty refused") << QStringList{"超级用户:s3cret"} << "超级用户" << "" << false;
  QTest::newRow("built-in row with password, right one") << QStringList{"超级用户:s3cret"} << "超级用户" << "s3cret" << true;
  QTest::newRow("built-in row without password") << QStringList{"超级用户:"} << "超级用户" << "" << true;
  QTest::newRow("user, right password") << QStringList{"amy:pw1", "bob:pw2"} << "bob" << "pw2" << true;
  QTest::newRow("user, other's password") << QStringList{"amy:pw1", "bob:pw2"} << "bob" << "pw1" << false;
  // User ids are expected to match without regard to case, while passwords must match exactly.
  QTest::newRow("user id in other case") << QStringList{"AMY:pw1"} << "amy" << "pw1" << true;
  QTest::newRow("password case matters") << QStringList{"amy:Pw1"} << "amy" << "pw1" << false;
  QTest::newRow("user without password") << QStringList{"amy:"} << "amy" << "" << true;
  QTest::newRow("unknown user") << QStringList{"amy:pw1"} << "zoe" << "pw1" << false;
  // Text holding quotes and an always-true clause must match nothing in either field, while an id
  // that really contains a quote still logs in.
  QTest::newRow("quote in id") << QStringList{"amy:pw1"} << "amy' or '1'='1" << "pw1" << false;
  QTest::newRow("quote in password") << QStringList{"amy:pw1"} << "amy" << "' or '1'='1" << false;
  QTest::newRow("quoted id stored") << QStringList{"o'neil:pw"} << "o'neil" << "pw" << true;
}

void TestLogin::check() {
  QFETCH(QStringList, rows);
  QFETCH(QString, user);
  QFETCH(QString, password);
  QFETCH(bool, ok);
  // The database is rebuilt for every data row, so rows of one case cannot satisfy another.
  // Passwords are stored through passwords::hash, so the expected results hold only if
  // login::check compares the typed password against the stored hash.
  seed::freshDatabase();
  for (const QString &r : rows) {
    // For "amy:" the colon is at index 3: left(3) is "amy" and mid(4) is empty, so the stored
    // value is the hash of an empty password.
    const int colon = r.lastIndexOf(':');
    seed::insertRow("userinfo", {{"userId", r.left(colon)}, {"userPass", passwords::hash(r.mid(colon + 1))}});
  }
  QCOMPARE(login::check(user, password), ok);
}

// The stored form must carry the Argon2 prefix and must not contain the clear text. verify must be
// case-sensitive and refuse both an empty password and an empty hash.
void TestLogin::passwordsAreNotStoredInClear() {
  const QString h = passwords::hash("s3cret");
  QVERIFY(h.startsWith("$argon2"));
  QVERIFY(!h.contains("s3cret"));
  QVERIFY(passwords::verify(h, "s3cret"));
  QVERIFY(!passwords::verify(h, "S3cret"));
  QVERIFY(!passwords::verify(h, ""));
  QVERIFY(!passwords::verify("", "s3cret"));
}

void TestLogin::userList() {
  seed::freshDatabase();
  seed::insertRow("userinfo", {{"userId", "amy"}});
  seed::insertRow("userinfo", {{"userId", "超级用户"}});
  const QStringList users = login::userList();
  // Two rows give three names. The built-in account is expected first whether or not it has a row,
  // and its own row adds it a second time because duplicates are kept.
  QCOMPARE(users.size(), 3);
  QCOMPARE(users.first(), QString("超级用户"));
  QCOMPARE(users.count("超级用户"), 2);
  QVERIFY(users.contains("amy"));
}

void TestLogin::enterLogsInAndMainWindowClosesAll() {
  MessageRecorder rec;
  Tfrmjxclogin form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The password field has focus on show, and the default user accepts an empty password, so a
  // single Return logs in without any message box.
  QCOMPARE(QApplication::focusWidget(), form.Edit_Password());
  QTest::keyClick(form.Edit_Password(), Qt::Key_Return);
  QVERIFY(rec.messages().isEmpty());
  QVERIFY(!form.isVisible());
  QVERIFY(form.mainWindow());
  QVERIFY(form.mainWindow()->isVisible());
  QCOMPARE(form.mainWindow()->windowTitle(), QString("Tessaro(库存管理)"));
  QCOMPARE(form.mainWindow()->curuserid(), QString("超级用户"));

  form.mainWindow()->close();
  QVERIFY(!form.mainWindow()->isVisible());
  // Closing the main window must close the database connection and leave the database file
  // starting with the 16 bytes of dbfile::marker().
  QVERIFY(!TFrmdataconn::instance()->isOpen());
  QFile f(dbfile::dbPath());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.read(16), dbfile::marker());
}

void TestLogin::wrongPasswordKeepsForm() {
  MessageRecorder rec;
  Tfrmjxclogin form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTest::keyClicks(form.Edit_Password(), "nope");
  // Enter in the combo box's editor starts the same login attempt as Return in the password field,
  // and the refused password stays in its field.
  QTest::keyClick(form.Com_user()->lineEdit(), Qt::Key_Enter);
  QCOMPARE(rec.texts(), QStringList{"用户名或密码不正确!请核实后再输入"});
  QCOMPARE(rec.messages().first().caption, QString("Lumbria"));
  QVERIFY(form.isVisible());
  QVERIFY(!form.mainWindow());
  QCOMPARE(form.Edit_Password()->text(), QString("nope"));
  // The button does the same.
  QTest::mouseClick(form.Button_in(), Qt::LeftButton);
  QCOMPARE(rec.messages().size(), 2);
  form.close();
}

void TestLogin::escEndsProgramAndMarksFile() {
  MessageRecorder rec;
  Tfrmjxclogin form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTest::keyClick(form.Button_in(), Qt::Key_Escape);
  QVERIFY(!form.isVisible());
  QVERIFY(!form.mainWindow());
  QFile f(dbfile::dbPath());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.read(16), dbfile::marker());
}

// The whole road: the staff panel gives "超级用户" a row of its own; from then
// on its login needs that row's password, and it keeps every grant and no
// restriction: its boxes cannot be changed, so the owner cannot lock himself
// out of 员工管理.
void TestLogin::builtinAccountGetsPasswordOnStaffPanel() {
  MessageRecorder rec;
  Tfrmjxclogin form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  {
    // The second argument supplies the current user's id; here it is the built-in account.
    StaffSheet sheet(nullptr, [] { return QStringLiteral("超级用户"); });
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    Ui::StaffSheet *f = sheet.form();
    f->Button_add->click();
    // The blanks around the id must be trimmed. Otherwise the new row would not belong to the
    // built-in account, and the later login would still accept an empty password.
    f->Edit_userId->setText(" 超级用户 ");
    f->Edit_userName->setText("老板");
    f->Edit_userPass->setText("boss");
    for (QCheckBox *b : {f->Group_UserRight_1, f->Group_UserRight_5, f->Checkggrq}) {
      QVERIFY(!b->isEnabled());
      // Clicking a disabled box must not change it; the check after the loop sees the states it
      // had after Button_add.
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    }
    QVERIFY(f->Group_UserRight_1->isChecked() && f->Group_UserRight_5->isChecked() && !f->Checkggrq->isChecked());
    // Set by code regardless, the rights are not stored.
    f->Group_UserRight_5->setChecked(false);
    f->Checkggrq->setChecked(true);
    f->but_sure->click();
    QCOMPARE(rec.texts(), QStringList{"数据处理成功！"});
  }
  rec.clear();
  form.Com_user()->setCurrentIndex(0);
  QCOMPARE(form.Com_user()->currentText(), QString("超级用户"));
  // The row now holds a password, so the empty password that used to work is refused.
  QTest::keyClick(form.Edit_Password(), Qt::Key_Return);
  QCOMPARE(rec.texts(), QStringList{"用户名或密码不正确!请核实后再输入"});
  QVERIFY(!form.mainWindow());
  // keyClicks appends to the field's text; this works because the refused empty attempt left the
  // field empty.
  QTest::keyClicks(form.Edit_Password(), "boss");
  QTest::keyClick(form.Edit_Password(), Qt::Key_Return);
  // There is still only one message, because a successful login adds none.
  QCOMPARE(rec.messages().size(), 1);
  QVERIFY(form.mainWindow());
  const Rights &r = form.mainWindow()->rights();
  QVERIFY(r.rkright && r.ckright && r.kcright && r.splrright && r.SZright && r.yhright && r.khglright &&
          r.statright && r.Sjbfright && r.Sjhyright && r.Zxsjright);
  QVERIFY(!r.Noeditright && !r.Nockqtyhright && !r.NoHKright && !r.ggyhright && !r.ggrqright && !r.DRexcelright &&
          !r.DCexcelright);
  form.mainWindow()->close();
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
