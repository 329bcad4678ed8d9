/*
 * Sends a statistics grid out as it is shown: to a workbook left open, with a wait box for long
 * lists, or to the print preview with the print date under the list.
 */
#include "accounts/gridoutput.h"
#include "accounts/OLEExpExcel.h"
#include "platform/grid/datagrid.h"
#include "platform/longwork.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"

#include <QDate>

void exportShownGrid(DataGrid *grid, const QString &title) {
  QList<int> columns;
  for (const DataGrid::ColumnInfo &c : grid->visibleColumns())
    columns << grid->fields().indexOf(c.field);
  // A long list is written under the wait box, with the records written.
  const qint64 rows = grid->gridModel()->countRows();
  // The wait box shows only when the row count reaches LongWork::longList().
  const LongWork::Run wait(grid, rows >= LongWork::longList());
  TOLEExcel x;
  x.CreateExcelApp();
  x.setVisible(true);
  x.Title = {title};
  x.Progress = [&](qint64 records) { wait.progress(records, rows); };
  // Progress is set to complete only when the export reports success.
  if (x.ExportDBGridEh(grid->model(), columns))
    wait.progress(rows, rows);
}

void previewDatedGrid(DataGrid *grid, const QString &title, QWidget *parent) {
  GridPrintSettings s;
  s.title = title;
  s.pageHeaderFontSize = 12;
  s.afterGridText = QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  previewGrid(*grid, s, parent);
}
