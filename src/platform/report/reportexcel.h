// Prepared pages saved as an Excel workbook, as the preview's "save to
// Excel" does: a number of pages a sheet, each text in the cell its place on
// the page gives it.
//
// Columns are the distinct left edges of the sheet's texts, rows the
// distinct top edges of each page's texts; pages follow one another down
// the sheet with an empty row between them. Texts that read as plain
// numbers become number cells (with as many decimals as the text shows);
// everything else, codes with leading zeros and long digit strings included,
// stays text. Fonts follow the texts' fonts.
#pragma once

#include "platform/report/prepared.h"

#include <QList>
#include <QString>

namespace reportexcel {

inline constexpr int defaultPagesPerSheet = 10;

// Writes the workbook (sheets named "第1-10页", "第11-20页", ...; one sheet
// for no pages). Throws Error when the file cannot be written.
void exportPages(const QList<PreparedPage> &pages, const QString &path,
                 int pagesPerSheet = defaultPagesPerSheet);

} // namespace reportexcel
