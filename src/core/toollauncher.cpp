/*
 * Finds and starts the tool programs through a replaceable Environment, and remembers for each
 * tool the process id it got back. A second request while that process still lives returns
 * AlreadyRunning instead of starting another copy. systemEnvironment wires in the real system: the
 * program folder plus the executable's folder, a detached QProcess start, a process probe, and
 * QDesktopServices for documents and addresses. The calculator is looked up on PATH or the given
 * search paths. The calendar, updater and help file are looked up in the folders, in order.
 */
#include "core/toollauncher.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace {

// Reports whether the id still names a live process. Non-positive ids are never running.
bool processRunning(qint64 pid) {
  if (pid <= 0)
    return false;
#ifdef Q_OS_UNIX
  // Signal 0 sends nothing and only checks the id. EPERM means the process exists but belongs to
  // another user, so it still counts as running.
  if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
    return false;
#ifdef Q_OS_LINUX
  // A detached process belongs to init once it ends; until init reaps it,
  // the id still answers but the program is gone.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  // If the stat file cannot be read, the kill check alone decides.
  if (stat.open(QIODevice::ReadOnly)) {
    const QByteArray s = stat.readAll();
    // The process name sits in parentheses and may itself contain ')' or spaces, so the last ')'
    // is taken. For "1234 (calc) Z 1", ')' is at 10 and the state letter at 12 is 'Z'.
    const int close = s.lastIndexOf(')');
    if (close >= 0 && close + 2 < s.size()) {
      const char state = s.at(close + 2);
      if (state == 'Z' || state == 'X')
        return false;
    }
  }
#endif
  return true;
#else
  // Without a check, a remembered tool never counts as running, so each request starts it again.
  return false;
#endif
}

} // namespace

ToolLauncher::Environment ToolLauncher::systemEnvironment() {
  Environment env;
  env.folders << programfolder::path();
  // The list is compared by exact string, so this folder is added only when it is spelled
  // differently from the program folder.
  const QString exeDir = QDir::cleanPath(QCoreApplication::applicationDirPath()) + QLatin1Char('/');
  if (!env.folders.contains(exeDir))
    env.folders << exeDir;
  env.start = [](const QString &program, const QString &workingFolder) -> qint64 {
    qint64 pid = 0;
    // A failed start yields 0, as the Environment contract expects.
    return QProcess::startDetached(program, {}, workingFolder, &pid) ? pid : 0;
  };
  env.running = processRunning;
  env.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
  return env;
}

ToolLauncher::ToolLauncher(Environment env) : m_env(std::move(env)) {}

void ToolLauncher::setEnvironment(Environment env) {
  m_env = std::move(env);
  // Process ids recorded under the old environment say nothing about the new one.
  m_started.clear();
}

const QStringList &ToolLauncher::calculatorPrograms() {
  static const QStringList programs{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                    QStringLiteral("qalculate-qt"), QStringLiteral("galculator"),
                                    QStringLiteral("xcalc")};
  return programs;
}

QString ToolLauncher::besideProgram(const QString &name) const {
  for (const QString &folder : m_env.folders) {
    const QFileInfo f(QDir(folder).filePath(name));
    if (f.isFile())
      return f.absoluteFilePath();
  }
  return {};
}

ToolLauncher::Result ToolLauncher::launch(Tool tool, const QString &program) {
  auto it = m_started.find(tool);
  // With no running function set, a remembered tool is always started anew.
  if (it != m_started.end() && m_env.running && m_env.running(it->second.pid))
    return Result::AlreadyRunning;
  // An empty path (nothing found) and a path that is not executable both give NotFound.
  if (program.isEmpty() || !QFileInfo(program).isExecutable())
    return Result::NotFound;
  // The working folder is the program's own folder. A missing start function counts as a failed
  // start.
  const qint64 pid = m_env.start ? m_env.start(program, QFileInfo(program).absolutePath()) : 0;
  if (pid <= 0)
    return Result::Failed;
  // This replaces any earlier entry for the tool, so pid and program describe the latest start.
  m_started[tool] = {pid, program};
  return Result::Started;
}

ToolLauncher::Result ToolLauncher::calculator() {
  QString program;
  // The first candidate found wins. When none is found, program stays empty and launch reports
  // NotFound.
  for (const QString &name : calculatorPrograms()) {
    program = m_env.searchPaths.isEmpty() ? QStandardPaths::findExecutable(name)
                                          : QStandardPaths::findExecutable(name, m_env.searchPaths);
    if (!program.isEmpty())
      break;
  }
  return launch(Tool::Calculator, program);
}

ToolLauncher::Result ToolLauncher::calendar() { return launch(Tool::Calendar, besideProgram(calendarProgram())); }

ToolLauncher::Result ToolLauncher::updater() { return launch(Tool::Updater, besideProgram(updaterProgram())); }

bool ToolLauncher::help() {
  const QString file = besideProgram(helpFile());
  if (file.isEmpty() || !m_env.openUrl)
    return false;
  return m_env.openUrl(QUrl::fromLocalFile(file));
}

bool ToolLauncher::openAddress(const QString &address) {
  const QString a = address.trimmed();
  if (a.isEmpty() || !m_env.openUrl)
    return false;
  // fromUserInput gives a bare host name a scheme, so typed addresses without one still open.
  const QUrl url = QUrl::fromUserInput(a);
  return url.isValid() && m_env.openUrl(url);
}

qint64 ToolLauncher::pid(Tool tool) const {
  auto it = m_started.find(tool);
  // Entries stay after the process ends, so this returns the last started id, not a live one.
  return it == m_started.end() ? 0 : it->second.pid;
}

QString ToolLauncher::program(Tool tool) const {
  auto it = m_started.find(tool);
  return it == m_started.end() ? QString() : it->second.program;
}
