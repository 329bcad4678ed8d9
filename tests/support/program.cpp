#include "support/program.h"

#include "accounts/program.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

std::unique_ptr<Tfrmjxclogin> startProgram() {
  installProgram();
  return std::make_unique<Tfrmjxclogin>();
}

TFrm_shopmanage *logIn(Tfrmjxclogin *login, const QString &user, const QString &password) {
  login->Com_user()->setEditText(user);
  login->Edit_Password()->setText(password);
  login->Butto_inClick();
  TFrm_shopmanage *w = login->mainWindow();
  if (w)
    w->Timer1()->stop();
  return w;
}
