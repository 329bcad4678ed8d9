// Rules of the repayment dialog TFrmHK: who owes, the owed lines of a party,
// the ticks 是否还款, the checks before paying, and the payment walk that
// spreads an amount over the ticked lines in the order the grid shows them
// and writes one hkjl row per line it touches.
//
// Debts are the 欠款金额 of the document lines (ypck for customers, yprk for
// suppliers); a returned line owes a negative amount and is never paid, it
// only lowers the party's debt. Amounts on the lines are handled in whole
// ten-thousandths; entered and summed amounts are compared after six
// decimals.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace repayment {

// hklx: 0 a customer repays the shop, 1 the shop repays a supplier.
enum class Kind { Customer = 0, Supplier = 1 };

struct Words {
  QString table;     // ypck / yprk
  QString partyCol;  // 客户 / 供货商
  QString dateCol;   // 出库日期 / 入库日期
  QString hdlx;      // hkjl.HDLX and the dialog's caption: 客户还款 / 还供货商款
  QString partyWord; // 客户 / 供货商
};
const Words &words(Kind kind);

// A list statement for the grid.
struct Statement {
  QString sql;
  QVariantList binds;
};

// Parties of the kind whose lines owe something in total (returns netted),
// in name order. Empty: nobody to repay.
QStringList debtors(Kind kind);

// The owed lines of one party (exact name), oldest first; the columns the
// grid shows: ID, 是否还款, party, 欠款金额, 已付金额, 合计, 商品名称,
// 商品规格, 商品编码, date, 单据号, 备注.
Statement linesOf(Kind kind, const QString &party);
// The owed lines of every debtor whose name contains text, oldest first;
// with a note, only lines whose 备注 contains it.
Statement linesLike(Kind kind, const QString &text, const std::optional<QString> &note = std::nullopt);

// The total debt of one party (exact name); nothing when it has no line.
std::optional<double> partyDebt(Kind kind, const QString &party);
// The parties whose name contains text, with their total debts.
QList<QPair<QString, double>> debtsLike(Kind kind, const QString &text);
// Whether the party (exact name, or any name containing text when pattern)
// has a returned line that lowers its debt.
bool hasReturns(Kind kind, const QString &text, bool pattern);

// Stores the tick of lines.
void setTicks(Kind kind, const QVariantList &ids, bool ticked);
// Clears the tick on every owed line of the kind (when the dialog closes).
void clearTicks(Kind kind);

// --- the payment -------------------------------------------------------------------

// A listed line as the grid shows it.
struct Row {
  QVariant id;
  double owed = 0;
  bool ticked = false;
  QString party; // the line's 客户 / 供货商
};

// What the walk does to one line: the amount applied in ten-thousandths.
struct Share {
  int row = 0;           // index into the rows given
  qint64 applied = 0;    // in ten-thousandths
  bool settled = false;  // the line owes nothing afterwards
};

// The walk over rows in the given order: each ticked row that does not owe a
// negative amount takes what it owes while the remainder covers it (within
// 0.000001), else the remainder, until the amount is used up.
QList<Share> spread(const QList<Row> &rows, double amount);

// The ticked sum S brought to six decimals (returned rows included).
double tickedSum(const QList<Row> &rows);

// The checks before paying, in order. message is empty when the payment may
// go ahead; amount is then the entered amount brought to six decimals.
// Every ticked line must belong to the party the debtor text names (the
// same comparison the lists use: trimmed, letter case ignored): a payment
// is recorded under the party of the lines it pays, never under a name
// typed over another party's list or under a part of a name.
struct Request {
  Kind kind = Kind::Customer;
  bool hasDebtors = true;  // the debtor list holds names
  QList<Row> rows;         // the listed lines in shown order
  double listedDebt = 0;   // the footer sum of 欠款金额
  QString amountText;      // the amount field
  QString party;           // the debtor text; must name the party of the ticked lines
  QString clerk;           // hkjl.JSR
  QString note;            // hkjl.bz
  QDate date;              // hkjl.HKRQ
};
struct Verdict {
  QString message;
  double amount = 0;
  bool ok() const { return message.isEmpty(); }
};
Verdict check(const Request &r);

// Pays the ticked rows of a checked request with amount, in one transaction:
// raises 已付金额 and lowers 欠款金额 of each touched line, clears its tick and
// writes its hkjl row under the line's own party. Reads the owed and paid amounts from the file. Throws
// Error (and writes nothing) when a statement fails. Returns the shares;
// gone (when given) counts the ticked rows deleted meanwhile, which get
// nothing.
QList<Share> pay(const Request &r, double amount, int *gone = nullptr);

} // namespace repayment
