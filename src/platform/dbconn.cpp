#include "platform/dbconn.h"
#include "platform/dberror.h"
#include "platform/errors.h"
#include "platform/grid/gridorder.h"
#include "platform/longwork.h"
#include "platform/numtext.h"

#include <QCollator>
#include <QDebug>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <cmath>
#include <sqlite3.h>

namespace {

TFrmdataconn *g_instance = nullptr;

const QByteArray sqliteHeader("SQLite format 3\0", 16);

void sqlRoundHalfEven(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const double x = sqlite3_value_double(argv[0]);
  const int n = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
  sqlite3_result_double(ctx, round_half_even(x, n));
}

// SQLite hands both texts as UTF-16 in the machine's order: QChar's own.
int sqlPinyin(void *, int aBytes, const void *a, int bBytes, const void *b) {
  return comparePinyin(QStringView(static_cast<const QChar *>(a), aBytes / 2),
                       QStringView(static_cast<const QChar *>(b), bBytes / 2));
}

} // namespace

const QCollator &pinyinCollator() {
  static const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

int comparePinyin(QStringView a, QStringView b) {
  const int r = pinyinCollator().compare(a, b);
  // Texts the collation takes as equal still get one fixed order.
  return r != 0 ? r : a.compare(b);
}

double round_half_even(double x, int n) { return numtext::roundHalfEven(x, n); }

TFrmdataconn::TFrmdataconn() {
  QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(connectionName));
}

TFrmdataconn::~TFrmdataconn() {
  close();
  QSqlDatabase::removeDatabase(QString::fromLatin1(connectionName));
}

TFrmdataconn *TFrmdataconn::instance() { return g_instance; }

TFrmdataconn *TFrmdataconn::create() {
  if (!g_instance)
    g_instance = new TFrmdataconn;
  return g_instance;
}

void TFrmdataconn::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

void TFrmdataconn::setDatabasePath(const QString &path) {
  if (path != m_path)
    close();
  m_path = path;
}

QSqlDatabase TFrmdataconn::adoConn() const {
  return QSqlDatabase::database(QString::fromLatin1(connectionName), false);
}

bool TFrmdataconn::isOpen() const { return adoConn().isOpen(); }

bool TFrmdataconn::open() {
  QSqlDatabase c = adoConn();
  if (c.isOpen())
    return true;
  m_error.clear();
  if (m_path.isEmpty()) {
    m_error = QStringLiteral("没有指定数据库文件");
    return false;
  }
  QFile f(m_path);
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly)) {
      qWarning().noquote() << "cannot read" << m_path << f.errorString();
      m_error = QStringLiteral("数据库文件不能读取");
      return false;
    }
    const QByteArray head = f.read(16);
    f.close();
    if (!head.isEmpty() && head != sqliteHeader) {
      m_error = QStringLiteral("数据库出错：%1").arg(dberror::cause(SQLITE_NOTADB));
      return false;
    }
  }
  c.setDatabaseName(m_path);
  // The file is this program's alone: a lock held by another program is
  // told at once, never waited for.
  c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
  if (!c.open()) {
    m_error = dberror::text(c.lastError());
    return false;
  }
  auto *handle = *static_cast<sqlite3 *const *>(c.driver()->handle().data());
  sqlite3_create_function(handle, "round_half_even", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          sqlRoundHalfEven, nullptr, nullptr);
  sqlite3_create_function(handle, "round_half_even", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          sqlRoundHalfEven, nullptr, nullptr);
  sqlite3_create_collation_v2(handle, "pinyin", SQLITE_UTF16, nullptr, sqlPinyin, nullptr);
  grid::registerSortFunction(handle);
  // A statement that runs long (a big list sorted, a year summed) reaches
  // the wait box from inside: the box shows and the windows repaint while
  // the database works. A few thousand steps of its engine take some
  // microseconds: the handler costs nothing to speak of.
  sqlite3_progress_handler(
      handle, 4000,
      [](void *) {
        LongWork::statementTick();
        return 0;
      },
      nullptr);
  QSqlQuery q(c);
  for (const char *pragma : {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=DELETE",
                             "PRAGMA foreign_keys=OFF"}) {
    if (!q.exec(QString::fromLatin1(pragma))) {
      m_error = dberror::text(q.lastError(), QString::fromLatin1(pragma));
      c.close();
      return false;
    }
  }
  // Take the exclusive lock now, not at the first write.
  if (!q.exec(QStringLiteral("BEGIN EXCLUSIVE")) || !q.exec(QStringLiteral("COMMIT"))) {
    m_error = dberror::text(q.lastError(), q.lastQuery());
    c.close();
    return false;
  }
  return true;
}

void TFrmdataconn::close() {
  QSqlDatabase c = adoConn();
  if (c.isValid() && c.isOpen())
    c.close();
}

namespace db {

QSqlDatabase connection() {
  TFrmdataconn *dc = TFrmdataconn::instance();
  if (!dc)
    throw Error(QStringLiteral("数据库连接还没有建立"));
  if (!dc->open())
    throw Error(dc->lastError());
  return dc->adoConn();
}

QSqlQuery exec(const QString &sql, const QVariantList &binds) {
  // The windows repaint from inside a running statement: the connection may
  // take no other until it ends (what repaints reads the rest later).
  if (LongWork::inStatement())
    throw Error(QStringLiteral("数据库正忙于另一项计算，请稍后再试。"));
  LongWork::tick(); // statement after statement is long work going on too
  QSqlQuery q(connection());
  if (!q.prepare(sql))
    dberror::raise(q.lastError(), sql);
  for (const QVariant &v : binds)
    q.addBindValue(v);
  if (!q.exec())
    dberror::raise(q.lastError(), sql);
  return q;
}

bool next(QSqlQuery &q) {
  // A long read is long work going on (LongWork).
  LongWork::tick();
  if (q.next())
    return true;
  if (q.lastError().isValid())
    dberror::raise(q.lastError(), q.lastQuery());
  return false;
}

QVariant scalar(const QString &sql, const QVariantList &binds) {
  QSqlQuery q = exec(sql, binds);
  return next(q) ? q.value(0) : QVariant();
}

QStringList column(const QString &sql, const QVariantList &binds) {
  QSqlQuery q = exec(sql, binds);
  QStringList out;
  while (next(q))
    out << q.value(0).toString();
  return out;
}

// BEGIN and COMMIT run as statements: the driver's own commit keeps only
// the text of a failure, not SQLite's code.
Transaction::Transaction() { exec(QStringLiteral("BEGIN")); }

Transaction::~Transaction() {
  if (!m_done) {
    if (TFrmdataconn *dc = TFrmdataconn::instance(); dc && dc->isOpen())
      dc->adoConn().rollback();
  }
}

void Transaction::commit() {
  exec(QStringLiteral("COMMIT"));
  m_done = true;
}

int execEach(const QString &sql, const QVariantList &values) {
  Transaction t;
  int n = 0;
  for (const QVariant &v : values)
    n += exec(sql, {v}).numRowsAffected();
  t.commit();
  return n;
}

QString searchTooLongText() {
  return QStringLiteral("查询内容太长，最多只能输入%1个字，请重新输入").arg(maxSearchLength);
}

QString containsPattern(const QString &text) {
  if (text.size() > maxSearchLength)
    throw Error(searchTooLongText());
  QString p;
  p.reserve(text.size() + 2);
  p += '%';
  for (QChar ch : text) {
    if (ch == '%' || ch == '_' || ch == '\\')
      p += '\\';
    p += ch;
  }
  p += '%';
  return p;
}

} // namespace db
