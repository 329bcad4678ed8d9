/*
 * Reads and writes the userinfo rows behind the staff panel, and the single fkc option of cjyhpwd.
 * Every save and delete first passes the owner checks built on isBuiltin(), so only the built-in
 * account itself writes or deletes its row. After that, saveStaff checks the ids and lengths
 * before running one INSERT or UPDATE. The eighteen right columns travel in one fixed order,
 * shared by rightColumns, rightValues and the flag list of loadStaffUser. A column added to one of
 * them must go to all three at the same place.
 */
#include "core/staff.h"
#include "platform/dberror.h"
#include "core/login.h"
#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/passwords.h"
#include "platform/rowchanges.h"

#include <optional>
#include <tuple>

namespace {

const char *const rightColumns[] = {"rkright",     "ckright",     "kcright",      "splrright",   "SZright",
                                    "yhright",     "khglright",   "statright",    "Sjbfright",   "Sjhyright",
                                    "Zxsjright",   "Noeditright", "Nockqtyhright", "NoHKright",   "ggyhright",
                                    "ggrqright",   "DRexcelright", "DCexcelright"};

// Entry i here must be the flag of rightColumns[i], because saveStaff binds these values by
// position after those column names.
QVariantList rightValues(const Rights &r) {
  return {r.rkright,     r.ckright,       r.kcright,   r.splrright, r.SZright,    r.yhright,
          r.khglright,   r.statright,     r.Sjbfright, r.Sjhyright, r.Zxsjright,  r.Noeditright,
          r.Nockqtyhright, r.NoHKright,   r.ggyhright, r.ggrqright, r.DRexcelright, r.DCexcelright};
}

// The first field longer than its column takes, named as the panel labels
// it, with the field to focus; nothing when all fit.
std::optional<StaffSaveResult> tooLong(const StaffUser &u) {
  const QString table = QStringLiteral("userinfo");
  // Each value is trimmed as saveStaff stores it, and the fields are checked in panel order, so
  // the first one that is too long wins. With the declared size of 20, a 21-character name returns
  // "员工姓名最多只能输入20个字，请重新输入" and focuses the name, even if the password is too long as well. The
  // password is measured as typed, before it is hashed.
  const std::tuple<const char *, const char *, QString, StaffField> fields[] = {
      {"userId", "登录名", u.userId.trimmed(), StaffField::Id},
      {"userName", "员工姓名", u.userName.trimmed(), StaffField::Name},
      {"userPass", "员工密码", u.password.trimmed(), StaffField::Password}};
  for (const auto &[column, caption, value, field] : fields) {
    const QString r =
        schema::lengthRefusal(table, QString::fromLatin1(column), QString::fromUtf8(caption), value);
    if (!r.isEmpty())
      return StaffSaveResult{false, r, field};
  }
  return std::nullopt;
}

// Trims the id first, so padded input still counts as the built-in account.
bool isBuiltin(const QString &id) { return id.trimmed() == login::builtinUser(); }

} // namespace

QString staffListSql() {
  // The built-in account's row shows what that account holds (every grant,
  // no restriction), whatever an older version stored in it.
  QStringList cols{QStringLiteral("userId"), QStringLiteral("userName")};
  // Each call adds one column that shows the stored flag for every user except the built-in one,
  // whose row shows the fixed value. For example, shown("rkright", 1) yields "CASE WHEN userId =
  // '<id>' THEN 1 ELSE rkright END AS rkright". Grants get 1 and restrictions get 0; DRexcelright
  // and DCexcelright are not listed.
  const auto shown = [&](const char *column, int builtin) {
    cols << QStringLiteral("CASE WHEN userId = '%1' THEN %2 ELSE %3 END AS %3")
                .arg(login::builtinUser())
                .arg(builtin)
                .arg(QString::fromLatin1(column));
  };
  for (const char *c : {"rkright", "ckright", "kcright", "splrright", "SZright", "yhright", "khglright", "statright",
                        "Sjbfright", "Sjhyright", "Zxsjright"})
    shown(c, 1);
  for (const char *c : {"Noeditright", "NoHKright", "Nockqtyhright", "ggyhright", "ggrqright"})
    shown(c, 0);
  return QStringLiteral("SELECT %1 FROM userinfo").arg(cols.join(QStringLiteral(", ")));
}

bool userExists(const QString &userId) {
  return db::scalar(QStringLiteral("SELECT 1 FROM userinfo WHERE userId = ?"), {userId}).isValid();
}

bool loadStaffUser(const QString &userId, StaffUser *user) {
  QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM userinfo WHERE userId = ?"), {userId});
  if (!db::next(q))
    return false;
  user->userId = q.value(QStringLiteral("userId")).toString();
  user->userName = q.value(QStringLiteral("userName")).toString();
  user->password.clear();
  Rights &r = user->rights;
  bool *flags[] = {&r.rkright,     &r.ckright,       &r.kcright,   &r.splrright, &r.SZright,    &r.yhright,
                   &r.khglright,   &r.statright,     &r.Sjbfright, &r.Sjhyright, &r.Zxsjright,  &r.Noeditright,
                   &r.Nockqtyhright, &r.NoHKright,   &r.ggyhright, &r.ggrqright, &r.DRexcelright, &r.DCexcelright};
  for (size_t i = 0; i < std::size(rightColumns); ++i)
    *flags[i] = q.value(QString::fromLatin1(rightColumns[i])).toInt() != 0;
  // The stored flags are read first and then replaced, so the built-in account always loads as
  // builtinRights(), whatever its row holds.
  if (user->userId.trimmed() == login::builtinUser())
    r = builtinRights();
  return true;
}

