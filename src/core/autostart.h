// Starting with the desktop session: an XDG autostart entry
// startCorvane.desktop in the user's autostart folder, whose Exec line
// starts the program file. The entry exists exactly while the user wants
// the program started at log-in.
#pragma once

#include <QString>

namespace autostart {

// The autostart folder: $XDG_CONFIG_HOME/autostart, else
// ~/.config/autostart; setFolder() overrides it (tests).
QString folder();
void setFolder(const QString &folder); // empty: back to the user's folder
// folder() + "/startCorvane.desktop".
QString entryPath();

// The Exec value that starts programPath: one argument in double quotes,
// escaped by the desktop-entry rules.
QString execLine(const QString &programPath);

// Writes (or rewrites) the entry for programPath. On failure returns false
// and sets *error to a text naming the file.
bool enable(const QString &programPath, QString *error = nullptr);
// Removes the entry; a missing entry is no failure.
bool disable(QString *error = nullptr);

} // namespace autostart
