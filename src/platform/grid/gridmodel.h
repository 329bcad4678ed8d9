// The rows and the column collection behind a DataGrid.
//
// Rows come from a SELECT run with bound values and are read lazily in
// batches as the view scrolls, so a list of 100k rows opens at once; the
// statement stays open until the last row is read (dropping or altering a
// table it reads fails meanwhile: fetchAll() or clear() first). Rows are held
// compactly (rowstore.h): a million lines read whole take tens of MB.
//
// Sorting: while rows of an unedited statement are still unread, only the
// column's values and the rows' keys (the key field: the grid's "ID") are
// read and sorted, and the rows are then read by key as they are shown, so
// the rows before the ones the view keeps (selection, current cell) are not
// read to find those; a statement without such keys runs again ordered by
// the column (gridorder.h), its new places counted by the database.
// Otherwise the rows in memory are reordered. Either way the order is the
// same and the footers stay as they are.
//
// The column collection keeps per field name what a grid shows about a
// column: title, display format, tick box, footer, sort marker and the view
// state that the grid stores here (width, visibility, position). It survives
// a new load, so a list loaded again keeps its columns; clearSpecs() returns
// every column to its defaults.
//
// A placeholder row can follow the rows: one more row shown last, with a
// fixed text in one column and nothing else. It is not part of the data: it
// is never summed, counted, sorted, edited or changed by setValue().
//
// A read of the rows that stops on an error (a damaged page, an I/O error)
// never leaves what it read as the list: the rows go, the sums and counts of
// the footers show nothing, and readError() tells why until the next load.
// A read that code asked for throws Error; one that the views asked for
// (scrolling, the footers) is told through readFailed(), which the grid
// shows as a message.
//
// Footer sums are exact sums of the values in whole ten-thousandths. They are
// worked out once per load (by an aggregate over the statement while rows are
// still unread, else over the rows in memory) and follow edits and removals
// of rows; painting only reads them. A value beyond the exact range (a file
// can hold one) never stops a sum: such values are added as they are and
// the sum, shown roughly, is exact again once they are gone.
#pragma once

#include "platform/grid/gridtext.h"
#include "platform/grid/rowstore.h"
#include "platform/longwork.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace grid {

// Title marker: Up for ascending, Down for descending.
enum class Marker { None, Up, Down };
enum class Footer { None, Sum, Count, Text };
// The in-cell editor of a column (None: read-only). Number takes digits and
// "."; Date takes "yyyy-MM-dd".
enum class CellEditor { None, Text, Number, Date };

// Colours of one cell; an invalid colour keeps the grid's own.
struct CellColors {
  QColor background;
  QColor foreground;
};
// Asked for every painted cell with the row's values and the cell's field.
using CellColorFn = std::function<CellColors(const QSqlRecord &row, const QString &field)>;

struct ColumnSpec {
  QString title; // empty: the field name
  QString format; // cell display format of numbers; empty: general
  bool tick = false;
  Footer footer = Footer::None;
  QString footerText;
  QString footerFormat = QStringLiteral("#0.##");
  Qt::Alignment footerAlignment; // none: by kind
  Marker marker = Marker::None;
  CellEditor editor = CellEditor::None;
  bool button = false; // a drop-down button drawn in every cell
  // View state, kept by the grid.
  int width = -1; // -1: the grid's default; the least it shows with
  bool hidden = false;
  int position = -1; // -1: select order
};

// A long list sorted or read runs under the program's wait box
// (platform/longwork.h).
using LongWork = ::LongWork;

class GridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit GridModel(QObject *parent = nullptr);
  ~GridModel() override;

  // --- loading ---------------------------------------------------------------
  // Runs the statement with positional bound values; throws Error with the
  // cause, leaving the model empty and the cause as readError() (also when
  // the statement itself or its first rows cannot be read). Sort markers are
  // cleared. With readAll every row is read before anything is told of the
  // new load, so the footers add the rows read and never run the statement
  // again.
  void setQuery(const QString &sql, const QVariantList &binds, const QSqlDatabase &db, bool readAll = false);
  // Runs the statement again after rows with these keys were stored. When
  // the footers were worked out before, they are carried over and only the
  // added rows that the list shows are added to them, so a long list does not
  // sum every row again after each stored line.
  void reloadAfterInsert(const QSqlDatabase &db, const QString &keyField, const QVariantList &keys);
  // An executed query: read whole at once (its connection is unknown here);
  // throws Error when its rows cannot be read, leaving the model empty.
  void setQuery(QSqlQuery query);
  // Rows held in memory (a list computed in code).
  void setRows(const QStringList &fields, const QList<QVariantList> &rows);
  // No fields, no rows.
  void clear();
  bool allFetched() const { return !m_query.has_value() && !m_keyed; }
  // Reads the rows not read yet; throws Error when the read stops on an
  // error (the rows are then dropped), and again at every later call, so
  // a failed list is never printed or exported as if whole.
  void fetchAll();
  // Throws Error when a read failed that nobody was told of yet (a sort by
  // the statement reads rows too).
  void checkRead();
  // Why the rows of the last load could not be read whole; empty while
  // nothing failed.
  QString readError() const { return m_readError; }
  QString statement() const { return m_sql; }
  // The field whose values tell the rows apart (the grid's key field); a
  // long list is sorted by its keys when they are whole numbers, each once.
  void setKeyField(const QString &field) { m_keyField = field; }

  // --- fields and columns ------------------------------------------------------
  const QStringList &fields() const { return m_fields; }
  // Column of a field, matched without regard to case; -1 when none.
  int fieldIndex(const QString &field) const;
  ColumnSpec &spec(int column) { return *m_colSpec[size_t(column)]; }
  const ColumnSpec &spec(int column) const { return *m_colSpec[size_t(column)]; }
  // Forgets every column's settings.
  void clearSpecs();

  QString title(int column) const;
  void setTitle(int column, const QString &title);
  void setDisplayFormat(int column, const QString &format);
  void setTick(int column, bool on);
  void setTickToggleEnabled(bool on);
  bool tickToggleEnabled() const { return m_tickToggle; }
  Marker marker(int column) const;
  // Sets one column's marker and clears the others'.
  void setMarker(int column, Marker marker);
  void setCellColors(CellColorFn fn);
  // Forgets the colours asked so far (the view calls it before each paint).
  void beginPaint() const;

  // --- placeholder row ----------------------------------------------------------
  // Shows text in field's column of a row after the last one; an empty text
  // removes the row. Kept across loads.
  void setPlaceholder(const QString &field, const QString &text);
  // Row of the placeholder, -1 when none is shown.
  int placeholderRow() const;
  bool isPlaceholder(int row) const { return row >= 0 && row == placeholderRow(); }
  // Rows of data (the placeholder not counted).
  int dataRowCount() const { return m_shown; }

  // --- footers -----------------------------------------------------------------
  void setFooter(int column, Footer kind, const QString &text = {}, const QString &format = QStringLiteral("#0.##"));
  void setFooterAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment footerAlignment(int column) const;
  bool hasFooters() const;
  QString footerText(int column) const;
  // The sum (Sum) or the row count (Count); 0 for other kinds. Throws Error
  // with readError() when the rows could not be read whole.
  double footerValue(int column) const;
  // Works the footers out again at the next read.
  void recalcFooters();
  // The footers can be read without running the statement again: they are
  // worked out, or every row is in memory.
  bool footersCheap() const { return m_footerValid || allFetched() || m_sql.isEmpty(); }
  // The footers are worked out (no row is added up to read them).
  bool footersWorkedOut() const { return m_footerValid; }
  // The rows of the list, read or not: known when every row is read, the
  // list was sorted by its keys or the footers counted them; otherwise
  // counted by the database (-1 when it refuses).
  qint64 countRows() const;

  // --- rows --------------------------------------------------------------------
  QVariant value(int row, int column) const;
  // Changes a value in the grid's rows only.
  void setValue(int row, int column, const QVariant &value);
  QSqlRecord record(int row) const;
  QString displayText(int row, int column) const;
  // Removes rows (any order) from the grid only.
  void removeRowsAt(QList<int> rows);
  // Sorts all rows, stable: empty and NULL first, then numbers by value, then
  // text without regard to case (digits, Latin letters, then Chinese in
  // pinyin order); descending reverses all but the order of equal values.
  void sortByColumn(int column, Qt::SortOrder order);

  // --- QAbstractTableModel -------------------------------------------------------
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;
  void sort(int column, Qt::SortOrder order) override { sortByColumn(column, order); }

