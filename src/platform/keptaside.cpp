#include "platform/keptaside.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace keptaside {

QString freeName(const QString &path, const QString &suffix) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = path + (suffix.isEmpty() ? QStringLiteral(".refused-") + stamp : suffix);
  QString name = base;
  // A dangling link counts as taken too: a rename onto it would replace it.
  for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
    name = base + QStringLiteral("-%1").arg(n);
  return name;
}

bool keep(const QString &path, const QString &keptPath, QString *error) {
  QFile f(path);
  // QFile::rename never replaces an existing file.
  if (f.rename(keptPath))
    return true;
  if (error)
    *error = f.errorString();
  return false;
}

} // namespace keptaside
