// The database's tables: one description serves the build of a new file,
// the upgrade of an older one and the length checks of entry forms.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

enum class Type { Counter, Text, Memo, Real, Integer, Bit, DateTime };

struct Column {
  const char *name;
  Type type;
  int size = 0; // characters, for Text
};

struct Table {
  const char *name;
  std::vector<Column> columns;
  const char *primaryKey = nullptr; // a text key (userinfo); counters are keys anyway
};

// The thirteen tables in the order they are built.
const std::vector<Table> &tables();
const Table *table(const QString &name); // any case
// The declared size of a text column, 0 when unknown or not text.
int textSize(const QString &table, const QString &column);
// The file takes text of any length, so every writer keeps the declared
// sizes itself and names the field it refuses:
// "<caption>最多只能输入<size>个字，请重新输入".
QString tooLongText(const QString &caption, int size);
// tooLongText() when text (as it will be stored) is longer than the
// column's size; empty when it fits.
QString lengthRefusal(const QString &table, const QString &column, const QString &caption, const QString &text);

// The column definition as SQLite takes it ("名称 TEXT COLLATE NOCASE").
QString columnSql(const Column &c);
QString createSql(const Table &t);

} // namespace schema

// Builds the tables of a new, empty file and seeds hdmc. Throws Error on the
// first failing step; each table with its seeds is one transaction. Leaves
// the connection closed.
bool createtables();
// Brings an existing file up to date: missing tables, missing columns with
// their conversions, the seeds of empty cydx and hdmc, and the indexes. Each
// step is one transaction. Leaves the connection closed.
bool updatetables();
