#include "platform/grid/gridmodel.h"
#include "platform/numtext.h"
#include "platform/errors.h"

#include <QBrush>
#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace grid {

namespace {

constexpr int batchSize = 256;
// Amounts below this size are summed exactly in ten-thousandths.
constexpr double exactLimit = 9e14;

QString keyOf(const QString &field) { return field.toLower(); }

QString quoteIdentifier(const QString &name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

// The statement as a sub-select: no trailing semicolons.
QString subSelect(QString sql) {
  sql = sql.trimmed();
  while (sql.endsWith(QLatin1Char(';')))
    sql = sql.left(sql.size() - 1).trimmed();
  return sql;
}

QCollator &textCollator() {
  static QCollator c = [] {
    QCollator k(QLocale(QLocale::Chinese, QLocale::China));
    k.setCaseSensitivity(Qt::CaseInsensitive);
    return k;
  }();
  return c;
}

// Texts that start with a Chinese character sort after the others (digits
// and Latin letters first, as the desktop sorts them), each group by the
// collator.
bool startsWithHan(const QString &text) {
  if (text.isEmpty())
    return false;
  const char32_t c = text.size() > 1 && text.at(0).isHighSurrogate()
                         ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                         : char32_t(text.at(0).unicode());
  return QChar::script(c) == QChar::Script_Han;
}

bool isEmptyValue(const QVariant &v) {
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() = default;

// --- loading -------------------------------------------------------------------

void GridModel::resetState() {
  m_query.reset();
  m_rows.clear();
  m_fields.clear();
  m_record = QSqlRecord();
  m_sql.clear();
  m_binds.clear();
  m_connection.clear();
  m_edited = false;
  m_colSpec.clear();
  m_footerValid = false;
  m_colorRow = m_colorColumn = m_recordRow = -1;
}

void GridModel::adoptFields(const QSqlRecord &record) {
  m_record = record;
  for (int i = 0; i < record.count(); ++i)
    m_fields << record.fieldName(i);
  for (const QString &f : m_fields) {
    ColumnSpec &s = m_specs[keyOf(f)];
    s.marker = Marker::None;
    m_colSpec.push_back(&s);
  }
}

void GridModel::setQuery(const QString &sql, const QVariantList &binds, const QSqlDatabase &db, bool readAll) {
  beginResetModel();
  resetState();
  QSqlQuery q(db);
  q.setForwardOnly(true);
  bool ok = q.prepare(sql);
  if (ok) {
    for (const QVariant &v : binds)
      q.addBindValue(v);
    ok = q.exec();
  }
  if (!ok) {
    const QString text = q.lastError().text();
    endResetModel();
    emit footersChanged();
    throw Error(text + QStringLiteral("\n") + sql);
  }
  adoptFields(q.record());
  m_sql = sql;
  m_binds = binds;
  m_connection = db.connectionName();
  if (q.isSelect())
    m_query = q;
  readRows(readAll ? -1 : batchSize, m_rows);
  endResetModel();
  emit footersChanged();
}

void GridModel::reloadAfterInsert(const QSqlDatabase &db, const QString &keyField, const QVariantList &keys) {
  const bool carry = m_footerValid && !m_edited && !m_sql.isEmpty();
  const std::vector<FooterSum> sums = m_sums;
  const qint64 rowTotal = m_rowTotal;
  const QString sql = m_sql;
  const QVariantList binds = m_binds;
  setQuery(sql, binds, db);
  if (!carry || qsizetype(sums.size()) != m_fields.size())
    return;
  m_sums = sums;
  m_rowTotal = rowTotal;
  m_footerValid = true;
  if (!keys.isEmpty()) {
    // Only the added rows that the list shows count.
    QStringList marks;
    QVariantList args = binds;
    for (const QVariant &k : keys) {
      marks << QStringLiteral("?");
      args << k;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString added = QStringLiteral("SELECT * FROM (\n%1\n) WHERE %2 IN (%3)")
                              .arg(subSelect(sql), quoteIdentifier(keyField), marks.join(QLatin1Char(',')));
    bool ok = q.prepare(added);
    for (const QVariant &v : args)
      q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
      m_footerValid = false; // summed afresh at the next read
    } else {
      while (q.next()) {
        Row row(m_fields.size());
        for (int c = 0; c < int(m_fields.size()); ++c)
          row[c] = q.value(c);
        applyFooterDelta(row, +1);
      }
    }
  }
  emit footersChanged();
}

void GridModel::setQuery(QSqlQuery query) {
  beginResetModel();
  resetState();
  adoptFields(query.record());
  m_sql = query.lastQuery();
  if (query.isActive() && query.isSelect()) {
    m_query = query;
    readRows(-1, m_rows);
  }
  endResetModel();
  emit footersChanged();
}

void GridModel::setRows(const QStringList &fields, const QList<QVariantList> &rows) {
  beginResetModel();
  resetState();
  QSqlRecord rec;
  for (int c = 0; c < fields.size(); ++c) {
    QMetaType type(QMetaType::QString);
    for (const QVariantList &r : rows)
      if (c < r.size() && !r[c].isNull()) {
        type = r[c].metaType();
        break;
      }
    rec.append(QSqlField(fields[c], type));
  }
  adoptFields(rec);
  m_rows.reserve(size_t(rows.size()));
  for (const QVariantList &r : rows) {
    Row row(fields.size());
    for (int c = 0; c < fields.size() && c < r.size(); ++c)
      row[c] = r[c];
    m_rows.push_back(std::move(row));
  }
  endResetModel();
  emit footersChanged();
}

void GridModel::clear() {
  beginResetModel();
  resetState();
  endResetModel();
  emit footersChanged();
}

// Reads up to max rows (all when max < 0); closes the statement after the last.
void GridModel::readRows(int max, std::vector<Row> &out) {
  if (!m_query)
    return;
  const int n = int(m_fields.size());
  int read = 0;
  while (max < 0 || read < max) {
    if (!m_query->next()) {
      m_query->finish();
      m_query.reset();
      return;
    }
    Row r(n);
    for (int c = 0; c < n; ++c)
      r[c] = m_query->value(c);
    out.push_back(std::move(r));
    ++read;
  }
}

bool GridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_query.has_value(); }

void GridModel::fetchMore(const QModelIndex &parent) {
  if (parent.isValid() || !m_query)
    return;
  std::vector<Row> more;
  readRows(batchSize, more);
  if (more.empty())
    return;
  const int first = int(m_rows.size());
  beginInsertRows({}, first, first + int(more.size()) - 1);
  m_rows.insert(m_rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  endInsertRows();
}

void GridModel::fetchAll() {
  if (!m_query)
    return;
  std::vector<Row> more;
  readRows(-1, more);
  if (more.empty())
    return;
  const int first = int(m_rows.size());
  beginInsertRows({}, first, first + int(more.size()) - 1);
  m_rows.insert(m_rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  endInsertRows();
}

// --- columns ---------------------------------------------------------------------

int GridModel::fieldIndex(const QString &field) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void GridModel::clearSpecs() {
  m_specs.clear();
  m_colSpec.clear();
  for (const QString &f : m_fields)
    m_colSpec.push_back(&m_specs[keyOf(f)]);
  m_footerValid = false;
  if (!m_fields.isEmpty()) {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (!m_rows.empty())
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  emit footersChanged();
}

QString GridModel::title(int column) const {
  const ColumnSpec &s = spec(column);
  return s.title.isEmpty() ? m_fields[column] : s.title;
}

void GridModel::setTitle(int column, const QString &title) {
  spec(column).title = title;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setDisplayFormat(int column, const QString &format) {
  spec(column).format = format;
  if (!m_rows.empty())
    emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridModel::setTick(int column, bool on) {
  spec(column).tick = on;
  if (!m_rows.empty())
    emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridModel::setTickToggleEnabled(bool on) { m_tickToggle = on; }

Marker GridModel::marker(int column) const { return spec(column).marker; }

void GridModel::setMarker(int column, Marker marker) {
  for (auto &[name, s] : m_specs)
    s.marker = Marker::None;
  spec(column).marker = marker;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::setCellColors(CellColorFn fn) {
  m_colorFn = std::move(fn);
  beginPaint();
  if (!m_rows.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::beginPaint() const { m_colorRow = m_colorColumn = m_recordRow = -1; }

// --- placeholder row -------------------------------------------------------------

int GridModel::placeholderRow() const {
  return m_placeholderText.isEmpty() || m_fields.isEmpty() ? -1 : int(m_rows.size());
}

void GridModel::setPlaceholder(const QString &field, const QString &text) {
  const int row = int(m_rows.size());
  const bool was = placeholderRow() >= 0;
  const bool will = !text.isEmpty() && !m_fields.isEmpty();
  if (was && !will)
    beginRemoveRows({}, row, row);
  else if (!was && will)
    beginInsertRows({}, row, row);
  m_placeholderField = field;
  m_placeholderText = text;
  if (was && !will)
    endRemoveRows();
  else if (!was && will)
    endInsertRows();
  else if (will)
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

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
  case Footer::Count: return numtext::formatFloat(s.footerFormat, footerValue(column));
  }
  return {};
}

double GridModel::footerValue(int column) const {
  const ColumnSpec &s = spec(column);
  if (s.footer != Footer::Sum && s.footer != Footer::Count)
    return 0;
  ensureFooters();
  return s.footer == Footer::Count ? double(m_rowTotal) : m_sums[size_t(column)].value();
}

void GridModel::recalcFooters() { invalidateFooters(); }

void GridModel::invalidateFooters() {
  // After edits the rows in memory are the truth, so they must all be there.
  if (m_edited)
    fetchAll();
  m_footerValid = false;
  emit footersChanged();
}

void GridModel::ensureFooters() const {
  if (m_footerValid)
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

// One aggregate over the statement; false when the database refuses it.
bool GridModel::sumsBySql(const std::vector<int> &sumColumns) const {
  QStringList parts{QStringLiteral("COUNT(*)")};
  for (int c : sumColumns)
    // The built-in round is several times faster than a function of ours
    // over a long list; the two differ only on values that end in exactly
    // half a ten-thousandth.
    parts << QStringLiteral("SUM(CAST(round(%1 * 10000) AS INTEGER))").arg(quoteIdentifier(m_fields[c]));
  // Values beyond the exact range would saturate the cast: the scan takes them.
  for (int c : sumColumns)
    parts << QStringLiteral("SUM(ABS(%1) >= %2)").arg(quoteIdentifier(m_fields[c])).arg(exactLimit, 0, 'g', 17);
  const QString sql =
      QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(parts.join(QStringLiteral(", ")), subSelect(m_sql));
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

// Runs the statement again and adds up every row without keeping it.
void GridModel::sumsByScan(const std::vector<int> &sumColumns) const {
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.setForwardOnly(true);
  if (!q.prepare(m_sql))
    return;
  for (const QVariant &v : m_binds)
    q.addBindValue(v);
  if (!q.exec())
    return;
  while (q.next()) {
    ++m_rowTotal;
    for (int c : sumColumns) {
      m_sums[size_t(c)].add(q.value(c), +1);
    }
  }
}

void GridModel::sumsOfRows(const std::vector<int> &sumColumns) const {
  m_rowTotal = qint64(m_rows.size());
  for (const Row &r : m_rows)
    for (int c : sumColumns)
      m_sums[size_t(c)].add(r[c], +1);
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

void GridModel::applyFooterDelta(const Row &row, int sign) {
  m_rowTotal += sign;
  for (int c = 0; c < int(m_colSpec.size()); ++c)
    if (m_colSpec[size_t(c)]->footer == Footer::Sum)
      m_sums[size_t(c)].add(row[c], sign);
}

// --- rows ------------------------------------------------------------------------

QVariant GridModel::value(int row, int column) const {
  if (isPlaceholder(row))
    return column >= 0 && column == fieldIndex(m_placeholderField) ? QVariant(m_placeholderText) : QVariant();
  if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_fields.size()))
    return {};
  return m_rows[size_t(row)][column];
}

void GridModel::setValue(int row, int column, const QVariant &value) {
  if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_fields.size()))
    return;
  beforeEdit();
  Row &r = m_rows[size_t(row)];
  const bool summed = spec(column).footer == Footer::Sum;
  if (summed)
    applyFooterDelta(r, -1);
  r[column] = value;
  if (summed)
    applyFooterDelta(r, +1);
  m_colorRow = m_recordRow = -1;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  if (summed)
    emit footersChanged();
}

QSqlRecord GridModel::record(int row) const {
  QSqlRecord rec = m_record;
  if (row >= 0 && row < int(m_rows.size()))
    for (int c = 0; c < rec.count(); ++c)
      rec.setValue(c, m_rows[size_t(row)][c]);
  else if (isPlaceholder(row))
    for (int c = 0; c < rec.count(); ++c)
      rec.setValue(c, value(row, c));
  return rec;
}

QString GridModel::displayText(int row, int column) const {
  const QVariant v = value(row, column);
  if (spec(column).tick)
    return v.toInt() != 0 ? QStringLiteral("√") : QString();
  if (v.isNull())
    return {};
  if (gridtext::isNumber(v)) {
    const QString &format = spec(column).format;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || !format.isEmpty())
      return numtext::formatFloat(format, v.toDouble());
    return v.toString();
  }
  return v.toString();
}

void GridModel::removeRowsAt(QList<int> rows) {
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= int(m_rows.size()); }),
             rows.end());
  if (rows.isEmpty())
    return;
  beforeEdit();
  qsizetype i = 0;
  while (i < rows.size()) {
    // One contiguous block, from its last row up to its first.
    const int last = rows[i];
    int first = last;
    while (i + 1 < rows.size() && rows[i + 1] == first - 1)
      first = rows[++i];
    ++i;
    beginRemoveRows({}, first, last);
    for (int r = first; r <= last; ++r)
      applyFooterDelta(m_rows[size_t(r)], -1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    endRemoveRows();
  }
  m_colorRow = m_recordRow = -1;
  emit footersChanged();
}

void GridModel::sortByColumn(int column, Qt::SortOrder order) {
  if (column < 0 || column >= int(m_fields.size()))
    return;
  fetchAll();
  const int n = int(m_rows.size());
  // Sort keys, made once: 0 empty, 1 number, 2 text, 3 Chinese text.
  std::vector<int> kind(static_cast<size_t>(n));
  std::vector<double> number(static_cast<size_t>(n));
  std::vector<int> textIndex(static_cast<size_t>(n), -1);
  std::vector<QCollatorSortKey> texts;
  QCollator &collator = textCollator();
  for (int r = 0; r < n; ++r) {
    const QVariant &v = m_rows[size_t(r)][column];
    if (isEmptyValue(v)) {
      kind[size_t(r)] = 0;
    } else if (gridtext::isNumber(v)) {
      kind[size_t(r)] = 1;
      number[size_t(r)] = v.toDouble();
    } else {
      const QString text = v.toString();
      kind[size_t(r)] = startsWithHan(text) ? 3 : 2;
      textIndex[size_t(r)] = int(texts.size());
      texts.push_back(collator.sortKey(text));
    }
  }
  auto less = [&](int a, int b) {
    if (kind[size_t(a)] != kind[size_t(b)])
      return kind[size_t(a)] < kind[size_t(b)];
    if (kind[size_t(a)] == 1)
      return number[size_t(a)] < number[size_t(b)];
    if (kind[size_t(a)] >= 2)
      return texts[size_t(textIndex[size_t(a)])].compare(texts[size_t(textIndex[size_t(b)])]) < 0;
    return false;
  };
  std::vector<int> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  if (order == Qt::AscendingOrder)
    std::stable_sort(perm.begin(), perm.end(), less);
  else
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return less(b, a); });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Row> sorted;
  sorted.reserve(static_cast<size_t>(n));
  std::vector<int> newRowOf(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    newRowOf[size_t(perm[size_t(i)])] = i;
    sorted.push_back(std::move(m_rows[size_t(perm[size_t(i)])]));
  }
  m_rows = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &idx : before)
    // The placeholder stays last.
    after << (idx.row() < n ? index(newRowOf[size_t(idx.row())], idx.column()) : idx);
  changePersistentIndexList(before, after);
  m_colorRow = m_recordRow = -1;
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- model interface ---------------------------------------------------------------

int GridModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(m_rows.size()) + (placeholderRow() >= 0 ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

const CellColors &GridModel::colorsFor(int row, int column) const {
  if (row != m_colorRow || column != m_colorColumn) {
    if (row != m_recordRow) {
      m_recordCache = record(row);
      m_recordRow = row;
    }
    m_colors = m_colorFn(m_recordCache, m_fields[column]);
    m_colorRow = row;
    m_colorColumn = column;
  }
  return m_colors;
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.column() >= int(m_fields.size()))
    return {};
  const int row = index.row(), column = index.column();
  if (isPlaceholder(row)) {
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return value(row, column);
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
  }
  if (row >= int(m_rows.size()))
    return {};
  switch (role) {
  case Qt::DisplayRole:
    if (spec(column).tick)
      return QString();
    return displayText(row, column);
  case Qt::EditRole: return m_rows[size_t(row)][column];
  case Qt::CheckStateRole:
    if (!spec(column).tick)
      return {};
    return int(m_rows[size_t(row)][column].toInt() != 0 ? Qt::Checked : Qt::Unchecked);
  case Qt::TextAlignmentRole:
    if (gridtext::isNumber(m_rows[size_t(row)][column]))
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  case Qt::BackgroundRole:
    if (m_colorFn) {
      const QColor &c = colorsFor(row, column).background;
      if (c.isValid())
        return QBrush(c);
    }
    return {};
  case Qt::ForegroundRole:
    if (m_colorFn) {
      const QColor &c = colorsFor(row, column).foreground;
      if (c.isValid())
        return QBrush(c);
    }
    return {};
  default: return {};
  }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || !(flags(index) & Qt::ItemIsUserCheckable))
    return false;
  const int state = value.metaType() == QMetaType::fromType<Qt::CheckState>() ? int(value.value<Qt::CheckState>())
                                                                              : value.toInt();
  const bool ticked = state == int(Qt::Checked);
  setValue(index.row(), index.column(), QVariant(qlonglong(ticked ? 1 : 0)));
  emit tickEdited(index.row(), index.column(), ticked);
  return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.row() >= int(m_rows.size()) || index.column() >= int(m_fields.size()))
    return f; // the placeholder
  const ColumnSpec &s = spec(index.column());
  if (s.tick && m_tickToggle)
    f |= Qt::ItemIsUserCheckable;
  if (s.editor != CellEditor::None)
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical)
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= int(m_fields.size()))
    return {};
  switch (role) {
  case Qt::DisplayRole: return title(section);
  case Qt::UserRole: return m_fields[section];
  default: return {};
  }
}

} // namespace grid
