// What a failed database step tells the user: the cause in Chinese from
// SQLite's result code; the statement and the driver's English text go to
// the log, never into a box.
#include "platform/dbconn.h"
#include "platform/dberror.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QtTest>
#include <sqlite3.h>

// Each test gets a fresh program folder from init() and loses it in cleanup(), so the table t that
// several tests create never carries over from one test to the next.
class TestDbError : public QObject {
  Q_OBJECT
private slots:
  void init() { m_folder = std::make_unique<TempProgramFolder>(); }
  void cleanup() { m_folder.reset(); }

  void text_data();
  void text();
  void statementGoesToLog();
  void failedStep_data();
  void failedStep();
  void failureKeepsLead_data();
  void failureKeepsLead();

private:
  // Held by pointer so that cleanup() can end one folder before init() builds the next one.
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestDbError::text_data() {
  QTest::addColumn<QString>("code"); // QSqlError::nativeErrorCode
  QTest::addColumn<QString>("shown");
  // Turns a SQLite constant into the decimal string that nativeErrorCode carries, so rows can be
  // written with the library's names.
  const auto row = [](const char *name, int code, const char *shown) {
    QTest::newRow(name) << QString::number(code) << QString::fromUtf8(shown);
  };
  row("full", SQLITE_FULL, "数据库出错：磁盘空间不足");
  row("I/O error", SQLITE_IOERR, "数据库出错：输入/输出错误");
  // Extended codes such as SQLITE_IOERR_WRITE are expected to give the same text as their primary
  // code.
  row("I/O error on write", SQLITE_IOERR_WRITE, "数据库出错：输入/输出错误");
  row("I/O error on sync", SQLITE_IOERR_FSYNC, "数据库出错：输入/输出错误");
  row("busy", SQLITE_BUSY, "数据库出错：文件被其他程序锁定");
  row("busy snapshot", SQLITE_BUSY_SNAPSHOT, "数据库出错：文件被其他程序锁定");
  row("locked", SQLITE_LOCKED, "数据库出错：文件被其他程序锁定");
  row("corrupt", SQLITE_CORRUPT, "数据库出错：文件损坏");
  row("not a database", SQLITE_NOTADB, "数据库出错：文件损坏");
  row("read-only", SQLITE_READONLY, "数据库出错：文件是只读的，不能写入");
  // A code with no text of its own gets the general message with the number added: SQLITE_ERROR
  // gives 错误代码 1 and SQLITE_MISMATCH gives 20.
  row("SQL error", SQLITE_ERROR, "数据库出错：数据库操作没有完成（错误代码 1）");
  row("mismatch", SQLITE_MISMATCH, "数据库出错：数据库操作没有完成（错误代码 20）");
  // An empty code, or one that does not read as a number, gets the general message with no code at
  // all.
  QTest::newRow("driver's own error") << QString() << QString("数据库出错：数据库操作没有完成");
  QTest::newRow("code not a number") << QString("x") << QString("数据库出错：数据库操作没有完成");
}

void TestDbError::text() {
  QFETCH(QString, code);
  QFETCH(QString, shown);
  // The driver's English text must show up in a warning, and QtTest fails the row if that warning
  // never comes.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("disk I/O error"));
  // The driver text and error type are the same in every row and only the code changes, so the
  // shown text can come from the code alone.
  const QSqlError e("Unable to fetch row", "disk I/O error", QSqlError::StatementError, code);
  QCOMPARE(dberror::text(e), shown);
}

void TestDbError::statementGoesToLog() {
  db::exec("CREATE TABLE t (x INTEGER NOT NULL)");
  // The log line must hold the driver's NOT NULL text followed by the statement, with its
  // placeholder.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("NOT NULL.*INSERT INTO t \\(x\\) VALUES \\(\\?\\)"));
  try {
    // A null QVariant binds NULL, which the NOT NULL column refuses.
    db::exec("INSERT INTO t (x) VALUES (?)", {QVariant()});
    QFAIL("the insert went through");
  } catch (const Error &e) {
    // A constraint failure shows the conflict message, and neither the statement nor the driver's
    // text.
    QCOMPARE(e.message(), QString("数据库出错：数据与已有的记录冲突"));
  }
}

void TestDbError::failedStep_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("shown");
  QTest::newRow("disk full") << "full" << "数据库出错：磁盘空间不足";
  QTest::newRow("file read-only") << "readonly" << "数据库出错：文件是只读的，不能写入";
  QTest::newRow("file damaged") << "corrupt" << "数据库出错：文件损坏";
}

// Real failures of SQLite, through the statements and transactions of the
// program's connection.
void TestDbError::failedStep() {
  QFETCH(QString, fault);
  QFETCH(QString, shown);
  db::exec("CREATE TABLE t (x BLOB)");
  {
    db::Transaction tx;
    // Twenty rows of 3000 random bytes, about 60000 bytes, so copying the table into itself has to
    // add pages to the file.
    for (int i = 0; i < 20; ++i)
      db::exec("INSERT INTO t VALUES (randomblob(3000))");
    tx.commit();
  }
  // Capping max_page_count at the current page_count makes any write that needs a new page fail
  // with SQLITE_FULL.
  if (fault == "full") {
    // The file may not grow by a page more.
    db::exec(QString("PRAGMA max_page_count = %1").arg(db::scalar("PRAGMA page_count").toInt()));
  } else if (fault == "readonly") {
    // query_only makes SQLite refuse every write with SQLITE_READONLY while the file itself stays
    // writable.
    db::exec("PRAGMA query_only = 1");
  } else {
    // The connection is closed before its file is changed behind SQLite's back.
    TFrmdataconn::instance()->close();
    QFile f(TFrmdataconn::instance()->databasePath());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(4096)); // the table's first page
    // Overwrites the table's page with 0xff bytes, so the next read of it fails as corrupt.
    f.write(QByteArray(4096, '\xff'));
  }
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("database error"));
  try {
    db::Transaction tx;
    // Reads every row and doubles the data, so each of the three faults is reached by the same
    // statement.
    db::exec("INSERT INTO t SELECT x FROM t");
    tx.commit();
    QFAIL("the write went through");
  } catch (const Error &e) {
    QCOMPARE(e.message(), shown);
  }
}

void TestDbError::failureKeepsLead_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("shown");
  // A message already built for a database error is put after the lead unchanged.
  QTest::newRow("database error") << 0 << "数据处理失败！数据库出错：磁盘空间不足";
  // std::bad_alloc is shown as 内存不足 and not by its what() text.
  QTest::newRow("out of memory") << 1 << "数据处理失败！内存不足";
  QTest::newRow("anything else") << 2 << "数据处理失败！磁盘已满";
  // A library's own text is English: the box names the kind of fault.
  QTest::newRow("a library's error") << 3 << "数据处理失败！程序内部错误";
}

void TestDbError::failureKeepsLead() {
  QFETCH(int, kind);
  QFETCH(QString, shown);
  // Every row expects the lead in front, whatever kind of exception follows it.
  const QString lead = "数据处理失败！";
  if (kind == 0)
    QCOMPARE(dberror::failure(lead, Error("数据库出错：磁盘空间不足")), shown);
  else if (kind == 1)
    QCOMPARE(dberror::failure(lead, std::bad_alloc()), shown);
  else if (kind == 2)
    QCOMPARE(dberror::failure(lead, std::runtime_error("磁盘已满")), shown);
  else
    QCOMPARE(dberror::failure(lead, std::length_error("basic_string::_M_create")), shown);
}

QTEST_MAIN(TestDbError)
#include "tst_dberror.moc"
