/*
 * Maps the main window's tab sheet object names to the account subsystem's sheets. The installed
 * factory asks this mapping first and then the document sheets, and gives every sheet made by
 * either its Excel export.
 */
#include "accounts/accountsheets.h"
#include "accounts/incomeexpensesheet.h"
#include "accounts/khglsheet.h"
#include "accounts/profitstatsheet.h"
#include "accounts/salesstatsheet.h"
#include "accounts/sheetexports.h"
#include "accounts/staffcuststatsheet.h"
#include "core/TFrm_shopmanage.h"
#include "documents/documentsheets.h"

QWidget *makeAccountSheet(const QString &objectName, TFrm_shopmanage *w) {
  if (objectName == QLatin1String("spSkinTabSheet7"))
    return new KhglSheet(w);
  if (objectName == QLatin1String("spSkinTabSheet6"))
    return new SalesStatSheet(SalesStatSheet::Monthly, w);
  if (objectName == QLatin1String("spSkinTabSheet10"))
    return new SalesStatSheet(SalesStatSheet::Daily, w);
  if (objectName == QLatin1String("spSkinTabSheet5"))
    return new PartySalesSheet(staffcuststats::Staff, w);
  if (objectName == QLatin1String("spSkinTabSheet9"))
    return new PartySalesSheet(staffcuststats::Customer, w);
  if (objectName == QLatin1String("spSkinTabSheet8"))
    return new IncomeExpenseSheet(w);
  if (objectName == QLatin1String("TabSheetKHLR"))
    return new ProfitSheet(profitstats::By::Customer, w);
  if (objectName == QLatin1String("TabSheetYGLR"))
    return new ProfitSheet(profitstats::By::Staff, w);
  // A null result lets the factory try the document sheets.
  return nullptr;
}

void installAccountSheets() {
  TFrm_shopmanage::setSheetFactory([](const QString &objectName, TFrm_shopmanage *w) -> QWidget * {
    QWidget *sheet = makeAccountSheet(objectName, w);
    if (!sheet)
      sheet = makeDocumentSheet(objectName, w);
    // A name unknown to both yields nullptr and gets no export.
    if (sheet)
      installSheetExport(objectName, sheet, w);
    return sheet;
  });
}
