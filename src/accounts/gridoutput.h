// The lists of the statistics dialogs go out as they show: into a new
// workbook left open for the user (the shown columns in the shown order),
// or to the grid printer's preview with the day of printing under the list.
#pragma once

class DataGrid;
class QString;
class QWidget;

void exportShownGrid(DataGrid *grid, const QString &title);
void previewDatedGrid(DataGrid *grid, const QString &title, QWidget *parent);
