// The footers of the grid's model: exact sums in ten-thousandths, row counts
// and fixed texts.
#include "platform/grid/gridmodel.h"
#include "platform/errors.h"
#include "platform/grid/gridsql.h"
#include "platform/numtext.h"

#include <QSqlError>
#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// Amounts below this size are summed exactly in ten-thousandths.
constexpr double exactLimit = 9e14;

} // namespace

// --- footers ---------------------------------------------------------------------

void GridModel::setFooter(int column, Footer kind, const QString &text, const QString &format) {
  ColumnSpec &s = spec(column);
  // Set again as it was (a list loaded again): the sums stand.
  if (s.footer == kind && s.footerText == (kind == Footer::Text ? text : QString()) && s.footerFormat == format)
    return;
  s.footer = kind;
  s.footerText = kind == Footer::Text ? text : QString();
  s.footerFormat = format;
  invalidateFooters();
}

void GridModel::setFooterAlignment(int column, Qt::Alignment alignment) {
  spec(column).footerAlignment = alignment;
  emit footersChanged();
}

Qt::Alignment GridModel::footerAlignment(int column) const {
  const ColumnSpec &s = spec(column);
  if (s.footerAlignment != Qt::Alignment())
    return s.footerAlignment;
  return (s.footer == Footer::Sum || s.footer == Footer::Count) ? Qt::AlignRight : Qt::AlignLeft;
}

bool GridModel::hasFooters() const {
  return std::any_of(m_colSpec.begin(), m_colSpec.end(), [](const ColumnSpec *s) { return s->footer != Footer::None; });
}

QString GridModel::footerText(int column) const {
  const ColumnSpec &s = spec(column);
  switch (s.footer) {
  case Footer::None: return {};
  case Footer::Text: return s.footerText;
  case Footer::Sum:
  case Footer::Count:
    ensureFooters();
    // Rows that could not be read whole have no total; nor have rows not
    // summed yet.
    if (!m_readError.isEmpty() || !m_footerValid)
      return {};
    return numtext::formatFloat(s.footerFormat, footerValue(column));
  }
  return {};
}

double GridModel::footerValue(int column) const {
  const ColumnSpec &s = spec(column);
  if (s.footer != Footer::Sum && s.footer != Footer::Count)
    return 0;
  ensureFooters();
  // Nor is a total of them handed on: not 0, not what an earlier load summed.
  if (!m_readError.isEmpty())
    throw Error(m_readError);
  if (!m_footerValid)
    return 0;
  return s.footer == Footer::Count ? double(m_rowTotal) : m_sums[size_t(column)].value();
}

void GridModel::recalcFooters() { invalidateFooters(); }

void GridModel::invalidateFooters() {
  // After edits the rows in memory are the truth, so they must all be there.
  if (m_edited)
    fetchRest();
  m_footerValid = false;
  emit footersChanged();
}

void GridModel::ensureFooters() const {
  // Nothing is summed while a statement runs: the footers show their sums
  // once they are painted again.
  if (m_footerValid || !m_readError.isEmpty() || LongWork::inStatement())
    return;
  m_footerValid = true;
  m_sums.assign(m_fields.size(), FooterSum());
  m_rowTotal = 0;
  std::vector<int> sumColumns;
  bool counts = false;
  for (int c = 0; c < int(m_colSpec.size()); ++c) {
    if (m_colSpec[size_t(c)]->footer == Footer::Sum)
      sumColumns.push_back(c);
    counts = counts || m_colSpec[size_t(c)]->footer == Footer::Count;
  }
  if (sumColumns.empty() && !counts)
    return;
  if (allFetched() || m_sql.isEmpty())
    sumsOfRows(sumColumns);
  else if (!sumsBySql(sumColumns))
    sumsByScan(sumColumns);
}

// The footers' sums counted the rows too.
bool GridModel::rowsCounted() const {
  return m_footerValid && std::any_of(m_colSpec.begin(), m_colSpec.end(), [](const ColumnSpec *s) {
           return s->footer == Footer::Sum || s->footer == Footer::Count;
         });
}

