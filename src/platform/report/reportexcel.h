// Prepared pages saved as an Excel workbook, as the preview's "save to
// Excel" does: a number of pages a sheet, one column per field.
//
// A sheet's columns are the left edges of its fullest line (a list line or
// its column titles: one text a field); every other text (titles, headers,
// footers) goes into the column it starts in. Rows are the distinct top edges
// of each page's texts; pages follow one another down the sheet with an empty
// row between them. Each text becomes a cell by the rule of every workbook
// (platform/excel/cellrule.h), decided by the field it shows: codes, phone
// numbers, specifications, names and notes stay text whatever their digits,
// dates are date cells; a text of no such field (amounts, sums, free texts)
// is a number cell when it reads as a plain number (with as many decimals
// as it shows), a date cell when it reads as a date, else text. Fonts
// follow the texts' fonts.
#pragma once

#include "platform/report/prepared.h"

#include <QList>
#include <QString>

namespace reportexcel {

inline constexpr int defaultPagesPerSheet = 10;

// Writes the workbook (sheets named "第1-10页", "第11-20页", ...; one sheet
// for no pages), laying out one sheet's pages at a time. Throws Error when
// the file cannot be written or a page cannot be laid out. The pages go
// under the wait box over owner's window once it takes a while (at once
// when isLong, or for LongWork::longPages() pages or more); 取消 there
// throws PrintableDocument::Cancelled. The file
// is written whole at the end: stopped or failed before, none is written
// (one there before stays as it was).
void exportPages(PageSource &pages, const QString &path, int pagesPerSheet = defaultPagesPerSheet,
                 QObject *owner = nullptr, bool isLong = false);
void exportPages(const QList<PreparedPage> &pages, const QString &path,
                 int pagesPerSheet = defaultPagesPerSheet);

} // namespace reportexcel
