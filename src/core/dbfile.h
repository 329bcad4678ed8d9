// The database file dbOffice.db in the program folder: its marker between
// runs, the header patch in place (made atomic by a small intent file), the
// checks that refuse a file the program may not use, and table look-ups.
#pragma once

#include <QByteArray>
#include <QString>

namespace dbfile {

// The 16 bytes that stand over the file's header between runs.
inline const QByteArray marker() { return QByteArrayLiteral("Vorquelzqmk&hrbd"); }
// The 16 bytes that begin every SQLite file.
inline const QByteArray header() { return QByteArray("SQLite format 3\0", 16); }

QString dbPath();     // programfolder + "dbOffice.db"
QString mdbPath();    // programfolder + "dbOffice.mdb"
QString tempPath();   // programfolder + "temp.db" (the work copy of older versions)
QString intentPath(); // programfolder + "dbOffice.db-head": a header patch under way
QString newPath();    // programfolder + "dbOffice.db-new": a new database being built

// What the first 16 bytes of a file hold.
enum class Head { Missing, Empty, Marker, Header, Foreign };
Head headOf(const QString &path);

// Called before every write of the header patch (and of its recovery) with
// the step's name; a non-zero result fails that step with that errno, as if
// the system had returned it. Tests use it to stop a child at each write and
// to play a full disk; nullptr removes it.
using WriteProbe = int (*)(const char *step);
void setWriteProbe(WriteProbe probe);

} // namespace dbfile

// Writes the marker over bytes 0 to 15 of path in place; nothing when the
// file does not exist. False when the file cannot be written.
bool lockdbfile(const QString &path);
// The same with the SQLite header.
bool unlockdbfile(const QString &path);

// Makes the database file begin with `head`, in place: the old and new bytes
// go first to the intent file (synced), then the 16 bytes are written and
// synced, then the intent file is removed. A patch cut short by a crash is
// finished or rolled back at the next patch, which also removes a left-over
// temp.db. A file that already begins with `head`, an empty file and a
// missing file are left alone. Returns false when the file holds neither
// marker nor header (then `why` stays empty), or when a write failed: then
// the file is as it was and `why` (optional) says why, for the user.
bool patchdbfile(const QByteArray &head, QString *why = nullptr);

// Makes sure dbOffice.db exists; renames an old dbOffice.mdb when no
// dbOffice.db stands beside it. An existing file is not written (the caller
// patches its header next). Returns true only when it created a new file:
// that one is built whole (every table, createtables)
// under newPath(), marked and synced, and only then renamed, so a start cut
// short leaves either no dbOffice.db or a whole one; what such a start left
// under newPath() is removed. `ok` (optional) is false when the file could
// not be created, is empty or may not be written; then the file is left untouched, and `why` (optional) holds the
// message for the user unless the file is simply not a database of this
// program.
bool checkdbfile(bool *ok = nullptr, QString *why = nullptr);

// True when the database holds a table or view of that name (any case).
// Opens the connection and closes it again in every case.
bool tableexist(const QString &name);
// The same without opening or closing the connection itself (a closed
// connection is opened and stays open).
bool dbtableexist(const QString &name);
