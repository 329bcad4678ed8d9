#include "support/mainwindow.h"
#include "support/fixtures.h"

#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/documentnumbers.h"
#include "platform/report/prepared.h"
#include "platform/report/report.h"
#include "platform/report/reportwindows.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <stdexcept>

std::unique_ptr<TFrm_shopmanage> openMainWindow(Tfrmjxclogin *login, const QStringList &rights, Shown shown) {
  QString user = QStringLiteral("超级用户");
  if (rights != QStringList{QStringLiteral("all")}) {
    QVariantMap row{{QStringLiteral("userId"), QStringLiteral("clerk")}, {QStringLiteral("userName"), QStringLiteral("店员")}};
    for (const QString &r : rights)
      row[r] = 1;
    seed::insertRow(QStringLiteral("userinfo"), row);
    user = QStringLiteral("clerk");
  }
  login->Com_user()->setEditText(user);
  auto w = std::make_unique<TFrm_shopmanage>(login);
  w->Timer1()->stop(); // the clock writes the status bar and the settings file
  if (shown == Shown::Active) {
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
      throw std::runtime_error("the main window did not become active");
  }
  return w;
}

void resetHooks() {
  TFrm_shopmanage::setSheetFactory(nullptr);
  Navigation::setModalRunner(nullptr);
  PrintableDocument::setPreviewHook(nullptr);
  Report::setDesignerHook(nullptr);
  reportwindows::setModalRunner(nullptr);
  docnumbers::setLetterSource(nullptr);
}
