// Started by tst_batchcrash as the program: opens the program folder given
// as its argument through the start-up road, opens the stored sales
// document D1 for a batch edit, adds a line and checks out; the save dies
// inside its transaction, after the document's stored lines were deleted.
#include "core/Tfrmjxclogin.h"
#include "documents/batchdoc.h"
#include "platform/programfolder.h"
#include "support/fixtures.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  programfolder::setPath(app.arguments().value(1));
  MessageRecorder rec;
  Tfrmjxclogin login;
  batchdoc::Document doc = batchdoc::Document::edit(Side::Sales, 1, QStringLiteral("D1"));
  addline::Entry e;
  e.productClass = QStringLiteral("电器");
  e.product = QStringLiteral("电视机");
  e.spec = QStringLiteral("39寸");
  e.code = QStringLiteral("DSJ");
  e.date = QStringLiteral("2024-03-04");
  e.quantity = QStringLiteral("1");
  e.price = QStringLiteral("5");
  e.clerk = QStringLiteral("艾米");
  if (!doc.add(e, {}).stored())
    return 2;
  batchdoc::setSaveHook([](batchdoc::SaveStep s) {
    if (s == batchdoc::SaveStep::Insert) {
      std::printf("in the save\n");
      std::fflush(stdout);
      std::abort();
    }
  });
  batchdoc::CheckoutInput in;
  in.total = doc.totalText();
  in.paid = in.total;
  in.partner = QStringLiteral("老客户");
  doc.checkout(in, {});
  std::printf("saved\n");
  return 0;
}
