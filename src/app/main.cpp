// Program start: one running copy, the application title, the login form as
// the main form, the message loop.
#include "accounts/program.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/programblock.h"
#include "platform/messages.h"
#include "platform/qttranslations.h"
#include "platform/report/reporttemplates.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QFont>
#include <QPointer>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false); // the login form's close ends the program
  QApplication::setApplicationName(QStringLiteral("Lumbria"));
  QApplication::setApplicationDisplayName(QString());
  // Without the translation Qt's buttons stay English; the program still runs.
  QString why;
  if (!qttranslations::install(app, &why))
    qWarning("Qt's own texts stay English: %s", qPrintable(why));

  SingleInstance instance(QStringLiteral("Lumbria"));
  if (refuseSecondInstance(instance))
    return 0;

  installProgram();
  QPointer<Tfrmjxclogin> login = new Tfrmjxclogin;
  if (!login->terminating()) // a refused start writes nothing beside the program
    reporttemplates::installMissing();
  instance.setMainWindowProbe([&login] {
    return login && login->mainWindow() && login->mainWindow()->isVisible();
  });
  // The restart command (sent by the updater) starts the program again.
  instance.setCommandHandler([&login](const QString &command) {
    if (command == QLatin1String("restart") && login && login->mainWindow())
      login->mainWindow()->restartProgram();
  });
  login->show();
  const int rc = app.exec();
  delete login;
  return rc;
}
