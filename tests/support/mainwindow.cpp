/*
 * Opens the program's main window for a test. openMainWindow may first seed a userinfo row for the
 * clerk, with each named right set to 1, and types the user into the login form's user box. It
 * then leaves the building to anotherMainWindow, which makes the window on that login, stops its
 * Timer1 and passes it to showWindow. For Exposed and Active, showWindow waits and fails the setup
 * when the window never gets there.
 */
#include "support/mainwindow.h"
#include "support/fixtures.h"

#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QVariantMap>

void showWindow(QWidget *w, Shown shown) {
  if (shown == Shown::Hidden)
    return;
  w->show();
  if (shown == Shown::Exposed && !QTest::qWaitForWindowExposed(w))
    FAIL_SETUP(QStringLiteral("the window %1 was not exposed").arg(w->objectName()));
  if (shown == Shown::Active) {
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
      FAIL_SETUP(QStringLiteral("the window %1 did not become active").arg(w->objectName()));
  }
}

std::unique_ptr<TFrm_shopmanage> openMainWindow(Tfrmjxclogin *login, const QStringList &rights, Shown shown,
                                                const Clerk &clerk) {
  QString user = QStringLiteral("超级用户");
  // Only the exact list {"all"} keeps the built-in user: an empty list still seeds a clerk, one
  // holding no grants, and {"all", "x"} seeds a clerk holding columns "all" and "x".
  if (rights != QStringList{QStringLiteral("all")}) {
    QVariantMap row{{QStringLiteral("userId"), clerk.id}, {QStringLiteral("userName"), clerk.name}};
    for (const QString &r : rights)
      row[r] = 1;
    seed::insertRow(QStringLiteral("userinfo"), row);
    user = clerk.id;
  }
  login->Com_user()->setEditText(user);
  return anotherMainWindow(login, shown);
}

std::unique_ptr<TFrm_shopmanage> anotherMainWindow(Tfrmjxclogin *login, Shown shown) {
  auto w = std::make_unique<TFrm_shopmanage>(login);
  w->Timer1()->stop(); // the clock writes the status bar and the settings file
  showWindow(w.get(), shown);
  return w;
}