qint64 GridModel::countRows() const {
  if (allFetched() || m_sql.isEmpty())
    return m_shown;
  if (m_keyed)
    return qint64(m_keyed->keys.size());
  if (rowsCounted())
    return m_rowTotal;
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.setForwardOnly(true);
  if (!q.prepare(QStringLiteral("SELECT count(*) FROM (\n%1\n)").arg(gridsql::subSelect(m_sql))))
    return -1;
  for (const QVariant &v : m_binds)
    q.addBindValue(v);
  return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

// One aggregate over the statement; false when the database refuses it.
bool GridModel::sumsBySql(const std::vector<int> &sumColumns) const {
  QStringList parts{QStringLiteral("COUNT(*)")};
  for (int c : sumColumns)
    // The built-in round is several times faster than a function of ours
    // over a long list; the two differ only on values that end in exactly
    // half a ten-thousandth.
    parts << QStringLiteral("SUM(CAST(round(%1 * 10000) AS INTEGER))").arg(gridsql::quoteIdentifier(m_fields[c]));
  // Values beyond the exact range would saturate the cast: the scan takes them.
  for (int c : sumColumns)
    parts << QStringLiteral("SUM(ABS(%1) >= %2)").arg(gridsql::quoteIdentifier(m_fields[c])).arg(exactLimit, 0, 'g', 17);
  const QString sql =
      QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(parts.join(QStringLiteral(", ")), gridsql::subSelect(m_sql));
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    return false;
  for (const QVariant &v : m_binds)
    q.addBindValue(v);
  if (!q.exec() || !q.next())
    return false;
  const int n = int(sumColumns.size());
  for (int i = 0; i < n; ++i)
    if (q.value(n + 1 + i).toLongLong() != 0)
      return false;
  m_rowTotal = q.value(0).toLongLong();
  for (int i = 0; i < n; ++i)
    m_sums[size_t(sumColumns[size_t(i)])].units = q.value(i + 1).toLongLong();
  return true;
}

// Runs the statement again and adds up every row without keeping it. A scan
// that stops on an error fails the list's read: a sum of part of the rows is
// never shown (the footers are worked out while painting, so the rows go
// and the cause is told once the paint is over).
void GridModel::sumsByScan(const std::vector<int> &sumColumns) const {
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.setForwardOnly(true);
  bool ok = q.prepare(m_sql);
  for (const QVariant &v : m_binds)
    q.addBindValue(v);
  ok = ok && q.exec();
  while (ok && q.next()) {
    ++m_rowTotal;
    for (int c : sumColumns) {
      m_sums[size_t(c)].add(q.value(c), +1);
    }
  }
  if (ok && !q.lastError().isValid())
    return;
  failRead(q.lastError());
  auto *self = const_cast<GridModel *>(this);
  QMetaObject::invokeMethod(self, [self] { self->settleFailedRead(true); }, Qt::QueuedConnection);
}

void GridModel::sumsOfRows(const std::vector<int> &sumColumns) const {
  m_rowTotal = qint64(m_shown);
  for (int c : sumColumns)
    for (int r = 0; r < m_shown; ++r)
      m_sums[size_t(c)].add(m_store.value(r, c), +1);
}

void GridModel::FooterSum::add(const QVariant &v, int sign) {
  if (v.isNull())
    return;
  const double x = v.toDouble();
  if (std::isfinite(x) && std::fabs(x) < exactLimit) {
    units += sign * numtext::toTenThousandths(x);
  } else {
    beyondCount += sign;
    beyond = beyondCount == 0 ? 0.0 : beyond + sign * x;
  }
}

double GridModel::FooterSum::value() const {
  const double exact = double(units) / 10000.0;
  return beyondCount == 0 ? exact : exact + beyond;
}

// Footers are worked out before the first edit so that edits can adjust them.
void GridModel::beforeEdit() {
  ensureFooters();
  m_edited = true;
}

void GridModel::applyFooterDelta(const QVariantList &row, int sign) {
  m_rowTotal += sign;
  for (int c = 0; c < int(m_colSpec.size()); ++c)
    if (m_colSpec[size_t(c)]->footer == Footer::Sum)
      m_sums[size_t(c)].add(row.value(c), sign);
}

void GridModel::applyFooterDelta(int row, int sign) {
  m_rowTotal += sign;
  for (int c = 0; c < int(m_colSpec.size()); ++c)
    if (m_colSpec[size_t(c)]->footer == Footer::Sum)
      m_sums[size_t(c)].add(m_store.value(row, c), sign);
}

} // namespace grid
