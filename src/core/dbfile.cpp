#include "core/dbfile.h"
#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/dberror.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

dbfile::WriteProbe g_probe = nullptr;

// The errno that fails this step, 0 when it may go on.
int probe(const char *step) { return g_probe ? g_probe(step) : 0; }

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QByteArray firstBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

} // namespace

namespace dbfile {

QString dbPath() { return programfolder::file(QStringLiteral("dbOffice.db")); }
QString mdbPath() { return programfolder::file(QStringLiteral("dbOffice.mdb")); }
QString tempPath() { return programfolder::file(QStringLiteral("temp.db")); }
QString intentPath() { return programfolder::file(QStringLiteral("dbOffice.db-head")); }
QString newPath() { return programfolder::file(QStringLiteral("dbOffice.db-new")); }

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

void setWriteProbe(WriteProbe p) { g_probe = p; }

} // namespace dbfile

namespace {

QString writeFailure(const QString &path, int err) {
  return QStringLiteral("数据库文件写入失败：\n%1\n原因：%2。程序没有改动这个文件。")
      .arg(QDir::toNativeSeparators(path), dberror::ioCause(err));
}

// Why the program must not use this database file; empty when it may.
QString refusalOf(const QString &path) {
  const QFileInfo fi(path);
  if (fi.isFile() && fi.size() == 0)
    return QStringLiteral("数据库文件是空的（0 字节）：\n%1\n原来的数据已经不在这个文件里。程序没有改动这个文件；"
                          "如要开一个新的店，请先删除这个文件再启动。")
        .arg(QDir::toNativeSeparators(path));
  if (programfolder::isReadOnly(path))
    return QStringLiteral("数据库文件是只读的，程序不能写入：\n%1\n程序没有改动这个文件。请恢复它的写入权限后再启动。")
        .arg(QDir::toNativeSeparators(path));
  return {};
}

// Syncs the program folder, so a file made in it stays made.
int syncFolder() {
  if (const int e = probe("folder-sync"))
    return e;
  const int fd = ::open(native(programfolder::path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  const int e = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return e;
}

// Ends a write to fd that gave errno e (0: none): syncs the file when the
// write went well and closes it. Returns the first error.
int syncAndClose(int fd, int e, const char *syncProbe) {
  if (!e)
    e = probe(syncProbe);
  if (!e && ::fsync(fd) != 0)
    e = errno;
  if (::close(fd) != 0 && !e)
    e = errno;
  return e;
}

// Writes `head` over bytes 0 to 15 of the file and syncs it. `touched` says
// whether the write was tried (the bytes may then have changed).
int writeHeadBytes(const QString &path, const QByteArray &head, bool *touched, const char *writeProbe = "db-write",
                   const char *syncProbe = "db-sync") {
  *touched = false;
  const int fd = ::open(native(path).constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  int e = probe(writeProbe);
  if (!e) {
    *touched = true;
    e = safefile::writeAll(fd, head.constData(), head.size());
  }
  return syncAndClose(fd, e, syncProbe);
}

// The intent file: a fixed tag, the old and the new 16 bytes and a checksum,
// so a file cut short while it was written is known as such.
const QByteArray intentTag = QByteArrayLiteral("CorvaneHeadPatch");

QByteArray intentBytes(const QByteArray &old, const QByteArray &now) {
  QByteArray b = intentTag + old + now;
  const quint16 sum = qChecksum(b);
  b.append(char(sum >> 8)).append(char(sum & 0xff));
  return b;
}

bool readIntent(const QByteArray &b, QByteArray *old, QByteArray *now) {
  if (b.size() != 50 || !b.startsWith(intentTag))
    return false;
  const quint16 sum = qChecksum(QByteArrayView(b).first(48));
  if (quint8(b[48]) != (sum >> 8) || quint8(b[49]) != (sum & 0xff))
    return false;
  *old = b.mid(16, 16);
  *now = b.mid(32, 16);
  return true;
}

int writeIntent(const QByteArray &bytes) {
  if (const int e = probe("intent-create"))
    return e;
  const int fd = ::open(native(dbfile::intentPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return errno;
  int e = probe("intent-write");
  if (!e)
    e = safefile::writeAll(fd, bytes.constData(), bytes.size());
  e = syncAndClose(fd, e, "intent-sync");
  return e ? e : syncFolder();
}

// A left intent file is harmless: the next patch finds its patch done or
// never begun and removes it then.
void removeIntent() {
  if (!probe("intent-remove"))
    ::unlink(native(dbfile::intentPath()).constData());
}

// Finishes or rolls back a patch that a crash cut short. Returns the errno
// of a failed replay (the intent file then stays for the next try).
int recoverIntent(const QString &db) {
  QFile f(dbfile::intentPath());
  if (!f.exists())
    return 0;
  QByteArray old, now;
  const bool whole = f.open(QIODevice::ReadOnly) && readIntent(f.read(64), &old, &now);
  f.close();
  if (whole) {
    // Bytes that are partly old and partly new: the write was torn; replay it.
    const QByteArray cur = firstBytes(db);
    bool torn = cur.size() == 16 && cur != old && cur != now;
    for (int i = 0; torn && i < 16; ++i)
      torn = cur[i] == old[i] || cur[i] == now[i];
    bool touched = false;
    if (torn)
      if (const int e = writeHeadBytes(db, now, &touched))
        return e;
  }
  // Otherwise the patch was done, never begun (an intent cut short), or the
  // file was replaced since: nothing to write.
  removeIntent();
  return 0;
}

// A new database under construction and its journal, as a start cut short
// may have left them; never a file of the shop.
void removeNewFiles() {
  for (const QString &f : {dbfile::newPath(), dbfile::newPath() + QStringLiteral("-journal")})
    ::unlink(native(f).constData());
}

QString creationFailure(const QString &cause) {
  return QStringLiteral("新的数据库文件没有建成：\n%1\n%2。没有留下不完整的文件；解决后再启动即可。")
      .arg(QDir::toNativeSeparators(dbfile::dbPath()), cause);
}

// Builds the new database whole under its own name (every table, in the
// global connection pointed there for the while), marks and syncs it, and
// only then gives it the name dbOffice.db. Nothing is left behind on failure.
bool createNew(QString *why) {
  const auto failed = [why](const QString &cause) {
    removeNewFiles();
    if (why)
      *why = creationFailure(cause);
    return false;
  };
  const auto ioFailed = [&](int err) { return failed(QStringLiteral("原因：") + dberror::ioCause(err)); };
  const QString fresh = dbfile::newPath();
  if (const int e = probe("new-build"))
    return ioFailed(e);
  TFrmdataconn *dc = TFrmdataconn::create();
  const QString kept = dc->databasePath();
  dc->setDatabasePath(fresh);
  QString buildError;
  try {
    createtables();
  } catch (const Error &e) {
    buildError = e.message();
  }
  dc->close();
  dc->setDatabasePath(kept);
  if (!buildError.isEmpty())
    return failed(buildError);
  bool touched = false;
  if (const int e = writeHeadBytes(fresh, dbfile::marker(), &touched, "new-write", "new-sync"))
    return ioFailed(e);
  if (const int e = probe("new-rename"))
    return ioFailed(e);
  if (::rename(native(fresh).constData(), native(dbfile::dbPath()).constData()) != 0)
    return ioFailed(errno);
  // The file is whole under either name; a rename the folder did not keep
  // only means the next start builds it again.
  syncFolder();
  return true;
}

bool writeHeadIfThere(const QString &path, const QByteArray &head) {
  bool touched = false;
  const int e = writeHeadBytes(path, head, &touched);
  return e == 0 || e == ENOENT;
}

} // namespace

bool lockdbfile(const QString &path) { return writeHeadIfThere(path, dbfile::marker()); }
bool unlockdbfile(const QString &path) { return writeHeadIfThere(path, dbfile::header()); }

bool patchdbfile(const QByteArray &head, QString *why) {
  using namespace dbfile;
  const QString db = dbPath();
  const auto fail = [&](int err) {
    if (why)
      *why = writeFailure(db, err);
    return false;
  };
  // The work copy of older versions is never needed.
  if (QFileInfo(tempPath()).isFile() && !probe("temp-remove"))
    QFile::remove(tempPath());
  if (const int e = recoverIntent(db))
    return fail(e);
  const Head h = headOf(db);
  if (h == Head::Foreign)
    return false;
  if (h == Head::Missing || h == Head::Empty || (h == Head::Marker && head == marker()) ||
      (h == Head::Header && head == header()))
    return true;
  if (programfolder::isReadOnly(db)) {
    if (why)
      *why = refusalOf(db);
    return false;
  }
  const QByteArray old = h == Head::Marker ? marker() : header();
  if (const int e = writeIntent(intentBytes(old, head))) {
    ::unlink(native(intentPath()).constData());
    return fail(e);
  }
  bool touched = false;
  if (const int e = writeHeadBytes(db, head, &touched)) {
    bool restored = !touched;
    if (touched) {
      bool again = false;
      restored = writeHeadBytes(db, old, &again) == 0;
    }
    if (restored)
      removeIntent(); // else the next start rolls the file back
    return fail(e);
  }
  removeIntent();
  return true;
}

bool checkdbfile(bool *ok, QString *why) {
  using namespace dbfile;
  const auto result = [ok](bool good, bool created) {
    if (ok)
      *ok = good;
    return created;
  };
  removeNewFiles();
  // A file the program may not write, or an empty one, is refused before
  // anything (also the rename) touches it.
  const QString present = QFile::exists(dbPath()) ? dbPath() : QFile::exists(mdbPath()) ? mdbPath() : QString();
  if (!present.isEmpty()) {
    const QString refusal = refusalOf(present);
    if (!refusal.isEmpty()) {
      if (why)
        *why = refusal;
      return result(false, false);
    }
  }
  // An old file name takes the new one, unless a dbOffice.db already stands.
  if (QFile::exists(mdbPath()) && !QFile::exists(dbPath()))
    QFile::rename(mdbPath(), dbPath());
  // An existing file is left as it is: the start gives it the header next,
  // so marking it first would only be two writes that cancel out (and a full
  // disk would refuse a start that needs no write at all).
  if (QFile::exists(dbPath()))
    return result(true, false);
  const bool created = createNew(why);
  return result(created, created);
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
