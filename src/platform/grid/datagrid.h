// DataGrid: the list grid of the forms, a QTableView over a GridModel
// (promote a QTableView to it in a .ui file).
//
// - Loads a SELECT with bound values (rows read lazily; while rows are
//   unread the statement stays open, so fetchAll() or clear() before dropping
//   a table it reads), an executed query, or rows computed in code. Every column is named by its field; the calls
//   below match field names without regard to case. "Position" means the
//   place in the shown order, counting hidden columns, from 0.
// - Titles "group|column" draw as two rows with shared group cells.
// - A footer row under the table: sums, row counts or fixed text per column,
//   numbers shown as "#0.##" by default.
// - Column widths follow what the grid shows (see "widths" below): a column
//   is never narrower than its title, its footer and its values, whoever
//   sets its width, except where the user drags it narrower: a cell or
//   footer cut there shows "…" at its end and tells its whole text as a
//   tooltip.
// - A title click sorts every row by that column (ascending first, then
//   alternating; one marker at a time) and emits titleClicked. Markers can be
//   set without sorting; a new load clears them.
// - Whole rows are selected, several with Ctrl or Shift; keys of the selected
//   rows come from the key field ("ID" unless set).
// - Hidden columns, widths, order, tick-box columns, cell colours from a
//   callback, the column layout saved to and loaded from a file.
// - Texts as shown (columns, rows, footers) for printing and export.
// - Cells of chosen columns edited in place, a drop-down button in chosen
//   columns, and a placeholder row after the last row (see "cell editing").
//
// The settings of a column stay with its field across loads until
// clearColumns(). Nothing here knows what the rows mean.
//
// Cell editing. setCellEditor() makes a column editable with a line edit:
// Text takes any text, Number only digits and "." (the amount key filter: no
// minus sign, a full-width stop becomes "."), Date a "yyyy-MM-dd" text. The
// editor opens on a typed key (which replaces the cell's text), F2 or a
// double click, on data rows only (never on the placeholder). While it is
// open:
// - every change the user types emits cellTextEdited (live totals);
// - Enter, Tab, a click on another cell, a key that moves the cursor, a
//   title click and commitEdit() commit: an editor nothing was typed into
//   just closes; a text the user typed, also the cell's own text typed
//   again, goes to the commit handler, which stores what it
//   wants (usually setValue() on the row, after writing it elsewhere) and
//   returns true, or refuses with false (after telling the user why): the
//   editor then stays open with the typed text and the move does not happen.
//   An exception from the handler is shown as an error and refuses.
//   Without a handler a text that reads as the column's kind (or is empty)
//   is stored as typed and any other is refused;
// - Esc and cancelEdit() close it without committing: the cell keeps its
//   value. cellEditCancelled tells whenever an editor closes without a
//   commit (Esc, nothing typed, a reload or a current row set by code);
// - moving the focus out of the grid leaves it open and pending: handlers
//   call commitEdit() first and stop when it gives false.
// A printable key on a cell that is not editable (in a grid with an editable
// column) types nothing and emits readOnlyKeyPressed. After a title-click sort
// the current cell is still on its row, so keys edit the row shown there.
#pragma once

#include "platform/grid/gridmodel.h"

#include <QHash>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

class QHelpEvent;

namespace grid {
class GridDelegate;
class GridHeader;
class GridFooter;
} // namespace grid

class DataGrid : public QTableView {
  Q_OBJECT
public:
  using Marker = grid::Marker;
  using Footer = grid::Footer;
  using CellColors = grid::CellColors;
  using CellColorFn = grid::CellColorFn;
  using CellEditor = grid::CellEditor;

  // A commit of a cell: where, the text typed, and that text read as the
  // column's kind (a double for Number, a QDate for Date, the text for Text;
  // invalid when the text is empty or does not read).
  struct CellEdit {
    int row = -1;
    QString field;
    QString text;
    QVariant value;
  };
  // Stores an edit and returns true, or refuses it with false.
  using CommitFn = std::function<bool(const CellEdit &edit)>;

  // A shown column, in shown order.
  struct ColumnInfo {
    QString field;
    QString title; // as set, "group|column" included
    int width = 0;
    Qt::Alignment alignment; // of its cells
  };

  explicit DataGrid(QWidget *parent = nullptr);
  ~DataGrid() override;

