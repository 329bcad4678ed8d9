// Income and expense records (zjsz): money movements other than purchases
// and sales. 活动名称 holds the item name with its category in ASCII
// parentheses, e.g. 房租(经营支出); a record is an income when that text
// contains 收入 or 存入 and an expense when it contains 支出, and an
// expense's 金额 is stored negative. Nothing here shows a message; the
// outcomes carry the texts the tab shows.
#pragma once

#include "documents/recordlists.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace incomeexpense {

// 活动名称 + "(" + 活动类型 + ")".
QString itemText(const QString &name, const QString &category);
// Whether the trimmed item text names an expense (contains 支出).
bool isExpense(const QString &item);
// The stored 金额 for an entered amount: negated for an expense.
double storedAmount(const QString &item, double entered);
// The figure the amount box shows for a stored row (always the entered one).
double shownAmount(const QString &item, double stored);

// The hints the item box shows while it is empty: at first, and from every
// showing of the tab on. They are never an item: check() refuses them as it
// refuses an empty box.
QString itemStartHint(); // 请按右边下拉选取活动名称
QString itemHint();      // 新增或选择活动名点右边放大镜

// --- lists for the combos ---------------------------------------------------------
// Every item text of hdmc, grouped by category and name.
QStringList itemTexts();
// The categories of hdmc.
QStringList categories();
// The other parties (KhGHS kind '3'), in stored order.
QStringList otherParties();
// The other parties and the parties already used in zjsz (find panel).
QStringList findParties();
// "超级用户" and every user name.
QStringList clerks();

// --- entries ------------------------------------------------------------------------
struct Entry {
  QString item;   // ComHdmc
  QString party;  // comwldw
  QString clerk;  // szjsr
  QDate date;     // SZDate
  QString amount; // SZje, as typed
  QString memo;   // szmm
};

struct Outcome {
  bool ok = false;
  QString text; // the message to show (caption 提示)
  qint64 id = 0;
};

QString failedText();   // 数据处理失败！
QString noRightText();  // 您无此权限。
// The entry checks in their order; ok with an empty text when they pass.
// An item box left at its hint counts as empty (活动名称不能为空！).
// add and modify then refuse a text longer than its column, naming the
// field (schema::tooLongText).
Outcome check(const Entry &e);
// Stores a new row; a party not yet a kind-3 partner is added to KhGHS
// (name and kind only), in the same transaction. Success text: 登记成功！.
Outcome add(const Entry &e);
// Stores the fields over row id (a new party as in add). Refused with noRightText() under
// Noeditright, and with rowchanges::goneText() when the row is no longer
// there (nothing is written then). Success text: 修改成功！.
Outcome modify(qint64 id, const Entry &e, bool noEditRight);
// The delete question for a number of selected rows.
QString deleteQuestion(int count);
// Deletes the rows; returns how many went. Throws Error.
int remove(const QVariantList &ids);

// --- lists ---------------------------------------------------------------------------
// Every row, newest first; ownOnly: only rows whose 经手人 is dqyhm.
// Columns: ID, 日期, 活动名称, 往来单位, 金额, 经手人, 备注.
ListStatement allStatement(bool ownOnly, const QString &dqyhm);

enum PeriodKind { ByDay, ByMonth, ByYear, ByRange, AllTime };
enum QueryKind { Incomes, Expenses, IncomesAndExpenses, OneItem, OneCategory };

struct Query {
  PeriodKind period = ByDay;
  QDate day;            // ByDay
  int month = 1;        // ByMonth
  int year = 2000;      // ByMonth, ByYear
  QDate from, to;       // ByRange
  QString party, clerk; // contained text; empty: any
  QueryKind kind = IncomesAndExpenses;
  QString item, category; // OneItem, OneCategory: contained text
  bool summed = false;    // 归类统计 (only for Incomes..IncomesAndExpenses)
  bool ownOnly = false;
  QString dqyhm;
};
// Whether the query gives the per-item sums.
bool isSummed(const Query &q);
// The list or the per-item sums (columns 活动名称 and sumField(q)).
ListStatement queryStatement(const Query &q);
// The sum column's field: period word + 金额 (日期金额, 5月金额, 2026年金额,
// 时间段金额, 金额).
QString sumField(const Query &q);
// The sum column's title: the day, from至to, or the period word, + 金额.
QString sumTitle(const Query &q);

} // namespace incomeexpense
