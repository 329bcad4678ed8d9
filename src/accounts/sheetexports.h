// The Excel buttons of the main window's list sheets. Each writes the list
// its sheet shows, the shown columns in the shown order under the sheet's
// title, into a new workbook that opens for the user, as the statistics
// dialogs do; the restriction "不允许导出EXCEL" refuses it. A button named
// 导入/出 gets a drop-down with the export and an import this program does
// not provide (disabled, and its tooltip says so). The function keys reach
// the exports through the handlers named after the buttons ("<button>Click").
// The customer-profit and staff-performance sheets keep their Excel button
// disabled.
#pragma once

class QString;
class QWidget;
class TFrm_shopmanage;

// Connects the Excel button of the sheet of that object name, if it has one.
void installSheetExport(const QString &objectName, QWidget *sheet, TFrm_shopmanage *w);
