#include "accounts/program.h"
#include "accounts/TFrmHK.h"
#include "accounts/TFrmQFDXPT.h"
#include "accounts/TFrmWLDW.h"
#include "accounts/TFrmYGTC.h"
#include "accounts/TFrmqkhk.h"
#include "accounts/accountsheets.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "documents/TFrmKCDD.h"
#include "platform/report/reportwindows.h"
#include "platform/widgets/keyfilter.h"

void installProgram() {
  installAccountSheets();
  // Long grid work (loading or sorting a long list) shows the wait box.
  installGridWaitBox();
  installQuickAddPartner();
  installBulkSms();
  reportwindows::install();
  // A focused button takes Enter in every window, as it takes Space.
  KeyFilter::installButtonEnter();

  // Handlers of the accounts layer that hang on the main window itself.
  Tfrmjxclogin::setMainWindowFactory([](Tfrmjxclogin *l) {
    auto *w = new TFrm_shopmanage(l);
    installRepayment(w);
    installDebtStats(w);
    installCommission(w);
    return w;
  });
}
