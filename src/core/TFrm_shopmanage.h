// The main window. Closing it closes the login form, which ends the program.
#pragma once

#include <QMainWindow>

class Tfrmjxclogin;

class TFrm_shopmanage : public QMainWindow {
  Q_OBJECT
public:
  explicit TFrm_shopmanage(Tfrmjxclogin *login);
  Tfrmjxclogin *loginForm() const { return m_login; }
  // The user id as typed in the login form.
  QString curuserid() const { return m_curuserid; }

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  Tfrmjxclogin *m_login;
  QString m_curuserid;
};
