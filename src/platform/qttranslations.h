// Qt's own texts (message box buttons, the print, page set-up and file
// dialogs, the context menus of edits) in Chinese, as the rest of the
// program speaks: qtbase_zh_CN from Qt's translations folder (Debian's
// qt6-translations-l10n), or from a "translations" folder beside the
// program where a copy of the program brings its own.
#pragma once

#include <QString>

class QCoreApplication;

namespace qttranslations {

// Makes Chinese (zh_CN) the default locale, so calendars and Qt's date words
// speak Chinese under any system locale, and installs the Chinese
// translation of Qt's own texts on the application.
// Returns false, with why in *error, when no translation could be loaded
// (Qt then keeps its English texts).
bool install(QCoreApplication &app, QString *error = nullptr);

} // namespace qttranslations
