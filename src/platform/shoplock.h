// The shop held for the program's life: an advisory lock (flock) on the
// program folder, taken before the program touches any of its files. The
// single-instance check sees only copies of the program in the same login
// session; this lock is seen by every process on the machine, so a copy
// started from another session (or by another user) finds the shop in use
// and leaves it alone. The system drops the lock with the process, also when
// it is killed, so a crash never leaves the shop locked.
#pragma once

#include <QString>

namespace shoplock {

enum class Result {
  Held,        // this process holds the shop
  InUse,       // another process holds it
  Unsupported, // the folder's file system keeps no such locks: nothing is known
};

// Takes the lock on folder for this process (kept until release()). A folder
// this process holds already is Held; the lock on another folder is let go.
Result acquire(const QString &folder);
// Lets the shop go (the login form's close, once the file is marked).
void release();

// Whether another process holds a SQLite lock on the database file (a
// program that has it open in a transaction, or this program in another
// session, which holds it exclusively): looked at without taking any lock
// and without waiting.
bool databaseLockedElsewhere(const QString &path);

} // namespace shoplock
