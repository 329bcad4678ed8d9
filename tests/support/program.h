// The program as main() builds it, for tests of what a user gets: the same
// installProgram() call, the login form, and a login through its own button.
#pragma once

#include <QString>
#include <memory>

class DataGrid;
class TFrm_shopmanage;
class Tfrmjxclogin;

// installProgram() and the login form, as main() makes them. The form runs
// the start-up road in the test's program folder.
std::unique_ptr<Tfrmjxclogin> startProgram();

// Logs in through the login form's button; returns the main window the
// login made (owned by the login form), or nullptr when the login failed.
// The main window's clock is stopped (it writes the status bar and the
// settings file).
TFrm_shopmanage *logIn(Tfrmjxclogin *login, const QString &user = QStringLiteral("超级用户"),
                       const QString &password = QString());

// A shop of n sales lines of a few products, customers and days; the
// connection is closed again, as the program finds a file at its start.
void salesShop(int n);

// Clicks the title of a grid's column as the user does (a sort).
void clickTitle(DataGrid *g, const QString &field);
