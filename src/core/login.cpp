#include "core/login.h"
#include "platform/dbconn.h"
#include "platform/passwords.h"

namespace login {

QStringList userList() {
  QStringList users{builtinUser()};
  QSqlQuery q = db::exec(QStringLiteral("SELECT userId FROM userinfo"));
  while (db::next(q))
    users << q.value(0).toString();
  return users;
}

bool check(const QString &user, const QString &password) {
  const QString id = user.trimmed();
  const QString pw = password.trimmed();
  QSqlQuery q = db::exec(QStringLiteral("SELECT userPass FROM userinfo WHERE userId = ?"), {id});
  bool anyPassword = false;
  while (db::next(q)) {
    const QString stored = q.value(0).toString();
    if (passwords::verify(stored, pw))
      return true;
    anyPassword = anyPassword || !stored.isEmpty();
  }
  // The built-in account is open only until a row of its id sets a password.
  return id == builtinUser() && pw.isEmpty() && !anyPassword;
}

} // namespace login