  // --- loading -------------------------------------------------------------------
  // Runs a SELECT with positional bound values on the program's connection
  // (or on db). Throws Error with the driver's text; the grid is then empty.
  void setQuery(const QString &sql, const QVariantList &binds = {});
  void setQuery(const QString &sql, const QVariantList &binds, const QSqlDatabase &db);
  // The same, every row read at once: for a statement too costly to run a
  // second time, so the footers sum the rows read (a few thousand at most).
  void setQueryAll(const QString &sql, const QVariantList &binds = {});
  // Runs the current statement again after rows with these keys were
  // stored; the footers add the stored rows instead of summing every row.
  void reloadAfterInsert(const QVariantList &keys);
  // An executed query, read whole.
  void setQuery(QSqlQuery query);
  // Rows computed in code.
  void setRows(const QStringList &fields, const QList<QVariantList> &rows);
  // No fields and no rows (a closed list).
  void clear();
  // Reads the rows not read yet; throws Error when the read stops on an
  // error (the grid is then empty). A read the grid makes itself (scrolling,
  // its footers, a title click) shows the cause as a message instead.
  void fetchAll();
  // The statement of the last load; empty for rows from code.
  QString statement() const;
  // No rows of data (a placeholder row may show).
  bool isEmpty() const { return m_model->dataRowCount() == 0; }
  // Rows read so far (all of them after fetchAll()), the placeholder included.
  int rowCount() const { return m_model->rowCount(); }

  // --- columns -----------------------------------------------------------------
  QStringList fields() const { return m_model->fields(); }
  bool hasField(const QString &field) const { return m_model->fieldIndex(field) >= 0; }
  int columnCount() const { return m_model->columnCount(); }
  // The field at a position; empty when out of range.
  QString fieldAt(int position) const;
  // The position of a field; -1 when it has no column.
  int positionOf(const QString &field) const;
  // Every column back to its defaults: field name as title, default width,
  // shown, select order, no footer, marker, format or tick box.
  void clearColumns();

  void setTitle(const QString &field, const QString &title);
  QString title(const QString &field) const;
  void setColumnVisible(const QString &field, bool visible);
  void setColumnVisibleAt(int position, bool visible);
  bool isColumnVisible(const QString &field) const;
  using QTableView::columnWidth;
  using QTableView::setColumnWidth;
  void setColumnWidth(const QString &field, int width);
  void setColumnWidthAt(int position, int width);
  // The width, also of a hidden column (the width it shows with).
  int columnWidth(const QString &field) const;
  // Moves a column to a position.
  void moveColumn(const QString &field, int position);
  // Width of a field's column while no width was set for it.
  void setDefaultWidth(const QString &field, int width);
  // Display format of the column's numbers ("#0.##"); empty for general.
  void setDisplayFormat(const QString &field, const QString &format);
  // A column of 0/1 values shown as tick boxes.
  void setTickColumn(const QString &field, bool on = true);
  // Whether the user may toggle tick boxes (on by default).
  void setTickToggleEnabled(bool on);
  void setKeyField(const QString &field) {
    m_keyField = field;
    m_model->setKeyField(field);
  }
  QString keyField() const { return m_keyField; }

  // --- widths ------------------------------------------------------------------
  // At every load and change of the rows, titles, footers or formats, each
  // shown column is as wide as the width set for it (by setColumnWidth(), a
  // layout, a default) or, where that is less, as its title (with room for a
  // sort marker), its footer and its cells need: a number column its widest
  // value, a text column its widest text up to textCapChars() characters.
  // The cells measured are the rows of a load up to measuredRows(), and the
  // rows as they are painted, so a long list read lazily is never measured
  // row by row. Room the columns leave in the view goes to the stretch column
  // when one is set, else it is shared by the text columns cut at the cap.
  // A width the user drags stays for the run, over new loads and layouts
  // too, until the program sets that column's width.
  static constexpr int measuredRows() { return 200; }
  static constexpr int textCapChars() { return 20; }
  // The column takes the room the others leave (a text the list is about);
  // an empty field: none.
  void setStretchField(const QString &field);
  // The width a column needs for its title, footer and cells measured (texts
  // up to the cap), before any room left is shared out; 0 for no column.
  int neededWidth(const QString &field) const;
  // The user dragged the column's width in this run.
  bool isUserWidth(const QString &field) const;
  // The cell's text does not fit its column: it shows cut with "…", and its
  // tooltip is the whole text.
  bool isCellCut(int row, const QString &field) const;
  // The grid is never made shorter than its titles, this many rows, its
  // footer and scroll bar (a form that shows a panel above it scrolls
  // instead of squeezing the list).
  void setMinimumRows(int rows);
  // Texts wrap onto more lines, each row as tall as its text up to this many
  // lines, cut there with "…" (0: one line, the default). For short lists:
  // every row is measured.
  void setWrapLines(int lines);

