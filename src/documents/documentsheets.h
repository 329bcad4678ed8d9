// The main window's sheets of the trading documents, made by object name.
#pragma once

#include <QString>

class QWidget;
class TFrm_shopmanage;

// The purchase sheet for "spSkinTabSheet1", the sales sheet for
// "spSkinTabSheet2", the stock and profit sheet for "spSkinTabSheet3"; nullptr for any other name.
QWidget *makeDocumentSheet(const QString &objectName, TFrm_shopmanage *w);

// Installs a sheet factory on the main window class that makes the sheets
// above (the program and the tests build their main windows this way).
void installDocumentSheets();
