// A second start is refused with the message that matches the first copy's
// state; the location guard refuses "//" paths.
#include "platform/locationguard.h"
#include "platform/programfolder.h"
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUuid>
#include <QtTest>

class TestSingleInstance : public QObject {
  Q_OBJECT
private slots:
  void secondStart_data();
  void secondStart();
  void commandReachesRunningCopy();
  void locationGuard();
  void locationAsGiven_data();
  void locationAsGiven();

private:
  // Runs helper_instance from the test binary's folder with the instance name, waits up to 20
  // seconds for it to exit and returns its trimmed standard output.
  QString runSecond(const QString &name) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/helper_instance", {name});
    // Spin the event loop so this copy's server can answer.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 20000); }();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
};

void TestSingleInstance::secondStart_data() {
  QTest::addColumn<int>("first"); // 0 none, 1 login form only, 2 main window open
  QTest::addColumn<QString>("output");
  QTest::newRow("alone") << 0 << "first";
  QTest::newRow("login form open") << 1 << "refused|提示:程序已经运行!";
  QTest::newRow("main window open") << 2 << "refused|运行:该程序已经有一个在运行中！";
}

void TestSingleInstance::secondStart() {
  QFETCH(int, first);
  QFETCH(QString, output);
  // A fresh name per row keeps runs apart from each other and from any copy already running.
  const QString name = "corvane-test-" + QUuid::createUuid().toString(QUuid::Id128);
  SingleInstance running(name);
  // With first at 0 check is never called, so the helper finds the name free and prints "first".
  if (first > 0) {
    QCOMPARE(running.check(), SingleInstance::State::First);
    // The probe answers whether a main window is open, which picks which of the two refusal texts
    // the helper prints.
    running.setMainWindowProbe([first] { return first == 2; });
  }
  QCOMPARE(runSecond(name), output);
}

void TestSingleInstance::commandReachesRunningCopy() {
  const QString name = "corvane-test-" + QUuid::createUuid().toString(QUuid::Id128);
  SingleInstance running(name);
  QCOMPARE(running.check(), SingleInstance::State::First);
  QStringList got;
  running.setCommandHandler([&](const QString &c) { got << c; });
  // other never calls check; sendCommand only has to reach the copy that holds the name, and
  // QTRY_COMPARE spins the event loop until the handler has run.
  SingleInstance other(name);
  QVERIFY(other.sendCommand("restart"));
  QTRY_COMPARE(got, QStringList{"restart"});
}

void TestSingleInstance::locationGuard() {
  QVERIFY(locationguard::allowed(QDir::tempPath()));
  QVERIFY(!locationguard::allowed("//server/share/shop/"));
  // As C++ text this is \\server\share\, the backslash form of the path above.
  QVERIFY(!locationguard::allowed("\\\\server\\share\\"));
}

void TestSingleInstance::locationAsGiven_data() {
  QTest::addColumn<QString>("env");
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("allowed");
  const QString tmp = QDir::tempPath();
  QTest::newRow("command by its path") << "" << tmp + "/corvane" << true;
  QTest::newRow("command spelled with //") << "" << "/" + tmp + "/corvane" << false;
  QTest::newRow("command from the search path") << "" << "corvane" << true;
  // With a variable set the command is ignored, so "//x/corvane" does not matter; the last row
  // shows the variable's spelling is what counts.
  QTest::newRow("variable") << tmp << "//x/corvane" << true;
  QTest::newRow("variable spelled with //") << "/" + tmp << tmp + "/corvane" << false;
}

// The spelling at start counts, not the canonical folder it resolves to.
void TestSingleInstance::locationAsGiven() {
  QFETCH(QString, env);
  QFETCH(QString, command);
  QFETCH(bool, allowed);
  QCOMPARE(locationguard::allowed(programfolder::asGiven(env, command, QDir::tempPath())), allowed);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
