#include "core/dbfile.h"
#include "platform/dbconn.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace dbfile {

QString dbPath() { return programfolder::file(QStringLiteral("dbOffice.db")); }
QString mdbPath() { return programfolder::file(QStringLiteral("dbOffice.mdb")); }
QString tempPath() { return programfolder::file(QStringLiteral("temp.db")); }

Head headOf(const QString &path) {
  QFile f(path);
  if (!f.exists())
    return Head::Missing;
  if (!f.open(QIODevice::ReadOnly))
    return Head::Foreign;
  const QByteArray h = f.read(16);
  if (h.isEmpty())
    return Head::Empty;
  if (h == marker())
    return Head::Marker;
  if (h == header())
    return Head::Header;
  return Head::Foreign;
}

} // namespace dbfile

namespace {

bool writeHead(const QString &path, const QByteArray &head) {
  const QByteArray p = QFile::encodeName(path);
  const int fd = ::open(p.constData(), O_WRONLY);
  if (fd < 0)
    return errno == ENOENT;
  const bool ok = ::pwrite(fd, head.constData(), size_t(head.size()), 0) == head.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool syncFile(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Copies src to dst and checks that dst holds the same bytes.
bool checkedCopy(const QString &src, const QString &dst) {
  QFile::remove(dst);
  if (!QFile::copy(src, dst))
    return false;
  QFile::setPermissions(dst, QFile::permissions(src) | QFile::WriteOwner);
  if (!syncFile(dst))
    return false;
  QFile a(src), b(dst);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
    return false;
  constexpr qint64 chunk = 1 << 20;
  while (!a.atEnd()) {
    if (a.read(chunk) != b.read(chunk))
      return false;
  }
  return true;
}

} // namespace

bool lockdbfile(const QString &path) { return writeHead(path, dbfile::marker()); }
bool unlockdbfile(const QString &path) { return writeHead(path, dbfile::header()); }

bool patchdbfile(const QByteArray &head) {
  using namespace dbfile;
  const QString db = dbPath();
  const QString tmp = tempPath();
  const Head h = headOf(db);
  if (h == Head::Foreign) {
    QFile::remove(tmp);
    return false;
  }
  if (h == Head::Missing || h == Head::Empty || (h == Head::Marker && head == marker()) ||
      (h == Head::Header && head == header())) {
    QFile::remove(tmp); // a left-over work copy is never needed
    return true;
  }
  bool ok = checkedCopy(db, tmp) && writeHead(tmp, head);
  if (ok) {
    QFile t(tmp);
    ok = t.open(QIODevice::ReadOnly) && t.read(16) == head;
  }
  // rename(2) replaces the file atomically: either the old or the new one.
  ok = ok && std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(db).constData()) == 0;
  if (ok) {
    const int dirfd = ::open(QFile::encodeName(programfolder::path()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirfd >= 0) {
      ::fsync(dirfd);
      ::close(dirfd);
    }
  }
  QFile::remove(tmp);
  return ok;
}

bool checkdbfile(bool *ok) {
  using namespace dbfile;
  if (ok)
    *ok = true;
  // An old file name takes the new one, unless a dbOffice.db already stands.
  if (QFile::exists(mdbPath()) && !QFile::exists(dbPath()))
    QFile::rename(mdbPath(), dbPath());
  if (QFile::exists(dbPath())) {
    const bool marked = patchdbfile(marker());
    if (ok)
      *ok = marked;
    return false;
  }
  // A new SQLite file: writing its application id gives it a header page.
  {
    const QString name = QStringLiteral("corvane-create");
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    c.setDatabaseName(dbPath());
    bool created = c.open();
    if (created) {
      QSqlQuery q(c);
      created = q.exec(QStringLiteral("PRAGMA application_id = 1129271926"));
    }
    c.close();
    c = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    if (!created) {
      if (ok)
        *ok = false;
      return false;
    }
  }
  const bool marked = patchdbfile(marker());
  if (ok)
    *ok = marked;
  return true;
}

bool dbtableexist(const QString &name) {
  const QSqlDatabase c = db::connection();
  const QString wanted = name.toUpper();
  for (QSql::TableType t : {QSql::Tables, QSql::Views}) {
    for (const QString &table : c.tables(t))
      if (table.toUpper() == wanted)
        return true;
  }
  return false;
}

bool tableexist(const QString &name) {
  struct Closer {
    ~Closer() {
      if (TFrmdataconn *dc = TFrmdataconn::instance())
        dc->close();
    }
  } closer;
  return dbtableexist(name);
}
