// Opening the main window in a test, and putting the program's test hooks
// back when a test ends.
#pragma once

#include "support/hooks.h"

#include <QStringList>
#include <memory>

class QWidget;
class TFrm_shopmanage;
class Tfrmjxclogin;

// Hidden: made, not shown. Visible: shown without waiting. Exposed and
// Active: shown and waited for until exposed or active; a window that does
// not get there throws, which fails the test at its setup instead of letting
// it run on a half-made window.
enum class Shown { Hidden, Visible, Exposed, Active };

// The user a window is opened for when the rights are not {"all"}.
struct Clerk {
  QString id = QStringLiteral("clerk");
  QString name = QStringLiteral("店员");
};

// Logs in as the built-in user when rights is {"all"}, otherwise adds the
// clerk holding exactly the named grants and logs in as them, and opens the
// main window with its clock stopped.
std::unique_ptr<TFrm_shopmanage> openMainWindow(Tfrmjxclogin *login, const QStringList &rights,
                                                Shown shown = Shown::Hidden, const Clerk &clerk = {});

// Another main window for the user the login already names, with its clock
// stopped; adds no user.
std::unique_ptr<TFrm_shopmanage> anotherMainWindow(Tfrmjxclogin *login, Shown shown = Shown::Hidden);

// Shows a window made hidden, as openMainWindow does (after the test has
// installed what the shown window needs).
void showWindow(QWidget *w, Shown shown);
