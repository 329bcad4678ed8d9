// A file of the user's that the program could not read is never written over
// by what the program used in its place. When something is to be saved there
// all the same, the file is first renamed beside itself, under a name the
// user is told, so that its bytes stay as they were.
#pragma once

#include <QString>

namespace keptaside {

// A name beside path that no file has yet: path + suffix, then with "-2",
// "-3", ... after it. An empty suffix gives ".refused-" and the current
// date and time (yyyyMMdd-HHmmss).
QString freeName(const QString &path, const QString &suffix = QString());

// Renames path to keptPath (a name from freeName()); false with the cause
// in *error, nothing renamed.
bool keep(const QString &path, const QString &keptPath, QString *error = nullptr);

} // namespace keptaside
