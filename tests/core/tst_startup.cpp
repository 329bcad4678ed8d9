// The start-up road and the close: the program folder, the database file and
// the states it may be found in, its header between runs, and the login
// form's user list.
#include "core/Tfrmjxclogin.h"
#include "core/dbfile.h"
#include "platform/dbconn.h"
#include "platform/programfolder.h"
#include "platform/shoplock.h"
#include "support/fixtures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray head(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

QByteArray bytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A SQLite file built outside the program, holding one old-layout table.
void writeForeignDb(const QString &path, const QString &note) {
  {
    QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "outside");
    c.setDatabaseName(path);
    QVERIFY(c.open());
    QSqlQuery q(c);
    QVERIFY(q.exec("CREATE TABLE zjsz (ID INTEGER PRIMARY KEY AUTOINCREMENT, 日期 TEXT, 活动名称 TEXT, "
                   "往来单位 TEXT, 金额 REAL, 经手人 TEXT, 备注 TEXT)"));
    QVERIFY(q.prepare("INSERT INTO zjsz (备注) VALUES (?)"));
    q.addBindValue(note);
    QVERIFY(q.exec());
    c.close();
  }
  QSqlDatabase::removeDatabase("outside");
}

QString zjszNote() { return db::scalar("SELECT 备注 FROM zjsz").toString(); }

// Runs the program once: start, one row stored, close; the file is marked.
void storeOneRun(const QString &note) {
  Tfrmjxclogin form;
  seed::insertRow("zjsz", {{"备注", note}});
  form.close();
}

// Fails the named write of the header patch (its first time) with an errno.
QByteArray g_failStep;
int g_failErrno = 0;
int failOnce(const char *step) {
  if (g_failStep != step)
    return 0;
  g_failStep.clear();
  return g_failErrno;
}

