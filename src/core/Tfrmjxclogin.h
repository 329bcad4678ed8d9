// The login form: the program's main form. Its creation runs the start-up
// road (location guard, database file, connection, schema, user list); its
// close disconnects the database and marks the file.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class Tfrmjxclogin;
}
class QComboBox;
class QLineEdit;
class QPushButton;
class TFrm_shopmanage;

class Tfrmjxclogin : public QWidget {
  Q_OBJECT
public:
  explicit Tfrmjxclogin(QWidget *parent = nullptr);
  ~Tfrmjxclogin() override;

  QComboBox *Com_user() const;
  QLineEdit *Edit_Password() const;
  QPushButton *Button_in() const;
  QPushButton *SBCANCEL() const;

  // The main window once a login succeeded (created once).
  TFrm_shopmanage *mainWindow() const { return m_main; }
  // True when the start-up road refused the program's location, its folder
  // or its database file (the program then ends).
  bool terminating() const { return m_terminating; }

  // Creates the main window after a successful login; app installs it so the
  // main window can be assembled from all subsystems.
  using MainWindowFactory = std::function<TFrm_shopmanage *(Tfrmjxclogin *)>;
  static void setMainWindowFactory(MainWindowFactory factory);

  void Butto_inClick();

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void FormCreate();
  void FormClose();
  // Why the shop cannot be used now: held by another copy of the program or
  // locked by another program; empty when it is free (this process then
  // holds the shop).
  QString shopInUse(bool connected) const;
  // Shows why the program cannot start and ends it.
  void refuseStart(const QString &why);
  std::unique_ptr<Ui::Tfrmjxclogin> ui;
  TFrm_shopmanage *m_main = nullptr;
  bool m_terminating = false;
  bool m_closed = false;
  bool m_fileHeld = false; // the start-up road took the file: its close marks it
};

// The main caption, taken by the login form and the main window.
QString mainCaption();
