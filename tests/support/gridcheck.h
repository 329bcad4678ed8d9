// Whether a grid's column widths keep the rule every grid of the program
// follows, measured in the grid's own fonts and the delegate's own measure
// (independent of the grid's fitting code):
// - a column is at least as wide as its title (the lower row of a two-level
//   title, with room for a sort marker beside it) and shows its footer whole;
// - a number column shows every measured value whole;
// - a text column shows its texts up to the grid's cap, and cuts a longer one
//   only when the columns fill the view (room left goes to cut texts);
// - a column the user dragged is left as dragged;
// - a cut cell's tooltip is its whole text, any other cell's the grid's own.
// The rows looked at are those the grid measures: the first rows read and
// the rows in view.
#pragma once

#include <QStringList>

class DataGrid;

namespace gridcheck {

// The shown columns that break the rule, as "field: needs N, has M" (or what
// else is wrong). Empty when all keep it.
QStringList cutColumns(DataGrid *g);

// The tooltip a cell shows (the grid must be shown; the cell is scrolled into
// view first).
QString tipAt(DataGrid *g, int row, const QString &field);

// The cells in view whose tooltip breaks the rule, as "field row N: tooltip".
// The grid must be shown.
QStringList wrongTips(DataGrid *g);

// What a screen reader would miss of the grid, read the way the desktop's
// accessibility bridge reads it: the grid's accessible table must end with
// the footer row ("合计行", role footer) whenever footers show, its
// description naming each shown footer by its column's title, in shown
// order ("title：text", a two-level title with a blank for its bar); and
// every shown column's title (a two-level one with a blank for its bar) must
// be found as the header of the cell in row 0, also when the list has no rows.
QStringList unreadable(DataGrid *g);

// What keeps the rows from being read on screen: a row taller than the list's
// view (its middle out of sight), or a view too short to show at least
// min(rows, 3) whole rows (a panel above squeezing the list).
QStringList hiddenRows(DataGrid *g);

} // namespace gridcheck
