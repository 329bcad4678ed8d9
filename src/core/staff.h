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

enum class StaffField { None, Id, Name };
struct StaffSaveResult {
  bool saved = false;
  QString message;
  StaffField focus = StaffField::None;
};

// The save of the staff panel. addMode adds a user; otherwise the row
// curyhid is rewritten (its id may change; an empty password keeps the old
// one). The id "超级用户" is taken while no row of it exists: that row then
// holds the built-in account's password and name; its rights are stored as
// every grant and no restriction, whatever the panel held. Returns the
// message to show and the field to focus.
StaffSaveResult saveStaff(bool addMode, const QString &curyhid, const StaffUser &input);

// Deletes the users of these ids; returns how many rows went.
int deleteStaff(const QStringList &userIds);

// The shop option: fkc of the single cjyhpwd row (no row: off).
bool readFkc();
// Stores the option when it differs; the first change adds the only row.
// Returns true when something was written.
bool writeFkc(bool value);
