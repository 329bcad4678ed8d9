// Staff commission: per clerk, the period's sales figures (quantity, amount,
// paid amount, profit over the unit-cost rule of the stock view) and the
// customer repayments the clerk took, with the commission as a ratio of one
// of five bases. Clerks come from the period's sales lines (出库人) and from
// the period's repayments of both kinds (JSR); a missing clerk is "".
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace commission {

// The items of the form's radio groups RBYGTC (按销售金额提成 …) and
// RBYGTCSJD (按日提成 …), in their order.
enum class Base { Amount = 0, Paid = 1, Profit = 2, Quantity = 3, Repaid = 4 };
enum class Period { Day = 0, Month = 1, Year = 2, Range = 3, All = 4 };

struct Query {
  Base base = Base::Amount;
  QString ratio = QStringLiteral("0.05"); // as typed
  Period period = Period::Month;
  QDate day;            // Day
  QString month, year;  // Month: both texts; Year: year text
  QDate from, to;       // Range, both days included
};

struct Statement {
  QString sql;
  QVariantList binds;
  QString periodtext; // 7月5日, 3月, 2024年, a至b, 所有时间
};

// Rows 员工, 员工名, 销售数量合计, 销售金额合计, 已付金额合计, 员工利润,
// 还款金额, 提成金额; clerk descending. Throws Error when the ratio is no
// number or a month/year text is no whole number.
Statement statement(const Query &q);

QString baseWord(Base b);     // 按销售额 ...
QString listTitle(const QString &periodtext); // T员工销售业绩提成表
// The grid title of a column for a run (T + ...); the field itself otherwise.
QString columnTitle(const QString &field, const QString &periodtext, Base b);

} // namespace commission
