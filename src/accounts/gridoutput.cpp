#include "accounts/gridoutput.h"
#include "accounts/OLEExpExcel.h"
#include "platform/grid/datagrid.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"

#include <QDate>

void exportShownGrid(DataGrid *grid, const QString &title) {
  QList<int> columns;
  for (const DataGrid::ColumnInfo &c : grid->visibleColumns())
    columns << grid->fields().indexOf(c.field);
  TOLEExcel x;
  x.CreateExcelApp();
  x.setVisible(true);
  x.Title = {title};
  x.ExportDBGridEh(grid->model(), columns);
}

void previewDatedGrid(DataGrid *grid, const QString &title, QWidget *parent) {
  GridPrintSettings s;
  s.title = title;
  s.pageHeaderFontSize = 12;
  s.afterGridText = QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  GridPrinter(DataGridPrintSource(*grid), s).showPreview(parent);
}
