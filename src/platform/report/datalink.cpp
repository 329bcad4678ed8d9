/*
 * Implements the report data link: a watched model, rows read from a query or rows handed in feed
 * fieldNames and sourceValue, and ensureRows lazily picks the source rows passing the filter and
 * master key. Changes only mark the link dirty through invalidate, which also draws a new global
 * version; the next read of rows, current row or values recomputes. view and setView save and
 * restore the chosen rows and current row without recomputing.
 */
#include "platform/report/datalink.h"

#include "platform/dbconn.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridtext.h"
#include "platform/report/expression.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>

ReportDataLink::ReportDataLink(const QString &name) : m_name(name) {}

ReportDataLink::~ReportDataLink() { disconnectModel(); }

// Called before any new source and by the destructor, so the lambdas capturing this are never run
// for a link that is gone.
void ReportDataLink::disconnectModel() {
  for (const QMetaObject::Connection &c : m_connections)
    QObject::disconnect(c);
  m_connections.clear();
  m_model = nullptr;
}

void ReportDataLink::setModel(QAbstractItemModel *model) {
  clearSource();
  m_model = model;
  if (model) {
    // Row signals only recompute the shown rows; reset, header and column signals also recompute
    // the field names, since the columns may have changed.
    auto rowsChanged = [this] { invalidate(); };
    auto namesChanged = [this] {
      m_namesDirty = true;
      invalidate();
    };
    m_connections << QObject::connect(model, &QAbstractItemModel::modelReset, namesChanged)
                  << QObject::connect(model, &QAbstractItemModel::headerDataChanged, namesChanged)
                  << QObject::connect(model, &QAbstractItemModel::columnsInserted, namesChanged)
                  << QObject::connect(model, &QAbstractItemModel::columnsRemoved, namesChanged)
                  << QObject::connect(model, &QAbstractItemModel::rowsInserted, rowsChanged)
                  << QObject::connect(model, &QAbstractItemModel::rowsRemoved, rowsChanged)
                  << QObject::connect(model, &QAbstractItemModel::rowsMoved, rowsChanged)
                  << QObject::connect(model, &QAbstractItemModel::layoutChanged, rowsChanged)
                  << QObject::connect(model, &QAbstractItemModel::dataChanged, rowsChanged);
  }
}

void ReportDataLink::setQuery(const QString &sql, const QVariantList &binds) {
  // Reads every row at once into the link's own rows, named by the query record's fields; the
  // query is not kept.
  QSqlQuery q = db::exec(sql, binds);
  QStringList names;
  const QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i)
    names << rec.fieldName(i);
  QList<QVariantList> rows;
  while (db::next(q)) {
    QVariantList row;
    row.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
      row << q.value(i);
    rows << row;
  }
  setRows(names, rows);
}

void ReportDataLink::setRows(const QStringList &fieldNames, const QList<QVariantList> &rows) {
  clearSource();
  m_ownNames = fieldNames;
  m_ownRows = rows;
  m_hasOwnRows = true;
}

void ReportDataLink::clearSource() {
  disconnectModel();
  m_ownNames.clear();
  m_ownRows.clear();
  m_hasOwnRows = false;
  m_overrideNames.clear();
  m_namesDirty = true;
  m_current = -1;
  invalidate();
}

void ReportDataLink::setFieldNames(const QStringList &names) {
  m_overrideNames = names;
  m_namesDirty = true;
  invalidate();
}

