// The database file dbOffice.db in the program folder: its marker between
// runs, the header patch through the work copy temp.db, and table look-ups.
#pragma once

#include <QByteArray>
#include <QString>

namespace dbfile {

// The 16 bytes that stand over the file's header between runs.
inline const QByteArray marker() { return QByteArrayLiteral("Vorquelzqmk&hrbd"); }
// The 16 bytes that begin every SQLite file.
inline const QByteArray header() { return QByteArray("SQLite format 3\0", 16); }

QString dbPath();   // programfolder + "dbOffice.db"
QString mdbPath();  // programfolder + "dbOffice.mdb"
QString tempPath(); // programfolder + "temp.db"

// What the first 16 bytes of a file hold.
enum class Head { Missing, Empty, Marker, Header, Foreign };
Head headOf(const QString &path);

} // namespace dbfile

// Writes the marker over bytes 0 to 15 of path in place; nothing when the
// file does not exist. False when the file cannot be written.
bool lockdbfile(const QString &path);
// The same with the SQLite header.
bool unlockdbfile(const QString &path);

// Makes the database file begin with `head` through the work copy: the file
// is copied to temp.db, the copy checked and patched, and temp.db renamed over
// the file. Any failure leaves the file as it was and removes temp.db. A file
// that already begins with `head`, an empty file and a missing file are left
// alone. Returns false when the file holds neither marker nor header, or when
// a step failed.
bool patchdbfile(const QByteArray &head);

// Makes sure dbOffice.db exists and carries the marker; renames an old
// dbOffice.mdb when no dbOffice.db stands beside it. Returns true only when it
// created a new file. `ok` (optional) is false when the file could not be
// created or holds a foreign header; then the file is left untouched.
bool checkdbfile(bool *ok = nullptr);

// True when the database holds a table or view of that name (any case).
// Opens the connection and closes it again in every case.
bool tableexist(const QString &name);
// The same without opening or closing the connection itself (a closed
// connection is opened and stays open).
bool dbtableexist(const QString &name);
