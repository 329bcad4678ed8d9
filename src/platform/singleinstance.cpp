/*
 * Keeps one running copy per user. check() first asks a running copy over a local socket whether
 * its main window is open, then tries the lock file in the runtime folder, and only the copy that
 * takes the lock starts the server. Both names carry the user id, so copies of different users
 * never meet. Each message is one line ending in a newline: the window query is answered "open" or
 * "closed", and any other line goes to the command handler.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace {
const QByteArray windowQuery = "window?\n";

QString runtimeDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty())
    dir = QDir::tempPath();
  return dir;
}
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() {
  if (m_server)
    m_server->close();
}

QString SingleInstance::serverName() const {
  // For a name "shop" and user id 1000 this gives "shop-1000", used both as the server name and in
  // the lock file's name.
  return QStringLiteral("%1-%2").arg(m_name).arg(uint(getuid()));
}

bool SingleInstance::askRunning(bool *mainWindowOpen, int timeoutMs) const {
  QLocalSocket s;
  s.connectToServer(serverName());
  if (!s.waitForConnected(timeoutMs))
    return false;
  s.write(windowQuery);
  s.flush();
  QByteArray answer;
  // The answer may arrive in pieces, so reading goes on until its newline has come or a wait times
  // out.
  while (!answer.contains('\n')) {
    if (!s.waitForReadyRead(timeoutMs))
      return false;
    answer += s.readAll();
  }
  if (mainWindowOpen)
    *mainWindowOpen = answer.startsWith("open");
  return true;
}

bool SingleInstance::tryLock() {
  m_lock = std::make_unique<QLockFile>(runtimeDir() + QStringLiteral("/") + serverName() + QStringLiteral(".lock"));
  // 0 turns off judging the lock stale by its age, so a live holder keeps it however long it runs.
  m_lock->setStaleLockTime(0);
  if (m_lock->tryLock(0))
    return true;
  m_lock.reset();
  return false;
}

bool SingleInstance::listen() {
  // Removes a socket left by a copy that died. This runs only after tryLock(), so it never removes
  // the socket of a copy that still holds the lock.
  QLocalServer::removeServer(serverName());
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
  return m_server->listen(serverName());
}

SingleInstance::State SingleInstance::check() {
  bool open = false;
  // A copy that answers "closed" falls through to the lock, which it still holds, so the result is
  // AlreadyRunning.
  if (askRunning(&open) && open)
    return State::MainWindowOpen;
  if (!tryLock())
    return State::AlreadyRunning;
  listen();
  return State::First;
}

bool SingleInstance::sendCommand(const QString &command, int timeoutMs) const {
  QLocalSocket s;
  s.connectToServer(serverName());
  if (!s.waitForConnected(timeoutMs))
    return false;
  s.write(command.toUtf8() + '\n');
  if (!s.waitForBytesWritten(timeoutMs))
    return false;
  s.disconnectFromServer();
  return true;
}

void SingleInstance::onNewConnection() {
  while (QLocalSocket *s = m_server->nextPendingConnection()) {
    // The socket deletes itself when the client hangs up, so finished connections do not pile up
    // under the server.
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      while (s->canReadLine()) {
        const QByteArray line = s->readLine();
        // readLine() keeps the trailing newline, so the comparison includes it. Lines passed to
        // the handler are trimmed instead.
        if (line == windowQuery) {
          const bool open = m_probe && m_probe();
          s->write(open ? "open\n" : "closed\n");
          s->flush();
        } else if (m_handler) {
          m_handler(QString::fromUtf8(line).trimmed());
        }
      }
    });
  }
}
