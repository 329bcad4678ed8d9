// The grid printer's view of a DataGrid: its shown columns in shown order
// with their titles, widths and alignment, every row's display texts and
// the footer texts when the grid has footers. Read once, when made.
#pragma once

#include "platform/report/gridprinter.h"

class DataGrid;
class QWidget;

class DataGridPrintSource : public GridPrintTable {
public:
  // Reads every row of the grid (rows not fetched yet included).
  explicit DataGridPrintSource(DataGrid &grid);
};

// Previews grid printed with settings: its rows read and its pages laid
// out as one work under the wait box (shown once it takes a while, at once
// for a long list), whose 取消 stops it: then nothing shows.
void previewGrid(DataGrid &grid, const GridPrintSettings &settings, QWidget *parent);
