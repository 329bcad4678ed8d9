/*
 * Builds the folder, file name and full path proposed for files written for the user. safeName
 * turns free text into one file name, and proposedPath joins it to the documents folder with a
 * date stamp and extension; nothing is created or checked on disk.
 */
#include "platform/outputfiles.h"

#include <QDir>
#include <QStandardPaths>

namespace outputfiles {

QString documentsFolder() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return docs.isEmpty() ? QDir::homePath() : docs;
}

QString safeName(const QString &title, const QString &fallback) {
  // A title of several lines is named by its first.
  QString name = title.section(QLatin1Char('\n'), 0, 0).trimmed();
  for (QChar &ch : name)
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(ch))
      ch = QLatin1Char('_');
  while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
    name.remove(0, 1);
  // Cuts UTF-16 units until the UTF-8 form fits in 200 bytes, removing a whole surrogate pair when
  // the last unit is its low half, so no half character is left.
  while (name.toUtf8().size() > 200)
    name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
  return name.isEmpty() ? fallback : name;
}

QString proposedPath(const QString &title, const QString &fallback, const QString &extension, const QDate &day) {
  return QDir(documentsFolder())
      .filePath(safeName(title, fallback) + QLatin1Char('-') + day.toString(QStringLiteral("yyyy-MM-dd")) +
                QLatin1Char('.') + extension);
}

} // namespace outputfiles
