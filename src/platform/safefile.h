// The one writer of every file the program writes for the user: a print to
// PDF, a workbook, the settings, a column layout, a report template, the
// autostart entry. The file is written beside its target under a name of its
// own; every write, the flush, the sync and the close are checked; and only
// a whole file takes the target's place, in one rename. A write that fails
// leaves the target as it was, removes what it left, and gives the cause in
// Chinese ("磁盘空间不足", "没有写入权限", ...).
//
// A target that is a symbolic link keeps the link: the file it points to is
// replaced (as QSaveFile does). An existing target keeps its permissions; a
// new one gets those of any new file. A target that cannot be written (a
// folder, a read-only file) is refused before anything is written.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

class SafeFile {
public:
  explicit SafeFile(const QString &target);
  // What was not committed is removed.
  ~SafeFile();
  SafeFile(const SafeFile &) = delete;
  SafeFile &operator=(const SafeFile &) = delete;

  // Makes the file beside the target. False with cause() when it cannot.
  bool open();
  // The file to write into, after open(). A write that fails is kept: it
  // fails commit() with its cause.
  QIODevice *device();
  // The file beside the target, after open(), for a library that writes by
  // name: it may write it (and truncate it) as it likes until commit().
  QString writtenPath() const;
  // Fails what was written with a cause found elsewhere (a library that
  // reported an error): commit() then fails with it.
  void fail(const QString &cause);
  // The whole file takes the target's place: checked, synced, closed and
  // renamed over it. False with cause(): the target is as it was and
  // nothing written is left.
  bool commit();
  // Removes what was written; the target stays as it was.
  void discard();

  const QString &target() const { return m_target; }
  // Why the file could not be written; empty while nothing failed.
  const QString &cause() const { return m_cause; }
  // "文件“<target>”没有保存：<cause>".
  QString failureText() const;

private:
  class Device;
  void failWith(int err);
  void close();
  QString m_target;
  QString m_final; // the target with its links followed
  QByteArray m_written;
  int m_fd = -1;
  bool m_committed = false;
  QString m_cause;
  std::unique_ptr<Device> m_device;
};

namespace safefile {

// Writes all of data to fd, again after an interrupted call; 0, or the
// system's error number (EIO for a write that takes nothing).
int writeAll(int fd, const char *data, qint64 size);

// Writes bytes as the whole of target through a SafeFile. Empty, or the
// cause of the failure (the target is then as it was).
QString write(const QString &target, const QByteArray &bytes);

} // namespace safefile
