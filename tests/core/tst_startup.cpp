// The start-up road and the close: the program folder, the database file,
// its header between runs, the work copy, and the login form's user list.
#include "core/Tfrmjxclogin.h"
#include "core/dbfile.h"
#include "platform/dbconn.h"
#include "platform/programfolder.h"
#include "support/fixtures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <sys/stat.h>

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

bool setMode(const QString &path, int mode) { return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0; }

} // namespace

class TestStartup : public QObject {
  Q_OBJECT
private slots:
  void emptyFolderBuildsAndMarks();
  void oldFileNameIsRenamed();
  void oldFileNameBesideNewOneStaysUntouched();
  void leftOverWorkCopyIsRemoved();
  void failingCopyLeavesFileIntact();
  void folderStates_data();
  void folderStates();
  void readOnlyFolderWithDatabaseRefusesToStart();
  void foreignFileIsNotTouched();
  void crashedRunReopens();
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

void TestStartup::failingCopyLeavesFileIntact() {
  TempProgramFolder folder;
  MessageRecorder rec;
  { Tfrmjxclogin first; first.close(); }
  const QByteArray marked = bytes(dbfile::dbPath());
  QCOMPARE(marked.left(16), dbfile::marker());
  // A folder in the work copy's place makes the copy fail.
  QVERIFY(QDir().mkpath(dbfile::tempPath() + "/blocked"));
  QVERIFY(!patchdbfile(dbfile::header()));
  QCOMPARE(bytes(dbfile::dbPath()), marked);

  Tfrmjxclogin form;
  QCOMPARE(rec.texts(), QStringList{"数据库打开出错!"});
  QCOMPARE(rec.messages().first().caption, QString("提示"));
  QCOMPARE(form.Com_user()->count(), 0);
  QCOMPARE(bytes(dbfile::dbPath()), marked);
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