// Another process holding the shop while it lives: a second copy of the
// program (its lock on the program folder) or another program with the
// database open in a transaction (SQLite's lock bytes of the file).
class OtherHolder {
public:
  enum Kind { Program, SqliteLock };
  OtherHolder(Kind kind, const QString &folder, const QString &db) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
      FAIL_SETUP("no pipe");
    const QByteArray dir = QFile::encodeName(folder), file = QFile::encodeName(db);
    m_pid = ::fork();
    if (m_pid == 0) {
      // Only system calls here: the child of a threaded process.
      ::close(ready[0]);
      ::close(release[1]); // else the end of the test is never seen
      bool held;
      if (kind == Program) {
        const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
        held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      } else {
        const int fd = ::open(file.constData(), O_RDWR);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000000; // the pending, reserved and shared bytes
        l.l_len = 512;
        held = fd >= 0 && ::fcntl(fd, F_SETLK, &l) == 0;
      }
      char c = held ? 'y' : 'n';
      if (::write(ready[1], &c, 1) != 1)
        ::_exit(1);
      while (::read(release[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char c = 0;
    const bool held = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    if (!held)
      FAIL_SETUP("the other process could not hold the shop");
  }
  ~OtherHolder() {
    ::close(m_release);
    ::waitpid(m_pid, nullptr, 0);
  }

private:
  pid_t m_pid = -1;
  int m_release = -1;
};

int modeOf(const QString &path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool setMode(const QString &path, int mode) { return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0; }

} // namespace

class TestStartup : public QObject {
  Q_OBJECT
private slots:
  void emptyFolderBuildsAndMarks();
  void oldFileNameIsRenamed();
  void oldFileNameBesideNewOneStaysUntouched();
  void leftOverWorkCopyIsRemoved();
  void writeFailureLeavesFileUntouched_data();
  void writeFailureLeavesFileUntouched();
  void creationFailureLeavesNoFile_data();
  void creationFailureLeavesNoFile();
  void leftOverNewFileIsRemoved();
  void fileStates_data();
  void fileStates();
  void folderStates_data();
  void folderStates();
  void readOnlyFolderWithDatabaseRefusesToStart();
  void foreignFileIsNotTouched();
  void crashedRunReopens();
  void shopInUseIsLeftAlone_data();
  void shopInUseIsLeftAlone();
  void fullDiskStartsWhenNoWriteIsNeeded();
  void tableexistIgnoresCaseAndCloses();
};

void TestStartup::emptyFolderBuildsAndMarks() {
  TempProgramFolder folder;
  MessageRecorder rec;
  {
    Tfrmjxclogin form;
    QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
    QCOMPARE(form.windowTitle(), QString("Tessaro(库存管理)"));
    QCOMPARE(form.Com_user()->count(), 1);
    QCOMPARE(form.Com_user()->currentText(), QString("超级用户"));
    // While running the file is a database again.
    QCOMPARE(head(dbfile::dbPath()), dbfile::header());
    QVERIFY(!QFile::exists(dbfile::tempPath()));
    seed::insertRow("zjsz", {{"备注", "kept"}});
    form.close();
  }
  QCOMPARE(head(dbfile::dbPath()), dbfile::marker());
  QVERIFY(!QFile::exists(dbfile::tempPath()));
  QVERIFY(!TFrmdataconn::instance()->isOpen());

  // The next start opens the same data.
  Tfrmjxclogin again;
  QVERIFY(rec.messages().isEmpty());
  QCOMPARE(head(dbfile::dbPath()), dbfile::header());
  QCOMPARE(zjszNote(), QString("kept"));
  again.close();
}

void TestStartup::oldFileNameIsRenamed() {
  TempProgramFolder folder;
  MessageRecorder rec;
  writeForeignDb(dbfile::mdbPath(), "old");
  Tfrmjxclogin form;
  QVERIFY(rec.messages().isEmpty());
  QVERIFY(!QFile::exists(dbfile::mdbPath()));
  QVERIFY(QFile::exists(dbfile::dbPath()));
  QCOMPARE(zjszNote(), QString("old"));
  // The upgrade ran (it creates every missing table), not the build
  // (which would have failed on the existing zjsz).
  QVERIFY(tableexist("userinfo"));
  form.close();
}

void TestStartup::oldFileNameBesideNewOneStaysUntouched() {
  TempProgramFolder folder;
  MessageRecorder rec;
  writeForeignDb(dbfile::mdbPath(), "old");
  writeForeignDb(dbfile::dbPath(), "new");
  const QByteArray before = bytes(dbfile::mdbPath());
  Tfrmjxclogin form;
  QCOMPARE(zjszNote(), QString("new"));
  QCOMPARE(bytes(dbfile::mdbPath()), before);
  form.close();
}

void TestStartup::leftOverWorkCopyIsRemoved() {
  TempProgramFolder folder;
  MessageRecorder rec;
  {
    QFile t(dbfile::tempPath());
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("left over from a crash");
  }
  Tfrmjxclogin form;
  QVERIFY(!QFile::exists(dbfile::tempPath()));
  form.close();
  QVERIFY(!QFile::exists(dbfile::tempPath()));
}

void TestStartup::writeFailureLeavesFileUntouched_data() {
  QTest::addColumn<QByteArray>("step");
  QTest::addColumn<int>("err");
  QTest::addColumn<QString>("cause");
  for (const char *step : {"intent-create", "intent-write", "intent-sync", "folder-sync", "db-write", "db-sync"}) {
    QTest::addRow("%s disk full", step) << QByteArray(step) << ENOSPC << QString("磁盘空间不足");
    QTest::addRow("%s I/O error", step) << QByteArray(step) << EIO << QString("输入/输出错误");
  }
}

// A full disk or an I/O error at any write of the start's header patch is
// told as such, the program ends, and the file is as it was; the next start
// opens it with its data.
void TestStartup::writeFailureLeavesFileUntouched() {
  QFETCH(QByteArray, step);
  QFETCH(int, err);
  QFETCH(QString, cause);
  TempProgramFolder folder;
  MessageRecorder rec;
  storeOneRun("kept");
  const QByteArray marked = bytes(dbfile::dbPath());
  QCOMPARE(marked.left(16), dbfile::marker());

  g_failStep = step;
  g_failErrno = err;
  dbfile::setWriteProbe(failOnce);
  {
    Tfrmjxclogin form;
    dbfile::setWriteProbe(nullptr);
    QVERIFY(g_failStep.isEmpty()); // the step was reached
    QCOMPARE(rec.messages().size(), 1);
    QVERIFY2(rec.last().contains(cause) && rec.last().contains(dbfile::dbPath()), qPrintable(rec.last()));
    QVERIFY(!rec.last().contains("数据库打开出错!"));
    QVERIFY(form.terminating());
    QCOMPARE(form.Com_user()->count(), 0);
    form.close();
  }
  QCOMPARE(bytes(dbfile::dbPath()), marked);
  QVERIFY(!QFile::exists(dbfile::intentPath()));

  rec.clear();
  Tfrmjxclogin again;
  QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
  QCOMPARE(zjszNote(), QString("kept"));
  again.close();
}

void TestStartup::creationFailureLeavesNoFile_data() {
  QTest::addColumn<QByteArray>("step"); // empty: the file may grow only a little
  QTest::addColumn<int>("err");
  QTest::addColumn<QStringList>("causes"); // one of them is told
  for (const char *step : {"new-build", "new-write", "new-sync", "new-rename"}) {
    QTest::addRow("%s disk full", step) << QByteArray(step) << ENOSPC << QStringList{"磁盘空间不足"};
    QTest::addRow("%s I/O error", step) << QByteArray(step) << EIO << QStringList{"输入/输出错误"};
  }
  // Real failures of SQLite's own writes at points all along the build (the
  // tables, the indexes, the kept totals): the file may reach only a part
  // of its full size (err, in percent).
  for (int percent : {3, 25, 50, 75, 85, 90, 95})
    QTest::addRow("file size limit %d%%", percent)
        << QByteArray() << percent << QStringList{"数据库出错：磁盘空间不足", "数据库出错：输入/输出错误"};
}

// A first start that cannot build the new database says why, ends, and
// leaves no file behind (never an empty dbOffice.db that later starts would
// refuse); the next start builds the shop.
void TestStartup::creationFailureLeavesNoFile() {
  QFETCH(QByteArray, step);
  QFETCH(int, err);
  QFETCH(QStringList, causes);
  qint64 fullSize = 0;
  if (step.isEmpty()) {
    TempProgramFolder elsewhere;
    Tfrmjxclogin built;
    built.close();
    fullSize = QFileInfo(dbfile::dbPath()).size();
  }
  TempProgramFolder folder;
  MessageRecorder rec;
  {
    struct rlimit kept {};
    // Past the limit a write fails with EFBIG instead of ending the process.
    const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
    if (step.isEmpty()) {
      QCOMPARE(::getrlimit(RLIMIT_FSIZE, &kept), 0);
      struct rlimit small = kept;
      small.rlim_cur = rlim_t(fullSize * err / 100);
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    } else {
      g_failStep = step;
      g_failErrno = err;
      dbfile::setWriteProbe(failOnce);
    }
    Tfrmjxclogin form;
    dbfile::setWriteProbe(nullptr);
    if (step.isEmpty())
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &kept), 0);
    std::signal(SIGXFSZ, xfsz);
    QVERIFY(g_failStep.isEmpty()); // the step was reached
    QCOMPARE(rec.messages().size(), 1);
    const QString text = rec.last();
    QVERIFY2(std::any_of(causes.begin(), causes.end(), [&](const QString &c) { return text.contains(c); }) &&
                 text.contains(dbfile::dbPath()) && !text.contains("CREATE") && !text.contains("error") &&
                 !text.contains("商品汇总"), // no database: nothing is computed from its lines
             qPrintable(text));
    QVERIFY(form.terminating());
    QCOMPARE(form.Com_user()->count(), 0);
    form.close();
  }
  QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

  rec.clear();
  Tfrmjxclogin again;
  QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
  QCOMPARE(again.Com_user()->count(), 1);
  QVERIFY(dbtableexist("userinfo") && dbtableexist("ypcktemp"));
  again.close();
}

// What a first start cut short left under the new file's name is removed;
// the shop is built as in an empty folder.
void TestStartup::leftOverNewFileIsRemoved() {
  TempProgramFolder folder;
  MessageRecorder rec;
  for (const QString &name : {dbfile::newPath(), dbfile::newPath() + "-journal"}) {
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
  }
  {
    Tfrmjxclogin form;
    QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
    QCOMPARE(form.Com_user()->count(), 1);
    QCOMPARE(db::scalar("PRAGMA integrity_check").toString(), QString("ok"));
    form.close();
  }
  QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"dbOffice.db"});
}

