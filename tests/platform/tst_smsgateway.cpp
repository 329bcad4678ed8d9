// The SMS gateway loader against a missing library and the fake library
// built beside the tests.
#include "platform/sms/smsgateway.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs SmsGateway against a path where no library exists and against the fake library built beside
// the tests. The fake writes each call to the file named in FAKESMS_LOG, one line per call: the
// function name, then its arguments, joined by tabs.
class TestSmsGateway : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString logPath() const { return m_dir.filePath("calls.log"); }
  static QString fake() { return QCoreApplication::applicationDirPath() + "/libfakesms.so"; }
  // Reads the fake's log. It returns an empty list when the file cannot be opened, which is the
  // case before any call has been made, since init removes the file.
  QStringList calls() const {
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

private slots:
  // Runs before each test. It removes the log and unsets every FAKESMS_ variable, so codes and a
  // balance scripted in one test do not reach the next.
  void init() {
    QFile::remove(logPath());
    qputenv("FAKESMS_LOG", QFile::encodeName(logPath()));
    for (const char *fn : {"Register", "UnRegister", "SendSMS", "SendScheSMS", "GetBalance"})
      qunsetenv(QByteArray("FAKESMS_") + fn);
    qunsetenv("FAKESMS_BALANCE");
  }

  // The temporary folder is empty, so the load fails. Every call then returns -1, resultMessage
  // turns -1 into the load-failure text, and loadError names the path that was tried.
  void missingLibrary() {
    const QString path = m_dir.filePath("libEUCPComm.so");
    SmsGateway g(path);
    QCOMPARE(g.SendSMS("SN", "13800000000", "x", "5"), -1);
    QVERIFY(g.loadError().contains(path));
    QCOMPARE(SmsGateway::resultMessage(-1), QStringLiteral("加载 EUCPComm.DLL 动态库失败"));
    QString balance = "unchanged";
    QCOMPARE(g.GetBalance("SN", &balance), -1);
  }

  void defaultPathIsBesideProgram() {
    QCOMPARE(QFileInfo(SmsGateway::defaultPath()).absolutePath(), QCoreApplication::applicationDirPath());
    QCOMPARE(QFileInfo(SmsGateway::defaultPath()).fileName(), QStringLiteral("libEUCPComm.so"));
  }

  void argumentOrder() {
    SmsGateway g(fake());
    QVERIFY2(g.load(), qPrintable(g.loadError()));
    QCOMPARE(g.Register("SN1", "pw", "公司", "张三", "010-1", "13900000000", "a@b.c", "010-1", "北京", "100000"), 1);
    QCOMPARE(g.UnRegister("SN1"), 1);
    QCOMPARE(g.SendSMS("SN1", "13900000000,13900000001", "【店】您好", "5"), 1);
    QCOMPARE(g.SendScheSMS("SN1", "13900000000", "【店】您好", "20261212083000"), 1);
    // Set after loading and before the call, so the fake takes the balance from it at the time
    // GetBalance runs.
    qputenv("FAKESMS_BALANCE", "123.45");
    QString balance;
    QCOMPARE(g.GetBalance("SN1", &balance), 1);
    QCOMPARE(balance, QStringLiteral("123.45"));
    QCOMPARE(calls(), QStringList({
                          "Register\tSN1\tpw\t公司\t张三\t010-1\t13900000000\ta@b.c\t010-1\t北京\t100000",
                          "UnRegister\tSN1",
                          "SendSMS\tSN1\t13900000000,13900000001\t【店】您好\t5",
                          "SendScheSMS\tSN1\t13900000000\t【店】您好\t20261212083000",
                          "GetBalance\tSN1",
                      }));
  }

  // There is no explicit load() here: the first call loads the library. The fake's scripted codes
  // come back to the caller unchanged.
  void scriptedCodes() {
    qputenv("FAKESMS_SendSMS", "17");
    qputenv("FAKESMS_GetBalance", "12");
    qputenv("FAKESMS_BALANCE", "9999999999XYZ");
    SmsGateway g(fake());
    QCOMPARE(g.SendSMS("SN", "1", "c", "5"), 17);
    QString balance = "x";
    QCOMPARE(g.GetBalance("SN", &balance), 12);
    // Any code other than 1 leaves the balance empty, even though it held "x" before the call.
    QVERIFY(balance.isEmpty());
    qputenv("FAKESMS_GetBalance", "1");
    QCOMPARE(g.GetBalance("SN", &balance), 1);
    // The scripted balance "9999999999XYZ" has 13 bytes; only the first ten come back.
    QCOMPARE(balance, QStringLiteral("9999999999")); // never more than the ten bytes
  }

  // 21 must read like 20, and 113 like 112. Any code without its own text, negative ones included,
  // reads as 其它错误值: followed by the number.
  void resultMessages_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << 1 << "成功!";
    QTest::newRow("failure") << 0 << "失败!";
    QTest::newRow("21 shares 20") << 21 << "服务器返回:审核失败";
    QTest::newRow("113 shares 112") << 113 << "定时时间为空或格式不正确";
    QTest::newRow("scheduled") << 18 << "服务器返回:发送定时信息失败 序列号非法或者余额不足";
    QTest::newRow("charge") << 201 << "计费失败，请充值";
    QTest::newRow("too fast") << 999 << "函数调用频率过快";
    QTest::newRow("unknown") << 5 << "其它错误值: 5";
    QTest::newRow("unknown negative") << -7 << "其它错误值: -7";
  }
  void resultMessages() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(SmsGateway::resultMessage(code), text);
  }
};

QTEST_GUILESS_MAIN(TestSmsGateway)
#include "tst_smsgateway.moc"
