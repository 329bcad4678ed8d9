// Starts the helper programs of the tools menu: a calculator from the
// system, the calendar and the updater beside the program, the help file
// with the desktop's viewer, and web addresses in the browser. A program
// this launcher started is not started again while it still runs (there is
// no portable way to raise another program's window on X11). Every failure
// is silent.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <map>

class ToolLauncher {
public:
  enum class Tool { Calculator, Calendar, Updater };
  enum class Result { Started, AlreadyRunning, NotFound, Failed };

  // What the launcher touches of the system; tests replace parts of it.
  struct Environment {
    // Folders searched for the calendar, the updater and the help file, in
    // order (the program folder, then the executable's own folder).
    QStringList folders;
    // Where the calculator is looked for; empty: the PATH of the system.
    QStringList searchPaths;
    // Starts a program detached in a working folder; returns its process
    // id, 0 on failure.
    std::function<qint64(const QString &program, const QString &workingFolder)> start;
    // Whether that process still runs.
    std::function<bool(qint64 pid)> running;
    // Opens a document or address with the desktop's default program.
    std::function<bool(const QUrl &url)> openUrl;
  };
  static Environment systemEnvironment();

  explicit ToolLauncher(Environment env = systemEnvironment());
  void setEnvironment(Environment env);
  const Environment &environment() const { return m_env; }

  // The calculators tried in order.
  static const QStringList &calculatorPrograms();
  // The file names beside the program.
  static QString calendarProgram() { return QStringLiteral("WNL"); }
  static QString updaterProgram() { return QStringLiteral("CorvaneUpdate"); }
  static QString helpFile() { return QStringLiteral("帮助.chm"); }

  Result calculator();
  Result calendar();
  Result updater();
  // Opens the help file beside the program; false when it is missing or no
  // viewer took it.
  bool help();
  // Opens an address in the browser; an empty address does nothing.
  bool openAddress(const QString &address);

  // The process id of a tool this launcher started (0: none).
  qint64 pid(Tool tool) const;
  // The program path a tool was last started from.
  QString program(Tool tool) const;

private:
  Result launch(Tool tool, const QString &program);
  QString besideProgram(const QString &name) const;

  Environment m_env;
  struct Started {
    qint64 pid = 0;
    QString program;
  };
  std::map<Tool, Started> m_started;
};
