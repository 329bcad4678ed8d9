/*
 * Keeps the XDG autostart entry for the program. enable writes a desktop entry whose Exec line
 * quotes and escapes the program path, and disable removes it. Both take the file's location from
 * folder(), which tests can redirect with setFolder.
 */
#include "core/autostart.h"
#include "core/Tfrmjxclogin.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFileInfo>

namespace autostart {

namespace {
// Empty means the user's own autostart folder.
QString g_folder;

void setError(QString *error, const QString &text) {
  if (error)
    *error = text;
}
} // namespace

QString folder() {
  if (!g_folder.isEmpty())
    return g_folder;
  // The base directory spec ignores a relative XDG_CONFIG_HOME.
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated as unset, and the home folder is used.
  if (!config.isEmpty() && QDir::isAbsolutePath(config))
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
  return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config/autostart"));
}

void setFolder(const QString &folder) { g_folder = folder.isEmpty() ? QString() : QDir::cleanPath(folder); }

QString entryPath() { return folder() + QStringLiteral("/startCorvane.desktop"); }

// Worked example: /opt/a$b gives "/opt/a\\$b" with its quotes. The $ first takes one backslash,
// and the string escape then doubles it. A % becomes %% so it is no field code.
QString execLine(const QString &programPath) {
  // Inside the quotes ", `, $ and \ take a backslash; then the string
  // escape of the file doubles every backslash; % would start a field code.
  QString quoted;
  for (const QChar c : programPath) {
    switch (c.unicode()) {
    case '"': quoted += QStringLiteral("\\\\\""); break;
    case '`': quoted += QStringLiteral("\\\\`"); break;
    case '$': quoted += QStringLiteral("\\\\$"); break;
    case '\\': quoted += QStringLiteral("\\\\\\\\"); break;
    case '%': quoted += QStringLiteral("%%"); break;
    case '\n': quoted += QStringLiteral("\\n"); break;
    case '\t': quoted += QStringLiteral("\\t"); break;
    case '\r': quoted += QStringLiteral("\\r"); break;
    default: quoted += c;
    }
  }
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The folder is made first, so a first enable on a new account works. The error text names the
// folder or file that failed.
bool enable(const QString &programPath, QString *error) {
  const QString path = entryPath();
  if (!QDir().mkpath(folder())) {
    setError(error, QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder())));
    return false;
  }
  const QString text = QStringLiteral("[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Name=%1\n"
                                      "Exec=%2\n"
                                      "Terminal=false\n"
                                      "X-GNOME-Autostart-enabled=true\n")
                           .arg(mainCaption(), execLine(programPath));
  if (const QString cause = safefile::write(path, text.toUtf8()); !cause.isEmpty()) {
    setError(error, QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), cause));
    return false;
  }
  return true;
}

// A dangling symbolic link reports that it does not exist, so isSymLink is checked too and such a
// link is still removed.
bool disable(QString *error) {
  const QString path = entryPath();
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink())
    return true;
  QFile f(path);
  if (!f.remove()) {
    setError(error, QStringLiteral("无法删除 %1：%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return false;
  }
  return true;
}

} // namespace autostart
