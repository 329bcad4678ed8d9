#include "platform/grid/gridorder.h"
#include "platform/grid/gridsql.h"
#include "platform/grid/gridtext.h"

#include <QStringList>
#include <sqlite3.h>

namespace grid {

SortKind textSortKind(QStringView text) {
  if (text.isEmpty())
    return SortKind::Empty;
  const char32_t c = text.size() > 1 && text.at(0).isHighSurrogate() ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                                                                     : char32_t(text.at(0).unicode());
  // Texts that start with a Chinese character sort after the others (digits
  // and Latin letters first, as the desktop sorts them).
  return QChar::script(c) == QChar::Script_Han ? SortKind::Han : SortKind::Text;
}

SortKind sortKind(const QVariant &v) {
  if (v.isNull())
    return SortKind::Empty;
  if (gridtext::isNumber(v))
    return SortKind::Number;
  if (v.typeId() == QMetaType::QString)
    return textSortKind(*static_cast<const QString *>(v.constData()));
  const SortKind k = textSortKind(v.toString());
  // Only an empty text counts as empty; other empty values are texts.
  return k == SortKind::Empty ? SortKind::Text : k;
}

namespace {

void sqlSortKind(sqlite3_context *ctx, int, sqlite3_value **argv) {
  sqlite3_value *v = argv[0];
  SortKind k = SortKind::Text;
  switch (sqlite3_value_type(v)) {
  case SQLITE_NULL: k = SortKind::Empty; break;
  case SQLITE_INTEGER:
  case SQLITE_FLOAT: k = SortKind::Number; break;
  case SQLITE_TEXT: {
    // The first character is enough.
    const auto *text = static_cast<const char *>(static_cast<const void *>(sqlite3_value_text(v)));
    const int n = sqlite3_value_bytes(v);
    k = textSortKind(QString::fromUtf8(text, std::min(n, 4)));
    break;
  }
  default: {
    const int n = sqlite3_value_bytes(v);
    const SortKind t = textSortKind(QString::fromUtf8(static_cast<const char *>(sqlite3_value_blob(v)), std::min(n, 4)));
    k = t == SortKind::Empty ? SortKind::Text : t;
  }
  }
  sqlite3_result_int(ctx, int(k));
}

} // namespace

void registerSortFunction(sqlite3 *db) {
  sqlite3_create_function(db, "grid_sort_kind", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlSortKind, nullptr,
                          nullptr);
}

QString orderedStatement(const QString &sql, int columns, int column, Qt::SortOrder order) {
  const QString inner = gridsql::subSelect(sql);
  // The columns are named by their index, so nothing of the statement's own
  // names (or of any text) goes into the ordering.
  QStringList names;
  for (int c = 0; c < columns; ++c)
    names << QStringLiteral("c%1").arg(c);
  const QString key = QStringLiteral("c%1").arg(column);
  const QString dir = order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString();
  // row_number() numbers the rows in the statement's order (the window keeps
  // it); ties go by that number in both directions.
  return QStringLiteral("WITH grid_rows(%1) AS (\n%2\n), grid_seq AS (SELECT *, row_number() OVER () AS grid_rn "
                        "FROM grid_rows)\nSELECT * FROM grid_seq ORDER BY grid_sort_kind(%3)%4, "
                        "nullif(%3, '') COLLATE pinyin%4, grid_rn")
      .arg(names.join(QStringLiteral(", ")), inner, key, dir);
}

} // namespace grid
