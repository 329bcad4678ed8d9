// Customer profit and staff sales performance: the period's sales lines,
// each valued at its product's unit cost for the period (the rule of
// documents/stockprofit.h, the period's sales counted over everybody),
// summed per customer or per clerk (出库人), and the lines behind one row.
#pragma once

#include "documents/stockprofit.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <utility>

namespace profitstats {

enum class By { Customer, Staff };

struct Query {
  StockPeriodKind kind = StockPeriodKind::Month;
  QDate day;
  QString month, year;
  QDate from, to;
  QString customer, seller;                // contained in 客户 / 出库人; dropped by a shortcut
  QString productClass, name, spec, code;  // contained; kept by a shortcut
  bool shortcut = false;
};

struct Statement {
  QString sql;
  QVariantList binds;
};

// Master: 客户 (员工), 销售数量合计, 销售金额合计, 销售成本, 客户利润 (员工利润),
// then 联系电话, 手机, 公司名, 地址 (员工名). Throws Error on a bad month or year.
Statement master(By by, const Query &q);
// Detail lines, newest first; only those of masterKey (客户 / 出库人) when it is valid.
Statement detail(By by, const Query &q, const QVariant &masterKey = QVariant());

// periodkind and periodtext of the query's period (as the stock view words them).
std::pair<QString, QString> periodTexts(const Query &q);

QString keyColumn(By by);     // 客户 / 员工
QString profitColumn(By by);  // 客户利润 / 员工利润
// The sheet's caption after a run.
QString runLabel(By by, const QString &periodtext, const QString &customer, const QString &seller);

} // namespace profitstats
