// Whether printed pages show every text whole: the pages are painted as a
// printer or the preview paints them, on a device that records every run of
// glyphs drawn, and each run must lie inside the box of the text it belongs
// to (a run reaching out of its box is cut at the box or drawn over the
// next one) in about the font it was laid out in (a text painted much
// smaller had a box too small for it).
#pragma once

#include "platform/report/prepared.h"

#include <QStringList>

namespace printcheck {

// The texts of pages drawn beyond their boxes, or not drawn whole, painted
// at dotsPerInch, as "page N: "text" drawn at ... outside ...". Empty when
// every text shows whole.
QStringList cutTexts(const QList<PreparedPage> &pages, double dotsPerInch);

// The same at the resolutions that matter: the preview at 100% (96 dpi), a
// screen at 100 dpi, and the printer or PDF file (1200 dpi).
QStringList cutTexts(const QList<PreparedPage> &pages);

} // namespace printcheck
