// Refuses to run the program from a network location: the database file is
// held exclusively and patched in place, which network file systems do not
// guarantee.
#pragma once

#include <QString>

namespace locationguard {

// True when folder may hold the program's data: not a path beginning with
// "//" and not on a network file system.
bool allowed(const QString &folder);

} // namespace locationguard
