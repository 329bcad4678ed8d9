// The header patch cut short: a child process runs the file steps of a
// start or a close and is killed just before each of its writes, then the
// next start is killed before each of its writes too. Every time, the file
// keeps its bytes past the header, begins with the marker or the header,
// and the program then opens it with all its data and marks it at its close.
#include "core/Tfrmjxclogin.h"
#include "core/dbfile.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int shopRows = 300;

// The files of a program folder, by name.
using Files = QMap<QString, QByteArray>;

Files snapshot(const QString &dir) {
  Files files;
  for (const QString &name : QDir(dir).entryList(QDir::Files)) {
    QFile f(dir + '/' + name);
    if (f.open(QIODevice::ReadOnly))
      files.insert(name, f.readAll());
  }
  return files;
}

QByteArray digest(const Files &files) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (auto it = files.begin(); it != files.end(); ++it) {
    h.addData(it.key().toUtf8() + '\0' + QByteArray::number(it.value().size()) + '\0');
    h.addData(it.value());
  }
  return h.result();
}

QString restore(const Files &files, const QString &dir) {
  QDir().mkpath(dir);
  for (auto it = files.begin(); it != files.end(); ++it) {
    QFile f(dir + '/' + it.key());
    if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
      FAIL_SETUP("cannot write " + f.fileName() + ": " + f.errorString());
  }
  return dir;
}

struct Run {
  bool killed = false;
  int writes = -1; // when it ran to the end
  QString out;
};

Run runChild(const QString &folder, const QString &road, int killAt) {
  QProcess p;
  p.start(QCoreApplication::applicationDirPath() + "/helper_headpatch", {folder, road, QString::number(killAt)});
  Run r;
  if (!p.waitForFinished(30000))
    return r;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.killed = p.exitStatus() == QProcess::CrashExit;
  const auto m = QRegularExpression("writes (\\d+) ok").match(r.out);
  if (m.hasMatch())
    r.writes = m.captured(1).toInt();
  return r;
}

// A shop of `shopRows` rows after an orderly end (marked), or with the file
// still open as a killed program leaves it (header).
Files makeShop(bool open) {
  TempProgramFolder folder;
  MessageRecorder rec;
  Tfrmjxclogin form;
  db::exec("BEGIN");
  for (int i = 0; i < shopRows; ++i)
    seed::insertRow("zjsz", {{"备注", QString("row %1").arg(i)}, {"金额", i}});
  db::exec("COMMIT");
  if (open)
    TFrmdataconn::instance()->close(); // no close of the form: the header stays
  else
    form.close();
  return snapshot(folder.path());
}

// The database file left by a killed child: never a torn header, never a
// changed byte past it.
void checkLeftFile(const Files &killed, const Files &before, const QString &where) {
  const QByteArray db = killed.value("dbOffice.db");
  const QByteArray head = db.left(16);
  QVERIFY2(head == dbfile::marker() || head == dbfile::header(), qPrintable(where));
  QVERIFY2(db.mid(16) == before.value("dbOffice.db").mid(16), qPrintable(where));
}

// The program starts on these files: no message, every row, a sound file;
// its close leaves the marker and no side files.
void checkOpens(const Files &files, const QString &where) {
  TempProgramFolder folder;
  MessageRecorder rec;
  QVERIFY(!restore(files, folder.path()).isEmpty());
  {
    Tfrmjxclogin form;
    QVERIFY2(rec.messages().isEmpty(), qPrintable(where + ": " + rec.texts().join('|')));
    QCOMPARE(db::scalar("SELECT COUNT(*) FROM zjsz").toInt(), shopRows);
    QCOMPARE(db::scalar("SELECT SUM(金额) FROM zjsz").toInt(), shopRows * (shopRows - 1) / 2);
    QCOMPARE(db::scalar("PRAGMA integrity_check").toString(), QString("ok"));
    QVERIFY2(!QFile::exists(dbfile::intentPath()), qPrintable(where));
    form.close();
  }
  QVERIFY2(rec.messages().isEmpty(), qPrintable(where + ": " + rec.texts().join('|')));
  const Files after = snapshot(folder.path());
  QCOMPARE(after.keys(), QStringList{"dbOffice.db"});
  QVERIFY2(after.value("dbOffice.db").startsWith(dbfile::marker()), qPrintable(where));
}