// Names come from the first that applies: setFieldNames, the link's own names, then the model; the
// result is cached until a source, name or column change marks it dirty.
QStringList ReportDataLink::fieldNames() const {
  if (!m_namesDirty)
    return m_names;
  m_names.clear();
  if (!m_overrideNames.isEmpty()) {
    m_names = m_overrideNames;
  } else if (m_hasOwnRows) {
    m_names = m_ownNames;
  } else if (m_model) {
    const int columns = m_model->columnCount();
    QAbstractItemModel *base = m_model;
    // Proxies are unwrapped to reach a QSqlQueryModel, whose record names are used only when its
    // column count matches the outer model, so a proxy that hides or adds columns falls back to
    // header data.
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(base))
      base = proxy->sourceModel();
    auto *sqlModel = qobject_cast<QSqlQueryModel *>(base);
    if (sqlModel && sqlModel->record().count() == columns) {
      const QSqlRecord rec = sqlModel->record();
      for (int i = 0; i < columns; ++i)
        m_names << rec.fieldName(i);
    } else {
      for (int i = 0; i < columns; ++i) {
        const QVariant user = m_model->headerData(i, Qt::Horizontal, Qt::UserRole);
        m_names << (user.isValid() ? user.toString() : m_model->headerData(i, Qt::Horizontal).toString());
      }
    }
  }
  m_namesDirty = false;
  return m_names;
}

