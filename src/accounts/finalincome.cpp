/*
 * Computes the final-income figures of a stock-list period by separate SUM queries and presents
 * them as one grid row. compute turns the query into a unitcost::Period; for a bounded period
 * every query gets the same two day bounds. Item sums come from zjsz, paid amounts from the stock
 * tables, and profit from the unit-cost table. row and statement then order and round the figures
 * for the grid.
 */
#include "accounts/finalincome.h"
#include "documents/unitcost.h"
#include "platform/dbconn.h"

#include <cmath>

namespace finalincome {

namespace {

// A SUM over no rows is null, which counts as 0.
double num(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

} // namespace

Figures compute(const StockQuery &period) {
  const unitcost::Period p = stockPeriod(period);
  const bool all = p.all;
  const QVariant from = p.from, end = p.end;

  // For a bounded period this appends two placeholders, and range holds from and end in the same
  // order. For all time both stay empty.
  auto inPeriod = [all](const char *col) {
    return all ? QString() : QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(QString::fromUtf8(col));
  };
  QVariantList range;
  if (!all)
    range << from << end;

  Figures f;
  const QString z = inPeriod("日期");
  // Matches the zjsz rows whose item name contains the category text. Expenses are stored
  // negative, so their sum is made positive with abs.
  auto items = [&](const char *category) {
    return num(db::scalar(QStringLiteral("SELECT sum(金额) FROM zjsz WHERE 活动名称 LIKE ? ESCAPE '\\'") + z,
                          QVariantList{db::containsPattern(QString::fromUtf8(category))} + range));
  };
  f.income = items("经营收入");
  f.expense = std::abs(items("经营支出"));

  // Returns are the rows with 合计 below 0. For example, a sales return with 已付金额 -30 adds 30 to
  // salesReturns after abs.
  auto paid = [&](const char *table, const char *dateCol, bool returns) {
    return num(db::scalar(QStringLiteral("SELECT sum(已付金额) FROM %1 WHERE 合计 %2 0")
                                  .arg(QString::fromUtf8(table), returns ? QStringLiteral("<") : QStringLiteral(">=")) +
                              inPeriod(dateCol),
                          range));
  };
  f.purchases = paid("yprk", "入库日期", false);
  f.purchaseReturns = std::abs(paid("yprk", "入库日期", true));
  f.sales = paid("ypck", "出库日期", false);
  f.salesReturns = std::abs(paid("ypck", "出库日期", true));

  // Products without sales in the period have no profit and add nothing.
  const unitcost::Cte cost = unitcost::costTable(p, unitcost::Quantities::AllPurchases);
  // Each product's profit is its sales amount minus unit cost times quantity sold, rounded to 2
  // decimals before the total. For example, SP 100, U 6 and QS 15 give 10.
  f.productProfit = num(db::scalar(
      QStringLiteral("WITH ") + cost.sql + QStringLiteral(" SELECT sum(round_half_even(SP - U * QS, 2)) FROM spcb"),
      cost.binds));
  return f;
}

const QStringList &columns() {
  static const QStringList cols{"经营收入", "经营支出", "采购进货", "采购退货", "销售出货", "销售退货",
                                "商品利润", "经营利润", "累计收入", "累计支出", "最终收益"};
  return cols;
}

// The order here must match columns(), because each value is read by position.
QVariantList row(const Figures &f) {
  const double values[]{f.income,        f.expense,           f.purchases,  f.purchaseReturns,
                        f.sales,         f.salesReturns,      f.productProfit, f.operatingProfit(),
                        f.received(),    f.paid(),            f.finalIncome()};
  QVariantList out;
  for (double v : values)
    out << round_half_even(v, 4);
  return out;
}

Statement statement(const Figures &f) {
  Statement s;
  QStringList select;
  // Every figure becomes a bound "? AS column", so the one-row SELECT needs no table.
  for (const QString &c : columns())
    select << QStringLiteral("? AS ") + c;
  s.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "));
  s.binds = row(f);
  return s;
}

} // namespace finalincome