  // --- footers -----------------------------------------------------------------
  void setFooterSum(const QString &field, const QString &format = QStringLiteral("#0.##"));
  void setFooterCount(const QString &field, const QString &format = QStringLiteral("#0.##"));
  void setFooterText(const QString &field, const QString &text);
  void clearFooter(const QString &field);
  // Left, right or centre; by default sums and counts right, text left.
  void setFooterAlignment(const QString &field, Qt::Alignment alignment);
  Footer footerKind(const QString &field) const;
  QString footerText(const QString &field) const;
  // The sum (exact in ten-thousandths) or count; 0 for other kinds. Throws
  // Error with the cause when the rows could not be read whole.
  double footerValue(const QString &field) const;
  // Counts every row again (after changes the grid was not told about).
  void recalcFooters();

  // --- sorting -----------------------------------------------------------------
  Marker sortMarker(const QString &field) const;
  // Shows a marker without sorting; the other columns' markers go.
  void setSortMarker(const QString &field, Marker marker);
  // Sorts every row and sets the marker (Up ascending, Down descending);
  // throws Error when rows it reads cannot be read.
  void sortBy(const QString &field, Qt::SortOrder order);
  // Whether a title click sorts (on by default); titleClicked comes anyway.
  void setSortOnTitleClick(bool on) { m_sortOnTitleClick = on; }

  // --- rows --------------------------------------------------------------------
  QVariant value(int row, const QString &field) const;
  // Changes a value in the grid only (the database is the caller's business).
  void setValue(int row, const QString &field, const QVariant &value);
  QSqlRecord record(int row) const;
  QVariant keyAt(int row) const;
  // A row after the last one showing text in field's column and nothing
  // else; an empty text removes it. It stays last through loads and sorts,
  // is never summed, counted or edited, and its key is never listed by
  // rowKeys() or selectedKeys() (nor its texts by allRowTexts()).
  void setPlaceholder(const QString &field, const QString &text);
  bool isPlaceholder(int row) const { return m_model->isPlaceholder(row); }
  // Row of the placeholder; -1 when none.
  int placeholderRow() const { return m_model->placeholderRow(); }
  // Row holding a key (reading further rows when needed); -1 when none.
  int rowOfKey(const QVariant &key);
  // Keys of every row in shown order (reads every row; throws as fetchAll()).
  QVariantList rowKeys();
  // The current row, -1 when none.
  int currentRow() const;
  QVariant currentKey() const;
  void setCurrentRow(int row);
  // Selected rows in shown order (the placeholder included when selected).
  QList<int> selectedRows() const;
  QVariantList selectedKeys() const;
  // Drops rows from the grid only; the footers follow.
  void removeRowsByKey(const QVariantList &keys);

  // --- cell editing (see the top of this file) ------------------------------------
  void setCellEditor(const QString &field, CellEditor editor);
  CellEditor cellEditor(const QString &field) const;
  void setCommitHandler(CommitFn fn) { m_commit = std::move(fn); }
  // Opens the editor on a cell (as F2 does); false when it is not editable.
  bool editCell(int row, const QString &field);
  bool isEditing() const { return m_editor != nullptr; }
  // The open editor's row and field; -1 and empty when none is open.
  int editRow() const;
  QString editField() const;
  // The open editor's text; empty when none is open.
  QString editText() const;
  // Commits the open cell; true when none is open or the commit was
  // accepted, false when it was refused (the editor stays open).
  bool commitEdit();
  // Closes the open editor without committing.
  void cancelEdit();
  // A drop-down button drawn at the right of every cell of the column (the
  // placeholder's too); a click on it, or Alt+Down on such a cell, first
  // commits an open cell, makes the row current and emits cellButtonClicked
  // (and no rowClicked).
  void setCellButton(const QString &field, bool on = true);

  // --- colours -----------------------------------------------------------------
  void setCellColors(CellColorFn fn);
  // Paints again, asking the callback anew.
  void refreshColors();

  // --- texts as shown ------------------------------------------------------------
  QList<ColumnInfo> visibleColumns() const;
  QString text(int row, const QString &field) const;
  // One row's texts for the shown columns, in shown order.
  QStringList rowTexts(int row) const;
  // Every row's texts (reads every row; throws as fetchAll()).
  QList<QStringList> allRowTexts();
  // Footer texts for the shown columns; empty strings where none.
  QStringList footerTexts() const;
  bool hasFooters() const { return m_model->hasFooters(); }

