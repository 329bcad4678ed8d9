#include "documents/periodfilter.h"
#include "documents/side.h"
#include "platform/dbconn.h"
#include "platform/numtext.h"

#include <QVariant>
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

namespace {

// The years of one table's date column, each found by one seek on its index
// (not by reading every line): the first date text from the bound on, its
// year read from its first four characters, then the bound moved past that
// year. A text that does not start with four digits (an empty or malformed
// date of an old file) adds no year, and the bound moves past it as well:
// every step raises the bound above the text found, so the walk ends for any
// stored text, 9999 and 0001 included.
void addYears(QList<int> *found, const QString &table, const QString &col) {
  const QString sql = QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 >= ? AND %1 < ':'").arg(col, table);
  QString bound = QStringLiteral("0000"); // every text from here to ':' starts with a digit
  for (;;) {
    const QVariant first = db::scalar(sql, {bound});
    if (first.isNull())
      return;
    const QString text = first.toString();
    qsizetype k = 0;
    while (k < 4 && k < text.size() && text[k] >= u'0' && text[k] <= u'9')
      ++k;
    if (k == 0) // not a text of the range: nothing to step past
      return;
    if (k == 4) {
      const int y = text.left(4).toInt();
      if (y >= 1 && !found->contains(y))
        *found << y;
      if (y >= 9999)
        return;
      bound = QStringLiteral("%1").arg(y + 1, 4, 10, QLatin1Char('0'));
    } else if (k < text.size() && text[k] > u'9') {
      // The digits so far, then something after every digit: on past them.
      bound = text.left(k - 1) + QChar(text[k - 1].unicode() + 1);
    } else {
      // The digits so far, then the end or something before '0': on to
      // these digits followed by a digit.
      bound = text.left(k) + QLatin1Char('0');
    }
  }
}

} // namespace

QStringList yearsOf(const QList<std::pair<QString, QString>> &dateColumns) {
  QList<int> found;
  for (const auto &[table, col] : dateColumns)
    addYears(&found, table, col);
  std::sort(found.begin(), found.end());
  QStringList out;
  for (int y : found)
    out << QString::number(y);
  return out;
}

QStringList years(YearsOf of) {
  QList<std::pair<QString, QString>> cols;
  if (of != YearsOf::Purchases)
    cols.append({sideColumns(Side::Sales).table, sideColumns(Side::Sales).dateCol});
  if (of != YearsOf::Sales)
    cols.append({sideColumns(Side::Purchase).table, sideColumns(Side::Purchase).dateCol});
  return yearsOf(cols);
}

} // namespace periodfilter
