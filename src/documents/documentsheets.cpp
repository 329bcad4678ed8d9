/*
 * Maps the three trading sheets' object names to new sheet widgets, and installs that mapping as
 * the main window's sheet factory along with the grid wait box.
 */
#include "documents/documentsheets.h"
#include "core/TFrm_shopmanage.h"
#include "documents/TFrmKCDD.h"
#include "documents/cgsheet.h"
#include "documents/kcsheet.h"
#include "documents/xssheet.h"

QWidget *makeDocumentSheet(const QString &objectName, TFrm_shopmanage *w) {
  if (objectName == QLatin1String("spSkinTabSheet1"))
    return new CgSheet(w);
  if (objectName == QLatin1String("spSkinTabSheet2"))
    return new XsSheet(w);
  if (objectName == QLatin1String("spSkinTabSheet3"))
    return new KcSheet(w);
  return nullptr;
}

void installDocumentSheets() {
  TFrm_shopmanage::setSheetFactory(&makeDocumentSheet);
  installGridWaitBox();
}
