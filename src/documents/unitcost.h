// The unit cost of every product for one period: the one statement that
// values a unit sold or held, shared by the stock and profit list, final
// income, customer profit, staff performance and commission.
//
// The unit cost U is the average price of the product's purchases in the
// period when their quantity is not 0 and covers the period's sales (to
// everybody); else the same test over its purchases up to the period's end;
// else its average purchase cost A (all purchases, or its positive purchase
// rows when they cancel out, or 0). A missing sold quantity (no sales in the
// period) fails no test. Every product of purchases or sales has a row,
// whatever its columns hold (an empty specification is a product too).
//
// The sums come from the kept totals (core/keptotals.h): whole months from
// the monthly totals, the rest of a month and lines with odd dates from the
// lines themselves, so a period reads a few thousand rows; while the kept
// totals do not serve (keptotals::exact()) everything comes from the lines.
// A product with a missing (NULL) column is a product of its own with no
// figures: its lines find no unit cost.
//
// The views round the chain's quantity sums differently (Quantities); the
// amounts are never rounded.
#pragma once

#include <QString>
#include <QVariantList>

namespace unitcost {

// The period as a half-open range of date texts [from, end); `all` for all
// time. Dates compare as text, so a moment falls inside its day.
struct Period {
  bool all = true;
  QString from, end;
};

// Which quantity sums of the chain are rounded to 4 decimals before they are
// compared and divided by:
enum class Quantities {
  Rounded,      // every one (the stock and profit list)
  AllPurchases, // only QA, all purchases (final income, customer profit,
                // staff performance)
  Unrounded,    // none (staff commission)
};

// WITH-clause entries (no leading WITH, no trailing comma) defining the table
// `name` with one row per product:
//   c, n, g, b      the product (商品大类, 商品名称, 商品规格, 商品编码)
//   z               the mask of its missing columns (keptotals::nullMask())
//   QA, AA          all purchases: quantity, amount
//   Q3, A3          purchase rows with a positive quantity
//   Q1, A1          purchases in the period
//   Q2, A2          purchases up to the period's end
//   SA, SAA         all sales: quantity, amount
//   S2              sales quantity up to the period's end
//   QS, SP          sales in the period to everybody: quantity, amount
//   A, U            the average purchase cost and the unit cost
// Absent sums are NULL; quantities are rounded as `q` says. binds are the
// entries' values, in order.
struct Cte {
  QString sql;
  QVariantList binds;
};
// The kept totals' cost table also carries pid, the product's id in
// kept_product (absent from the lines' one).
Cte costTable(const Period &p, Quantities q, const QString &name = QStringLiteral("spcb"));
// The same table summed from the lines alone (checks of the kept totals;
// periods whose bounds are no plain dates).
Cte costTableFromLines(const Period &p, Quantities q, const QString &name = QStringLiteral("spcb"));

// Fills the temporary table `name` with every product's unit cost for the
// period (c, n, g, b, z, pid, U; keyed by the product, indexed by pid; U
// NULL for a product with a missing column) from
// costTable() and returns its name ("temp." + name). A table filled for the
// same period and rounding with no change to the database since is used as
// it stands, so
// a list and the lines behind its rows value them once. Statements that look
// a cost up per kept party and product read a table keyed by pid several
// times faster than the cost table's own index.
QString costs(const Period &p, Quantities q, const QString &name);

// The join of a line alias to the cost table on the product columns.
QString joinOn(const QString &lineAlias, const QString &costAlias = QStringLiteral("spcb"));

} // namespace unitcost
