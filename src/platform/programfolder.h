// The program folder: where the database, filename.ini, jxcplcolumn/ and the
// report templates live. It is the folder of the executable when that folder
// is writable; else the user's data folder, but only when the executable's
// folder holds no database (a second, empty shop there would take the sales
// meant for the first): then the program refuses to start.
#pragma once

#include <QString>

namespace programfolder {

// Where the program's data goes, given the executable's folder and the
// user's data folder. `database` names the database file that a read-only
// executable folder holds: the program must then refuse to start, and
// `folder` stays the executable's folder so nothing is written elsewhere.
struct Choice {
  QString folder; // with a trailing '/'
  QString database;
};
Choice choose(const QString &exeDir, const QString &dataDir);

// A file or folder the program may not write: not writable for this process,
// or with no write permission for anyone (honoured also when running as root).
// A missing path is not read-only.
bool isReadOnly(const QString &path);

// The folder, with a trailing '/'.
QString path();
// The folder as it was spelled at start (CORVANE_HOME, else the folder of the
// command as typed), before it is made absolute and clean: a leading "//"
// names another machine's share even where the system resolves it locally.
QString asGiven();
// asGiven() from its parts: the variable, the command as typed, and the
// folder to fall back on when the command names no folder.
QString asGiven(const QString &env, const QString &command, const QString &fallback);
// path() + name.
QString file(const QString &name);
// The database file of a read-only program folder that makes the program
// refuse to start; empty when the folder may be used.
QString refusedDatabase();
// Fixes the folder (tests, and the CORVANE_HOME variable at start); a
// non-empty `refused` is what refusedDatabase() then gives.
void setPath(const QString &folder, const QString &refused = {});

} // namespace programfolder
