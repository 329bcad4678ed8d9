/*
 * Implements the fixtures declared in fixtures.h on top of the global connection and the db
 * helpers. TempProgramFolder points the program folder and a new connection at a temporary
 * directory. MessageRecorder is the message sink while it lives, and FileSizeLimit lowers the soft
 * file-size limit for the same span. The seed helpers build, count and dump tables through
 * db::exec, and find and overwrite a table's leaf page so tests can open a damaged file.
 */
#include "fixtures.h"

#include "platform/dbconn.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

TempProgramFolder::TempProgramFolder() {
  programfolder::setPath(m_dir.path());
  // The connection is destroyed and made again so the one in use points at the new folder, not at
  // a database left by an earlier test.
  TFrmdataconn::destroy();
  // The name core's dbfile::dbPath() gives; seed::freshDatabase sets it again.
  TFrmdataconn::create()->setDatabasePath(programfolder::file(QStringLiteral("dbOffice.db")));
}

// Runs before m_dir is removed, because members are destroyed after the body, so the connection is
// gone before its folder is.
TempProgramFolder::~TempProgramFolder() { TFrmdataconn::destroy(); }

QString TempProgramFolder::path() const { return programfolder::path(); }

MessageRecorder::MessageRecorder() { msg::setSink(this); }
MessageRecorder::~MessageRecorder() { msg::setSink(nullptr); }

msg::Answer MessageRecorder::show(msg::Kind kind, QWidget *, const QString &caption, const QString &text) {
  m_messages.append({kind, caption, text});
  // Only the two question kinds take from the script, each taking its front answer: a script of
  // Yes then No gives Yes to the first question, No to the second, and No to any later one.
  if (kind == msg::Kind::Question || kind == msg::Kind::QuestionCancel) {
    if (m_answers.empty())
      return msg::Answer::No;
    const msg::Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
  }
  return msg::Answer::Ok;
}

QStringList MessageRecorder::texts() const {
  QStringList t;
  for (const Message &m : m_messages)
    t << m.text;
  return t;
}

struct FileSizeLimit::Kept {
  struct rlimit limit {};
  void (*xfsz)(int) = nullptr;
};

FileSizeLimit::FileSizeLimit(qint64 limit) : m_kept(std::make_unique<Kept>()) {
  ::getrlimit(RLIMIT_FSIZE, &m_kept->limit);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG; the old handler is kept so the
  // destructor can put it back.
  m_kept->xfsz = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = m_kept->limit;
  // Only the soft limit is lowered; the hard limit copied from the saved one stays as it was.
  small.rlim_cur = rlim_t(limit);
  ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &m_kept->limit);
  std::signal(SIGXFSZ, m_kept->xfsz);
}

void failSetup(const QString &cause, const char *file, int line) {
  QTest::qFail(qPrintable(cause), file, line);
  throw std::runtime_error(cause.toStdString());
}

namespace seed {

qint64 insertRow(const QString &table, const QVariantMap &values) {
  QStringList cols, marks;
  QVariantList binds;
  // QVariantMap iterates its keys in sorted order, and columns, marks and binds are filled in the
  // same pass, so the nth ? binds the nth column's value. Table and column names go into the SQL
  // text; only the values are bound.
  for (auto it = values.begin(); it != values.end(); ++it) {
    cols << it.key();
    marks << QStringLiteral("?");
    binds << it.value();
  }
  QSqlQuery q = db::exec(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')), binds);
  return q.lastInsertId().toLongLong();
}

int count(const QString &table) { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

QString dump(const QString &table) {
  QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
  QStringList rows;
  while (db::next(q)) {
    QStringList cells;
    for (int i = 0; i < q.record().count(); ++i)
      cells << q.value(i).toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows.join(QLatin1Char('\n'));
}

int leafPageOf(const QString &table, int row) {
  QSqlQuery q = db::exec(QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                                        "ORDER BY pageno"),
                         {table});
  // first counts the rows on the leaf pages passed so far. With leaves of 40 and 38 cells, row 45
  // fails 45 < 40 on the first page, then passes 45 < 78 and returns the second page's number.
  int first = 0;
  while (db::next(q)) {
    first += q.value(1).toInt();
    if (row < first)
      return q.value(0).toInt();
  }
  FAIL_SETUP(QStringLiteral("%1 has no row %2").arg(table).arg(row));
}

void damagePage(const QString &path, int page) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite))
    FAIL_SETUP(QStringLiteral("cannot open %1").arg(path));
  // The page size stands in the file's header, after the 16 bytes of its head.
  f.seek(16);
  const QByteArray size = f.read(2).leftJustified(2, '\0');
  const int raw = quint8(size[0]) << 8 | quint8(size[1]);
  // SQLite's header stores a page size of 65536 as 1. Pages count from 1, so page 3 of a
  // 4096-byte-page file starts at offset 8192.
  const int pageSize = raw == 1 ? 65536 : raw;
  if (!f.seek(qint64(page - 1) * pageSize) || f.write(QByteArray(pageSize, '\xff')) != pageSize)
    FAIL_SETUP(QStringLiteral("cannot damage page %1 of %2").arg(page).arg(path));
}

void damageRowPage(const QString &table, int row) {
  const int page = leafPageOf(table, row);
  // leafPageOf needs the connection open; the file is written only after the connection is closed.
  TFrmdataconn::instance()->close();
  damagePage(TFrmdataconn::instance()->databasePath(), page);
}

const QString linesSql = QStringLiteral("SELECT ID, name, amount FROM lines ORDER BY ID");

void manyLines(int rows) {
  db::exec(QStringLiteral("CREATE TABLE lines (ID INTEGER PRIMARY KEY, name TEXT, amount REAL)"));
  // All inserts share one transaction. Row i gets ID i and amount i * 1.5, so ID 4 gets 6.
  db::Transaction t;
  for (int i = 1; i <= rows; ++i)
    db::exec(QStringLiteral("INSERT INTO lines (ID, name, amount) VALUES (?, ?, ?)"),
             {i, QStringLiteral("第%1行的商品名称，写得长一些，让一页只放得下几十行").arg(i), i * 1.5});
  t.commit();
}

} // namespace seed

QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFileBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}
