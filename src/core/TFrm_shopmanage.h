// The main window: one page control with a sheet per feature, the status
// bar kept by Timer1 with its news ticker, the current user and rights, and
// the settings file. Closing it closes the login form, which ends the program.
#pragma once

#include "core/news.h"
#include "core/rights.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class IniFile;
class QLabel;
class QNetworkAccessManager;
class QTabWidget;
class QTimer;
class Tfrmjxclogin;

class TFrm_shopmanage : public QMainWindow {
  Q_OBJECT
public:
  explicit TFrm_shopmanage(Tfrmjxclogin *login);
  ~TFrm_shopmanage() override;

  // Builds a feature sheet of another subsystem by its object name; app
  // installs it. Without one, an empty sheet stands in.
  using SheetFactory = std::function<QWidget *(const QString &objectName, TFrm_shopmanage *)>;
  static void setSheetFactory(SheetFactory factory);

  Tfrmjxclogin *loginForm() const { return m_login; }

  // Shared fields.
  IniFile &sysini() const { return *m_sysini; }
  // Keeps the key filename of section Sys equal to the window caption (the
  // clock and the navigation do it over and over: a failed save is told
  // once).
  void keepCaptionKey();
  const QString &curuserid() const { return m_user.curuserid; }
  const QString &dqyhm() const { return m_user.dqyhm; }
  const Rights &rights() const { return m_user.rights; }

  QTabWidget *pagecontrol_xz() const { return m_pages; }
  QWidget *sheet(const QString &objectName) const;
  // Makes a sheet the shown one (its show handler runs).
  void activateSheet(const QString &objectName);

  // Handlers other features run by name (a tool button's click, a
  // function-key dispatcher); they run even while their button is disabled.
  void registerHandler(const QString &name, std::function<void()> handler);
  bool runHandler(const QString &name);
  bool hasHandler(const QString &name) const { return m_handlers.count(name) != 0; }

  // The sheet names in layout order, and their captions.
  static const QList<QPair<QString, QString>> &sheetCaptions();

  void Timer1Timer();
  QTimer *Timer1() const { return m_timer; }
  QString statusBarText() const;
  NewsTicker &ticker() { return m_ticker; }
  // Starts the program file again (the restart command).
  void restartProgram();

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void FormCreate();
  QWidget *makeStaffSheet();
  void FormShow();
  void fetchNews();
  QString chooseStartPage(QString *handler) const;

  Tfrmjxclogin *m_login;
  std::unique_ptr<IniFile> m_sysini;
  CurrentUser m_user;
  QTabWidget *m_pages = nullptr;
  QLabel *m_status = nullptr;
  QTimer *m_timer = nullptr;
  QString m_shownUserId; // the user the status bar shows, as last looked up
  QNetworkAccessManager *m_net = nullptr;
  NewsTicker m_ticker;
  QString m_startHandler;
  bool m_shown = false;
  std::map<QString, std::function<void()>> m_handlers;
};
