// The main window's sheets of the accounts subsystem, made by object name.
#pragma once

#include <QString>

class QWidget;
class TFrm_shopmanage;

// The partner sheet for "spSkinTabSheet7", the monthly and daily sales
// statistics for "spSkinTabSheet6" and "spSkinTabSheet10", the staff and
// customer sales statistics for "spSkinTabSheet5" and "spSkinTabSheet9";
// nullptr for any other name.
QWidget *makeAccountSheet(const QString &objectName, TFrm_shopmanage *w);

// Installs a sheet factory on the main window class that makes the sheets
// above and, for every other name, the trading documents' sheets
// (makeDocumentSheet), each with its Excel export (sheetexports.h). The
// program and the tests build their main windows this way; it replaces
// installDocumentSheets().
void installAccountSheets();
