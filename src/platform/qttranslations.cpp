#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qttranslations {

bool install(QCoreApplication &app, QString *error) {
  const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                            QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  // The calendars of date fields and Qt's number and date words follow the
  // default locale: Chinese whatever the system's locale says.
  QLocale::setDefault(chinese);
  auto *translator = new QTranslator(&app);
  for (const QString &folder : folders) {
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(translator);
      return true;
    }
  }
  delete translator;
  if (error)
    *error = QStringLiteral("qtbase_zh_CN.qm not found in %1").arg(folders.join(QStringLiteral(", ")));
  return false;
}

} // namespace qttranslations
