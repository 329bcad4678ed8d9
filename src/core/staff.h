// Staff administration: the users of the program with their grants and
// restrictions, and the shop option "no sale below zero stock".
#pragma once

#include "core/rights.h"

#include <QString>
#include <QStringList>

struct StaffUser {
  QString userId;
  QString userName;
  QString password; // as typed; stored only as a hash
  Rights rights;
};

// The staff list of the grid: id, name and the shown rights columns, never
// the password.
QString staffListSql();

bool userExists(const QString &userId);
// The row of that id (password left empty; the built-in account's rights
// as it holds them); false when there is none.
bool loadStaffUser(const QString &userId, StaffUser *user);

enum class StaffField { None, Id, Name, Password };
struct StaffSaveResult {
  bool saved = false;
  QString message;
  StaffField focus = StaffField::None;
};

// The save of the staff panel. addMode adds a user; otherwise the row
// curyhid is rewritten (its id may change; an empty password keeps the old
// one). The id "超级用户" is taken while no row of it exists: that row then
// holds the built-in account's password and name; its rights are stored as
// every grant and no restriction, whatever the panel held. Only
// 超级用户 itself (actingUser, the logged-in id) may write that row: for
// anyone else adding it, changing it or renaming a user to it is refused
// with ownerOnlyText(). A text longer than its column is refused naming the
// field. Returns the message to show and the field to focus.
StaffSaveResult saveStaff(bool addMode, const QString &curyhid, const StaffUser &input, const QString &actingUser);
// "只有超级用户本人才能修改超级用户的密码和姓名".
QString ownerOnlyText();

// Why actingUser may not delete these users: deleting the row of 超级用户
// would give the owner's account an empty password, so only the owner may;
// empty when the delete may run.
QString staffDeleteRefusal(const QStringList &userIds, const QString &actingUser);
// Deletes the users of these ids; returns how many rows went. Throws Error
// with staffDeleteRefusal() when that refuses.
int deleteStaff(const QStringList &userIds, const QString &actingUser);

// The shop option: fkc of the single cjyhpwd row (no row: off).
bool readFkc();
// Stores the option when it differs; the first change adds the only row.
// Returns true when something was written.
bool writeFkc(bool value);
