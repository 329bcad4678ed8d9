// Rules of the debt statistics dialogs (客户欠款还款统计 / 供货商欠款还款统计):
// the parties that owe with the sums of their owed lines, the owed lines
// themselves, and the repayment history that the repayment dialog writes
// into hkjl, each narrowed by a period and by typed texts.
//
// Only lines whose 欠款金额 is not 0 count; a party whose owed lines sum to 0
// (taken to four decimals) is not listed, so a sale and the return that
// offsets it vanish together. Periods are half-open day ranges on the line
// date (history: the repayment date); typed texts are bound "contains"
// patterns. Deleting history gives nothing back to the lines.
#pragma once

#include "accounts/repayment.h"
#include "documents/querylists.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace debtstats {

using repayment::Kind;
using repayment::Statement;
using querylists::PeriodKind;

// A query panel's choices. Month and year are the combos' texts; a text
// that is no number finds nothing. The range includes both days.
struct Filter {
  PeriodKind period = PeriodKind::All;
  QDate day;
  QString month, year;
  QDate from, to;
  QString party;  // contained in the party name; empty: any
  QString number; // history only: contained in 单据号
  QString note;   // history only: contained in 备注
};

// Party totals: party, 合计, 已付金额, 欠款金额 (sums to four decimals), in
// party order.
Statement totals(Kind kind, const Filter &f = {});
// Owed lines, newest entered first: party, date (出货日期/进货日期), 商品大类,
// 商品名称, 商品规格, 商品编码, quantity, unit price, 合计, 已付金额, 欠款金额,
// clerk, 单据号, 备注. With party, only that party's lines (exact name): the
// detail of one totals row.
Statement lines(Kind kind, const Filter &f = {}, const QString &party = QString());
// Repayment history of the kind, newest repayment date first: id, party,
// 还款日期, 还款金额, 经手人, 商品名称, 商品规格, 商品编码, line date, 单据号,
// 备注.
Statement history(Kind kind, const Filter &f = {});

// The parties that owe (the debt panel's party list), in name order.
QStringList owingParties(Kind kind);
// The parties found in the history of the kind, in name order.
QStringList historyParties(Kind kind);
// The years of repayments (any kind), in order.
QStringList historyYears();

// Deletes hkjl rows by id in one transaction; returns how many went.
int deleteHistory(const QVariantList &ids);

// Texts of a kind.
QString caption(Kind kind);         // the dialog's caption
QString debtTitle(Kind kind);       // Excel title of the debt page and report title
QString historyPrintTitle(Kind kind);
QString templateName(Kind kind);    // KHQK / GHSQK
QString lineDateField(Kind kind);   // 出货日期 / 进货日期

} // namespace debtstats
