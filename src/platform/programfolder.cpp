/*
 * Decides once per process the folder for the program's files, caching it in fixed and any
 * database that blocks start in refused. path() fills the cache on first use: CORVANE_HOME wins
 * when set, else choose() weighs the executable's folder against the user's data folder; setPath()
 * may fill it beforehand, and refusedDatabase() forces the choice before answering.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace programfolder {

namespace {
QString fixed;
QString refused;

QString withSlash(QString p) {
  p = QDir::cleanPath(p);
  if (!p.endsWith('/'))
    p += '/';
  return p;
}
} // namespace

bool isReadOnly(const QString &path) {
  const QByteArray p = QFile::encodeName(path);
  struct stat st {};
  if (::stat(p.constData(), &st) != 0)
    return false; // a missing file or folder is made, not written over
  // Needs both access for this process and some write bit, so a path with no write bits counts as
  // read-only even for root, for whom access() would allow writing.
  return ::access(p.constData(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

Choice choose(const QString &exeDir, const QString &dataDir) {
  const QString exe = withSlash(QFileInfo(exeDir).absoluteFilePath());
  if (!isReadOnly(exe))
    return {exe, {}};
  // A database in the read-only folder keeps that folder as the choice and names the database, so
  // nothing is created in the data folder.
  for (const char *name : {"dbOffice.db", "dbOffice.mdb"}) {
    const QString db = exe + QLatin1String(name);
    if (QFileInfo::exists(db))
      return {exe, db};
  }
  QDir().mkpath(dataDir);
  return {withSlash(QFileInfo(dataDir).absoluteFilePath()), {}};
}

QString path() {
  if (!fixed.isEmpty())
    return fixed;
  const QString env = qEnvironmentVariable("CORVANE_HOME");
  if (!env.isEmpty()) {
    QDir().mkpath(env);
    fixed = withSlash(QFileInfo(env).absoluteFilePath());
    return fixed;
  }
  const Choice c = choose(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  fixed = c.folder;
  refused = c.database;
  return fixed;
}

QString asGiven(const QString &env, const QString &command, const QString &fallback) {
  if (!env.isEmpty())
    return env;
  const qsizetype slash = command.lastIndexOf(QLatin1Char('/'));
  // Keeps the folder as typed, slash included: "./bin/app" gives "./bin/", a bare "app" gives the
  // fallback.
  return slash < 0 ? fallback : command.left(slash + 1);
}

QString asGiven() {
  return asGiven(qEnvironmentVariable("CORVANE_HOME"), QCoreApplication::arguments().value(0), path());
}

QString file(const QString &name) { return path() + name; }

QString refusedDatabase() {
  path();
  return refused;
}

void setPath(const QString &folder, const QString &refusedDb) {
  fixed = withSlash(QFileInfo(folder).absoluteFilePath());
  refused = refusedDb;
}

} // namespace programfolder
