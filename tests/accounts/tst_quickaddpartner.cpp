// The quick-add partner dialog: adding each kind through its handlers, the
// refusals with their exact messages, Enter and Esc from any field, the
// locked 业务员 of a clerk, the sales panel's 新添客户(F12) end to end, and
// the other-party combo with its button and typing filter.
#include "accounts/TFrmWLDW.h"
#include "accounts/accountsheets.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/quickaddpartner.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_TFrmWLDW.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QtTest>

namespace {

void partner(const QString &name, const QString &type) { seed::insertRow("KhGHS", {{"Peocode", name}, {"Peotype", type}}); }

// Characters typed one key at a time (also those a Latin-1 key cannot type).
void typeText(QWidget *w, const QString &text) {
  // Each character goes as a Key_unknown click that carries the character as its text, so the
  // widget gets the same text input a keyboard would give, even for characters no key code stands
  // for.
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The stored fields of the partners of a kind, oldest first.
QStringList rows(const QString &type) {
  // Seven columns in a fixed order (name, contact, address, sex, job, 业务员, email), and ORDER BY
  // PeoId returns them in insertion order.
  QSqlQuery q = db::exec("SELECT Peocode, PeoContPeoname, PeoAddr, Peosex, Peojob, Peoywy, PeoEmail FROM KhGHS "
                         "WHERE Peotype = ? ORDER BY PeoId",
                         {type});
  QStringList out;
  while (q.next()) {
    QStringList f;
    // The seven values are joined with '|', so a row with only the name set reads "Other||||||"
    // (six separators), and a full row ends with '|' when the email is empty.
    for (int i = 0; i < 7; ++i)
      f << q.value(i).toString();
    out << f.join('|');
  }
  return out;
}

} // namespace

// Every slot builds its own dialog or main window on the fresh state from init(), and dialogs
// opened by callers are run through the modal hook, which hands them to m_drive.
class TestQuickAddPartner : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void add_data();
  void add();
  void refused_data();
  void refused();
  void tooLongField_data();
  void tooLongField();
  void keys_data();
  void keys();
  void clerk_data();
  void clerk();
  void salesPanelEndToEnd();
  void otherPartyButton();
  void otherPartyTyping();

private:
  // The dialog set up for a kind and shown as a caller shows it.
  TFrmWLDW *dialog(int dwlx, const QString &dqyhm = "超级用户");
  // Installs the account sheets and the quick-add hook before it opens the main window with
  // m_login and the {"all"} list, so callers on that window reach TFrmWLDW.
  std::unique_ptr<TFrm_shopmanage> mainWindow();

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  // Owns the dialog built by dialog(). Each call replaces and destroys the previous one.
  std::unique_ptr<TFrmWLDW> m_dialog;
  // Set by a test to act on a TFrmWLDW while the modal runner has it shown. When it is null, the
  // dialog is shown and hidden untouched.
  std::function<void(TFrmWLDW *)> m_drive;
};

void TestQuickAddPartner::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  // Cleared so that a drive left by an earlier test never runs on this test's dialogs.
  m_drive = nullptr;
  // A focused button takes Enter, as the program installs it.
  KeyFilter::installButtonEnter();
  // Replaces the modal loop: show, drive synchronously if the dialog is a TFrmWLDW and m_drive is
  // set, then hide. A caller that opens the dialog modally therefore gets control back as soon as
  // the drive has finished.
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    if (auto *f = qobject_cast<TFrmWLDW *>(d); f && m_drive)
      m_drive(f);
    d->hide();
  });
}

