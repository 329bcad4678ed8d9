// One running program per user: a lock file stands in for the named mutex
// and a local socket server answers a second start, telling it whether the
// main window is open. The same socket carries commands to the running copy.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT
public:
  enum class State { First, MainWindowOpen, AlreadyRunning };

  explicit SingleInstance(const QString &name, QObject *parent = nullptr);
  ~SingleInstance() override;

  // Asks a running copy whether its main window is open (the window check).
  // Returns true and sets mainWindowOpen when a copy answered.
  bool askRunning(bool *mainWindowOpen, int timeoutMs = 2000) const;
  // Takes the lock (the mutex); false when another copy holds it.
  bool tryLock();
  // Starts answering later starts. Call after tryLock().
  bool listen();

  // The two steps of the program start in order: window check, then lock.
  State check();

  // Tells the answering server whether the main window is open.
  void setMainWindowProbe(std::function<bool()> probe) { m_probe = std::move(probe); }
  // Called for each command line a client sends (other than the window check).
  void setCommandHandler(std::function<void(const QString &)> handler) { m_handler = std::move(handler); }
  // Sends one command to the running copy; true when it was delivered.
  bool sendCommand(const QString &command, int timeoutMs = 2000) const;

  QString serverName() const;

private:
  void onNewConnection();
  QString m_name;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer *m_server = nullptr;
  std::function<bool()> m_probe;
  std::function<void(const QString &)> m_handler;
};
