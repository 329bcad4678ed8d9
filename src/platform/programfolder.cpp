#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace programfolder {

namespace {
QString fixed;

QString withSlash(QString p) {
  p = QDir::cleanPath(p);
  if (!p.endsWith('/'))
    p += '/';
  return p;
}
} // namespace

QString path() {
  if (!fixed.isEmpty())
    return fixed;
  const QString env = qEnvironmentVariable("CORVANE_HOME");
  if (!env.isEmpty()) {
    QDir().mkpath(env);
    fixed = withSlash(QFileInfo(env).absoluteFilePath());
    return fixed;
  }
  const QString exeDir = QCoreApplication::applicationDirPath();
  if (QFileInfo(exeDir).isWritable()) {
    fixed = withSlash(exeDir);
  } else {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    fixed = withSlash(data);
  }
  return fixed;
}

QString file(const QString &name) { return path() + name; }

void setPath(const QString &folder) { fixed = withSlash(QFileInfo(folder).absoluteFilePath()); }

} // namespace programfolder
