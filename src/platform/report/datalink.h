// A report data link: a named view of rows that a report's bands and
// expressions read, over a Qt model (a query model, the model of a grid, an
// in-memory table) or over rows it read itself from a query.
//
// The link keeps the source's row order and shows the rows that pass its
// filter and, for a detail link, whose key equals the master's current key.
// Field names are matched without regard to case.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>


class ReportDataLink {
public:
  explicit ReportDataLink(const QString &name);
  ~ReportDataLink();
  ReportDataLink(const ReportDataLink &) = delete;
  ReportDataLink &operator=(const ReportDataLink &) = delete;

  const QString &name() const { return m_name; }

  // Sources; each replaces the previous one and keeps the filter.
  // A model is not owned. Its field names are the record's names for a
  // QSqlQueryModel (also behind proxy models), else the horizontal header's
  // Qt::UserRole data when set, else its display text. Values are read with
  // Qt::EditRole, so a grid's display formats do not matter.
  void setModel(QAbstractItemModel *model);
  // Runs the statement now with bound values and keeps its rows (throws
  // Error with the driver's text).
  void setQuery(const QString &sql, const QVariantList &binds = {});
  // Rows held by the link itself.
  void setRows(const QStringList &fieldNames, const QList<QVariantList> &rows);
  // No source: no fields, no rows.
  void clearSource();
  QAbstractItemModel *model() const { return m_model; }
  // Overrides the field names that a model gives (same count as its columns).
  void setFieldNames(const QStringList &names);

  QStringList fieldNames() const;
  bool hasField(const QString &field) const;

  // Reads the source again: every row of a lazily fetching model, and the
  // filter and master key applied anew. prepare() of a report does this.
  void refresh();

  // Tells the rows and fields a link shows apart: it changes with each new
  // source, filter or master and each change its model signalled, to a
  // number no link had before; moving the current row is no change.
  quint64 version() const { return m_version; }

  // What the link shows at one moment: its filter, its rows and current
  // row (the source and the master stay). A report keeps the view each
  // page's start event left and puts it back when it lays that page out.
  struct View {
    std::function<bool(const ReportDataLink &, int)> filter;
    QList<int> rows;
    QVariant keyOfRows;
    int current = -1;
    quint64 version = 0;
  };
  View view() const;
  void setView(const View &view);

  // Rows that pass the filter (and the master key).
  int rowCount() const;
  // -1 when there are no rows; moving the master sets it to 0.
  int currentRow() const;
  void setCurrentRow(int row);
  bool first();
  bool next(); // false past the last row (the row stays the last one)

  // The current row's value; an invalid QVariant when there is no row or no
  // such field.
  QVariant value(const QString &field) const;
  QVariant value(int row, const QString &field) const;
  // The row of the source (model row or kept row) behind a visible row.
  int sourceRow(int row) const;

  // Filters; each replaces the previous one. Text is compared without
  // regard to case, numbers by value.
  // Rows whose id field is one of ids.
  void setIdFilter(const QList<qint64> &ids, const QString &idField = QStringLiteral("id"));
  // Rows whose two fields equal one of the pairs (code and specification).
  void setPairFilter(const QString &field1, const QString &field2, const QList<QPair<QString, QString>> &pairs);
  // Rows whose field equals value.
  void setValueFilter(const QString &field, const QVariant &value);
  // Any other choice of rows; the function gets the link and a source row.
  void setFilter(const std::function<bool(const ReportDataLink &, int sourceRow)> &accept);
  void clearFilter();
  bool isFiltered() const { return bool(m_filter); }

  // Master-detail: this link shows only the rows whose detailField equals
  // masterField of the master's current row. The master is not owned.
  void setMaster(ReportDataLink *master, const QString &masterField, const QString &detailField);
  void clearMaster();
  ReportDataLink *master() const { return m_master; }

  // A source row's value by field index (the filter's view of the data).
  QVariant sourceValue(int sourceRow, int fieldIndex) const;
  int fieldIndex(const QString &field) const;

  // Equality used by the filters and the master key.
  static bool sameValue(const QVariant &a, const QVariant &b);

private:
  void disconnectModel();
  void invalidate();
  void ensureRows() const;
  int sourceRowCount() const;
  QVariant masterKey() const;

  QString m_name;
  QPointer<QAbstractItemModel> m_model;
  QList<QMetaObject::Connection> m_connections;
  QStringList m_overrideNames;
  QStringList m_ownNames;
  QList<QVariantList> m_ownRows;
  bool m_hasOwnRows = false;

  std::function<bool(const ReportDataLink &, int)> m_filter;

  ReportDataLink *m_master = nullptr;
  QString m_masterField, m_detailField;

  quint64 m_version = 0;
  mutable bool m_dirty = true;
  mutable QList<int> m_rows;       // source rows shown
  mutable QVariant m_keyOfRows;    // master key the rows were chosen for
  mutable QStringList m_names;     // cached field names
  mutable bool m_namesDirty = true;
  mutable int m_current = -1;
};
