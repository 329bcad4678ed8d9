// The staff sheet as the user drives it: the list, the edit panel, delete
// with its questions, and the two shop options.
#include "core/login.h"
#include "core/staff.h"
#include "core/staffsheet.h"
#include "platform/dbconn.h"
#include "platform/inifile.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "ui_StaffSheet.h"

#include <QtTest>

// Qt Test fixture for the staff sheet. init and cleanup run around every test, so each test starts
// with a fresh program folder, a freshly seeded database, a new settings file and a shown sheet.
class TestStaffSheet : public QObject {
  Q_OBJECT
private slots:
  // The folder comes first because the ini file lives in it. m_acting is set before the sheet is
  // built because the sheet's lambda reads it on every call rather than copying it once.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    m_ini = std::make_unique<IniFile>(m_folder->file("filename.ini"));
    m_acting = QStringLiteral("超级用户");
    m_sheet = std::make_unique<StaffSheet>(m_ini.get(), [this] { return m_acting; });
    m_sheet->show();
    // Later focus checks and mouse clicks need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet.get()));
    // The form belongs to m_sheet and is valid only while m_sheet lives.
    f = m_sheet->form();
  }
  // Teardown runs in the reverse order of init. The sheet holds a raw pointer to the IniFile, and
  // the ini file lives in the folder.
  void cleanup() {
    m_sheet.reset();
    m_ini.reset();
    m_folder.reset();
  }

  void listShowsNoPassword();
  void addUserThroughPanel();
  void addRefusalKeepsPanel();
  void modifyClickedRow();
  void builtinRightsShownFixed();
  void deleteAsksAndRemoves();
  void tooLongFieldIsNamed_data();
  void tooLongFieldIsNamed();
  void onlyOwnerWritesOwnerRow();
  void shopOptions();

private:
  // Sends a real mouse click to the centre of column 0 of the row whose key is userId. The other
  // tests instead set the current row and emit rowClicked by hand.
  void click(const QString &userId) {
    DataGrid *g = f->DBGridEh4;
    const int row = g->rowOfKey(userId);
    QVERIFY(row >= 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
  }
  // Because the sheet's lambda returns this member at call time, assigning it in the middle of a
  // test changes who the sheet treats as acting.
  QString m_acting; // the logged-in id
  // Opens the panel for adding, types only an id and a name, and confirms. The password is left
  // blank and the rights keep the panel's defaults.
  void addUser(const QString &id, const QString &name) {
    f->Button_add->click();
    f->Edit_userId->setText(id);
    f->Edit_userName->setText(name);
    f->but_sure->click();
  }
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<IniFile> m_ini;
  std::unique_ptr<StaffSheet> m_sheet;
  // Null until init runs.
  Ui::StaffSheet *f = nullptr;
};

