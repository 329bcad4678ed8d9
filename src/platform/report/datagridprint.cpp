#include "platform/report/datagridprint.h"

#include "platform/grid/datagrid.h"

DataGridPrintSource::DataGridPrintSource(DataGrid &grid) {
  for (const DataGrid::ColumnInfo &c : grid.visibleColumns()) {
    titles << c.title;
    widths << c.width;
    alignments << c.alignment;
  }
  rows = grid.allRowTexts();
  if (grid.hasFooters())
    footers = grid.footerTexts();
}
