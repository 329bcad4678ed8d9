// Kept totals of the line tables: sums of quantities and amounts per product
// (all time), per month and product, per clerk and product and per customer
// and product, kept by triggers on every insert, update and delete of yprk
// and ypck, whatever code writes them (entry panels, batch saves, repayments,
// tools). They let the heavy views read a few thousand rows in place of a
// million lines.
//
// A sum is held as two REAL columns, x and its remainder xx: x + xx is the
// lines' own values added exactly, whatever their decimals and signs, and x
// alone is that sum rounded to the nearest double, so readers take x and
// never the remainder. Every change adds the line's stored value to the
// pair and rounds again, keeping what rounding leaves out in xx; a line
// taken away leaves no trace. A line whose value is infinite or beyond 1e290 is
// counted in kept_info.wild and added as 0; while there is one, exact()
// is false and the views compute from the lines.
//
// A product is its four columns compared without regard to case, plus z,
// the mask of its columns that are NULL (1 class, 2 name, 4 specification,
// 8 code): a product with a missing column is another product than the one
// with empty text, and no unit cost is ever found for it. Months are the
// first seven characters of the date; a line whose date does not continue
// with a day ("-01" or above) or has no date is not kept by month: readers
// take such lines from the lines themselves (oddDate()).
//
//   kept_product (pid, c, n, g, b, z, pq, pa, pn, pq3, pa3, sq, sa, sn)
//   kept_month (m, pid, pq, pa, pn, sq, sa, sn)
//   kept_clerk (k, pid, sq, sa, sp, sn)      k = 出库人, sp = 已付金额
//   kept_customer (k, pid, sq, sa, sn)       k = 客户
//   kept_info (version, wild)
//   p… purchases, s… sales; …q quantity, …a amount (合计), …n lines, each
//   sum with its remainder column (pq and pqx ...); pq3/pa3 the purchase
//   lines with a positive quantity.
#pragma once

#include <QString>
#include <functional>

namespace keptotals {

// Run at every start. Reads every page of the kept tables first (they are
// small), then creates the tables and triggers when missing and fills the
// tables from the lines when they are new, were made by another definition or
// disagree with the number of lines; one transaction. Throws Error (in
// Chinese, with the cause: the totals damaged, or not built); the file then
// keeps what it had and exact() is false until the next start, so every view
// computes from the lines, as the message says. A filling tells progress its
// steps (0 of its total as it begins). In a new file being built (newFile)
// the error is the file's, which is then not made: the plain cause is thrown.
void install(const std::function<void(int done, int total)> &progress = {}, bool newFile = false);

// The kept totals are present, were read whole at the start and hold every
// line's values exactly: the views may read them. Otherwise they compute
// from the lines.
bool exact();

// Compares every kept row with a full recomputation from the lines; on a
// difference says where in *difference.
bool agree(QString *difference = nullptr);

// A line's value as the kept totals add it (NULL as 0, a wild value as 0).
QString value(const QString &expr);
// A kept sum as a double, e.g. sum("t.sq"): the column alone (the exact sum
// rounded; its remainder is only for the triggers' additions).
QString sum(const QString &column);
// The mask of a line's missing product columns (alias.商品大类 ...).
QString nullMask(const QString &alias);
// The lines a month keeps, and the others (dates outside the month form or
// missing); the second matches the partial index that finds them.
QString monthDate(const QString &dateColumn);
QString oddDate(const QString &dateColumn);
// The product id of a line's columns (alias.商品大类 ...), as a subquery.
QString productId(const QString &alias);

} // namespace keptotals
