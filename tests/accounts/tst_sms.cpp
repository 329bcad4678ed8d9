// Bulk SMS: the number lists of ticked partners, the send checks and
// batches, and the form end to end against the fake gateway library
// (sending to ticked partners of each kind, scheduled sends, a missing
// library, registering the account, the balance).
#include "accounts/TFrmQFDXPT.h"
#include "accounts/bulksms.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/mainwindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

// Adds one KhGHS partner with a code, a Peotype and a mobile number, and hands back what
// seed::insertRow returns; the tests here only need the row in the table.
qint64 partner(const QString &code, const QString &type, const QString &mobile) {
  return seed::insertRow("KhGHS", {{"Peocode", code}, {"Peotype", type}, {"Peomobil", mobile}});
}

// The form is given this library path beside the test binary; the calls it makes there are
// expected, one per line, in the file named by FAKESMS_LOG.
QString fakeLibrary() { return QCoreApplication::applicationDirPath() + "/libfakesms.so"; }

} // namespace

// Each test gets a fresh program folder, database, settings file and message recorder from init(),
// and builds its own form with openForm(); the fake library's call log is read back through
// calls() to see what reached the gateway.
class TestSms : public QObject {
  Q_OBJECT
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<IniFile> m_ini;
  std::unique_ptr<TFrmQFDXPT> m_form;

  // The log lies in the per-test folder, so it starts absent for every test.
  QString logPath() const { return m_folder->file("calls.log"); }
  // An absent log means the library was never called, so the list comes back empty; each line is
  // one call, its tab-separated fields starting with the function's name.
  QStringList calls() const {
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // Replacing m_form destroys any form opened before; missingLibrary passes a path in the
  // temporary folder where no library was put.
  TFrmQFDXPT *openForm(const QString &library = fakeLibrary()) {
    m_form = std::make_unique<TFrmQFDXPT>(*m_ini, nullptr, library);
    m_form->show();
    return m_form.get();
  }
  // Finds a partner's grid row by its code in the 供货商简称 column, or -1 when the grid does not list
  // it.
  int rowOf(const QString &code) {
    for (int r = 0; r < m_form->DBKH->rowCount(); ++r)
      if (m_form->DBKH->value(r, "供货商简称").toString() == code)
        return r;
    return -1;
  }
  // Reads the ticks from the database rather than the grid; ordering by PeoId keeps the seeding
  // order, which the expected lists follow.
  static QStringList ticked() {
    QSqlQuery q = db::exec("SELECT Peocode FROM KhGHS WHERE PeoDXTX <> 0 ORDER BY PeoId");
    QStringList out;
    while (q.next())
      out << q.value(0).toString();
    return out;
  }

private slots:
  // Environment variables outlive a test, so every failure code and the balance a test may set for
  // the fake are cleared again here; the batch pause becomes a no-op so a send does not wait
  // between batches.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    m_messages = std::make_unique<MessageRecorder>();
    m_ini = std::make_unique<IniFile>(m_folder->file("filename.ini"));
    qputenv("FAKESMS_LOG", QFile::encodeName(logPath()));
    for (const char *fn : {"Register", "UnRegister", "SendSMS", "SendScheSMS", "GetBalance"})
      qunsetenv(QByteArray("FAKESMS_") + fn);
    qunsetenv("FAKESMS_BALANCE");
    TFrmQFDXPT::setBatchPause([] {});
  }
  // The form goes before the settings file it was built on, and the folder, holding the log and
  // files, goes last.
  void cleanup() {
    resetHooks();
    m_form.reset();
    m_ini.reset();
    m_messages.reset();
    m_folder.reset();
  }

  // The navigation's 短信群发 opens this form, made once, on the main
  // window's settings file.
  void openedByNavigation() {
    installBulkSms();
    QList<QDialog *> shown;
    // Each dialog is recorded and shown without blocking, so both clicks return and the two
    // records can be compared.
    Navigation::setModalRunner([&shown](QDialog *d) {
      shown << d;
      d->show();
    });
    auto login = std::make_unique<Tfrmjxclogin>();
    auto w = anotherMainWindow(login.get());
    // Written to the main window's settings before the first open, this name shows up in the form,
    // so the form reads that window's file.
    w->sysini().writeString("dx", "Edt_EntName", "小店");
    QVERIFY(w->runHandler("NQFDXClick"));
    QVERIFY(w->runHandler("NQFDXClick"));
    QCOMPARE(shown.size(), 2);
    auto *f = qobject_cast<TFrmQFDXPT *>(shown[0]);
    QVERIFY(f);
    QCOMPARE(shown[1], shown[0]);
    QCOMPARE(f->Edt_EntName->text(), QStringLiteral("小店"));
    f->hide();
  }