void TestStaffSheet::listShowsNoPassword() {
  MessageRecorder rec;
  addUser("amy", "艾米");
  DataGrid *g = f->DBGridEh4;
  // A single add gives a single row. The password is not even a field of the grid.
  QCOMPARE(g->rowCount(), 1);
  QVERIFY(!g->hasField("userPass"));
  QStringList titles;
  for (const auto &c : g->visibleColumns())
    titles << c.title;
  // The column count and the titles at both ends pin the grid's column order.
  QCOMPARE(titles.size(), 18);
  QCOMPARE(titles.at(2), QString("员工享有权限|采购进货/退货"));
  QCOMPARE(titles.last(), QString("不允许更改出货日期"));
  // Every title shows whole, "客户/供货商/往来单位管理" and the long
  // restrictions too.
  const QStringList cut = gridcheck::cutColumns(g);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

void TestStaffSheet::addUserThroughPanel() {
  MessageRecorder rec;
  f->Button_add->click();
  QVERIFY(f->pan_usermaneage->isVisible());
  QCOMPARE(f->but_sure->text(), QString("增加(F6)"));
  // Opening the panel for adding puts the focus on the login-name edit.
  QCOMPARE(QApplication::focusWidget(), f->Edit_userId);
  // A new user sells by default.
  QVERIFY(f->Group_UserRight_1->isChecked());
  QVERIFY(!f->Group_UserRight_0->isChecked());
  f->Edit_userId->setText("bob");
  f->Edit_userName->setText("鲍勃");
  f->Edit_userPass->setText("pw");
  f->Group_UserRight_7->setChecked(true);
  f->Checkggrq->setChecked(true);
  f->but_sure->click();
  QCOMPARE(rec.texts(), QStringList{"数据处理成功！"});
  QVERIFY(!f->pan_usermaneage->isVisible());
  // After a successful add every edit is cleared, the password included.
  QVERIFY(f->Edit_userId->text().isEmpty() && f->Edit_userPass->text().isEmpty());
  StaffUser u;
  QVERIFY(loadStaffUser("bob", &u));
  // The three checked boxes (the default one plus the two set above) come back as stored grants;
  // the unchecked Group_UserRight_0 leaves rkright false.
  QVERIFY(u.rights.ckright && u.rights.statright && u.rights.ggrqright && !u.rights.rkright);
}

void TestStaffSheet::addRefusalKeepsPanel() {
  MessageRecorder rec;
  addUser("amy", "艾米");
  rec.clear();
  // "AMY" is refused as a copy of "amy", so the existing-name check ignores case.
  addUser("AMY", "别人");
  QCOMPARE(rec.texts(), QStringList{"该用户名已经存在,请重新输入用户名"});
  QCOMPARE(rec.messages().first().caption, QString("提示"));
  QVERIFY(f->pan_usermaneage->isVisible());
  // The refusal keeps the typed name and the open panel, and moves the focus back to the id.
  QCOMPARE(f->Edit_userName->text(), QString("别人"));
  QCOMPARE(QApplication::focusWidget(), f->Edit_userId);
  QCOMPARE(f->DBGridEh4->rowCount(), 1);
}

void TestStaffSheet::modifyClickedRow() {
  MessageRecorder rec;
  f->Button_change->click();
  QCOMPARE(rec.texts(), QStringList{"请指定您要修改的记录！"});
  addUser("amy", "艾米");
  addUser("bob", "鲍勃");
  rec.clear();
  DataGrid *g = f->DBGridEh4;
  const int bob = g->rowOfKey("bob");
  g->setCurrentRow(bob);
  // Selecting the row and then emitting rowClicked stands in for a mouse click on the userId cell.
  emit g->rowClicked(bob, "userId");
  f->Button_change->click();
  QCOMPARE(f->but_sure->text(), QString("修改(F6)"));
  QCOMPARE(f->Edit_userId->text(), QString("bob"));
  // Loading a row for modifying never fills in the stored password.
  QVERIFY(f->Edit_userPass->text().isEmpty());
  // Clicking another row while modifying loads that one.
  const int amy = g->rowOfKey("amy");
  g->setCurrentRow(amy);
  // While the panel is in modify mode, a click on another row reloads the panel with that row.
  emit g->rowClicked(amy, "userId");
  QCOMPARE(f->Edit_userId->text(), QString("amy"));
  f->Edit_userName->setText("艾米莉");
  f->Group_UserRight_0->setChecked(true);
  f->but_sure->click();
  QCOMPARE(rec.texts(), QStringList{"修改成功"});
  StaffUser u;
  QVERIFY(loadStaffUser("amy", &u));
  QCOMPARE(u.userName, QString("艾米莉"));
  QVERIFY(u.rights.rkright);
}

// While the login name is the built-in account's, its boxes show every grant
// and no restriction and cannot be changed; another name gives them back.
void TestStaffSheet::builtinRightsShownFixed() {
  MessageRecorder rec;
  // Builds one character per box, '1' if checked and '0' if not, with 'x' appended when the box is
  // disabled. For example, "1x1x1x1x0x0x0x" means the first four boxes are checked and locked and
  // the last three are unchecked and locked; "0100000" means only Group_UserRight_1 is checked and
  // every box is enabled.
  const auto boxes = [this] {
    QString shown;
    for (QCheckBox *b : {f->Group_UserRight_0, f->Group_UserRight_1, f->Group_UserRight_5, f->Group_UserRight_10,
                         f->ChectEdit, f->Checkggrq, f->checkDCexcel})
      shown += QString(b->isChecked() ? "1" : "0") + (b->isEnabled() ? "" : "x");
    return shown;
  };
  f->Button_add->click();
  QCOMPARE(boxes(), QString("0100000"));
  // The leading space still counts as the built-in name, so the name is trimmed before it is
  // compared.
  f->Edit_userId->setText(" 超级用户");
  QCOMPARE(boxes(), QString("1x1x1x1x0x0x0x"));
  f->Edit_userId->setText("bob");
  QCOMPARE(boxes(), QString("0100000"));

  addUser("amy", "艾米");
  seed::insertRow("userinfo", {{"userId", "超级用户"}, {"userName", "老板"}, {"ckright", 1}, {"ggrqright", 1}});
  // Reloads the grid so that it shows the row inserted straight into the table.
  m_sheet->spSkinTabSheet4Show();
  DataGrid *g = f->DBGridEh4;
  const int boss = g->rowOfKey("超级用户");
  QCOMPARE(g->value(boss, "yhright").toInt(), 1);
  // The grid shows the built-in account's fixed rights, not what was stored: yhright is 1 though
  // it was never inserted, and ggrqright is 0 though it was inserted as 1.
  QCOMPARE(g->value(boss, "ggrqright").toInt(), 0);
  g->setCurrentRow(boss);
  emit g->rowClicked(boss, "userId");
  f->Button_change->click();
  QCOMPARE(boxes(), QString("1x1x1x1x0x0x0x"));
  const int amy = g->rowOfKey("amy");
  g->setCurrentRow(amy);
  emit g->rowClicked(amy, "userId");
  QCOMPARE(f->Edit_userId->text(), QString("amy"));
  QCOMPARE(boxes(), QString("0100000"));
  // The only message is the one from amy's add; reloading and switching rows say nothing.
  QVERIFY(rec.texts() == QStringList{"数据处理成功！"});
}

void TestStaffSheet::deleteAsksAndRemoves() {
  MessageRecorder rec;
  f->Button_dele->click();
  QCOMPARE(rec.texts(), QStringList{"当前用户表中记录为空"});
  addUser("amy", "艾米");
  addUser("bob", "鲍勃");
  addUser("cat", "凯特");
  rec.clear();
  DataGrid *g = f->DBGridEh4;
  // Rows exist but none has been chosen, so the delete is refused.
  f->Button_dele->click();
  QCOMPARE(rec.texts(), QStringList{"请指定您要删除的记录！"});

  rec.clear();
  const int bob = g->rowOfKey("bob");
  g->setCurrentRow(bob);
  emit g->rowClicked(bob, "userId");
  // The recorder answers the next question with No. The question names the id and the name, and
  // all three rows stay.
  rec.answer(msg::Answer::No);
  f->Button_dele->click();
  QCOMPARE(rec.texts(), QStringList{"您确定要删除用户bob ( 鲍勃 )吗！"});
  QCOMPARE(seed::count("userinfo"), 3);

  rec.clear();
  // With several rows selected, the question counts them (here 3); answering Yes deletes them all.
  g->selectAll();
  rec.answer(msg::Answer::Yes);
  f->Button_dele->click();
  QCOMPARE(rec.texts(), QStringList({"您确定要删除选中的这3条记录吗？！", "删除成功！"}));
  QCOMPARE(seed::count("userinfo"), 0);
  QCOMPARE(g->rowCount(), 0);
}

// A login name, name or password longer than the column holds is refused
// naming the field, which takes the focus; the panel keeps what was typed.
void TestStaffSheet::tooLongFieldIsNamed_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::newRow("login name of 21") << QString(21, 'a') << "艾米" << "" << "登录名最多只能输入20个字，请重新输入"
                                    << "Edit_userId";
  QTest::newRow("name of 21") << "amy" << QString(21, QChar(u'米')) << "" << "员工姓名最多只能输入20个字，请重新输入"
                              << "Edit_userName";
  QTest::newRow("password of 21") << "amy" << "艾米" << QString(21, 'p') << "员工密码最多只能输入20个字，请重新输入"
                                  << "Edit_userPass";
  // The boundary case: 20 characters in every field are accepted. 米 counts as one character, so
  // the limit is counted in characters, not bytes. After a success the focus lands on Button_add.
  QTest::newRow("each of 20") << QString(20, 'a') << QString(20, QChar(u'米')) << QString(20, 'p') << "数据处理成功！"
                              << "Button_add";
}

