// The money side of the purchase and sales entry panels: total from price and
// quantity, the paid default, the owed amount, the debt offset of returns and
// its button, the partner's accumulated debt and the debt texts beside the
// panel.
//
// The form's handlers run inside one another (writing the total runs the
// total change, which writes the paid field and runs the paid change, which
// writes the debt text), and a write runs the nested handler only when the
// text really changes. Each function below runs one handler with that whole
// nested chain on a copy of the panel and returns the panel as it stands
// afterwards. The form copies its fields into a Panel, calls the function,
// writes back the texts that differ, with its own change handlers paused
// while it writes (the chain has already run), then shows the message or the
// error, if any.
#pragma once

#include "documents/recordlists.h" // Side

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace amounts {

// Captions of the offset button (cgdkqk / xsdkqk).
inline const QString offsetCaption = QStringLiteral("抵扣欠款");
inline const QString undoOffsetCaption = QStringLiteral("不抵扣欠款");

// The fields of one entry panel and the main window's debt state.
struct Panel {
  Side side = Side::Purchase;
  int mode = 1;                 // cgmode / xsmode: 2 return, anything else trade
  bool zddkqkflag = false;      // shop option: returns offset the partner's debt automatically
  QString quantity = QStringLiteral("1"); // Edit_productcount / CEdit_productcount
  QString price;                // Edit_productmoney / CEdit_productmoney
  QString total;                // Edit_sum / CEdit_sumHJ
  QString paid;                 // Edit_sumYF / CEdit_sum; return mode: the amount paid back
  QString owed = QStringLiteral("0"); // label cgqkje / edqkje; return mode: the offset
  QString partner;              // Com_Ghs / Com_Kh, as typed
  QString debtText;             // label Labghsqkje / Labkhqkje; lines split by "\n"
  QString offsetButton = offsetCaption; // caption of cgdkqk / xsdkqk
  bool offsetVisible = false;   // cgdkqk / xsdkqk shown
  bool partnerRed = false;      // partner combo text red (true) or black
  double yyqk = 0;              // the partner's debt before this line
  double ljqk = 0;              // the partner's accumulated debt, basis of the offset
  // Set while a stored line is loaded for 修改: what it was paid (return
  // mode: paid back, as a magnitude), or what the user typed since. The paid
  // field then no longer follows the total: it keeps this amount, lowered
  // only to the total, and the rest is owed. Money the books say was
  // received (or paid back) is never made up by a changed quantity or price.
  std::optional<double> keptPaid;
};

enum class Field { None, Quantity, Price, Total, Paid };

struct Result {
  Panel panel;               // the panel afterwards
  QString message;           // a "提示" box (msg::info); empty for none
  Field focus = Field::None; // after the message the focus goes into this field
  // What stopped the chain, shown with msg::error (under the program's
  // title): the edited total or paid text is no number ("合计输入有误,应为
  // 数字！"), or a statement failed. A bad text in a field the user did not
  // just change (a quantity while the price is typed) was told when it was
  // typed: the chain stops without a word. The panel holds what the chain
  // wrote before it stopped.
  QString error;
};

// --- the handlers (none of the *Changed ones runs while loadflag is 1) -----

// Quantity or price edited: checks the edited field; when quantity and price
// are both filled, total := price x quantity and, outside return mode,
// paid := total.
Result quantityChanged(const Panel &p);
Result priceChanged(const Panel &p);
// Leaving the quantity or the price, entering the purchase total: only the
// check of quantity / price / price (message and focus).
Result quantityExit(const Panel &p);
Result priceExit(const Panel &p);
Result totalEnter(const Panel &p);
// Total edited: in return mode with zddkqkflag and a partner, the offset with
// ljqk (button "不抵扣欠款"); otherwise paid := total, owed "0". Then the
// debt text (empty without a partner). With keptPaid (a stored line), paid
// := keptPaid lowered to the total and owed := the rest, never the offset.
Result totalChanged(const Panel &p);
// Paid edited: owed := total - paid in whole ten-thousandths, never below 0;
// then the debt text. A paid amount typed over a stored line's becomes its
// keptPaid: it stands when the total changes again.
Result paidChanged(const Panel &p);
// The offset button: "抵扣欠款" runs the offset with ljqk; "不抵扣欠款"
// puts paid := total and owed "0" back. The caption toggles. On a stored
// line the paid amount the button gives becomes keptPaid.
Result offsetClicked(const Panel &p);

// --- routines other handlers call -----------------------------------------

// A stored line changed: the paid and owed texts it keeps at the total
// `total` of what it was paid (`kept`; a return: paid back, as a
// magnitude): all of it, lowered only to the total (then the total's own
// text), the rest owed (a return: set off). Nothing when the total is no
// number. The entry panel shows these and the modify stores them.
struct Kept {
  QString paid;
  QString owed;
};
std::optional<Kept> keptPaid(const QString &total, double kept);

// cgdebtoffset / xsdebtoffset: the return sets off up to `debt`; only the
// rest is paid back. Works on the six-decimal values.
Result debtOffset(const Panel &p, double debt);
// showghsdebt / showkhdebt: the debt text while a line is typed.
Result showDebt(const Panel &p);
// showcgdebt / showxsdebt: the debt text after a list row is loaded, with
// ljqk already set to the partner's debt over the other lines; loadedOwed is
// the row's stored 欠款金额. Sets yyqk to the debt including the row.
Result showDebtAfterLoad(const Panel &p, double loadedOwed);

// --- the partner combo ------------------------------------------------------

// The last price of the panel's product for a partner ("" = no partner), as
// the product pickers find it; nullopt when none.
using LastPrice = std::function<std::optional<double>(const QString &partner)>;

struct PartnerResult : Result {
  enum class DropDown { Keep, Close, Open };
  std::optional<QStringList> items; // replace the combo's list by these
  DropDown dropDown = DropDown::Keep; // close without accepting, or open
  bool fillFlag = false;              // ghsfillflag / khfillflag afterwards
};

// Com_GhsChange / Com_KhChange. inputFlag (ghsinputflag / khinputflag) runs
// the typing filter. The debt is read for the name as typed, also for one
// the filter does not find (its lines may outlive its partner row); the
// price look-up does not run for such a name: the price stays. On a stored
// line (keptPaid) the return's amount paid back stays as kept: no automatic
// offset.
PartnerResult partnerChanged(const Panel &p, bool inputFlag, const LastPrice &lastPrice);

// The partner's accumulated debt: the sum of 欠款金额 over all the side's
// lines of that partner (purchases and sales with their unpaid part, returns
// negative, repayments already taken off the lines), rounded to four
// decimals; 0 without lines. exceptId leaves one line out (a loaded row).
double partnerDebt(Side side, const QString &partner, std::optional<qint64> exceptId = std::nullopt);
// The caption of the debt label right after a partner change: "该供货商欠款:"
// / "该客户欠款:", followed by the debt.
QString partnerDebtCaption(Side side);
// Suppliers (purchase) or customers (sales), sorted: the drop-down list.
QStringList partnerList(Side side);
// The partners whose name contains text (the typing filter), sorted.
QStringList partnerMatches(Side side, const QString &text);

// The quick-add partner dialog's set-up for a side.
struct QuickAdd {
  QString caption; // "新添供货商" / "新添客户"
  int dwlx;        // 2 / 1
  QString dwlxmc;  // "供货商" / "客户"
};
QuickAdd quickAdd(Side side);

} // namespace amounts