  // --- layout file -----------------------------------------------------------------
  // Why the columns may not be saved as a layout: the list was not read (its
  // columns are then none or the statement's defaults, never the user's), with
  // the read's cause, or the grid has no columns. Empty when they may.
  QString layoutRefusal() const;
  // Saves the columns (field, order, title, width, visibility, footer); false
  // with layoutRefusal() as the error, the file untouched, when refused.
  bool saveLayout(const QString &path, QString *error = nullptr) const;
  // Applies a saved layout to the columns it names; a missing, unreadable or
  // foreign file changes nothing and gives false.
  bool loadLayout(const QString &path);

  grid::GridModel *gridModel() const { return m_model; }
  grid::GridHeader *gridHeader() const { return m_header; }
  grid::GridFooter *footerRow() const { return m_footer; }

signals:
  // After the sort a title click makes (when on).
  void titleClicked(const QString &field, int position);
  void rowClicked(int row, const QString &field);
  void rowDoubleClicked(int row, const QString &field);
  // The user toggled a tick box (before rowClicked of the same click).
  void tickToggled(int row, const QVariant &key, const QString &field, bool ticked);
  // The user changed the text of the open editor.
  void cellTextEdited(int row, const QString &field, const QString &text);
  // An editor closed without a commit; the cell shows its value as before.
  void cellEditCancelled(int row, const QString &field);
  // A printable key typed on a cell that is not editable (nothing is typed).
  void readOnlyKeyPressed(int row, const QString &field, const QString &text);
  void cellButtonClicked(int row, const QString &field);

protected:
  void updateGeometries() override;
  void paintEvent(QPaintEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  void changeEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
  void commitData(QWidget *editor) override;
  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  int column(const QString &field) const { return m_model->fieldIndex(field); }
  int defaultWidth(int column) const;
  void captureView();
  void applyView();
  void placeFooter();
  // Widths (gridwidths.cpp). fitWidths() sets every shown column's width by
  // the rule above; footers not worked out yet are waited for (the footer
  // row works them out and the grid fits again).
  void fitWidths();
  void scheduleFit();
  void setBaseWidth(int column, int width);
  int baseWidth(int column) const;
  int titleNeed(int column) const;
  int cellWidth(int row, int column) const;
  int cellNeed(int column) const;
  // Measures rows (at most measuredRows() of them); true when a column needs more.
  bool measureRows(int first, int last);
  void forgetMeasures();
  void measureShownRows();
  bool showCellTip(QHelpEvent *event);
  // The footers can be read for their widths now without adding up a long
  // list (else they are worked out when the event loop next runs).
  bool footersAtHand() const;
  void keepMinimumRows();
  void fitRowHeights();
  void onTitleClicked(int logical);
  // Editing, for the delegate.
  friend class grid::GridDelegate;
  void editorOpened(QLineEdit *editor, const QModelIndex &index);
  QString editorText(const QModelIndex &index) const;
  bool editorKey(QKeyEvent *event);
  bool buttonPressed(const QModelIndex &index);
  void endEdit();
  void dropEditor();
  bool hasEditableColumn() const;

  grid::GridModel *m_model = nullptr;
  grid::GridHeader *m_header = nullptr;
  grid::GridFooter *m_footer = nullptr;
  QHash<QString, int> m_defaultWidths; // by lower-case field
  QString m_keyField = QStringLiteral("ID");
  bool m_sortOnTitleClick = true;
  bool m_applying = false;
  bool m_footerShown = false;
  bool m_fitting = false;
  bool m_fitQueued = false;
  // Per column: the widest cell measured (-1: none yet), whether its values
  // are numbers, its title's need (-1: not measured), its width before room
  // was shared out.
  std::vector<int> m_cellWidths;
  std::vector<signed char> m_numeric;
  mutable std::vector<int> m_titleWidths;
  std::vector<int> m_fitted;
  QHash<QString, int> m_dragged; // by lower-case field: widths the user dragged
  QString m_stretchField;
  int m_minimumRows = 0;
  int m_wrapLines = 0;
  int m_shownFirst = -1, m_shownLast = -1; // the rows measured when last painted
  mutable int m_cellMargin = -1, m_tickWidth = -1;
  bool m_skipCapture = false; // columns were cleared since the last load
  CommitFn m_commit;
  QPointer<QLineEdit> m_editor;
  QPersistentModelIndex m_editIndex;
  QString m_editStart;      // the editor's text when it opened
  bool m_editTyped = false; // the user typed into the open editor
  bool m_committing = false;
  bool m_closing = false;   // the grid closes its editor itself
  bool m_swallowRelease = false; // the press was refused by a pending cell
  bool m_buttonClick = false;    // the release was a button's click
};
