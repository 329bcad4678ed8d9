// Where the files the program writes for the user go, and what they are
// called: the user's documents folder, and a name made from a title (often
// typed by the user: a shop name, a partner) that can only ever be a name in
// that folder.
#pragma once

#include <QDateTime>
#include <QString>

namespace outputfiles {

// The user's documents folder; the home folder when the desktop has none.
QString documentsFolder();

// The title as one file name: path separators, characters file names cannot
// hold and control characters become "_", line breaks end it, leading dots
// and spaces go (no hidden file, never "." or ".."), and it is cut to leave
// room for a stamp within the 255 bytes a name may take. An empty result is
// the fallback.
QString safeName(const QString &title, const QString &fallback);

// "<safe title>-<yyyy-MM-dd>.<extension>" in the documents folder: what the
// save and print dialogs propose.
QString proposedPath(const QString &title, const QString &fallback, const QString &extension,
                     const QDate &day = QDate::currentDate());

} // namespace outputfiles
