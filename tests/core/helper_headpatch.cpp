// Started by tst_headpatch: runs the file steps of a start or of a close on
// a program folder and kills itself just before its n-th write, as a power
// cut or a killed process would stop it.
//
//   helper_headpatch <folder> start|close <n>
//
// With n = 0 it runs to the end and prints the writes it made.
#include "core/dbfile.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
int g_killAt = 0;
int g_writes = 0;

int countOrKill(const char *step) {
  if (++g_writes == g_killAt)
    ::kill(::getpid(), SIGKILL);
  std::printf("%s\n", step);
  return 0;
}
} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4)
    return 2;
  programfolder::setPath(args[1]);
  g_killAt = args[3].toInt();
  dbfile::setWriteProbe(countOrKill);
  bool ok = false;
  QString why;
  if (args[2] == QLatin1String("start")) {
    checkdbfile(&ok, &why);
    ok = ok && patchdbfile(dbfile::header(), &why);
  } else {
    ok = patchdbfile(dbfile::marker(), &why);
  }
  std::printf("writes %d %s %s\n", g_writes, ok ? "ok" : "failed", why.toUtf8().constData());
  return ok ? 0 : 1;
}
