// The one database connection of the program (adoConn on TFrmdataconn) and
// small helpers to run statements with bound values.
//
// The file is held exclusively while the connection is open
// (locking_mode=EXCLUSIVE) and leaves no side files when closed
// (journal_mode=DELETE). A lock held by another program fails the open at
// once (no busy wait). A statement on a closed connection opens it.
// round_half_even(x, n), the collation pinyin and the grids' sort function
// (grid/gridorder.h) are registered on every open. pinyin orders text as a
// Chinese reader expects (李四 before 张三); the pick and partner lists and
// the grids' sorts use it in their ORDER BY only: equality, grouping and
// indexes stay with the columns' own NOCASE.
#pragma once

#include <QCollator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TFrmdataconn {
public:
  static constexpr const char *connectionName = "adoConn";

  // The global instance; nullptr until created.
  static TFrmdataconn *instance();
  // Creates the global instance when it does not exist yet.
  static TFrmdataconn *create();
  // Closes and removes the global instance (tests).
  static void destroy();

  // The file the connection opens.
  void setDatabasePath(const QString &path);
  QString databasePath() const { return m_path; }

  // Opens the connection. A file that exists but does not begin with the
  // SQLite header is never handed to SQLite. Returns false on failure;
  // lastError() tells why.
  bool open();
  void close();
  bool isOpen() const;
  QString lastError() const { return m_error; }

  QSqlDatabase adoConn() const;

private:
  TFrmdataconn();
  ~TFrmdataconn();
  QString m_path;
  QString m_error;
};

// Compares as the collation pinyin does: Chinese (zh_CN) order.
int comparePinyin(QStringView a, QStringView b);
// Its collator (without regard to case); texts it takes as equal compare by
// code in comparePinyin.
const QCollator &pinyinCollator();

// Jet's round: halves go to the even neighbour, at n decimals.
double round_half_even(double x, int n);

namespace db {

// The connection, opened when closed. Throws Error when it cannot open.
QSqlDatabase connection();

// Prepares and runs one statement with positional bound values; throws Error
// with the driver's text on failure, and without running it while the
// windows repaint from inside another statement (LongWork::inStatement()).
QSqlQuery exec(const QString &sql, const QVariantList &binds = {});
// Steps q to its next row: false after the last one. A read that stops on
// an error (a damaged page, an I/O error) throws Error with its cause, so
// the rows read so far are never taken for all of them. Every read loop of
// the program steps through here.
bool next(QSqlQuery &q);
// First column of the first row, or an invalid QVariant when no row.
QVariant scalar(const QString &sql, const QVariantList &binds = {});
// The first column of every row, as text (a list's items).
QStringList column(const QString &sql, const QVariantList &binds = {});

// One transaction on the connection: committed by commit(), rolled back when
// it goes out of scope without it.
class Transaction {
public:
  Transaction();
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;
  void commit();

private:
  bool m_done = false;
};

// Runs a statement of one bound value once for every value, in one
// transaction (all or none); returns the rows changed in all.
int execEach(const QString &sql, const QVariantList &values);

// The longest text a search takes. SQLite refuses a LIKE pattern of more
// than 50000 bytes; this many characters never make one (at most three
// bytes each, escapes included). The search fields take far less (the size
// of the column they search); this holds for every other text that reaches
// a search, such as a name pasted into a combo that lists as it is typed.
inline constexpr int maxSearchLength = 10000;
// "查询内容太长，最多只能输入10000个字，请重新输入".
QString searchTooLongText();

// A LIKE pattern that finds text anywhere, with %, _ and \ escaped; use with
// "LIKE ? ESCAPE '\'". A text longer than maxSearchLength throws Error with
// searchTooLongText().
QString containsPattern(const QString &text);

} // namespace db
