#include "platform/safefile.h"
#include "platform/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The target with its symbolic links followed, so that a link stays a link
// and the file it points to is replaced. A link that points nowhere names
// the file to make.
QString followLinks(const QString &target) {
  QFileInfo info(target);
  for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
    info.setFile(info.symLinkTarget());
  return info.isSymLink() ? target : info.filePath();
}

// A name in the target's folder that no file has: the target's name (cut to
// leave room within the 255 bytes a name may take), a random part, ".part".
QByteArray besideName(const QString &target) {
  const QFileInfo info(target);
  QString base = info.fileName();
  while (base.toUtf8().size() > 240)
    base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString random;
  for (int i = 0; i < 6; ++i)
    random += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
  return QFile::encodeName(info.dir().filePath(base + QLatin1Char('.') + random + QStringLiteral(".part")));
}

} // namespace

// The written file as a device: writes are gathered and sent on in large
// pieces; the first that fails is kept and every later write fails too.
class SafeFile::Device : public QIODevice {
public:
  explicit Device(SafeFile &file) : m_file(file) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return true; }
  // Sends what is gathered; false when the file failed.
  bool send() {
    if (!m_file.m_cause.isEmpty())
      return false;
    if (const int err = m_pending.isEmpty() ? 0 : safefile::writeAll(m_file.m_fd, m_pending.constData(), m_pending.size())) {
      m_file.failWith(err);
      return false;
    }
    m_pending.clear();
    return true;
  }

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *data, qint64 size) override {
    if (!m_file.m_cause.isEmpty() || m_file.m_fd < 0)
      return -1;
    m_pending.append(data, size);
    if (m_pending.size() >= chunk && !send())
      return -1;
    return size;
  }

private:
  static constexpr qsizetype chunk = 1 << 16;
  SafeFile &m_file;
  QByteArray m_pending;
};

SafeFile::SafeFile(const QString &target) : m_target(target) {}

SafeFile::~SafeFile() {
  if (!m_committed)
    discard();
}

QString SafeFile::failureText() const {
  return QStringLiteral("文件“%1”没有保存：%2").arg(QDir::toNativeSeparators(m_target), m_cause);
}

void SafeFile::failWith(int err) {
  if (m_cause.isEmpty())
    m_cause = dberror::ioCause(err);
}

void SafeFile::fail(const QString &cause) {
  if (m_cause.isEmpty())
    m_cause = cause;
}

bool SafeFile::open() {
  m_final = followLinks(m_target);
  const QByteArray final = QFile::encodeName(m_final);
  // What a write over an existing file may not change: that it is a file,
  // that it may be written, who may read it.
  struct stat st {};
  mode_t mode = 0666; // less the umask, for a new file
  bool existing = false;
  if (::stat(final.constData(), &st) == 0) {
    existing = true;
    if (S_ISDIR(st.st_mode)) {
      failWith(EISDIR);
      return false;
    }
    if (::access(final.constData(), W_OK) != 0) {
      failWith(errno);
      return false;
    }
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    failWith(errno);
    return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_written = besideName(m_final);
    m_fd = ::open(m_written.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : mode);
    if (m_fd >= 0 || errno != EEXIST)
      break;
  }
  if (m_fd < 0) {
    failWith(errno);
    m_written.clear();
    return false;
  }
  // Best effort: a file system without permissions keeps its own.
  if (existing)
    (void)::fchmod(m_fd, mode);
  m_device = std::make_unique<Device>(*this);
  return true;
}

QIODevice *SafeFile::device() { return m_device.get(); }

QString SafeFile::writtenPath() const { return QFile::decodeName(m_written); }

void SafeFile::close() {
  if (m_device)
    m_device->close();
  if (m_fd >= 0 && ::close(m_fd) != 0)
    failWith(errno);
  m_fd = -1;
}

bool SafeFile::commit() {
  if (m_fd < 0 && m_cause.isEmpty())
    failWith(EBADF); // never opened
  if (m_cause.isEmpty() && m_device)
    m_device->send();
  // The sync covers what a library wrote by name too: it syncs the file.
  if (m_cause.isEmpty() && ::fsync(m_fd) != 0)
    failWith(errno);
  close();
  if (m_cause.isEmpty() && ::rename(m_written.constData(), QFile::encodeName(m_final).constData()) != 0)
    failWith(errno);
  if (!m_cause.isEmpty()) {
    discard();
    return false;
  }
  m_committed = true;
  // The new name on disk too, as far as the folder allows.
  const int dir = ::open(QFile::encodeName(QFileInfo(m_final).absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

void SafeFile::discard() {
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
  if (m_device)
    m_device->close();
  if (!m_written.isEmpty() && !m_committed)
    ::unlink(m_written.constData());
  m_written.clear();
}

namespace safefile {

int writeAll(int fd, const char *data, qint64 size) {
  for (qint64 done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size_t(size - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n < 0 ? errno : EIO;
    done += n;
  }
  return 0;
}

QString write(const QString &target, const QByteArray &bytes) {
  SafeFile file(target);
  if (file.open()) {
    file.device()->write(bytes);
    file.commit();
  }
  return file.cause();
}

} // namespace safefile