void TestStaffSheet::tooLongFieldIsNamed() {
  QFETCH(QString, id);
  QFETCH(QString, name);
  QFETCH(QString, password);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  MessageRecorder rec;
  f->Button_add->click();
  f->Edit_userId->setText(id);
  f->Edit_userName->setText(name);
  f->Edit_userPass->setText(password);
  f->but_sure->click();
  QCOMPARE(rec.texts(), QStringList{message});
  QCOMPARE(QApplication::focusWidget()->objectName(), focus);
  // A row is stored only in the case that succeeds.
  QCOMPARE(seed::count("userinfo"), focus == "Button_add" ? 1 : 0);
}

// A clerk given 员工管理 may neither set nor clear the owner's password or
// name: changing 超级用户's row, adding it, renaming a user to it and
// deleting it are refused; the owner still gets in with his password. The
// owner himself may change it.
void TestStaffSheet::onlyOwnerWritesOwnerRow() {
  MessageRecorder rec;
  // Stores the owner's row with the password "boss", acting as the owner, before the sheet acts as
  // anyone else.
  QVERIFY(saveStaff(true, {}, {"超级用户", "老板", "boss", {}}, "超级用户").saved);
  addUser("amy", "艾米");
  // From here on the sheet acts as the clerk amy.
  m_acting = "amy";
  rec.clear();
  const QString ownerOnly = "只有超级用户本人才能修改超级用户的密码和姓名";

  click("超级用户");
  f->Button_change->click();
  f->Edit_userPass->setText("hack");
  f->Edit_userName->setText("店员");
  f->but_sure->click();
  QCOMPARE(rec.texts(), QStringList{ownerOnly});
  rec.clear();

  click("超级用户");
  rec.answer(msg::Answer::Yes);
  f->Button_dele->click();
  // The answer is preset to Yes, yet no confirming question appears: the owner check runs before
  // the question would be asked.
  QCOMPARE(rec.texts(), QStringList{"只有超级用户本人才能删除超级用户"});
  rec.clear();

  click("amy");
  f->Button_change->click();
  f->Edit_userId->setText("超级用户");
  f->Edit_userPass->setText("hack");
  f->but_sure->click();
  QCOMPARE(rec.texts(), QStringList{ownerOnly});
  // None of the refused attempts changed the owner's password.
  QVERIFY(login::check("超级用户", "boss"));
  QCOMPARE(seed::count("userinfo"), 2);

  // Without a row of its own, 超级用户 cannot be added by a clerk either.
  db::exec("DELETE FROM userinfo WHERE userId = '超级用户'");
  // Reloads the grid after the owner's row was deleted behind the sheet's back.
  m_sheet->spSkinTabSheet4Show();
  rec.clear();
  addUser("超级用户", "x");
  QCOMPARE(rec.texts(), QStringList{ownerOnly});
  QCOMPARE(seed::count("userinfo"), 1);

  // The owner may.
  m_acting = "超级用户";
  rec.clear();
  // Relies on the panel still holding 超级用户 and x from the refused add. Only the password is typed,
  // and the add is retried as the owner.
  f->Edit_userPass->setText("new");
  f->but_sure->click();
  QCOMPARE(rec.texts(), QStringList{"数据处理成功！"});
  QVERIFY(login::check("超级用户", "new"));
}

