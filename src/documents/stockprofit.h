// The stock and profit list: every product with its purchases, sales,
// stock and profit, all-time and for one period, as one statement over
// yprk and ypck; its column titles and the columns of each view.
// Products are valued by the unit cost of documents/unitcost.h.
#pragma once

#include "documents/unitcost.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class StockPeriodKind { Day = 0, Month = 1, Year = 2, Range = 3, AllTime = 4 };

struct StockQuery {
  StockPeriodKind kind = StockPeriodKind::Month;
  QDate day;             // Day
  QString month;         // Month: the month text (1 to 12)
  QString year;          // Month: the year text; Year: the year text
  QDate from, to;        // Range, both days included
  // Party: the period's sales shown (not the unit cost) are those whose
  // customer and seller contain these texts.
  QString customer, seller;
  // Product: each non-empty text must be contained in its column.
  QString productClass, name, spec, code;
  // Stock-state boxes: current stock above, at or below zero. Any of them
  // ticked replaces the movement test.
  bool stockAbove = false, stockZero = false, stockBelow = false;
  // A shortcut run: every product; party, product and stock boxes ignored.
  bool shortcut = false;
};

struct StockStatement {
  QString sql;
  QVariantList binds;
  QString periodkind; // "日期", "<m>月", "<y>年", "时间段", "所有时间"
  QString periodtext; // the period as titles and print captions show it
  QString partytext;  // customer text followed by seller text
};

// The statement of a query. Throws Error when a month or year text is not
// a whole number or names no real month.
StockStatement stockStatement(const StockQuery &q);

// The period of a query (its kind and the day, month, year or range fields)
// as a half-open range of days, with its periodkind and periodtext. Throws
// Error as stockStatement.
unitcost::Period stockPeriod(const StockQuery &q, QString *periodkind = nullptr, QString *periodtext = nullptr);

// The 21 grid columns in their order.
const QStringList &stockGridColumns();
// The columns that only the profit view shows.
const QStringList &profitOnlyColumns();
// The columns with sums in the footer.
const QStringList &stockSumColumns();
// The grid titles ("group|column") for a run's period and party texts.
QString stockTitle(const QString &column, const QString &periodtext, const QString &partytext);
