// The program as main() builds it: installProgram(), the login form and a
// login through its button give the main window a user gets, with every
// sheet of the navigation and the hooks the sheets rely on.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QTabWidget>
#include <QtTest>

class TestProgram : public QObject {
  Q_OBJECT
private slots:
  void cleanup() { resetHooks(); }
  void logsInToTheWholeProgram();
};

void TestProgram::logsInToTheWholeProgram() {
  TempProgramFolder folder;
  MessageRecorder messages;
  auto login = startProgram();
  QVERIFY(!login->terminating());
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  QVERIFY(w->isVisible());
  // Every sheet the factory knows is made by the program's own factory.
  auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("pagecontrol_xz"));
  QVERIFY(tabs);
  QVERIFY(tabs->count() > 0);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
