/*
 * Selects the Peocode of every kind-3 KhGHS row, narrowed by a bound contains pattern when
 * `contains` is not empty, and returns the names ordered by PeoId.
 */
#include "accounts/otherparty.h"
#include "platform/dbconn.h"

#include <QSqlQuery>

namespace otherparty {

QStringList names(const QString &contains) {
  QString sql = QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = '3'");
  QVariantList binds;
  if (!contains.isEmpty()) {
    sql += QStringLiteral(" AND Peocode LIKE ? ESCAPE '\\'");
    binds << db::containsPattern(contains);
  }
  sql += QStringLiteral(" ORDER BY PeoId");
  QSqlQuery q = db::exec(sql, binds);
  QStringList out;
  while (db::next(q))
    out << q.value(0).toString();
  return out;
}

} // namespace otherparty
