#include "platform/dberror.h"
#include "platform/errors.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlError>
#include <cerrno>
#include <new>
#include <sqlite3.h>

namespace dberror {

QString cause(int sqliteCode) {
  // An extended code keeps its primary code in the low byte.
  switch (sqliteCode & 0xff) {
  case SQLITE_FULL:
    return QStringLiteral("磁盘空间不足");
  case SQLITE_IOERR:
    return QStringLiteral("输入/输出错误");
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
    return QStringLiteral("文件被其他程序锁定");
  case SQLITE_CORRUPT:
  case SQLITE_NOTADB:
    return QStringLiteral("文件损坏");
  case SQLITE_READONLY:
    return QStringLiteral("文件是只读的，不能写入");
  case SQLITE_CANTOPEN:
    return QStringLiteral("文件打不开");
  case SQLITE_PERM:
  case SQLITE_AUTH:
    return QStringLiteral("没有访问权限");
  case SQLITE_NOMEM:
    return QStringLiteral("内存不足");
  case SQLITE_TOOBIG:
    return QStringLiteral("数据太大");
  case SQLITE_CONSTRAINT:
    return QStringLiteral("数据与已有的记录冲突");
  case SQLITE_INTERRUPT:
  case SQLITE_ABORT:
    return QStringLiteral("操作被中断");
  default:
    return QStringLiteral("数据库操作没有完成（错误代码 %1）").arg(sqliteCode);
  }
}

QString ioCause(int err) {
  switch (err) {
  case ENOSPC:
  case EDQUOT:
    return QStringLiteral("磁盘空间不足");
  case EIO:
    return QStringLiteral("输入/输出错误");
  case EROFS:
    return QStringLiteral("磁盘是只读的");
  case EACCES:
  case EPERM:
    return QStringLiteral("没有写入权限");
  case EFBIG:
    return QStringLiteral("文件超过了系统允许的大小");
  case EISDIR:
    return QStringLiteral("该名称已被一个文件夹占用");
  case ENOENT:
  case ENOTDIR:
    return QStringLiteral("文件夹不存在");
  case ENAMETOOLONG:
    return QStringLiteral("文件名太长");
  case ELOOP:
    return QStringLiteral("符号链接层数过多");
  default:
    return QStringLiteral("系统错误（错误代码 %1）").arg(err);
  }
}

QString text(const QSqlError &error, const QString &statement) {
  bool numeric = false;
  const int code = error.nativeErrorCode().toInt(&numeric);
  qWarning().noquote() << "database error" << error.nativeErrorCode() << error.text()
                       << (statement.isEmpty() ? QString() : QStringLiteral("in: ") + statement);
  // Errors of the driver itself (no SQLite code) are the general case.
  return QStringLiteral("数据库出错：") +
         (numeric && code > 0 ? cause(code) : QStringLiteral("数据库操作没有完成"));
}

void raise(const QSqlError &error, const QString &statement) { throw Error(text(error, statement)); }

QString failure(const QString &lead, const std::exception &e) {
  if (const auto *err = dynamic_cast<const Error *>(&e))
    return lead + err->message();
  if (dynamic_cast<const std::bad_alloc *>(&e))
    return lead + QStringLiteral("内存不足");
  // Any other exception comes from a library, its text in English: the log
  // keeps that, the box says what kind of fault it was. (A text without
  // Latin letters is the program's own and shows.)
  const QString what = QString::fromUtf8(e.what());
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  if (!what.contains(latin))
    return lead + what;
  qWarning("unexpected error: %s", e.what());
  return lead + QStringLiteral("程序内部错误");
}

} // namespace dberror