void TestQuickAddPartner::cleanup() {
  // Hooks are reset first. The objects then go in the reverse of their creation order in init(),
  // with the dialog before the login and the folder.
  resetHooks();
  m_dialog.reset();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

TFrmWLDW *TestQuickAddPartner::dialog(int dwlx, const QString &dqyhm) {
  m_dialog = std::make_unique<TFrmWLDW>();
  m_dialog->dwlx = dwlx;
  // The name is looked up by index and the entry at index 0 is empty, so dwlx must be 1 to 3; for
  // example, 2 gives 供货商.
  m_dialog->dwlxmc = QStringList{"", "客户", "供货商", "往来单位"}[dwlx];
  m_dialog->dqyhm = dqyhm;
  // Shown before the caller reads any field, since add() checks that a show leaves the fields
  // empty.
  m_dialog->show();
  m_dialog->activateWindow();
  return m_dialog.get();
}

std::unique_ptr<TFrm_shopmanage> TestQuickAddPartner::mainWindow() {
  installAccountSheets();
  installQuickAddPartner();
  return openMainWindow(m_login.get(), {"all"}, Shown::Active);
}

// --- adding ------------------------------------------------------------------------

void TestQuickAddPartner::add_data() {
  QTest::addColumn<int>("dwlx");
  QTest::addColumn<QString>("existing"); // "name|type" seeded before, or empty
  QTest::addColumn<QStringList>("labels");
  QTest::addColumn<QString>("row");

  // The expected row has the name and contact trimmed and the address's trailing spaces dropped,
  // item 0 of the sex combo stored as 男, 业务员 taken from dqyhm, and an empty email.
  QTest::newRow("customer") << 1 << "" << QStringList{"客户简称（必填）", "客户姓名", "客户公司名"}
                            << "Acme|王五|北京路 1 号|男|经理|超级用户|";
  QTest::newRow("supplier") << 2 << "" << QStringList{"供货商简称（必填）", "供货商姓名", "供货商公司名"}
                            << "Acme|王五|北京路 1 号|男|经理|超级用户|";
  QTest::newRow("other party") << 3 << "" << QStringList{"往来单位简称（必填）", "往来单位姓名", "往来单位公司名"}
                               << "Acme|王五|北京路 1 号|男|经理|超级用户|";
  // Names are unique within a kind only.
  QTest::newRow("customer named like a supplier") << 1 << "Acme|2" << QStringList{"客户简称（必填）", "客户姓名", "客户公司名"}
                                                  << "Acme|王五|北京路 1 号|男|经理|超级用户|";
}

void TestQuickAddPartner::add() {
  QFETCH(int, dwlx);
  QFETCH(QString, existing);
  QFETCH(QStringList, labels);
  QFETCH(QString, row);
  // section() splits at the first '|'; for example, "Acme|2" gives name "Acme" and type "2".
  if (!existing.isEmpty())
    partner(existing.section('|', 0, 0), existing.section('|', 1));
  // Gives the uniqueness check a row of the same kind to pass over, and makes the new row the
  // second one in rows().
  partner("Other", QString::number(dwlx)); // another name of the same kind
  TFrmWLDW *d = dialog(dwlx);
  Ui::TFrmWLDW *f = d->form();
  QCOMPARE(QStringList({f->spSkinLabel41->text(), f->spSkinLabel46->text(), f->spSkinLabel47->text()}), labels);
  QCOMPARE(f->EdPeoEmail->text(), QString()); // every show empties the fields
  f->EdPeoName->setText("  Acme ");
  f->EdPeoContPeoname->setText(" 王五");
  f->MemoPeoAddr->setPlainText("北京路 1 号  ");
  f->edpeosex->setItemIndex(0);
  f->edpeojob->setText("经理");
  // Calls the 保存 handler directly. The test then expects no message, an accepted result, a hidden
  // dialog and the new row stored after "Other".
  d->spSkinButton7Click();
  QCOMPARE(m_messages->texts(), QStringList());
  QCOMPARE(d->result(), int(QDialog::Accepted));
  QVERIFY(!d->isVisible());
  QCOMPARE(rows(QString::number(dwlx)), QStringList({"Other||||||", row}));
}

void TestQuickAddPartner::refused_data() {
  QTest::addColumn<int>("dwlx");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("text");

  // Three spaces are refused as empty, so the name is trimmed before the empty check.
  QTest::newRow("empty customer name") << 1 << "   " << "提示" << "客户名称不能为空！";
  // " Used " collides with the seeded "Used", so the trim also comes before the lookup. The in-use
  // refusals carry the caption "Lumbria", while the length and empty refusals carry 提示.
  QTest::newRow("customer name in use") << 1 << " Used " << "Lumbria" << "该客户简称已被使用,请重新输入另外一个客户简称";
  QTest::newRow("supplier name in use") << 2 << "Used" << "Lumbria"
                                        << "该供货商简称已被使用,请重新输入另外一个供货商简称";
  QTest::newRow("other party name in use") << 3 << "Used" << "Lumbria"
                                           << "该往来单位简称已被使用,请重新输入另外一个往来单位简称";
  // 21 characters, one more than the 20 the message allows.
  QTest::newRow("customer name of 21") << 1 << QString(21, QChar(u'客')) << "提示"
                                       << "客户名称最多只能输入20个字，请重新输入";
  QTest::newRow("other party name of 21") << 3 << QString(21, QChar(u'客')) << "提示"
                                          << "往来单位名称最多只能输入20个字，请重新输入";
}

// Any field longer than its column is named; the dialog stays open with what
// was typed.
void TestQuickAddPartner::tooLongField_data() {
  QTest::addColumn<int>("dwlx");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("text");
  // Each length is one over the limit its message names: 11 against 10, 41 against 40, 61 against
  // 60, 21 against 20.
  QTest::newRow("customer's contact") << 1 << "EdPeoContPeoname" << 11 << "客户姓名最多只能输入10个字，请重新输入";
  QTest::newRow("supplier's company") << 2 << "EdPeoCompanyname" << 41 << "供货商公司名最多只能输入40个字，请重新输入";
  QTest::newRow("address") << 3 << "MemoPeoAddr" << 61 << "地址最多只能输入60个字，请重新输入";
  QTest::newRow("QQ") << 1 << "EdPeoQQ" << 21 << "QQ/MSN最多只能输入20个字，请重新输入";
  QTest::newRow("note") << 1 << "MemoPeoMemo" << 61 << "备注最多只能输入60个字，请重新输入";
}

void TestQuickAddPartner::tooLongField() {
  QFETCH(int, dwlx);
  QFETCH(QString, field);
  QFETCH(int, length);
  QFETCH(QString, text);
  TFrmWLDW *d = dialog(dwlx);
  d->form()->EdPeoName->setText("Acme");
  // The field is found by object name and filled according to whether it is a QLineEdit or a
  // QPlainTextEdit.
  QWidget *box = d->findChild<QWidget *>(field);
  if (auto *e = qobject_cast<QLineEdit *>(box))
    e->setText(QString(length, QChar(u'长')));
  else
    qobject_cast<QPlainTextEdit *>(box)->setPlainText(QString(length, QChar(u'长')));
  d->spSkinButton7Click();
  QCOMPARE(m_messages->texts(), QStringList{text});
  QVERIFY(d->isVisible());
  // Nothing is seeded here, so a count of zero shows that the refused save stored nothing.
  QCOMPARE(seed::count("KhGHS"), 0);
}

void TestQuickAddPartner::refused() {
  QFETCH(int, dwlx);
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, text);
  // One "Used" per kind, which makes three rows; the count must still be 3 after the refusal.
  for (int t = 1; t <= 3; ++t)
    partner("Used", QString::number(t));
  TFrmWLDW *d = dialog(dwlx);
  d->form()->EdPeoName->setText(name);
  d->spSkinButton7Click();
  QCOMPARE(m_messages->texts(), QStringList{text});
  QCOMPARE(m_messages->messages().first().caption, caption);
  QVERIFY(d->isVisible());
  QCOMPARE(d->result(), int(QDialog::Rejected));
  QCOMPARE(seed::count("KhGHS"), 3);
}