int ReportDataLink::fieldIndex(const QString &field) const {
  const QStringList names = fieldNames();
  // The first name matching without regard to case wins, so of "Qty" and "QTY" only the first can
  // be reached.
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(field, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

bool ReportDataLink::hasField(const QString &field) const { return fieldIndex(field) >= 0; }

int ReportDataLink::sourceRowCount() const {
  if (m_hasOwnRows)
    return int(m_ownRows.size());
  return m_model ? m_model->rowCount() : 0;
}

QVariant ReportDataLink::sourceValue(int sourceRow, int fieldIndex) const {
  // Any index out of range, including -1 for a missing field or row, gives an invalid value rather
  // than failing.
  if (fieldIndex < 0 || sourceRow < 0)
    return QVariant();
  if (m_hasOwnRows) {
    if (sourceRow >= m_ownRows.size() || fieldIndex >= m_ownRows[sourceRow].size())
      return QVariant();
    return m_ownRows[sourceRow][fieldIndex];
  }
  if (!m_model)
    return QVariant();
  return m_model->data(m_model->index(sourceRow, fieldIndex), Qt::EditRole);
}

void ReportDataLink::refresh() {
  // Fetches the whole model before recomputing, so rows a lazy model had not loaded yet are
  // filtered too.
  grid::fetchWhole(m_model);
  m_namesDirty = true;
  invalidate();
}

QVariant ReportDataLink::masterKey() const { return m_master ? m_master->value(m_masterField) : QVariant(); }

// Recomputes only when dirty or when the master's current key differs from the key the rows were
// chosen for, so moving the master needs no signal.
void ReportDataLink::ensureRows() const {
  const QVariant key = masterKey();
  const bool keyMoved = m_master && !sameValue(key, m_keyOfRows);
  if (!m_dirty && !keyMoved)
    return;
  m_rows.clear();
  const int detailIndex = m_master ? fieldIndex(m_detailField) : -1;
  // A detail whose master has no current row shows no rows; a missing detail field reads as no
  // value, which sameValue matches only to an empty key.
  const bool masterHasRow = m_master && m_master->currentRow() >= 0;
  const int n = sourceRowCount();
  for (int r = 0; r < n; ++r) {
    if (m_filter && !m_filter(*this, r))
      continue;
    if (m_master && (!masterHasRow || !sameValue(sourceValue(r, detailIndex), key)))
      continue;
    m_rows << r;
  }
  m_keyOfRows = key;
  m_dirty = false;
  // A new key or a reset current row starts at the first row; otherwise the current row is kept
  // and clamped, e.g. current 5 with 3 rows left becomes 2.
  if (keyMoved || m_current < 0)
    m_current = m_rows.isEmpty() ? -1 : 0;
  else if (m_current >= m_rows.size())
    m_current = int(m_rows.size()) - 1;
}

int ReportDataLink::rowCount() const {
  ensureRows();
  return int(m_rows.size());
}

int ReportDataLink::currentRow() const {
  ensureRows();
  return m_current;
}

void ReportDataLink::setCurrentRow(int row) {
  // Clamps instead of refusing: with 4 rows, -3 gives 0 and 9 gives 3; with none, -1.
  ensureRows();
  if (m_rows.isEmpty())
    m_current = -1;
  else
    m_current = qBound(0, row, int(m_rows.size()) - 1);
}

bool ReportDataLink::first() {
  setCurrentRow(0);
  return m_current >= 0;
}

bool ReportDataLink::next() {
  ensureRows();
  if (m_current + 1 >= m_rows.size())
    return false;
  ++m_current;
  return true;
}

int ReportDataLink::sourceRow(int row) const {
  ensureRows();
  return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
}

QVariant ReportDataLink::value(const QString &field) const { return value(currentRow(), field); }

QVariant ReportDataLink::value(int row, const QString &field) const {
  return sourceValue(sourceRow(row), fieldIndex(field));
}

bool ReportDataLink::sameValue(const QVariant &a, const QVariant &b) {
  // Null or invalid equals only null or invalid. Two numbers compare by value; a number against
  // text parses the trimmed text, so 5 equals " 5.0 " but not "5 pcs"; otherwise display texts
  // compare ignoring case.
  const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (an || bn)
    return an && bn;
  const bool aNum = gridtext::isNumber(a), bNum = gridtext::isNumber(b);
  if (aNum && bNum)
    return a.toDouble() == b.toDouble();
  if (aNum != bNum) {
    bool ok = false;
    const double d = (aNum ? b : a).toString().trimmed().toDouble(&ok);
    return ok && d == (aNum ? a : b).toDouble();
  }
  return report::displayText(a).compare(report::displayText(b), Qt::CaseInsensitive) == 0;
}

void ReportDataLink::invalidate() {
  // One count for every link: a version is never seen again, so a view put
  // back brings its own version and whatever was worked out for it.
  static quint64 versions = 0;
  m_dirty = true;
  m_version = ++versions;
}

// Brings the rows up to date first, so the saved view holds the rows really shown with the version
// they belong to.
ReportDataLink::View ReportDataLink::view() const {
  ensureRows();
  return {m_filter, m_rows, m_keyOfRows, m_current, m_version};
}

// Marks the link clean so the restored rows are used as they are, until the next dirty mark or
// master key change.
void ReportDataLink::setView(const View &view) {
  m_filter = view.filter;
  m_rows = view.rows;
  m_keyOfRows = view.keyOfRows;
  m_current = view.current;
  m_version = view.version;
  m_dirty = false;
}

void ReportDataLink::setIdFilter(const QList<qint64> &ids, const QString &idField) {
  // The ids are copied into a set the filter owns; a row whose id does not convert to a 64-bit
  // integer is rejected.
  const QSet<qint64> set(ids.begin(), ids.end());
  setFilter([set, idField](const ReportDataLink &link, int r) {
    const QVariant v = link.sourceValue(r, link.fieldIndex(idField));
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return ok && set.contains(id);
  });
}

void ReportDataLink::setPairFilter(const QString &field1, const QString &field2,
                                   const QList<QPair<QString, QString>> &pairs) {
  setFilter([=](const ReportDataLink &link, int r) {
    const QVariant a = link.sourceValue(r, link.fieldIndex(field1));
    const QVariant b = link.sourceValue(r, link.fieldIndex(field2));
    for (const auto &p : pairs)
      if (sameValue(a, p.first) && sameValue(b, p.second))
        return true;
    return false;
  });
}

void ReportDataLink::setValueFilter(const QString &field, const QVariant &value) {
  setFilter([=](const ReportDataLink &link, int r) {
    return sameValue(link.sourceValue(r, link.fieldIndex(field)), value);
  });
}

void ReportDataLink::setFilter(const std::function<bool(const ReportDataLink &, int)> &accept) {
  // Each filter change resets the current row, so the next read starts at the first passing row.
  m_filter = accept;
  m_current = -1;
  invalidate();
}

void ReportDataLink::clearFilter() { setFilter({}); }

void ReportDataLink::setMaster(ReportDataLink *master, const QString &masterField, const QString &detailField) {
  // The master is held as a bare pointer and read on every row query: it must outlive this link or
  // be cleared first.
  m_master = master;
  m_masterField = masterField;
  m_detailField = detailField;
  m_current = -1;
  invalidate();
}

void ReportDataLink::clearMaster() { setMaster(nullptr, QString(), QString()); }
