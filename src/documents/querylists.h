// The statements of the purchase and sales query panels: the lines matching
// a period, product fields, document number, partner, clerk, note and the
// owed-only box, and the look-ups that fill the panels' lists.
//
// Every typed text is a bound value; "contains" conditions escape the LIKE
// wildcards. As on the lists by period, every text filter is always part of
// the statement, so a line whose filtered column is NULL is never found.
#pragma once

#include "documents/periodfilter.h"
#include "documents/recordlists.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace querylists {

using periodfilter::PeriodKind;

struct Query {
  Side side = Side::Sales;
  int mode = 1;           // 1 trades, 2 returns only
  bool tradesOnly = true; // 仅显示…记录 ticked; otherwise trades and returns together
  bool owedOnly = false;  // 查询尚未付清货款的欠款记录; ignored in return mode
  bool ownOnly = false;   // the user may see only lines of their own name
  QString dqyhm;          // the user's name
  // Product fields, document number, partner, clerk and note: trimmed here.
  QString cls, name, spec, code, number, partner, clerk, note;
  PeriodKind period = PeriodKind::All;
  QDate day;               // Day
  QString month, year;     // Month: both; Year: year. Text that is no number finds nothing.
  QDate from, to;          // Range, both days included
};

// The caption of a query's list: group box, footer and cghjtext/xshjtext.
inline QString queryCaption() { return QStringLiteral("查询结果合计"); }

// The statement of the list: the same columns as the lists by period, newest
// id first.
ListStatement queryStatement(const Query &q);

// The suppliers of the purchase panel: the supplier partners and every
// supplier name used in a purchase, each once, sorted.
QStringList querySuppliers();
// The years of the month kind: those of sales and purchases together, sorted
// (periodfilter::years: a line without a readable year adds none).
QStringList monthKindYears();
// The years of the year kind: of the tab's own lines, sorted.
QStringList yearKindYears(Side side);

// The product a typed code names: the first of its purchased tuples by class,
// name and specification; found false when no purchase carries the code.
struct CodeProduct {
  bool found = false;
  QString cls, name, spec;
};
CodeProduct productOfCode(const QString &code);

} // namespace querylists
