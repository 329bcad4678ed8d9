// The program folder: where the database, filename.ini, jxcplcolumn/ and the
// report templates live. It is the folder of the executable when that folder
// is writable, else the user's data folder.
#pragma once

#include <QString>

namespace programfolder {

// The folder, with a trailing '/'.
QString path();
// path() + name.
QString file(const QString &name);
// Fixes the folder (tests, and the CORVANE_HOME variable at start).
void setPath(const QString &folder);

} // namespace programfolder
