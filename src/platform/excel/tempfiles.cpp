#include "platform/excel/tempfiles.h"
#include "platform/dberror.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <xlsxwriter.h>

namespace excel {

namespace {

std::shared_ptr<TempFiles> g_current;

// One temporary file: its descriptor, and where its failures go.
struct Cookie {
  int fd = -1;
  std::shared_ptr<TempFiles> files;
  void failed(int err) const {
    if (files && !files->err)
      files->err = err ? err : EIO;
  }
};

ssize_t readCookie(void *c, char *buf, size_t size) {
  auto *cookie = static_cast<Cookie *>(c);
  ssize_t n;
  do
    n = ::read(cookie->fd, buf, size);
  while (n < 0 && errno == EINTR);
  if (n < 0)
    cookie->failed(errno);
  return n;
}

// stdio takes a short count for a failed write (and sets the stream's error).
ssize_t writeCookie(void *c, const char *buf, size_t size) {
  auto *cookie = static_cast<Cookie *>(c);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(cookie->fd, buf + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      cookie->failed(n < 0 ? errno : EIO);
      break;
    }
    done += size_t(n);
  }
  return ssize_t(done);
}

int seekCookie(void *c, off64_t *offset, int whence) {
  auto *cookie = static_cast<Cookie *>(c);
  const off64_t at = ::lseek64(cookie->fd, *offset, whence);
  if (at < 0) {
    cookie->failed(errno);
    return -1;
  }
  *offset = at;
  return 0;
}

int closeCookie(void *c) {
  auto *cookie = static_cast<Cookie *>(c);
  const int r = ::close(cookie->fd);
  delete cookie;
  return r;
}

// A file in folder that has no name: nothing stays behind, not even after
// a crash.
int unnamedFile(const QByteArray &folder) {
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return fd;
  // A file system without unnamed files: a name, removed at once.
  QByteArray name = folder + "/lumbria-xlsx-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0)
    ::unlink(name.constData());
  return fd;
}

} // namespace

TempFiles::TempFiles() : folder(QDir::tempPath()) {}

QString TempFiles::cause() const {
  const QString where = QDir::toNativeSeparators(folder);
  return (making ? QStringLiteral("无法在临时文件夹“%1”中建立临时文件：%2")
                 : QStringLiteral("临时文件夹“%1”写入出错：%2"))
      .arg(where, dberror::ioCause(err));
}

TempFiles::Current::Current(std::shared_ptr<TempFiles> files) : m_before(std::exchange(g_current, std::move(files))) {}

TempFiles::Current::~Current() { g_current = std::move(m_before); }

} // namespace excel

// libxlsxwriter's own temporary file, made by the program: see tempfiles.h.
FILE *lxw_tmpfile(char *tmpdir) {
  using excel::g_current;
  const QByteArray folder = tmpdir ? QByteArray(tmpdir) : QFile::encodeName(QDir::tempPath());
  const int fd = excel::unnamedFile(folder);
  if (fd < 0) {
    if (g_current && !g_current->err) {
      g_current->err = errno;
      g_current->making = true;
    }
    return nullptr;
  }
  auto *cookie = new excel::Cookie{fd, g_current};
  if (g_current)
    ++g_current->made;
  const cookie_io_functions_t io{excel::readCookie, excel::writeCookie, excel::seekCookie, excel::closeCookie};
  FILE *f = ::fopencookie(cookie, "w+", io);
  if (!f) {
    cookie->failed(errno);
    ::close(fd);
    delete cookie;
  }
  return f;
}
