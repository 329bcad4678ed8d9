/*
 * Implements the two streaming adapters: QueryTableSource reads straight from the caller's
 * QSqlQuery, and ModelTableSource walks a model row by row, fetching more rows as it reaches them.
 * Both turn a read that ends on a driver error into an Error through dberror::raise, so an export
 * never stops early without a word.
 */
#include "platform/excel/tablesource.h"
#include "platform/dberror.h"
#include "platform/errors.h"
#include "platform/grid/gridmodel.h"

#include <QAbstractItemModel>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace excel {

bool QueryTableSource::isOpen() const { return m_query.isActive() && m_query.isSelect(); }

int QueryTableSource::columnCount() const { return m_query.record().count(); }

QString QueryTableSource::fieldName(int column) const { return m_query.record().fieldName(column); }

qint64 QueryTableSource::rowCount() const {
  // size() is only known for queries that are not forward-only and drivers
  // that report it; counted from the first row.
  return m_started ? -1 : m_query.size();
}

bool QueryTableSource::next() {
  bool ok;
  // A scrollable query is rewound to its first row even if the caller had moved it; a forward-only
  // query cannot rewind.
  if (!m_started && !m_query.isForwardOnly()) {
    ok = m_query.first();
  } else if (!m_started && m_query.at() >= 0) {
    ok = true; // a forward-only query already on a row: that row is the first
  } else {
    ok = m_query.next();
  }
  m_started = true;
  // False with a valid error means the read stopped on a fault, not after the last row.
  if (!ok && m_query.lastError().isValid())
    dberror::raise(m_query.lastError(), m_query.lastQuery());
  return ok;
}

QVariant QueryTableSource::value(int column) const { return m_query.value(column); }

ModelTableSource::ModelTableSource(QAbstractItemModel *model, const QList<int> &columns, int role)
    : m_model(model), m_columns(columns), m_role(role) {
  // An empty column list means every model column, in model order.
  if (m_columns.isEmpty() && m_model)
    for (int c = 0; c < m_model->columnCount(); ++c)
      m_columns << c;
}

QString ModelTableSource::fieldName(int column) const {
  const int c = m_columns.at(column);
  if (auto *sql = qobject_cast<const QSqlQueryModel *>(m_model))
    return sql->record().fieldName(c);
  return m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString ModelTableSource::title(int column) const {
  return m_model->headerData(m_columns.at(column), Qt::Horizontal, Qt::DisplayRole).toString();
}

qint64 ModelTableSource::rowCount() const {
  if (!m_model)
    return 0;
  // While the model can still fetch, its rowCount covers only what it holds, so the total is
  // unknown.
  return m_model->canFetchMore(QModelIndex()) ? -1 : m_model->rowCount();
}

bool ModelTableSource::next() {
  if (!m_model)
    return false;
  // On the first call only, so the model holds the whole list before reading starts.
  if (m_row < 0)
    grid::fetchWhole(m_model); // part of a list is never exported as the list
  ++m_row;
  // Fetches until the current row is loaded or the model has nothing left.
  while (m_row >= m_model->rowCount() && m_model->canFetchMore(QModelIndex()))
    m_model->fetchMore(QModelIndex());
  if (m_row < m_model->rowCount())
    return true;
  // Only a QSqlQueryModel reports an error; any other model simply ends here.
  if (auto *sql = qobject_cast<const QSqlQueryModel *>(m_model); sql && sql->lastError().isValid())
    dberror::raise(sql->lastError());
  return false;
}

QVariant ModelTableSource::value(int column) const {
  return m_model->data(m_model->index(m_row, m_columns.at(column)), m_role);
}

} // namespace excel
