#include "documents/periodfilter.h"
#include "documents/side.h"
#include "platform/dbconn.h"
#include "platform/numtext.h"

#include <algorithm>

namespace periodfilter {

int number(const QString &text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

void dayRange(QString *where, QVariantList *binds, const QString &col, const QDate &first, const QDate &last) {
  if (!first.isValid() || !last.isValid()) {
    *where += QStringLiteral(" AND 0 = 1");
    return;
  }
  const numtext::DayRange r = numtext::sqlDayRange(first, last);
  *where += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(col);
  *binds << r.from << r.before;
}

void condition(QString *where, QVariantList *binds, const QString &col, const Period &p) {
  switch (p.kind) {
  case PeriodKind::Day: dayRange(where, binds, col, p.day, p.day); break;
  case PeriodKind::Month: {
    const int m = number(p.month), y = number(p.year);
    const QDate first = m >= 1 && m <= 12 && y > 0 ? QDate(y, m, 1) : QDate();
    dayRange(where, binds, col, first, first.isValid() ? first.addMonths(1).addDays(-1) : QDate());
    break;
  }
  case PeriodKind::Year: {
    const int y = number(p.year);
    dayRange(where, binds, col, y > 0 ? QDate(y, 1, 1) : QDate(), y > 0 ? QDate(y, 12, 31) : QDate());
    break;
  }
  case PeriodKind::Range: dayRange(where, binds, col, p.from, p.to); break;
  case PeriodKind::All: break;
  }
}

QStringList months() {
  QStringList out;
  for (int m = 1; m <= 12; ++m)
    out << QString::number(m);
  return out;
}

QStringList years(YearsOf of) {
  // Each year found by one seek on the date index (skipping to the next
  // year's first day), not by reading every line.
  QList<int> found;
  auto walk = [&found](const QString &table, const QString &date) {
    const QString sql = QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 >= ?").arg(date, table);
    QString from = QStringLiteral("0");
    for (;;) {
      const QVariant first = db::scalar(sql, {from});
      bool ok = false;
      const int y = first.toString().left(4).toInt(&ok);
      if (first.isNull() || !ok)
        break;
      if (!found.contains(y))
        found << y;
      from = QString::number(y + 1);
    }
  };
  if (of != YearsOf::Purchases)
    walk(sideColumns(Side::Sales).table, sideColumns(Side::Sales).dateCol);
  if (of != YearsOf::Sales)
    walk(sideColumns(Side::Purchase).table, sideColumns(Side::Purchase).dateCol);
  std::sort(found.begin(), found.end());
  QStringList out;
  for (int y : found)
    out << QString::number(y);
  return out;
}

} // namespace periodfilter