// What a first start killed anywhere left: no database file or a whole one.
// The next start opens it (or builds one) with every table and no message,
// and its close leaves nothing but the marked file.
void checkNewShop(const Files &files, const QString &where) {
  const QByteArray db = files.value("dbOffice.db");
  QVERIFY2(!files.contains("dbOffice.db") || db.startsWith(dbfile::marker()) || db.startsWith(dbfile::header()),
           qPrintable(where));
  TempProgramFolder folder;
  MessageRecorder rec;
  QVERIFY(!restore(files, folder.path()).isEmpty());
  {
    Tfrmjxclogin form;
    QVERIFY2(rec.messages().isEmpty(), qPrintable(where + ": " + rec.texts().join('|')));
    for (const char *table : {"userinfo", "hdmc", "ypck", "ypcktemp", "zjsz"})
      QVERIFY2(dbtableexist(table), qPrintable(where + ": " + table));
    QCOMPARE(db::scalar("SELECT COUNT(*) FROM hdmc").toInt(), 13);
    QCOMPARE(db::scalar("PRAGMA integrity_check").toString(), QString("ok"));
    form.close();
  }
  QCOMPARE(snapshot(folder.path()).keys(), QStringList{"dbOffice.db"});
}

} // namespace

class TestHeadPatch : public QObject {
  Q_OBJECT
private slots:
  void killBeforeEveryWrite_data();
  void killBeforeEveryWrite();
  void killWhileCreating();
};

// A first start in an empty folder, killed before each of its writes.
void TestHeadPatch::killWhileCreating() {
  QTemporaryDir work;
  const Run whole = runChild(restore({}, work.filePath("whole")), "start", 0);
  QVERIFY2(whole.writes >= 5, qPrintable(whole.out));
  for (int k = 1; k <= whole.writes; ++k) {
    const QString at = QString("first start, killed before write %1").arg(k);
    const QString dir = work.filePath(QString("k%1").arg(k));
    const Run run = runChild(restore({}, dir), "start", k);
    QVERIFY2(run.killed, qPrintable(at + ": " + run.out));
    checkNewShop(snapshot(dir), at);
  }
}

void TestHeadPatch::killBeforeEveryWrite_data() {
  QTest::addColumn<bool>("open");       // the file as a running program holds it
  QTest::addColumn<QString>("road");    // what the child does
  QTest::addColumn<bool>("leftCopy");   // a work copy of an older version lies beside
  QTest::addColumn<int>("fewestWrites"); // the writes of the road, at least
  QTest::addColumn<int>("mostWrites");   // and at most (-1: any number)
  QTest::newRow("start after an orderly end") << false << "start" << false << 7 << -1;
  QTest::newRow("close") << true << "close" << false << 7 << -1;
  // The file has the header already: nothing to write (a full disk starts).
  QTest::newRow("start after a crash") << true << "start" << false << 0 << 0;
  QTest::newRow("start beside a left work copy") << false << "start" << true << 8 << -1;
}

void TestHeadPatch::killBeforeEveryWrite() {
  QFETCH(bool, open);
  QFETCH(QString, road);
  QFETCH(bool, leftCopy);
  QFETCH(int, fewestWrites);
  QFETCH(int, mostWrites);
  Files state = makeShop(open);
  if (leftCopy)
    state.insert("temp.db", "left over from an older version");
  QTemporaryDir work;

  const Run whole = runChild(restore(state, work.filePath("whole")), road, 0);
  QVERIFY2(whole.writes >= fewestWrites && (mostWrites < 0 || whole.writes <= mostWrites), qPrintable(whole.out));
  if (whole.writes == 0)
    checkOpens(snapshot(work.filePath("whole")), road);
  // The next start depends on the files alone: a state two kills leave
  // alike has had every kill of its next start tried once.
  QSet<QByteArray> tried;
  for (int k = 1; k <= whole.writes; ++k) {
    const QString at = QString("%1, killed before write %2").arg(road).arg(k);
    const Run first = runChild(restore(state, work.filePath(QString("k%1").arg(k))), road, k);
    QVERIFY2(first.killed, qPrintable(at + ": " + first.out));
    const Files killed = snapshot(work.filePath(QString("k%1").arg(k)));
    checkLeftFile(killed, state, at);
    checkOpens(killed, at);
    if (tried.contains(digest(killed)))
      continue;
    tried.insert(digest(killed));

    // The next start, killed before each of its own writes (none when the
    // file was left with the header and nothing to finish).
    const Run next = runChild(restore(killed, work.filePath(QString("k%1n").arg(k))), "start", 0);
    QVERIFY2(next.writes >= 0, qPrintable(at + ": " + next.out));
    for (int j = 1; j <= next.writes; ++j) {
      const QString again = at + QString(", next start killed before write %1").arg(j);
      const QString dir = work.filePath(QString("k%1n%2").arg(k).arg(j));
      const Run second = runChild(restore(killed, dir), "start", j);
      QVERIFY2(second.killed, qPrintable(again + ": " + second.out));
      const Files twice = snapshot(dir);
      checkLeftFile(twice, state, again);
      checkOpens(twice, again);
    }
  }
  qInfo("%s: %d writes, %lld different states left", qPrintable(road), whole.writes, qlonglong(tried.size()));
}

QTEST_MAIN(TestHeadPatch)
#include "tst_headpatch.moc"
