// Small pieces of SQL the grid's model builds around a list's statement.
#pragma once

#include <QString>

namespace grid::gridsql {

// A name as an SQL identifier.
inline QString quoteIdentifier(const QString &name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

// The statement as a sub-select: no trailing semicolons.
inline QString subSelect(QString sql) {
  sql = sql.trimmed();
  while (sql.endsWith(QLatin1Char(';')))
    sql = sql.left(sql.size() - 1).trimmed();
  return sql;
}

} // namespace grid::gridsql
