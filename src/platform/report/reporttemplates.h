// The default report templates shipped inside the program, and how a print
// finds its template beside the program.
//
// The fifteen templates of Report::templateFileNames() are compiled in. A
// print loads its template through loadTemplate(): the file in the program
// folder when it is there (the user may have redesigned it), else the
// shipped default, which is copied there first. A print never falls back on
// whatever template the report held before, which would print one list with
// another's layout.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Report;

namespace reporttemplates {

// The shipped default of a template file name (matched without regard to
// case, as the file names of the program are); empty when there is none.
QByteArray defaultText(const QString &fileName);
bool hasDefault(const QString &fileName);

// Copies every shipped default that is missing in folder (empty: the
// program folder). Existing files, changed by the designer or not, stay.
// Returns the names copied.
QStringList installMissing(const QString &folder = QString());

// Loads folder/fileName (empty folder: the program folder) into report.
// A missing file is replaced by its shipped default (written into the
// folder, or used from memory when the folder cannot be written). A file
// that cannot be read as a template is left as it is and the default is
// used in its place; the user is told so once a run for each such file, and
// the report's refusedReason() tells why, so that nothing saves the default
// over that file. Without a default the report is left empty. In every
// case the report's file name becomes the path, so the designer saves there.
// Returns false when the report is left empty; errorString() of the report
// then tells why.
bool loadTemplate(Report &report, const QString &fileName, const QString &folder = QString());

} // namespace reporttemplates
