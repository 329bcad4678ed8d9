// The final income of a period: money received and paid for goods (paid
// amounts of purchases, sales and returns), the business income and
// expense items of zjsz (only the 经营收入/经营支出 categories), the profit on
// the goods sold by the stock unit-cost rule, and the totals derived from
// them. The period is the one of the stock and profit list (StockQuery's
// kind, day, month, year, from, to); its other fields are ignored.
#pragma once

#include "documents/stockprofit.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace finalincome {

struct Figures {
  double income = 0;          // 经营收入
  double expense = 0;         // 经营支出
  double purchases = 0;       // 采购进货
  double purchaseReturns = 0; // 采购退货
  double sales = 0;           // 销售出货
  double salesReturns = 0;    // 销售退货
  double productProfit = 0;   // 商品利润
  double operatingProfit() const { return productProfit + income - expense; } // 经营利润
  double received() const { return income + sales + purchaseReturns; }        // 累计收入
  double paid() const { return expense + purchases + salesReturns; }          // 累计支出
  double finalIncome() const { return received() - paid(); }                   // 最终收益
};

// The figures of a period. Throws Error for a month or year text that is
// not a whole number or names no real month.
Figures compute(const StockQuery &period);

// The grid's columns in their order.
const QStringList &columns();

// The figures as the grid's one row, each rounded to 4 decimals, in
// columns() order.
QVariantList row(const Figures &f);

// A one-row statement of the figures for the grid (values bound).
struct Statement {
  QString sql;
  QVariantList binds;
};
Statement statement(const Figures &f);

} // namespace finalincome
