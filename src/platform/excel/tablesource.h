// A list handed to the Excel export: named columns and rows read once, in
// order, from the first row to the last. Sources stream: nothing is copied,
// so a list of a million rows costs one row of memory (when the source
// itself does not hold its rows).
//
// Adapters: QueryTableSource over an executed QSqlQuery (all its fields),
// ModelTableSource over any QAbstractItemModel with a list of its columns in
// the order they are shown (a grid's visible columns; all columns when the
// list is empty).
#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

namespace excel {

class TableSource {
public:
  virtual ~TableSource() = default;
  // False when there is nothing to read (a closed dataset).
  virtual bool isOpen() const { return true; }
  virtual int columnCount() const = 0;
  // The field the column shows.
  virtual QString fieldName(int column) const = 0;
  // The caption shown over the column; the field name unless a grid says.
  virtual QString title(int column) const { return fieldName(column); }
  // Number of rows when known before reading, else -1.
  virtual qint64 rowCount() const { return -1; }
  // Moves to the next row (the first on the first call); false after the
  // last. Throws Error when reading fails.
  virtual bool next() = 0;
  // The current row's value in a column, with its own type (null for NULL).
  virtual QVariant value(int column) const = 0;
};

// All fields of a query, in field order. Reads the query from its first row
// (a forward-only query from where it stands). For long lists execute the
// query forward-only, or the driver keeps every row it has read.
class QueryTableSource : public TableSource {
public:
  explicit QueryTableSource(QSqlQuery &query) : m_query(query) {}
  bool isOpen() const override;
  int columnCount() const override;
  QString fieldName(int column) const override;
  qint64 rowCount() const override;
  bool next() override;
  QVariant value(int column) const override;

private:
  QSqlQuery &m_query;
  bool m_started = false;
};

// Rows of a model; the columns are model columns in the order given. Field
// names come from the model's record when it is a QSqlQueryModel, else from
// its horizontal header; titles from the header. Values are read with the
// given role (the raw values for the SQL models). Rows a model has not
// fetched yet are fetched as the reading reaches them.
class ModelTableSource : public TableSource {
public:
  explicit ModelTableSource(QAbstractItemModel *model, const QList<int> &columns = {},
                            int role = Qt::EditRole);
  bool isOpen() const override { return m_model != nullptr; }
  int columnCount() const override { return int(m_columns.size()); }
  QString fieldName(int column) const override;
  QString title(int column) const override;
  qint64 rowCount() const override;
  bool next() override;
  QVariant value(int column) const override;

private:
  QAbstractItemModel *m_model;
  QList<int> m_columns;
  int m_role;
  int m_row = -1;
};

} // namespace excel
