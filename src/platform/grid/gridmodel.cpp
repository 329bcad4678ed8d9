/*
 * Serves the rows of a SQL statement, or of a given list, to the grid's views, reading a
 * statement's rows in batches into m_store as the views scroll. setQuery runs the statement,
 * adopts its fields and reads the first batch or all of them. fetchMore, fetchAll and fetchRest
 * read on through m_query or, with m_keyed, through showKeyed and readKeyed. failRead notes a
 * failed read and settleFailedRead drops every row, so part of a list never shows; the footer sums
 * share m_readError and m_footerValid. Column settings live in m_specs by lower-cased field name
 * and outlast a reload.
 */
#include "platform/grid/gridmodel.h"
#include "platform/dberror.h"
#include "platform/grid/gridsql.h"
#include "platform/numtext.h"
#include "platform/errors.h"

#include <QBrush>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQueryModel>
#include <algorithm>
#include <utility>

namespace grid {

namespace {

// Rows read per fetchMore, and at a first load that does not read all.
constexpr int batchSize = 256;

// Lower case, so "Amount" and "AMOUNT" share one spec, just as fieldIndex matches them.
QString keyOf(const QString &field) { return field.toLower(); }

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() = default;

// --- loading -------------------------------------------------------------------

void GridModel::resetState() {
  // Everything tied to the last list goes. m_specs stays, so a field's title, format and footer
  // apply again in a later list that has that field. The colour caches go back to -1 so the next
  // paint asks afresh.
  m_query.reset();
  m_querySeq = false;
  m_keyed.reset();
  m_store.reset(0);
  m_shown = 0;
  m_seq.clear();
  m_fields.clear();
  m_record = QSqlRecord();
  m_sql.clear();
  m_binds.clear();
  m_connection.clear();
  m_edited = false;
  m_colSpec.clear();
  m_readError.clear();
  m_failPending = false;
  m_footerValid = false;
  m_colorRow = m_colorColumn = m_recordRow = -1;
}

void GridModel::adoptFields(const QSqlRecord &record) {
  // Every caller runs resetState first, so m_fields and m_colSpec start empty. Each column points
  // at the spec under its key, made with defaults when new, and fields equal but for case share
  // one. The marker is dropped so an earlier list's sort does not show.
  m_record = record;
  for (int i = 0; i < record.count(); ++i)
    m_fields << record.fieldName(i);
  for (const QString &f : m_fields) {
    ColumnSpec &s = m_specs[keyOf(f)];
    s.marker = Marker::None;
    m_colSpec.push_back(&s);
  }
  m_store.reset(int(m_fields.size()));
}

void GridModel::setQuery(const QString &sql, const QVariantList &binds, const QSqlDatabase &db, bool readAll) {
  // A statement's first rows may come only after it ran through the whole
  // table (a sort, a sum): the wait box shows if that takes a while.
  const LongWork::Run work(parent());
  // The reset opens before the state is cleared, so views never see it half changed.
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
    // SQLite reads the first rows while it runs the statement: a damaged
    // page among them stops it here. The cause stays with the list, so a
    // print or an export of it is refused as after any other failed read.
    m_readError = dberror::text(q.lastError(), sql);
    m_footerValid = true; // nothing to work out: the footers show no number
    endResetModel();
    emit footersChanged();
    // Thrown only after the reset ends and footersChanged is sent, so the views show an empty list
    // when the caller gets the error.
    throw Error(m_readError);
  }
  adoptFields(q.record());
  m_sql = sql;
  m_binds = binds;
  m_connection = db.connectionName();
  // Only a select keeps its cursor for later batches; without one canFetchMore stays false and
  // readRows reads nothing.
  if (q.isSelect())
    m_query = q;
  readRows(readAll ? -1 : batchSize);
  // A failure in this first batch drops its rows here rather than through settleFailedRead,
  // because the reset is still open. The cause is thrown once the views know the empty list.
  const bool failed = std::exchange(m_failPending, false);
  if (failed)
    m_store.reset(int(m_fields.size()));
  m_shown = m_store.rowCount();
  endResetModel();
  emit footersChanged();
  if (failed)
    throw Error(m_readError);
}

void GridModel::reloadAfterInsert(const QSqlDatabase &db, const QString &keyField, const QVariantList &keys) {
  // The statement runs again. When the footers were valid, unedited and come from a statement, the
  // old totals are carried over and only the added rows are summed on top, instead of summing
  // everything again. If setQuery throws, nothing is carried.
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
    // The statement's own values come first, then one per key, in the order of their "?" marks.
    QVariantList args = binds;
    for (const QVariant &k : keys) {
      marks << QStringLiteral("?");
      args << k;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Keys are matched within the statement, so an added row its conditions leave out is not
    // counted.
    const QString added = QStringLiteral("SELECT * FROM (\n%1\n) WHERE %2 IN (%3)")
                              .arg(gridsql::subSelect(sql), gridsql::quoteIdentifier(keyField), marks.join(QLatin1Char(',')));
    bool ok = q.prepare(added);
    for (const QVariant &v : args)
      q.addBindValue(v);
    ok = ok && q.exec();
    while (ok && q.next()) {
      QVariantList row;
      for (int c = 0; c < int(m_fields.size()); ++c)
        row << q.value(c);
      applyFooterDelta(row, +1);
    }
    if (!ok || q.lastError().isValid())
      m_footerValid = false; // summed afresh at the next read
  }
  emit footersChanged();
}

void GridModel::setQuery(QSqlQuery query) {
  // Takes a statement that has already run and reads all its rows at once. m_sql is its text, and
  // no values are kept to bind.
  beginResetModel();
  resetState();
  adoptFields(query.record());
  m_sql = query.lastQuery();
  if (query.isActive() && query.isSelect()) {
    m_query = query;
    readRows(-1);
    if (m_failPending)
      m_store.reset(int(m_fields.size()));
    m_shown = m_store.rowCount();
  } else if (query.lastError().isValid()) {
    failRead(query.lastError()); // it stopped on its first rows
  }
  endResetModel();
  emit footersChanged();
  if (std::exchange(m_failPending, false))
    throw Error(m_readError);
}

void GridModel::setRows(const QStringList &fields, const QList<QVariantList> &rows) {
  beginResetModel();
  resetState();
  QSqlRecord rec;
  // A column's type is that of its first non-null value in any row, or QString when every value is
  // null or missing.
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
  QVariantList row(fields.size());
  // Short rows are padded with nulls and longer ones cut to the fields. With no statement, the
  // footers sum these rows in memory.
  for (const QVariantList &r : rows) {
    for (int c = 0; c < fields.size(); ++c)
      row[c] = c < r.size() ? r[c] : QVariant();
    m_store.appendRow(row.constData());
  }
  m_shown = m_store.rowCount();
  endResetModel();
  emit footersChanged();
}

void GridModel::clear() {
  beginResetModel();
  resetState();
  endResetModel();
  emit footersChanged();
}

// Reads up to max rows (all when max < 0) into the store, after the rows shown;
// closes the statement after the last. Returns the rows read.
int GridModel::readRows(int max) {
  if (!m_query)
    return 0;
  const int n = int(m_fields.size());
  std::vector<QVariant> row(static_cast<size_t>(n));
  int read = 0;
  while (max < 0 || read < max) {
    // next() is false both at the end and on an error. Either way the cursor is finished and
    // dropped, so canFetchMore turns false. An error is only noted here, and callers settle it.
    if (!m_query->next()) {
      const QSqlError error = m_query->lastError();
      m_query->finish();
      m_query.reset();
      if (error.isValid())
        failRead(error);
      break;
    }
    for (int c = 0; c < n; ++c)
      row[size_t(c)] = m_query->value(c);
    m_store.appendRow(row.data());
    LongWork::tick();
    // With m_querySeq set, the statement gives one more column after the fields: a number from 1
    // that m_seq keeps from 0, so 5 is stored as 4.
    if (m_querySeq)
      m_seq.push_back(quint32(m_query->value(n).toLongLong() - 1));
    ++read;
  }
  return read;
}

// Tells the views of the rows read after those they know.
void GridModel::showReadRows() {
  // Views learn of the rows stored past m_shown in one insert. With 256 shown and 512 stored, that
  // is rows 256 to 511; a placeholder row moves down after them.
  const int rows = m_store.rowCount();
  if (rows <= m_shown)
    return;
  beginInsertRows({}, m_shown, rows - 1);
  m_shown = rows;
  endInsertRows();
}

bool GridModel::canFetchMore(const QModelIndex &parent) const {
  // Not while a statement runs: the views ask again as they scroll.
  return !parent.isValid() && !LongWork::inStatement() &&
         (m_query.has_value() || (m_keyed && size_t(m_shown) < m_keyed->keys.size()));
}

void GridModel::fetchMore(const QModelIndex &parent) {
  if (parent.isValid() || LongWork::inStatement())
    return;
  if (m_keyed) {
    showKeyed(batchSize);
    return;
  }
  if (!m_query)
    return;
  readRows(batchSize);
  if (!settleFailedRead(true))
    showReadRows();
}

void GridModel::fetchAll() {
  const LongWork::Run work(parent());
  if (m_keyed) {
    showKeyed(int(m_keyed->keys.size()) - m_shown);
    readKeyed(0, m_shown - 1);
  } else if (m_query) {
    readRows(-1);
  }
  // checkRead throws on a failure found now, without sending readFailed. The next check also
  // refuses a list whose read failed earlier.
  checkRead();
  // A list whose rows could not be read is never handed on as whole.
  if (!m_readError.isEmpty())
    throw Error(m_readError);
  showReadRows();
}

// Reads the rows not read yet where nobody can take an exception: a failure
// is told through readFailed().
void GridModel::fetchRest() {
  if (m_keyed) {
    showKeyed(int(m_keyed->keys.size()) - m_shown);
    readKeyed(0, m_shown - 1);
    settleFailedRead(true);
    return;
  }
  if (!m_query)
    return;
  readRows(-1);
  if (!settleFailedRead(true))
    showReadRows();
}

void GridModel::checkRead() {
  // The failure reaches the caller as the exception, so readFailed is not sent.
  if (settleFailedRead(false))
    throw Error(m_readError);
}

// Notes that a read of the rows stopped on an error; settleFailedRead()
// drops the rows.
void GridModel::failRead(const QSqlError &error) const {
  // const because sumsByScan calls it under the const ensureFooters, so the members it sets must
  // be mutable. m_readError stays until the next load: the footers show no number and fetchAll
  // keeps refusing.
  m_readError = dberror::text(error, m_sql);
  m_failPending = true;
  m_footerValid = true; // nothing to work out: the footers show no number
}

// Drops the rows after a failed read, so what was read is never shown as the
// list, and tells the views (and, when tell is set, whoever shows the cause).
// False when no failure was pending.
bool GridModel::settleFailedRead(bool tell) {
  if (!std::exchange(m_failPending, false))
    return false;
  beginResetModel();
  if (m_query) {
    m_query->finish();
    m_query.reset();
  }
  m_keyed.reset();
  m_store.reset(int(m_fields.size()));
  m_seq.clear();
  m_shown = 0;
  m_colorRow = m_colorColumn = m_recordRow = -1;
  endResetModel();
  emit footersChanged();
  if (tell)
    emit readFailed(m_readError);
  return true;
}

// Works for any model. A GridModel goes through fetchAll, which throws on a failed read. Any other
// model is fetched until canFetchMore is false, and a QSqlQueryModel's last error is raised. A
// null model does nothing.
void fetchWhole(QAbstractItemModel *model) {
  if (!model)
    return;
  if (auto *g = qobject_cast<GridModel *>(model)) {
    g->fetchAll();
    return;
  }
  while (model->canFetchMore({}))
    model->fetchMore({});
  if (auto *sql = qobject_cast<QSqlQueryModel *>(model); sql && sql->lastError().isValid())
    dberror::raise(sql->lastError(), sql->query().lastQuery());
}

// --- columns ---------------------------------------------------------------------

int GridModel::fieldIndex(const QString &field) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void GridModel::clearSpecs() {
  // Forgets the settings of every field met so far, not only this list's. It then points each
  // column at a fresh default spec and repaints titles, cells and footers.
  m_specs.clear();
  m_colSpec.clear();
  for (const QString &f : m_fields)
    m_colSpec.push_back(&m_specs[keyOf(f)]);
  m_footerValid = false;
  if (!m_fields.isEmpty()) {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (m_shown > 0)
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
  if (m_shown > 0)
    emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridModel::setTick(int column, bool on) {
  spec(column).tick = on;
  if (m_shown > 0)
    emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridModel::setTickToggleEnabled(bool on) { m_tickToggle = on; }

Marker GridModel::marker(int column) const {
  // The header paints its sections while a list is loaded again (under the
  // wait box), before it learns the new columns.
  if (column < 0 || column >= int(m_colSpec.size()))
    return Marker::None;
  return spec(column).marker;
}

void GridModel::setMarker(int column, Marker marker) {
  for (auto &[name, s] : m_specs)
    s.marker = Marker::None;
  spec(column).marker = marker;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::setCellColors(CellColorFn fn) {
  m_colorFn = std::move(fn);
  beginPaint();
  if (m_shown > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::beginPaint() const { m_colorRow = m_colorColumn = m_recordRow = -1; }

// --- placeholder row -------------------------------------------------------------

int GridModel::placeholderRow() const {
  return m_placeholderText.isEmpty() || m_fields.isEmpty() ? -1 : m_shown;
}

void GridModel::setPlaceholder(const QString &field, const QString &text) {
  const int row = m_shown;
  const bool was = placeholderRow() >= 0;
  const bool will = !text.isEmpty() && !m_fields.isEmpty();
  // begin is sent before the fields change and end after, as the model interface requires; a row
  // that stays gets dataChanged instead.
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

// --- rows ------------------------------------------------------------------------

QVariant GridModel::value(int row, int column) const {
  if (isPlaceholder(row))
    return column >= 0 && column == fieldIndex(m_placeholderField) ? QVariant(m_placeholderText) : QVariant();
  if (row < 0 || row >= m_shown || column < 0 || column >= int(m_fields.size()))
    return {};
  ensureRead(row, row);
  return m_store.value(row, column);
}

void GridModel::setValue(int row, int column, const QVariant &value) {
  if (row < 0 || row >= m_shown || column < 0 || column >= int(m_fields.size()))
    return;
  ensureRead(row, row);
  // beforeEdit runs first so the sums exist before they are adjusted. A summed column takes the
  // row out, changes it and puts it back: a sum of 100 with the cell going from 30 to 45 becomes
  // 70, then 115, and the row total's -1 and +1 cancel.
  beforeEdit();
  const bool summed = spec(column).footer == Footer::Sum;
  if (summed)
    applyFooterDelta(row, -1);
  m_store.setValue(row, column, value);
  if (summed)
    applyFooterDelta(row, +1);
  m_colorRow = m_recordRow = -1;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  if (summed)
    emit footersChanged();
}

QSqlRecord GridModel::record(int row) const {
  // Names and types come from m_record. Shown rows fill in their values and the placeholder its
  // own; any other row keeps m_record's values.
  QSqlRecord rec = m_record;
  if (row >= 0 && row < m_shown)
    ensureRead(row, row);
  if (row >= 0 && row < m_shown)
    for (int c = 0; c < rec.count(); ++c)
      rec.setValue(c, m_store.value(row, c));
  else if (isPlaceholder(row))
    for (int c = 0; c < rec.count(); ++c)
      rec.setValue(c, value(row, c));
  return rec;
}

QString GridModel::displayText(int row, int column) const {
  const QVariant v = value(row, column);
  // A tick column shows "√" for any non-zero value.
  if (spec(column).tick)
    return v.toInt() != 0 ? QStringLiteral("√") : QString();
  if (v.isNull())
    return {};
  if (gridtext::isNumber(v)) {
    const QString &format = spec(column).format;
    // Floating values always go through the column's format, even an empty one; integers only when
    // the column has a format.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || !format.isEmpty())
      return numtext::formatFloat(format, v.toDouble());
    return v.toString();
  }
  return v.toString();
}

void GridModel::removeRowsAt(QList<int> rows) {
  // Rows are sorted from the bottom, without duplicates or rows out of range, so removing a block
  // leaves the rows above it in place. {7, 2, 3, 4} removes 7, then 2 to 4.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= m_shown; }),
             rows.end());
  if (rows.isEmpty())
    return;
  for (int r : rows)
    ensureRead(r, r);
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
    // Each row's share of the footers is taken off while the row is still in the store. m_seq and
    // the keyed lists lose the same rows to stay in step with it.
    for (int r = first; r <= last; ++r)
      applyFooterDelta(r, -1);
    m_store.eraseRows(first, last - first + 1);
    if (!m_seq.empty())
      m_seq.erase(m_seq.begin() + first, m_seq.begin() + last + 1);
    if (m_keyed) {
      m_keyed->keys.erase(m_keyed->keys.begin() + first, m_keyed->keys.begin() + last + 1);
      m_keyed->unread.erase(m_keyed->unread.begin() + first, m_keyed->unread.begin() + last + 1);
    }
    m_shown -= last - first + 1;
    endRemoveRows();
  }
  m_colorRow = m_recordRow = -1;
  emit footersChanged();
}

// --- model interface ---------------------------------------------------------------

int GridModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : m_shown + (placeholderRow() >= 0 ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

const CellColors &GridModel::colorsFor(int row, int column) const {
  // Caches the last cell's colours and the last row's record, so a row painted cell by cell builds
  // its record once.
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
  if (row >= m_shown)
    return {};
  ensureRead(row, row);
  switch (role) {
  case Qt::DisplayRole:
    // A tick column shows no text; its box comes from CheckStateRole, checked for any non-zero
    // value.
    if (spec(column).tick)
      return QString();
    return displayText(row, column);
  case Qt::EditRole: return m_store.value(row, column);
  case Qt::CheckStateRole:
    if (!spec(column).tick)
      return {};
    return int(m_store.value(row, column).toInt() != 0 ? Qt::Checked : Qt::Unchecked);
  case Qt::TextAlignmentRole:
    if (gridtext::isNumber(m_store.value(row, column)))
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
  // Only a check state on a cell that can be ticked is taken, meaning a tick column while toggling
  // is on. Qt::CheckState or an int is accepted, and anything but Checked stores 0. The value goes
  // through setValue, so the footers follow, and then tickEdited is sent.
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
  // The placeholder, and columns past the fields, can be selected but never edited or ticked.
  if (index.row() >= m_shown || index.column() >= int(m_fields.size()))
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
  // A screen reader reads a two-level title as its two rows, not with the
  // bar that splits them.
  case Qt::AccessibleTextRole: return title(section).replace(QLatin1Char('|'), QLatin1Char(' '));
  case Qt::UserRole: return m_fields[section];
  default: return {};
  }
}

} // namespace grid
