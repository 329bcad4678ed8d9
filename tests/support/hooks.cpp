// Each layer's test support resets the hooks of its own layer and of the
// layers below: SUPPORT_LAYER is the layer the library is built for
// (0 platform, 1 core, 2 documents, 3 accounts).
#include "support/hooks.h"

#include "platform/report/prepared.h"
#include "platform/report/report.h"
#include "platform/report/reportwindows.h"

#ifndef SUPPORT_LAYER
#error "SUPPORT_LAYER names the layer this test support is built for (tests/CMakeLists.txt)"
#endif
#if SUPPORT_LAYER >= 1
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#endif
#if SUPPORT_LAYER >= 2
#include "documents/documentnumbers.h"
#include "documents/quickaddpartner.h"
#endif
#if SUPPORT_LAYER >= 3
#include "accounts/OLEExpExcel.h"
#include "accounts/TFrmQFDXPT.h"
#endif

void resetHooks() {
  PrintableDocument::setPreviewHook(nullptr);
  Report::setDesignerHook(nullptr);
  reportwindows::setModalRunner(nullptr);
  reportwindows::setPrompts({});
#if SUPPORT_LAYER >= 1
  TFrm_shopmanage::setSheetFactory(nullptr);
  Tfrmjxclogin::setMainWindowFactory(nullptr);
  Navigation::setModalRunner(nullptr);
  Navigation::setDialogFactory(QStringLiteral("TFrmQFDXPT"), nullptr);
#endif
#if SUPPORT_LAYER >= 2
  docnumbers::setLetterSource(nullptr);
  quickaddpartner::setOpener(nullptr);
#endif
#if SUPPORT_LAYER >= 3
  TFrmQFDXPT::setBatchPause(nullptr);
  TOLEExcel::setOpener(nullptr);
  TOLEExcel::setOutputFolder(QString());
#endif
}