// --- keys ----------------------------------------------------------------------------

void TestQuickAddPartner::keys_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("saved");

  // Both Key_Return and Key_Enter count as Enter, even inside multi-line memos.
  QTest::newRow("Enter in the address memo saves") << "MemoPeoAddr" << int(Qt::Key_Return) << true;
  QTest::newRow("Enter in the note memo saves") << "MemoPeoMemo" << int(Qt::Key_Enter) << true;
  QTest::newRow("Enter in the job combo saves") << "edpeojob" << int(Qt::Key_Return) << true;
  QTest::newRow("Enter in the name saves") << "EdPeoName" << int(Qt::Key_Return) << true;
  QTest::newRow("Enter on 保存 saves") << "spSkinButton7" << int(Qt::Key_Return) << true;
  QTest::newRow("Enter on 退出 closes") << "spSkinButton1" << int(Qt::Key_Return) << false;
  QTest::newRow("Esc in the phone closes") << "EdPeoTel" << int(Qt::Key_Escape) << false;
  QTest::newRow("Esc in the memo closes") << "MemoPeoMemo" << int(Qt::Key_Escape) << false;
}

void TestQuickAddPartner::keys() {
  QFETCH(QString, field);
  QFETCH(int, key);
  QFETCH(bool, saved);
  TFrmWLDW *d = dialog(1);
  d->form()->EdPeoName->setText("Acme");
  QWidget *target = d->findChild<QWidget *>(field);
  // For a combo, the key goes to its line edit, which is where focus actually sits.
  if (auto *c = qobject_cast<ComboBox *>(target))
    target = c->lineEdit();
  target->setFocus();
  QTest::keyClick(target, Qt::Key(key));
  QCOMPARE(m_messages->texts(), QStringList());
  QVERIFY(!d->isVisible());
  QCOMPARE(d->result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
  QCOMPARE(seed::count("KhGHS"), saved ? 1 : 0);
  // Enter in a memo saves without also inserting a line break, and Esc leaves the memo unchanged
  // too.
  if (auto *m = qobject_cast<QPlainTextEdit *>(target))
    QCOMPARE(m->toPlainText(), QString()); // no new line typed
}

void TestQuickAddPartner::clerk_data() {
  QTest::addColumn<QString>("dqyhm");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("built-in user") << "超级用户" << true;
  QTest::newRow("clerk") << "店员" << false;
}

void TestQuickAddPartner::clerk() {
  QFETCH(QString, dqyhm);
  QFETCH(bool, enabled);
  // The combo is expected to list 超级用户 ahead of the seeded user names, although 超级用户 is not seeded
  // here.
  seed::insertRow("userinfo", {{"userId", "c1"}, {"userName", "店员"}});
  seed::insertRow("userinfo", {{"userId", "c2"}, {"userName", "会计"}});
  TFrmWLDW *d = dialog(2, dqyhm);
  ComboBox *ywy = d->form()->edPeoywy;
  QCOMPARE(ywy->items(), QStringList({"超级用户", "店员", "会计"}));
  QCOMPARE(ywy->text(), dqyhm);
  // Only the built-in user may pick another 业务员. A clerk's combo shows their own name disabled,
  // and the saved row carries it.
  QCOMPARE(ywy->isEnabled(), enabled);
  d->form()->EdPeoName->setText("Acme");
  d->spSkinButton7Click();
  QCOMPARE(rows("2"), QStringList{"Acme|||||" + dqyhm + "|"});
}

// --- callers -----------------------------------------------------------------------

void TestQuickAddPartner::salesPanelEndToEnd() {
  partner("Zeta", "1");
  partner("新客户", "2"); // a supplier of that name does not block the customer
  auto w = mainWindow();
  // Opens the sales sheet through its handler. XsSheet::of then finds that sheet on the window.
  QVERIFY(w->runHandler("SBXschClick"));
  Ui::XsSheet *f = XsSheet::of(w.get())->form();
  QString caption;
  // Records the title, types the name into the focused name field and presses Return, as a user
  // would.
  m_drive = [&](TFrmWLDW *d) {
    caption = d->windowTitle();
    QLineEdit *name = d->form()->EdPeoName;
    name->setFocus();
    typeText(name, "新客户");
    QTest::keyClick(name, Qt::Key_Return);
  };
  f->Com_Kh->lineEdit()->setFocus();
  // F12 in the customer combo opens the dialog through the modal runner, which runs the drive
  // above.
  QTest::keyClick(f->Com_Kh->lineEdit(), Qt::Key_F12);
  QCOMPARE(caption, QString("新添客户"));
  QCOMPARE(m_messages->texts(), QStringList());
  // After the save, the combo shows the new name and has it among its items.
  QCOMPARE(f->Com_Kh->text(), QString("新客户"));
  QVERIFY(f->Com_Kh->items().contains("新客户"));
  QCOMPARE(rows("1"), QStringList({"Zeta||||||", "新客户|||||超级用户|"}));

  // Esc adds nothing and leaves the combo alone.
  m_drive = [](TFrmWLDW *d) { QTest::keyClick(d->form()->EdPeoName, Qt::Key_Escape); };
  // Clicking spSkinButton13 also opens the dialog. The Esc drive rejects it, so the count stays at
  // three: Zeta, the supplier 新客户 and the customer 新客户.
  QTest::mouseClick(f->spSkinButton13, Qt::LeftButton);
  QCOMPARE(f->Com_Kh->text(), QString("新客户"));
  QCOMPARE(seed::count("KhGHS"), 3);
}

void TestQuickAddPartner::otherPartyButton() {
  partner("北方物流", "3");
  partner("北方客户", "1");
  auto w = mainWindow();
  ComboBox combo(w.get());
  QString caption;
  m_drive = [&](TFrmWLDW *d) {
    caption = d->windowTitle();
    d->form()->EdPeoName->setText(" 南方快运 ");
    d->spSkinButton7Click();
  };
  // The return value is the name exactly as typed, spaces included, while the combo gets the
  // trimmed name. The list holds only other-party names, so the customer 北方客户 is absent.
  QCOMPARE(BTADDWLDWClick(w.get(), &combo), std::optional<QString>(" 南方快运 "));
  QCOMPARE(caption, QString("新添往来单位"));
  QCOMPARE(combo.text(), QString("南方快运"));
  QCOMPARE(combo.items(), QStringList({"北方物流", "南方快运"}));

  m_drive = [](TFrmWLDW *d) { d->spSkinButton1Click(); };
  // Leaving through 退出 returns nullopt and keeps the combo's previous text.
  QCOMPARE(BTADDWLDWClick(w.get(), &combo), std::nullopt);
  QCOMPARE(combo.text(), QString("南方快运"));
}

void TestQuickAddPartner::otherPartyTyping() {
  for (const char *n : {"北方物流", "北方快运", "南方", "Beta"})
    partner(QString::fromUtf8(n), "3");
  partner("北方客户", "1");
  QWidget host;
  auto *combo = new ComboBox(&host);
  // A second focus target, so the test can take focus away from the combo later.
  auto *other = new QLineEdit(&host);
  other->move(0, 40);
  // Attaches the typing filter to the combo. wldwinputflag reads 1 while the combo's edit has
  // focus, and 0 once focus has moved away.
  auto *c = new OtherPartyCombo(combo);
  host.show();
  QVERIFY(QTest::qWaitForWindowActive(&host));
  QLineEdit *edit = combo->lineEdit();
  edit->setFocus(Qt::MouseFocusReason);
  QCOMPARE(c->wldwinputflag, 1);

  // Typing filters the list to the other parties that match the text and opens it. 南方 and the
  // customer 北方客户 stay out.
  typeText(edit, "北方");
  QVERIFY(combo->isDroppedDown());
  QCOMPARE(combo->items(), QStringList({"北方物流", "北方快运"}));
  typeText(edit, "物流"); // a full name closes the list
  QVERIFY(!combo->isDroppedDown());
  QCOMPARE(combo->items(), QStringList{"北方物流"});
  // Opening the list by hand restores every other-party name in seeded order, whatever the edit
  // holds.
  combo->setDroppedDown(true); // opened by hand: every other party
  QCOMPARE(combo->items(), QStringList({"北方物流", "北方快运", "南方", "Beta"}));
  combo->setDroppedDown(false);

  // The exact match is case-sensitive; "beta" only opens the list.
  edit->selectAll();
  typeText(edit, "beta");
  QVERIFY(combo->isDroppedDown());
  // "beta" lists "Beta", so the filter ignores case. Because the exact-match test does not, the
  // list stays open.
  QCOMPARE(combo->items(), QStringList{"Beta"});
  typeText(edit, "x"); // nothing matches: closed
  QVERIFY(!combo->isDroppedDown());
  // Text that matches nothing closes the list and leaves wldwfillflag at 1, and clearing the edit
  // brings it back to 0.
  QCOMPARE(c->wldwfillflag, 1);
  edit->clear(); // clearing closes the list
  QVERIFY(!combo->isDroppedDown());
  QCOMPARE(c->wldwfillflag, 0);

  // Text set while the combo has no focus is not filtered.
  other->setFocus(Qt::MouseFocusReason);
  QCOMPARE(c->wldwinputflag, 0);
  // setText while the combo's edit lacks focus neither opens the list nor changes wldwfillflag.
  combo->setText("北");
  QVERIFY(!combo->isDroppedDown());
  QCOMPARE(c->wldwfillflag, 0);
}

QTEST_MAIN(TestQuickAddPartner)
#include "tst_quickaddpartner.moc"
