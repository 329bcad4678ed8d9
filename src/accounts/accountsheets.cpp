#include "accounts/accountsheets.h"
#include "accounts/khglsheet.h"
#include "core/TFrm_shopmanage.h"
#include "documents/documentsheets.h"

QWidget *makeAccountSheet(const QString &objectName, TFrm_shopmanage *w) {
  if (objectName == QLatin1String("spSkinTabSheet7"))
    return new KhglSheet(w);
  return nullptr;
}

void installAccountSheets() {
  TFrm_shopmanage::setSheetFactory([](const QString &objectName, TFrm_shopmanage *w) -> QWidget * {
    if (QWidget *sheet = makeAccountSheet(objectName, w))
      return sheet;
    return makeDocumentSheet(objectName, w);
  });
}
