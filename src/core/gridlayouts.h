// Saved column layouts of the main window's list grids: the folder
// jxcplcolumn beside the program, one file per grid and mode (the data
// grid's own format despite the ".ini" ending), and the default widths a
// list falls back to. A missing, unreadable or foreign file never keeps a
// list from showing: the defaults apply and a fresh file takes its place,
// the file that could not be read kept beside it under another name.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <utility>

class DataGrid;
class TFrm_shopmanage;

namespace gridlayouts {

// The layout folder with a trailing '/'.
QString folder();
// The folder, made when missing; throws Error when it cannot be made.
QString ensureFolder();
// folder() + file.
QString path(const QString &file);

// Empties the column settings of the list grids that share one list select
// (DBGridEh1, DBGridEh2, DBGridEh5), found by name; a grid not built yet is
// skipped. Called before a sheet opens a new select.
void clearcolumns(TFrm_shopmanage *w);

// Opens a new select in a list grid with one default column per field:
// closes the grid, runs clearcolumns, then runs the select (throws Error
// when it fails; the grid stays empty). Emptying the column settings while
// the old list is still open is not enough: the grid takes the old columns'
// order back when the next select replaces them.
void openList(TFrm_shopmanage *w, DataGrid *g, const QString &sql, const QVariantList &binds);

// The width the column at a position needs in the grid's font: what the
// grid fits it to (title, footer, the cells it measured, texts up to the
// grid's cap) and the longest form of a date or document number.
int contentWidth(const DataGrid *g, int position);

// Widths of the columns at positions 1 to widths.size() (position 0 keeps
// its width), each at least as the longest form of its values; the grid
// widens them further to what they show. Throws Error, changing nothing,
// when the grid has fewer columns.
void applyWidths(DataGrid *g, const QList<int> &widths);
// Runs the statement the grid shows again after lines with these keys were
// stored. A list that had rows keeps its columns, layout and footers, and
// its sums take the stored lines over instead of adding up a long list
// again. Returns false when the list had no rows: the caller sets its
// footers then.
bool rerun(DataGrid *g, const QString &sql, const QVariantList &binds, const QVariantList &added);

// Saves the grid's columns to the file (creating the folder or replacing the
// file); throws Error when it cannot be written. Every layout is saved here:
// a grid whose list was not read, or that has no columns
// (DataGrid::layoutRefusal()), is refused with the cause and the file, or
// its absence, stays as it is.
void save(DataGrid *g, const QString &file);

// After a select: loads the file when it holds a layout; otherwise (missing,
// damaged or foreign) applies the default widths to the columns the grid has
// and saves them, as fitted to the list, as the new file. A file that was
// there and could not be read is first renamed aside, and the user is told
// why and under which name it stays (when it cannot be renamed, nothing is
// saved). Either way the grid then fits its columns to what the list shows,
// however narrow the saved widths. Throws Error only when that save fails.
// After a list that was not read it does nothing: no file is judged,
// renamed or written.
void loadOrCreate(DataGrid *g, const QString &file, const QList<int> &defaultWidths);

// "恢复初始列宽": applies the widths, then saves; refused as save() before
// any width changes.
void restoreWidths(DataGrid *g, const QString &file, const QList<int> &widths);

// Grids without a saved layout. Each shown column as wide as its
// contentWidth(), narrower or wider than it was (no width of its own).
void fitColumns(DataGrid *g);
// The named columns at these widths at least; a field the grid lacks is
// skipped.
void setWidths(DataGrid *g, const QList<std::pair<QString, int>> &widths);
// The field's column takes the room the other shown columns leave in the
// view, never less than its contentWidth(), and keeps doing so as the view
// is resized (a name or a text that is the point of the list).
void fillWidth(DataGrid *g, const QString &field);

} // namespace gridlayouts