QString ownerOnlyText() { return QStringLiteral("只有超级用户本人才能修改超级用户的密码和姓名"); }

QString staffDeleteRefusal(const QStringList &userIds, const QString &actingUser) {
  // The owner may delete anyone, itself included. Anyone else is refused as soon as one id in the
  // list is the built-in one, so a mixed selection deletes nothing.
  if (isBuiltin(actingUser))
    return {};
  for (const QString &id : userIds)
    if (isBuiltin(id))
      return QStringLiteral("只有超级用户本人才能删除超级用户");
  return {};
}

StaffSaveResult saveStaff(bool addMode, const QString &curyhid, const StaffUser &input, const QString &actingUser) {
  const QString id = input.userId.trimmed();
  const QString name = input.userName.trimmed();
  const QString password = input.password.trimmed();
  // The row of 超级用户 holds the owner's password and name: only the owner
  // writes it (a clerk given 员工管理 could otherwise lock the owner out).
  if (!isBuiltin(actingUser) && (isBuiltin(id) || (!addMode && isBuiltin(curyhid))))
    return {false, ownerOnlyText(), StaffField::Id};
  // "超级用户" may get one row of its own, which then holds that account's
  // password and rights; a second row of that id is refused.
  if (id == login::builtinUser() && (addMode || id != curyhid) && userExists(id))
    return {false, QStringLiteral("\"超级用户\"系统已经默认存在,请重新输入用户名"), StaffField::Id};
  const QString exists = QStringLiteral("该用户名已经存在,请重新输入用户名");
  const QString emptyId = QStringLiteral("用户名不能为空！");
  // Adding checks the id for a duplicate, then for emptiness, then checks the name. A change runs
  // the id checks only when the id itself changes.
  if (addMode) {
    if (userExists(id))
      return {false, exists, StaffField::Id};
    if (id.isEmpty())
      return {false, emptyId, StaffField::Id};
    if (name.isEmpty())
      return {false, QStringLiteral("用户名称不能为空！"), StaffField::Name};
  } else if (id != curyhid) {
    if (id.isEmpty())
      return {false, emptyId, StaffField::Id};
    if (userExists(id))
      return {false, exists, StaffField::Id};
  }
  const QString failed = QStringLiteral("数据处理失败！");
  // Lengths are checked after every id rule. The untrimmed input is passed because tooLong trims
  // it itself.
  if (const std::optional<StaffSaveResult> refusal = tooLong(input))
    return *refusal;
  try {
    QStringList cols{QStringLiteral("userId"), QStringLiteral("userName")};
    QVariantList values{id, name};
    // On a change, an empty password leaves userPass out of the statement, so the stored hash
    // stays. Adding always stores a hash, even of empty text.
    if (addMode || !password.isEmpty()) {
      cols << QStringLiteral("userPass");
      values << passwords::hash(password);
    }
    for (const char *c : rightColumns)
      cols << QString::fromLatin1(c);
    // The built-in account's row keeps its password; its rights are fixed.
    values << rightValues(id == login::builtinUser() ? builtinRights() : input.rights);
    if (addMode) {
      db::exec(QStringLiteral("INSERT INTO userinfo (%1) VALUES (%2)")
                   .arg(cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(',')),
               values);
      return {true, QStringLiteral("数据处理成功！"), StaffField::None};
    }
    QStringList sets;
    for (const QString &c : cols)
      sets << c + QStringLiteral(" = ?");
    // The WHERE placeholder comes after all SET values, so curyhid is bound last. This lets the id
    // itself change, as in SET userId = 'b' … WHERE userId = 'a'.
    values << curyhid;
    QSqlQuery q = db::exec(QStringLiteral("UPDATE userinfo SET %1 WHERE userId = ?").arg(sets.join(", ")), values);
    // Deleted meanwhile (another window): nothing was changed.
    if (q.numRowsAffected() < 1)
      return {false, rowchanges::goneText(), StaffField::None};
    return {true, QStringLiteral("修改成功"), StaffField::None};
  } catch (const Error &err) {
    return {false, dberror::failure(failed, err), StaffField::None};
  }
}

int deleteStaff(const QStringList &userIds, const QString &actingUser) {
  // The refusal is checked again here, so a caller that skipped staffDeleteRefusal still cannot
  // delete the built-in row.
  if (const QString refusal = staffDeleteRefusal(userIds, actingUser); !refusal.isEmpty())
    throw Error(refusal);
  return db::execEach(QStringLiteral("DELETE FROM userinfo WHERE userId = ?"),
                      QVariantList(userIds.begin(), userIds.end()));
}

bool readFkc() {
  const QVariant v = db::scalar(QStringLiteral("SELECT fkc FROM cjyhpwd LIMIT 1"));
  return v.isValid() && v.toInt() != 0;
}

bool writeFkc(bool value) {
  const QVariant v = db::scalar(QStringLiteral("SELECT fkc FROM cjyhpwd LIMIT 1"));
  // There are four cases. A row with the same value, or no row when asked for off (the default),
  // writes nothing and returns false. A row with a different value is updated. No row when asked
  // for on inserts the only row; for example, writeFkc(true) on an empty table inserts fkc = 1 and
  // returns true.
  if (v.isValid() && (v.toInt() != 0) == value)
    return false;
  if (!v.isValid() && !value)
    return false;
  if (v.isValid())
    db::exec(QStringLiteral("UPDATE cjyhpwd SET fkc = ?"), {value ? 1 : 0});
  else
    db::exec(QStringLiteral("INSERT INTO cjyhpwd (fkc) VALUES (?)"), {value ? 1 : 0});
  return true;
}