void TestStaffSheet::shopOptions() {
  MessageRecorder rec;
  QVERIFY(!f->CheckFKC->isChecked());
  QCOMPARE(seed::count("cjyhpwd"), 0);
  // A real click near the box's left edge, at mid height. The option is stored as one row of
  // cjyhpwd, which readFkc reads back.
  QTest::mouseClick(f->CheckFKC, Qt::LeftButton, {}, QPoint(5, f->CheckFKC->height() / 2));
  QVERIFY(f->CheckFKC->isChecked());
  QVERIFY(readFkc());
  QCOMPARE(seed::count("cjyhpwd"), 1);
  // The sheet shows the stored options when it opens again.
  m_ini->writeBool("Sys", "zddkqk", true);
  m_sheet->hide();
  // Showing the sheet again reloads both options, including the ini value written behind its back;
  // it does not add a second cjyhpwd row.
  m_sheet->show();
  QVERIFY(f->ckdkqk->isChecked());
  QVERIFY(f->CheckFKC->isChecked());
  QCOMPARE(seed::count("cjyhpwd"), 1);
  QTest::mouseClick(f->ckdkqk, Qt::LeftButton, {}, QPoint(5, f->ckdkqk->height() / 2));
  // A fresh IniFile reads with a default of true, so getting false proves the click wrote the
  // setting to the file.
  QCOMPARE(IniFile(m_folder->file("filename.ini")).readBool("Sys", "zddkqk", true), false);
  QVERIFY(rec.messages().isEmpty());
}

// Builds the application object and runs each private slot as a test, with init and cleanup around
// each one.
QTEST_MAIN(TestStaffSheet)
#include "tst_staffsheet.moc"