signals:
  // The user toggled a tick box.
  void tickEdited(int row, int column, bool ticked);
  // Footer settings or values changed.
  void footersChanged();
  // A read the views asked for (more rows, the footers) stopped on an error;
  // the rows were dropped. text is the cause, for the user.
  void readFailed(const QString &text);

private:
  void resetState();
  void adoptFields(const QSqlRecord &record);
  int readRows(int max);
  void showReadRows();
  void failRead(const QSqlError &error) const;
  bool settleFailedRead(bool tell);
  void fetchRest();
  quint32 seqOf(int row) const { return m_seq.empty() ? quint32(row) : m_seq[size_t(row)]; }
  bool sortByKeys(int column, Qt::SortOrder order);
  void ensureRead(int first, int last) const;
  void readKeyed(int first, int last);
  void showKeyed(int count);
  void failKeyedRead(const QSqlError &error);
  void movePersistent(const QModelIndexList &before, const std::vector<quint32> &placeOf, int oldShown,
                      const std::unordered_map<quint32, int> &newRow);
  bool sortByStatement(int column, Qt::SortOrder order);
  bool countPlaces(const QSqlDatabase &db, int column, Qt::SortOrder order, const std::map<quint32, QVariant> &kept,
                   std::unordered_map<quint32, int> &newRow) const;
  void sortInMemory(int column, Qt::SortOrder order);
  void invalidateFooters();
  void ensureFooters() const;
  bool rowsCounted() const;
  bool sumsBySql(const std::vector<int> &sumColumns) const;
  void sumsByScan(const std::vector<int> &sumColumns) const;
  void sumsOfRows(const std::vector<int> &sumColumns) const;
  void beforeEdit();
  void applyFooterDelta(const QVariantList &row, int sign);
  void applyFooterDelta(int row, int sign);
  const CellColors &colorsFor(int row, int column) const;

  QStringList m_fields;
  QSqlRecord m_record;
  RowStore m_store;
  int m_shown = 0; // rows the views know of; the store may hold more while reading
  // After a sort by the statement: each row's place in the statement's own
  // order (empty: row i is place i).
  std::vector<quint32> m_seq;
  std::optional<QSqlQuery> m_query;
  bool m_querySeq = false; // the open query gives each row's place last
  // A list sorted by its keys while rows are unread (sortByKeys): every
  // row's key in the sorted order, and which shown rows are not read yet.
  struct Keyed {
    int column = -1;                // the key column
    std::vector<qint64> keys;       // of every row, in the sorted order
    std::vector<bool> unread;       // per shown row
    qint64 unreadCount = 0;
    std::optional<QSqlQuery> fetch; // the statement's rows of one batch of keys
    bool failed = false;            // a read failed (told once)
  };
  std::unique_ptr<Keyed> m_keyed;
  QString m_keyField = QStringLiteral("ID");
  QString m_sql;
  QVariantList m_binds;
  QString m_connection; // by name: the connection may be reopened meanwhile
  bool m_edited = false;

  std::map<QString, ColumnSpec> m_specs; // by lower-case field name
  std::vector<ColumnSpec *> m_colSpec;   // per column
  bool m_tickToggle = true;
  CellColorFn m_colorFn;

  mutable QString m_readError;     // see readError()
  mutable bool m_failPending = false; // a read failed; its rows are not dropped yet
  mutable bool m_footerValid = false;
  mutable qint64 m_rowTotal = 0;
  // One column's sum.
  struct FooterSum {
    __int128 units = 0; // the values in the exact range, in ten-thousandths
    double beyond = 0;  // the others, as they are
    qint64 beyondCount = 0;
    void add(const QVariant &v, int sign);
    double value() const;
  };
  mutable std::vector<FooterSum> m_sums; // per column

  QString m_placeholderField, m_placeholderText;

  mutable int m_colorRow = -1, m_colorColumn = -1;
  mutable CellColors m_colors;
  mutable int m_recordRow = -1;
  mutable QSqlRecord m_recordCache;
};

// Reads every row of a model: a grid's model reads the rows of its statement
// not read yet. Throws Error when a read stops on an error, so a print or an
// export never goes out with part of a list.
void fetchWhole(QAbstractItemModel *model);

} // namespace grid
