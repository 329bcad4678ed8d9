/*
 * Adapts a DataGrid to the grid printer and previews it; the source copies columns, rows and
 * footers once, and previewGrid lays out pages under a cancellable long work before showing them.
 */
#include "platform/report/datagridprint.h"

#include "platform/grid/datagrid.h"
#include "platform/longwork.h"

#include <optional>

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

void previewGrid(DataGrid &grid, const GridPrintSettings &settings, QWidget *parent) {
  // printer is built inside the block holding the work and shown after it ends; a cancel or failed
  // layout returns with nothing shown.
  std::optional<GridPrinter> printer;
  {
    const LongWork::Run work(&grid, grid.gridModel()->countRows() >= LongWork::longList(), QString(), true);
    printer.emplace(DataGridPrintSource(grid), settings);
    if (work.cancelled() || !printer->prepareLong(parent))
      return;
  }
  printer->showPrepared(parent);
}
