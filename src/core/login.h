// The login rules: the user list and the check of id and password.
#pragma once

#include <QString>
#include <QStringList>

namespace login {

// The built-in account; it needs no userinfo row.
inline QString builtinUser() { return QStringLiteral("超级用户"); }

// "超级用户" first, then every user id in the order the table returns them.
QStringList userList();

// True when the (trimmed) id and password let the user in: a userinfo row
// of that id (any case) whose password matches exactly, or "超级用户" with an
// empty password while no row of that id holds a password.
bool check(const QString &user, const QString &password);

} // namespace login
