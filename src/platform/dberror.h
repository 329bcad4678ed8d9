// What the user is told when a database step fails: the cause in Chinese,
// from SQLite's result code (or, for a file step, from the system's error
// number). The driver's own text and the statement go to the log only; a box
// never shows SQL or an English driver message.
#pragma once

#include <QString>
#include <exception>

class QSqlError;

namespace dberror {

// The cause of a SQLite result code (primary or extended): "磁盘空间不足",
// "输入/输出错误", "文件被其他程序锁定", "文件损坏", ... or a general text
// with the number.
QString cause(int sqliteCode);

// The cause of a file step that failed with the system's error number errno
// ("磁盘空间不足", "输入/输出错误", ...).
QString ioCause(int err);

// The text for the user of a failed step, "数据库出错：<cause>"; logs the
// driver's text and the statement (optional).
QString text(const QSqlError &error, const QString &statement = {});

// Throws Error with text(error, statement).
[[noreturn]] void raise(const QSqlError &error, const QString &statement = {});

// The lead text of a box ("数据处理失败！") followed by what went wrong: the
// text of an Error (a database step's is text() above), "内存不足", or the
// text of any other exception.
QString failure(const QString &lead, const std::exception &e);

} // namespace dberror
