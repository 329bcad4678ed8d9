// Changing and removing stored purchase and sales lines (the 修改(F4) and
// 删除(F3) buttons of the purchase and sales tabs).
//
// A modify takes the panel texts like an add (addline::Entry and Context),
// runs the add's checks with the differences of a line that already counts
// in stock and debt, and writes the panel over the stored line -- a new
// partner name and the update in one transaction. The line keeps its id and
// document number. A delete removes the chosen lines in one transaction.
#pragma once

#include "documents/addline.h"

#include <QVariantList>
#include <optional>

namespace modifyline {

// What a line stores now.
struct Line {
  qint64 id = 0;
  QString code;
  QString spec;
  double quantity = 0; // stored: negative for a return
  double paid = 0;     // stored 已付金额: negative for a return's refund
  double owed = 0;     // stored 欠款金额: negative for a return's offset
};
// The stored line with that id; nothing when there is none. Throws Error
// when the table cannot be read.
std::optional<Line> readLine(Side side, qint64 id);

// Checks the panel and writes it over line `id`. Unless the entry's paid
// amount is the user's (Entry::paidChosen), the line keeps what it was paid
// (a return: paid back), lowered only to its new total, and owes the rest
// (a return: sets it off) -- whatever the entry's paid and owed texts say,
// so no way of changing a line makes up money received. Result kinds as for
// addline::add: AskReturnMode (return captions on the trade screen: Yes
// opens the return mode, No does nothing), Refused, or Stored with
// "修改成功！", lineId = id and partnerId the KhGHS row added, if any. The
// running debt (yyqk, ljqk) is not given back; yyqk is set when a return's
// offset check read the partner's debt. Never throws: a line that is gone
// is refused with rowchanges::goneText() (gone set), a failed update with
// "数据处理失败！" and its cause; nothing is changed either way.
addline::Result modify(qint64 id, const addline::Entry &entry, const addline::Context &ctx);

// The question before deleting `count` selected lines (one or more).
QString deleteQuestion(int count);
// The message after the delete: "删除入库记录成功！" / "删除出库记录成功！".
QString deletedText(Side side);
// Deletes the lines with these ids, all or none; returns how many were
// still there. Throws Error.
int deleteLines(Side side, const QVariantList &ids);

// The customers of the sales query panel: the customer partners and every
// customer name used in a sale, each once, sorted.
QStringList salesQueryCustomers();

} // namespace modifyline
