#include "platform/shoplock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shoplock {

namespace {

int g_fd = -1;
QString g_folder;

// SQLite's lock bytes (its unix file locking): the pending byte, the
// reserved byte and the shared range behind them, at 1 GiB.
constexpr off_t lockBytesStart = 0x40000000;
constexpr off_t lockBytesLength = 2 + 510;

} // namespace

Result acquire(const QString &folder) {
  if (g_fd >= 0 && g_folder == folder)
    return Result::Held;
  release();
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return Result::Unsupported;
  int r;
  do
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int e = errno;
    ::close(fd);
    return e == EWOULDBLOCK ? Result::InUse : Result::Unsupported;
  }
  g_fd = fd;
  g_folder = folder;
  return Result::Held;
}

void release() {
  if (g_fd >= 0)
    ::close(g_fd);
  g_fd = -1;
  g_folder.clear();
}

bool databaseLockedElsewhere(const QString &path) {
  // Closing a descriptor drops this process's own locks on the file, so the
  // look happens only while the program's connection is closed (at start).
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = lockBytesStart;
  probe.l_len = lockBytesLength;
  const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

} // namespace shoplock
