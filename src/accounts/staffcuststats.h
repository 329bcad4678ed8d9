// Sales statistics per staff member (出库人) and per customer (客户): each
// person's net sales of a period (returns carry negative totals and are
// included) and their share of the period's total, computed from ypck in
// one grouped statement; nothing is stored.
//
// The period is a year text and a month text as the sheets' combo boxes
// hold them: "所有年" for all time, "所有月份" for the whole year. Rows come
// one per distinct person, names compared without regard to case (a missing
// and an empty name are one row, shown empty), in the order of the names.
#pragma once

#include "accounts/salesstats.h"

#include <QString>

namespace staffcuststats {

enum Party { Staff, Customer };

QString allYears();  // "所有年"
QString allMonths(); // "所有月份"

// Rows 员工 / 客户, 销售金额 (sum of 合计 rounded to 4 decimals), 所占百分比
// (text "0.00%" of 销售金额 over the period's total rounded to 4 decimals;
// "100.00%" on every row when that total is 0). A month outside 1 to 12 or a
// year outside 1 to 9998 matches no line. Throws Error when the year or month
// text is neither a whole number nor its "all" text.
salesstats::Statement partyStatement(Party party, const QString &yearText, const QString &monthText);

// Y年M月各员工销售成绩统计 / Y年M月客户销售统计; without 月 for "所有月份".
QString partyTitle(Party party, const QString &yearText, const QString &monthText);

// The chart label of a grid row: the name, or "未知客户" for an empty customer.
QString chartLabel(Party party, const QString &name);

} // namespace staffcuststats
