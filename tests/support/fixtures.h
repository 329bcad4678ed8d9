// Test fixtures: a fresh temporary program folder, a message recorder that
// answers questions from a script, and helpers to seed a database.
#pragma once

#include "platform/messages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <deque>
#include <memory>

// A fresh, empty program folder for one test; the global connection points
// at its dbOffice.db and is removed again at the end.
class TempProgramFolder {
public:
  TempProgramFolder();
  ~TempProgramFolder();
  QString path() const; // with a trailing '/'
  QString file(const QString &name) const { return path() + name; }

private:
  QTemporaryDir m_dir;
};

// Records every message; questions take the scripted answers in order
// (No when the script is empty).
class MessageRecorder : public msg::Sink {
public:
  struct Message {
    msg::Kind kind;
    QString caption;
    QString text;
  };
  MessageRecorder();
  ~MessageRecorder() override;

  msg::Answer show(msg::Kind kind, QWidget *parent, const QString &caption, const QString &text) override;

  void answer(msg::Answer a) { m_answers.push_back(a); }
  const QList<Message> &messages() const { return m_messages; }
  QStringList texts() const;
  QString last() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
  void clear() { m_messages.clear(); }

private:
  QList<Message> m_messages;
  std::deque<msg::Answer> m_answers;
};

// A file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// Writes bytes as a file's whole content (the running test fails when the
// file cannot be opened).
void writeFileBytes(const QString &path, const QByteArray &bytes);

// While it lives no file may grow past limit bytes: a write past it fails
// (EFBIG, "文件超过了系统允许的大小") instead of ending the process. A limit
// of 0 refuses every write that would grow a file, as a full disk does.
class FileSizeLimit {
public:
  explicit FileSizeLimit(qint64 limit);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  struct Kept;
  std::unique_ptr<Kept> m_kept;
};

// Fails the running test with the cause and leaves it by an exception: the
// way out of a fixture that returns what it made. Qt Test stops the test
// program there, after the failure and its cause are written.
[[noreturn]] void failSetup(const QString &cause, const char *file, int line);
#define FAIL_SETUP(cause) failSetup((cause), __FILE__, __LINE__)

namespace seed {

// Creates dbOffice.db in the current program folder, builds the schema and
// leaves the connection open (the shop's schema is core's: from core's
// test support up, support/database.cpp).
void freshDatabase();
// Inserts one row with bound values; returns the new row id.
qint64 insertRow(const QString &table, const QVariantMap &values);
// Number of rows of a table.
int count(const QString &table);
// Every row of a table as text ("|" between cells, rows by the first
// column), to see that nothing changed.
QString dump(const QString &table);

// The leaf page of a table's b-tree that holds its row number `row` (from 0,
// in rowid order), on the open connection. Rows inserted in rowid order into
// a new table lie on leaf pages in page order.
int leafPageOf(const QString &table, int row);
// Overwrites one page of a database file (closed) with 0xff bytes, as a
// damaged disk sector would leave it.
void damagePage(const QString &path, int page);
// Closes the connection and damages the leaf page of the table (or index)
// that holds its row number `row`, as leafPageOf() finds it.
void damageRowPage(const QString &table, int row);

// A table `lines` (ID, name, amount) of `rows` rows spread over many pages,
// in ID order; linesSql lists it.
void manyLines(int rows);
extern const QString linesSql;

} // namespace seed
