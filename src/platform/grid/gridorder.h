// The order of a title-click sort, the same whether the rows are reordered in
// memory or the statement runs again ordered: empty (NULL or "") first, then
// numbers by value, then texts not starting with a Chinese character, then
// those that do; texts compare as the collation pinyin does (zh_CN without
// regard to case, equal ones by code). Equal values keep the statement's
// order, in both directions.
#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

namespace grid {

enum class SortKind { Empty = 0, Number = 1, Text = 2, Han = 3 };

SortKind sortKind(const QVariant &v);
SortKind textSortKind(QStringView text);

// Registers grid_sort_kind(x) on a connection (done on every open).
void registerSortFunction(sqlite3 *db);

// The statement with its rows' place in its own order as one more column,
// sorted by the column at index column (of columns). Bound values stay those
// of the statement, in the same order.
QString orderedStatement(const QString &sql, int columns, int column, Qt::SortOrder order);

} // namespace grid
