#include "documents/documentnumbers.h"

#include "documents/side.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/errors.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

std::function<QChar()> &letterSource() {
  static std::function<QChar()> source;
  return source;
}

QChar randomLetter() {
  if (letterSource())
    return letterSource()();
  return QChar(u'A' + QRandomGenerator::global()->bounded(26));
}

// Table names cannot be bound; only the trading tables are let through.
QString checkedTable(const QString &name) {
  static const QStringList known = {sideColumns(Side::Purchase).table, sideColumns(Side::Sales).table,
                                    sideColumns(Side::Purchase).staging, sideColumns(Side::Sales).staging};
  for (const QString &k : known)
    if (k.compare(name, Qt::CaseInsensitive) == 0)
      return k;
  throw Error(QStringLiteral("单据号不能从表 %1 中产生").arg(name));
}

// The counter part of a stored number: without its last character, cut
// before a capital letter among the last six characters of the rest. False
// when that is not a whole number longer than the date.
bool counterOf(const QString &stored, qint64 *value) {
  QString s = stored.left(stored.size() - 1);
  for (int i = s.size() - 1; i >= 0 && i >= s.size() - 6; --i)
    if (s[i] >= u'A' && s[i] <= u'Z') {
      s.truncate(i);
      break;
    }
  if (s.size() <= 8)
    return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9')
      return false;
  bool ok = false;
  *value = s.toLongLong(&ok);
  return ok;
}

} // namespace

QString newdjh(const QString &table, const QString &stagingTable, const QDate &date) {
  const QString day = date.toString(QStringLiteral("yyyyMMdd"));
  // The day's numbers are the texts from "yyyymmdd" up to the next date
  // text: a range the 单据号 index answers, unlike LIKE with a bound pattern.
  QString dayEnd = day;
  dayEnd[7] = QChar(dayEnd[7].unicode() + 1);

  QString sql = QStringLiteral("SELECT 单据号 FROM %1 WHERE 单据号 >= ? AND 单据号 < ?").arg(checkedTable(table));
  QVariantList binds{day, dayEnd};
  if (!stagingTable.isEmpty()) {
    sql += QStringLiteral(" UNION SELECT 单据号 FROM %1 WHERE 单据号 >= ? AND 单据号 < ?").arg(checkedTable(stagingTable));
    binds << day << dayEnd;
  }
  sql += QStringLiteral(" ORDER BY 1 DESC");

  QString number = day + QStringLiteral("0001");
  QSqlQuery q = db::exec(sql, binds);
  while (db::next(q)) {
    qint64 counter = 0;
    if (!counterOf(q.value(0).toString(), &counter))
      continue;
    number = QString::number(counter + 1);
    // Past 9999 the counter would carry into the date and make another
    // day's numbers.
    if (!number.startsWith(day))
      throw Error(QStringLiteral("今天的单据号已用完，无法产生新的单据号"));
    break;
  }
  return number + randomLetter();
}

QString newdjh(TFrm_shopmanage *w, int kind) {
  const SideColumns &c = sideColumns(kind == 1 ? Side::Purchase : Side::Sales);
  const QString n = newdjh(c.table, c.staging);
  TradingState::of(w)->curdjh = n;
  return n;
}

namespace docnumbers {

void setLetterSource(std::function<QChar()> source) { letterSource() = std::move(source); }

} // namespace docnumbers