  // Steps: +mobile ticks a row with that mobile, -mobile unticks one.
  void numberLists_data() {
    // Each row gives the tick steps, the expected comma-joined list in tick order, and the
    // expected duplicates text.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("duplicates");
    // The second step leaves " 13900000002 " after the sign is cut off; the list holds it without
    // the spaces.
    QTest::newRow("two numbers") << QStringList{"+13900000001", "+ 13900000002 "} << "13900000001,13900000002" << "";
    // Neither a 10- nor a 12-character number enters the list.
    QTest::newRow("10 and 12 characters") << QStringList{"+1390000000", "+139000000012"} << "" << "";
    // A number ticked twice is listed once and reported as a duplicate.
    QTest::newRow("same number twice") << QStringList{"+13900000001", "+13900000001"} << "13900000001"
                                       << "13900000001";
    // One untick of a number ticked twice keeps it listed and a second removes it, so ticks of one
    // number behave as a count.
    QTest::newRow("untick one of two") << QStringList{"+13900000001", "+13900000001", "-13900000001"}
                                       << "13900000001" << "";
    QTest::newRow("untick both") << QStringList{"+13900000001", "+13900000001", "-13900000001", "-13900000001"}
                                 << "" << "";
    QTest::newRow("untick the middle") << QStringList{"+13900000001", "+13900000002", "+13900000003", "-13900000002"}
                                       << "13900000001,13900000003" << "";
    QTest::newRow("untick the last") << QStringList{"+13900000001", "+13900000002", "-13900000002"} << "13900000001"
                                     << "";
  }
  // The first character picks tick or untick; the rest, spaces included, is the number.
  void numberLists() {
    QFETCH(QStringList, steps);
    bulksms::Numbers n;
    for (const QString &s : steps) {
      if (s.startsWith('+'))
        bulksms::tickNumber(n, s.mid(1));
      else
        bulksms::untickNumber(n, s.mid(1));
    }
    QTEST(n.list, "list");
    QTEST(n.duplicates, "duplicates");
  }

  // Each number is 139 plus i padded to eight digits, e.g. i = 7 gives 13900000007; 201 of them
  // split into a batch of 200 and a batch holding the last one.
  void batches() {
    QStringList many;
    for (int i = 0; i < 201; ++i)
      many << QString("139%1").arg(i, 8, 10, QChar('0'));
    const QStringList b = bulksms::batches(many.join(','));
    QCOMPARE(b.size(), 2);
    QCOMPARE(b[0], many.mid(0, 200).join(','));
    QCOMPARE(b[1], many.last());
    // Full-width commas and spaces also separate numbers, and a batch is joined with ASCII commas.
    QCOMPARE(bulksms::batches("13900000001，13900000002 13900000003"),
             QStringList{"13900000001,13900000002,13900000003"});
  }