void TestStartup::fileStates_data() {
  QTest::addColumn<QString>("name"); // the file found in the folder
  QTest::addColumn<bool>("empty");   // 0 bytes, else a marked database
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("refusal"); // part of the message; empty: it opens
  QTest::newRow("marked, writable") << "dbOffice.db" << false << 0644 << QString();
  QTest::newRow("marked, read-only") << "dbOffice.db" << false << 0444 << QString("只读");
  QTest::newRow("marked, no rights at all") << "dbOffice.db" << false << 0 << QString("只读");
  QTest::newRow("0 bytes") << "dbOffice.db" << true << 0644 << QString("0 字节");
  QTest::newRow("0 bytes, read-only") << "dbOffice.db" << true << 0444 << QString("0 字节");
  QTest::newRow("old name, read-only") << "dbOffice.mdb" << false << 0444 << QString("只读");
  QTest::newRow("old name, 0 bytes") << "dbOffice.mdb" << true << 0644 << QString("0 字节");
}

// A file the program may not write, or an empty one, is refused with a
// message that names it, and left exactly as it is (not renamed, not made
// writable, no new shop in it).
void TestStartup::fileStates() {
  QFETCH(QString, name);
  QFETCH(bool, empty);
  QFETCH(int, mode);
  QFETCH(QString, refusal);
  TempProgramFolder folder;
  MessageRecorder rec;
  const QString path = folder.file(name);
  if (empty) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
  } else {
    storeOneRun("kept");
    if (name != "dbOffice.db")
      QVERIFY(QFile::rename(dbfile::dbPath(), path));
  }
  const QByteArray before = bytes(path);
  QVERIFY(setMode(path, mode));
  const QStringList filesBefore = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  {
    Tfrmjxclogin form;
    if (refusal.isEmpty()) {
      QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
      QCOMPARE(zjszNote(), QString("kept"));
      QVERIFY(!form.terminating());
      form.close();
      return;
    }
    QCOMPARE(rec.messages().size(), 1);
    QVERIFY2(rec.last().contains(refusal) && rec.last().contains(path), qPrintable(rec.last()));
    QCOMPARE(rec.messages().first().caption, QString("提示"));
    QVERIFY(form.terminating());
    QCOMPARE(form.Com_user()->count(), 0);
    form.close();
  }
  QCOMPARE(modeOf(path), mode);
  QVERIFY(setMode(path, mode | 0400));
  QCOMPARE(bytes(path), before);
  QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
}

