// Kept totals of the line tables: sums of quantities and amounts per product
// (all time), per month and product, per clerk and product and per customer
// and product, kept by triggers on every insert, update and delete of yprk
// and ypck, whatever code writes them (entry panels, batch saves, repayments,
// tools). They let the heavy views read a few thousand rows in place of a
// million lines.
//
// Sums are whole ten-thousandths (integers), so they add and subtract
// exactly; a product is its four columns compared without regard to case,
// a missing column counted as empty text. Months are the first seven
// characters of the date; a line whose date does not continue with a day
// ("-01" or above) or has no date is not kept by month: readers take such
// lines from the lines themselves (oddDate()).
//
//   kept_product (pid, c, n, g, b, pq, pa, pn, pq3, pa3, sq, sa, sn)
//   kept_month (m, pid, pq, pa, pn, sq, sa, sn)
//   kept_clerk (k, pid, sq, sa, sp, sn)      k = 出库人, sp = 已付金额
//   kept_customer (k, pid, sq, sa, sn)       k = 客户
//   p… purchases, s… sales; …q quantity, …a amount (合计), …n lines;
//   pq3/pa3 the purchase lines with a positive quantity.
#pragma once

#include <QString>

namespace keptotals {

// Creates the tables and triggers when missing and fills the tables from the
// lines when they are new, were made by another definition or disagree with
// the number of lines; one transaction. Throws Error.
void install();

// Compares every kept row with a full recomputation from the lines; on a
// difference says where in *difference.
bool agree(QString *difference = nullptr);

// An amount or quantity expression in whole ten-thousandths (NULL as 0).
QString units(const QString &expr);
// The lines a month keeps, and the others (dates outside the month form or
// missing); the second matches the partial index that finds them.
QString monthDate(const QString &dateColumn);
QString oddDate(const QString &dateColumn);
// The product id of a line's columns (alias.商品大类 ...), as a subquery.
QString productId(const QString &alias);

} // namespace keptotals