  // An empty refusal means the send is allowed.
  void sendChecks_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("refusal");
    const QString n = "13900000001";
    QTest::newRow("no content") << "" << "店" << n << "请输入要发送的短信内容!";
    QTest::newRow("no signature") << "x" << "" << n << "请输入签名(公司名称)!";
    QTest::newRow("no numbers") << "x" << "店" << "" << "请输入要发送短信的手机号!";
    // 495 + 4 CJK characters count 998 bytes at two per character; one more in content or
    // signature makes 1000 bytes, which is refused with the 500-character message.
    QTest::newRow("998 bytes") << QString(495, QChar(0x4E2D)) << QString(4, QChar(0x5E97)) << n << "";
    QTest::newRow("content one more") << QString(496, QChar(0x4E2D)) << QString(4, QChar(0x5E97)) << n
                                      << "短信长度(内容+签名)不能超过500字!";
    QTest::newRow("signature one more") << QString(495, QChar(0x4E2D)) << QString(5, QChar(0x5E97)) << n
                                        << "短信长度(内容+签名)不能超过500字!";
    QTest::newRow("ascii counts one") << QString(998, 'a') << "" << n << "请输入签名(公司名称)!";
  }
  void sendChecks() {
    QFETCH(QString, content);
    QFETCH(QString, signature);
    QFETCH(QString, numbers);
    QTEST(bulksms::checkSend(content, signature, numbers), "refusal");
  }

  // Ticked partners of each kind receive the text; other kinds do not.
  void sendToTicked_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("customers") << 0;
    QTest::newRow("suppliers") << 1;
    QTest::newRow("other parties") << 2;
  }
  // For each Peotype 1 to 3 there are partners A, B and C with distinct mobiles; radio button kind
  // lists only the three of Peotype kind + 1.
  void sendToTicked() {
    QFETCH(int, kind);
    for (int t = 1; t <= 3; ++t) {
      partner(QString("A%1").arg(t), QString::number(t), QString("1380000000%1").arg(t));
      partner(QString("B%1").arg(t), QString::number(t), QString("1390000000%1").arg(t));
      partner(QString("C%1").arg(t), QString::number(t), QString("1370000000%1").arg(t));
    }
    auto *f = openForm();
    f->RBGLHY->button(kind)->click();
    QCOMPARE(f->DBKH->rowCount(), 3);
    const QString t = QString::number(kind + 1);
    // Only A and C of the kind are ticked, so B's number must not be sent.
    f->DBKHCellClick(rowOf("A" + t));
    f->DBKHCellClick(rowOf("C" + t));
    QCOMPARE(ticked(), QStringList({"A" + t, "C" + t}));
    QCOMPARE(f->btnqbhq->text(), QStringLiteral("取消全部"));
    // Serial and signature are typed with spaces around them; the call carries them trimmed, the
    // signature in 【】 before the content and the numbers in tick order.
    f->Edt_SN->setText(" SN-1 ");
    f->Edt_Sms_Cont->setPlainText("周末八折");
    f->Edqm->setText(" 小店 ");
    f->Btn_Send_Sms->click();
    const QString numbers = QString("1380000000%1,1370000000%1").arg(t);
    QCOMPARE(calls(), QStringList{"SendSMS\tSN-1\t" + numbers + "\t【小店】周末八折\t5"});
    QCOMPARE(m_messages->last(), QStringLiteral("成功!"));
    QCOMPARE(f->ListBox_SendSms_Msg->count(), 1);
    QVERIFY(f->ListBox_SendSms_Msg->item(0)->text().startsWith("发送成功 :  " + numbers + " :  "));
    QCOMPARE(f->Lzt->text(), QStringLiteral("    "));
    // A successful send stores the trimmed signature in dxzc.
    QCOMPARE(db::scalar("SELECT 签名 FROM dxzc").toString(), QStringLiteral("小店"));

    // Switching the kind unticks everything and empties the list.
    f->RBGLHY->button((kind + 1) % 3)->click();
    QVERIFY(ticked().isEmpty());
    QVERIFY(f->Edt_Sms_Phone->toPlainText().isEmpty());
  }

  // Names, phone and mobile numbers show whole in the recipients list, for
  // every kind of partner.
  void recipientsShowWhole_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("customers") << 0;
    QTest::newRow("suppliers") << 1;
    QTest::newRow("other parties") << 2;
  }
  // cutColumns lists the grid columns whose text does not show in full; none may be cut.
  void recipientsShowWhole() {
    QFETCH(int, kind);
    seed::insertRow("KhGHS", {{"Peocode", "孙小美"}, {"Peotype", QString::number(kind + 1)},
                              {"PeoContPeoname", "孙小美"}, {"PeoTel", "0571-88886666"},
                              {"Peomobil", "13800138000"}, {"PeoCompanyname", "某公司"}});
    auto *f = openForm();
    f->RBGLHY->button(kind)->click();
    QCOMPARE(f->DBKH->rowCount(), 1);
    const QStringList cut = gridcheck::cutColumns(f->DBKH);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // Where the text is short the form's own width stands.
    QCOMPARE(f->DBKH->columnWidth("公司名"), 80);
  }

  // A and B share one mobile, C's is three digits long, and S has Peotype 2.
  void selectAll() {
    partner("A", "1", "13800000001");
    partner("B", "1", "13800000001");
    partner("C", "1", "123");
    partner("S", "2", "13800000009");
    auto *f = openForm();
    f->btnqbhq->click();
    // The list holds only 13800000001, once, though all four partners are ticked; EDCF shows the
    // shared number as the duplicate.
    QCOMPARE(f->Edt_Sms_Phone->toPlainText(), QStringLiteral("13800000001"));
    QCOMPARE(f->EDCF->text(), QStringLiteral("13800000001"));
    QCOMPARE(ticked(), QStringList({"A", "B", "C", "S"})); // every partner, as the form always did
    QCOMPARE(f->btnqbhq->text(), QStringLiteral("取消全部"));
    f->btnqbhq->click();
    QVERIFY(ticked().isEmpty());
    QVERIFY(f->Edt_Sms_Phone->toPlainText().isEmpty());
    QCOMPARE(f->btnqbhq->text(), QStringLiteral("全部选中"));
  }

  // The fake answers 18 to the scheduled send, which the form reports as a failure from the
  // server.
  void scheduledAndFailed() {
    qputenv("FAKESMS_SendScheSMS", "18");
    auto *f = openForm();
    f->RGIFgsfs->button(1)->click();
    QVERIFY(f->PLDSFSDX->isVisible());
    f->TDate->setDate(QDate(2026, 3, 5));
    f->TTIME->setTime(QTime(8, 30, 0));
    f->Edt_SN->setText("SN");
    f->Edt_Sms_Phone->setPlainText("13900000001");
    f->Edt_Sms_Cont->setPlainText("hi");
    f->Edqm->setText("S");
    f->Btn_Send_Sms->click();
    // The scheduled date and time reach the gateway as fourteen digits, year down to second.
    QCOMPARE(calls(), QStringList{"SendScheSMS\tSN\t13900000001\t【S】hi\t20260305083000"});
    QCOMPARE(m_messages->last(), QStringLiteral("服务器返回:发送定时信息失败 序列号非法或者余额不足"));
    QCOMPARE(f->ListBox_SendSms_Msg->item(0)->text(),
             QStringLiteral("发送失败 :  13900000001 :定时发送时间2026-03-05 08:30:00"));
  }

  // Loading fails because no library exists at that path; the message names the path that was
  // tried.
  void missingLibrary() {
    auto *f = openForm(m_folder->file("libEUCPComm.so"));
    f->Btn_Balance->click();
    QVERIFY(m_messages->last().startsWith("加载 EUCPComm.DLL 动态库失败\n"));
    QVERIFY(m_messages->last().contains("libEUCPComm.so"));
  }

  // The fake reports FAKESMS_BALANCE as the balance, and the form shows it followed by 元.
  void balance() {
    qputenv("FAKESMS_BALANCE", "88.5");
    auto *f = openForm();
    f->Edt_SN->setText(" SN ");
    f->Btn_Balance->click();
    QCOMPARE(m_messages->last(), QStringLiteral("88.5 元"));
    // The code 12 makes the second query fail; the log shows both queries, each with the trimmed
    // serial.
    qputenv("FAKESMS_GetBalance", "12");
    f->Btn_Balance->click();
    QCOMPARE(m_messages->last(), QStringLiteral("服务器返回:查询余额失败"));
    QCOMPARE(calls(), QStringList({"GetBalance\tSN", "GetBalance\tSN"}));
  }

  // The stored account is read back as serial/password from dxzc.
  void registerAccount() {
    bulksms::saveAccount("OLD", "oldpw");
    const QString stored = "SELECT 序列号 || '/' || 密码 FROM dxzc";
    auto *f = openForm();
    QCOMPARE(f->Edt_SN_PWD->echoMode(), QLineEdit::Password);
    QCOMPARE(f->Edt_SN_PWD->text(), QStringLiteral("oldpw"));
    f->btzc->click();
    QVERIFY(f->plxx->isVisible());
    // The contact form opens beside the send column, not below it: the form
    // still fits a 720 px screen under its title bar.
    QVERIFY2(f->minimumSizeHint().height() <= 680, qPrintable(QString::number(f->minimumSizeHint().height())));
    // A missing serial is refused first, then a missing enterprise name, each before any call or
    // store.
    f->Edt_SN->clear();
    f->Btn_Reg->click();
    QCOMPARE(m_messages->last(), QStringLiteral("请填写卡号和密码！"));
    f->Edt_SN->setText("SN9");
    f->Edt_SN_PWD->setText("secret");
    f->Btn_Reg->click();
    QCOMPARE(m_messages->last(), QStringLiteral("请填写企业名称"));
    // Nothing is stored before the gateway accepted the account.
    QCOMPARE(db::scalar(stored).toString(), QStringLiteral("OLD/oldpw"));
    QVERIFY(calls().isEmpty());
    f->Edt_EntName->setText("小店");
    f->Edt_LinkName->setText("张三");
    f->Edt_LinkPhone->setText("010-1");
    f->Edt_LinkMobile->setText("13900000001");
    f->Edt_Email->setText("a@b.c");
    f->Edt_Address->setText("北京");
    // The gateway refuses: the working account stays as it was.
    qputenv("FAKESMS_Register", "10");
    // With the refusal code set, the registration reaches the fake but neither the stored account
    // nor the row count changes.
    f->Btn_Reg->click();
    QCOMPARE(m_messages->last(), QStringLiteral("服务器返回:客户端注册失败"));
    QCOMPARE(db::scalar(stored).toString(), QStringLiteral("OLD/oldpw"));
    QCOMPARE(seed::count("dxzc"), 1);
    qunsetenv("FAKESMS_Register");
    // Reopening the contact panel and registering again succeeds, so the log holds the refused
    // call and then the accepted one.
    f->btzc->click();
    f->Btn_Reg->click();
    // The fields run from serial and password through the contact details; the phone appears
    // twice, and the postcode, never typed here, goes as 100000.
    const QString registered = "Register\tSN9\tsecret\t小店\t张三\t010-1\t13900000001\ta@b.c\t010-1\t北京\t100000";
    QCOMPARE(calls(), QStringList({registered, registered}));
    QCOMPARE(m_messages->last(), QStringLiteral("成功!"));
    QVERIFY(!f->plxx->isVisible());
    QCOMPARE(seed::count("dxzc"), 1);
    QCOMPARE(db::scalar(stored).toString(), QStringLiteral("SN9/secret"));
    // The password shows nowhere in the clear: no message, no send-log line.
    QCOMPARE(f->Edt_SN_PWD->echoMode(), QLineEdit::Password);
    for (const QString &t : m_messages->texts())
      QVERIFY2(!t.contains("secret"), qPrintable(t));
    for (int i = 0; i < f->ListBox_SendSms_Msg->count(); ++i)
      QVERIFY(!f->ListBox_SendSms_Msg->item(i)->text().contains("secret"));
    QCOMPARE(m_ini->readString("dx", "Edt_PostCode"), QStringLiteral("100000"));
    QCOMPARE(m_ini->readString("dx", "Edt_Address"), QStringLiteral("北京"));

    // The next show reads the account and the contact details back.
    f->hide();
    // The fields are cleared while hidden, so their values after show must come from the database
    // and settings file.
    f->Edt_EntName->clear();
    f->Edt_SN_PWD->clear();
    f->show();
    QCOMPARE(f->Edt_EntName->text(), QStringLiteral("小店"));
    QCOMPARE(f->Edt_SN_PWD->text(), QStringLiteral("secret"));

    // With the failure code set, unregistering reaches the fake with the serial only, is reported
    // as failed, and leaves the stored row in place.
    qputenv("FAKESMS_UnRegister", "22");
    f->btzx->click();
    QCOMPARE(calls().last(), QStringLiteral("UnRegister\tSN9"));
    QCOMPARE(m_messages->last(), QStringLiteral("服务器返回:注销失败"));
    QCOMPARE(seed::count("dxzc"), 1);
  }
};

// Runs every private slot of TestShownFigures's sibling TestSms as one test binary, init() and
// cleanup() around each.
QTEST_MAIN(TestSms)
#include "tst_sms.moc"