void TestStartup::folderStates_data() {
  QTest::addColumn<bool>("writable");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<bool>("useDataFolder");
  QTest::addColumn<QString>("refusedDb");
  QTest::newRow("writable, empty") << true << QStringList() << false << QString();
  QTest::newRow("writable, with database") << true << QStringList{"dbOffice.db"} << false << QString();
  QTest::newRow("read-only, empty") << false << QStringList() << true << QString();
  QTest::newRow("read-only, settings only") << false << QStringList{"filename.ini"} << true << QString();
  QTest::newRow("read-only, database") << false << QStringList{"dbOffice.db"} << false << QString("dbOffice.db");
  QTest::newRow("read-only, old name") << false << QStringList{"dbOffice.mdb"} << false << QString("dbOffice.mdb");
  QTest::newRow("read-only, both") << false << QStringList{"dbOffice.mdb", "dbOffice.db"} << false
                                   << QString("dbOffice.db");
}

// The user's data folder stands in only for a read-only program folder that
// holds no database.
void TestStartup::folderStates() {
  QFETCH(bool, writable);
  QFETCH(QStringList, files);
  QFETCH(bool, useDataFolder);
  QFETCH(QString, refusedDb);
  QTemporaryDir exe, home;
  const QString data = home.filePath("data/Lumbria");
  for (const QString &f : files) {
    QFile file(exe.filePath(f));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  if (!writable)
    QVERIFY(setMode(exe.path(), 0555));
  const programfolder::Choice c = programfolder::choose(exe.path(), data);
  QVERIFY(setMode(exe.path(), 0755));
  QCOMPARE(c.folder, (useDataFolder ? data : exe.path()) + '/');
  QCOMPARE(c.database, refusedDb.isEmpty() ? QString() : exe.filePath(refusedDb));
  QCOMPARE(QFileInfo::exists(data), useDataFolder); // made only when it is used
}

// The refusal at start names the folder and the file, and touches nothing.
void TestStartup::readOnlyFolderWithDatabaseRefusesToStart() {
  TempProgramFolder dataFolder;
  const QString data = dataFolder.path(); // dataFolder.path() follows the program folder
  MessageRecorder rec;
  storeOneRun("kept");
  QTemporaryDir exe;
  QVERIFY(QFile::rename(dbfile::dbPath(), exe.filePath("dbOffice.db")));
  const QByteArray before = bytes(exe.filePath("dbOffice.db"));
  const auto entries = [](const QString &dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };
  const QStringList dataBefore = entries(data);
  QVERIFY(!dataBefore.contains("dbOffice.db"));
  QVERIFY(setMode(exe.path(), 0500));
  const programfolder::Choice c = programfolder::choose(exe.path(), data);
  programfolder::setPath(c.folder, c.database);
  {
    Tfrmjxclogin form;
    QVERIFY(form.terminating());
    QCOMPARE(rec.messages().size(), 1);
    QVERIFY2(rec.last().contains("程序文件夹不能写入") && rec.last().contains(exe.path()) &&
                 rec.last().contains("dbOffice.db"),
             qPrintable(rec.last()));
    form.close();
  }
  QVERIFY(setMode(exe.path(), 0700));
  QCOMPARE(bytes(exe.filePath("dbOffice.db")), before);
  QCOMPARE(entries(exe.path()), QStringList{"dbOffice.db"});
  QCOMPARE(entries(data), dataBefore);
}

void TestStartup::foreignFileIsNotTouched() {
  TempProgramFolder folder;
  MessageRecorder rec;
  QByteArray junk(8192, 'x');
  junk.replace(0, 16, "Standard Jet DB\0");
  {
    QFile f(dbfile::dbPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(junk);
  }
  {
    Tfrmjxclogin form;
    QCOMPARE(rec.texts(), QStringList{"数据库打开出错!"});
    form.close();
  }
  QCOMPARE(bytes(dbfile::dbPath()), junk);
  QVERIFY(!QFile::exists(dbfile::tempPath()));
}

void TestStartup::crashedRunReopens() {
  TempProgramFolder folder;
  MessageRecorder rec;
  {
    Tfrmjxclogin form;
    seed::insertRow("zjsz", {{"备注", "before crash"}});
    // No close: the file keeps the database header, as after a crash.
    TFrmdataconn::instance()->close();
  }
  QCOMPARE(head(dbfile::dbPath()), dbfile::header());
  Tfrmjxclogin form;
  QVERIFY(rec.messages().isEmpty());
  QCOMPARE(zjszNote(), QString("before crash"));
  form.close();
  QCOMPARE(head(dbfile::dbPath()), dbfile::marker());
}

void TestStartup::shopInUseIsLeftAlone_data() {
  QTest::addColumn<int>("holder");
  QTest::addColumn<QString>("told");
  QTest::addColumn<bool>("namesDb"); // the message names the file, else the folder
  QTest::newRow("the program in another session") << int(OtherHolder::Program) << "这个店正在别处打开" << false;
  QTest::newRow("another program with the file locked") << int(OtherHolder::SqliteLock) << "文件被其他程序锁定"
                                                        << true;
}

// The shop held by another process (which the single-instance check of this
// session cannot see): the start says so at once and ends, and no file of
// the shop is touched -- above all not the header of the file the other
// one has open, neither at the start nor at the close.
void TestStartup::shopInUseIsLeftAlone() {
  QFETCH(int, holder);
  QFETCH(QString, told);
  QFETCH(bool, namesDb);
  TempProgramFolder folder;
  MessageRecorder rec;
  {
    // The other one runs: the file has the database header.
    Tfrmjxclogin first;
    seed::insertRow("zjsz", {{"备注", "kept"}});
    TFrmdataconn::instance()->close();
    shoplock::release(); // this "process" is gone; another holds the shop now
  }
  const QByteArray before = bytes(dbfile::dbPath());
  QCOMPARE(before.left(16), dbfile::header());
  const QStringList files = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  {
    OtherHolder other(OtherHolder::Kind(holder), folder.path(), dbfile::dbPath());
    Tfrmjxclogin second;
    QVERIFY(second.terminating());
    QCOMPARE(rec.messages().size(), 1);
    QVERIFY2(rec.last().contains(told) && rec.last().contains(namesDb ? dbfile::dbPath() : folder.path()),
             qPrintable(rec.last()));
    QCOMPARE(second.Com_user()->count(), 0);
    QVERIFY(!TFrmdataconn::instance()->isOpen());
    second.close();
    QCOMPARE(bytes(dbfile::dbPath()), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
  }
  // Once the other one has gone the shop opens; a lock is never waited for.
  rec.clear();
  Tfrmjxclogin again;
  QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
  QCOMPARE(zjszNote(), QString("kept"));
  QCOMPARE(db::scalar("PRAGMA busy_timeout").toInt(), 0);
  again.close();
}

// A start whose file already has the database header writes nothing before
// the connection: a full disk lets it start (what fails later says why).
void TestStartup::fullDiskStartsWhenNoWriteIsNeeded() {
  TempProgramFolder folder;
  MessageRecorder rec;
  {
    Tfrmjxclogin crashed;
    seed::insertRow("zjsz", {{"备注", "kept"}});
    TFrmdataconn::instance()->close(); // no close: the header stays
  }
  dbfile::setWriteProbe([](const char *) { return ENOSPC; });
  {
    Tfrmjxclogin form;
    QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
    QVERIFY(!form.terminating());
    QCOMPARE(form.Com_user()->count(), 1);
    QCOMPARE(zjszNote(), QString("kept"));
    form.close(); // marking the file needs a write: told, the file keeps its header
  }
  dbfile::setWriteProbe(nullptr);
  QCOMPARE(rec.messages().size(), 1);
  QVERIFY2(rec.last().contains("磁盘空间不足"), qPrintable(rec.last()));
  QCOMPARE(head(dbfile::dbPath()), dbfile::header());
}

void TestStartup::tableexistIgnoresCaseAndCloses() {
  TempProgramFolder folder;
  seed::freshDatabase();
  QVERIFY(TFrmdataconn::instance()->isOpen());
  QVERIFY(tableexist("yprkTEMP"));
  QVERIFY(!TFrmdataconn::instance()->isOpen());
  QVERIFY(tableexist("YPCK"));
  QVERIFY(!tableexist("ypck2"));
  QVERIFY(!TFrmdataconn::instance()->isOpen());
  // dbtableexist opens a closed connection and leaves it open.
  QVERIFY(dbtableexist("KHGHS"));
  QVERIFY(TFrmdataconn::instance()->isOpen());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
