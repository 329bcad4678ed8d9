// Adding one purchase or sales line (the 增加(F2) button of the purchase and
// sales tabs): the checks in their fixed order, each with its own message,
// the stock rule, the clerk and date restrictions, and the store of the line
// together with a new partner name in one transaction.
//
// The form copies its panel texts into an Entry, calls add() and acts on the
// Result: show the message (or ask the question), write back the panel texts
// the rules changed, and after a store refresh its list and clear the panel.
#pragma once

#include "documents/recordlists.h" // Side

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace addline {

// The panel texts as they stand when the button is pressed.
struct Entry {
  QString quantityCaption; // caption of the quantity label; "退货数量" outside return mode asks to switch
  QString productClass;    // sales: the class label filled by the code look-up
  QString product;         // sales: the name label
  QString spec;
  QString code;
  QString date;            // "yyyy-MM-dd" (a moment is read as its day)
  QString quantity;
  QString price;
  QString total;
  QString paid;            // return mode: the amount paid back
  QString owed;            // the owed label; return mode: the offset against the partner's debt
  QString partner;         // customer or supplier
  QString clerk;           // seller or purchaser
  QString note;            // stored as typed
  // The paid amount is the user's (typed, a refusal's correction taken, the
  // offset button): a modify stores it as it stands. Otherwise a modify
  // keeps what the stored line was paid, lowered only to the new total.
  // An add stores the paid amount as it stands either way.
  bool paidChosen = false;
};

struct Context {
  Side side = Side::Sales;
  int mode = 1;            // cgmode / xsmode: 2 return, anything else trade
  bool fkcflag = false;    // the stock rule of the shop options
  bool ggyhright = false;  // only lines with the user's own name as clerk
  bool ggrqright = false;  // sales are stored with today's date
  QString dqyhm;           // the user's name
  QDate today;
  // Called when the rules fill an empty total with price x quantity, with
  // entry.total already set. The form writes the total into its edit (so its
  // own change handlers run) and reads paid and owed back into the entry;
  // without it the entry is used as it is.
  std::function<void(Entry &)> totalWritten;
};

// Panel fields a result can point at.
enum class Field { None, ProductClass, Product, Spec, Code, Date, Quantity, Price, Total, Paid, Partner, Clerk, Note };

struct Result {
  enum class Kind {
    Stored,        // the line is stored; message is the success text
    Refused,       // nothing stored; show message in the box of `box`
    AskReturnMode, // nothing stored; ask message (Yes/No): Yes opens the return mode, No resets the panel
  };
  enum class Box {
    Info,  // "提示" box with one OK button (msg::info)
    Plain, // box captioned with the application title (msg::plain)
    Error, // a number that could not be read (msg::error)
  };
  Kind kind = Kind::Refused;
  Box box = Box::Info;
  QString message;
  Field focus = Field::None;

  // Panel texts the rules changed; the form writes them back, also after a
  // refusal (an empty total filled in, the paid field copied or corrected,
  // the purchase code emptied by the identity check).
  std::optional<QString> total;
  std::optional<QString> paid;
  bool clearCode = false;

  // New values of the main window's debt fields, read from the file: yyqk
  // in return mode once the partner's debt has been read (also when a later
  // check refuses), both after a store (the debt with the stored line).
  std::optional<double> yyqk;
  std::optional<double> ljqk;

  qint64 lineId = 0;    // the stored line
  qint64 partnerId = 0; // the KhGHS row added for a new partner name, 0 when none
  bool gone = false;    // a modify found its line deleted meanwhile
};

// Runs the checks and, when all pass, stores the line. Never throws: a
// database error while checking comes back as a refusal in an Error box, one
// while storing as "数据处理失败！" with nothing stored.
Result add(const Entry &entry, const Context &ctx);

// Tests: a function run inside the store after the new partner row and before
// the line; an exception it throws fails the store. Empty to remove.
void setStoreHook(std::function<void()> hook);

// --- steps shared with the modify of a stored line (modifyline.h) -------------

// The entry the purchase panel's code list offers as a hint: type a
// registered code. Never a code: checkFields refuses it as an empty one.
QString codeHint(); // 直接输入已登记的商品编码

// Each check returns the refusal to give, built on `base` (what the rules
// changed so far), or nothing when the entry passes.

// The product, date, quantity and price texts in their fixed order: sales
// code and known product, or purchase class, name and code; then date,
// quantity, price, price number, quantity number; then quantity, price and
// price x quantity within numtext's entry range; then neither quantity nor
// price below 0 (each refusal names its field).
std::optional<Result> checkFields(const Entry &e, const Context &ctx, const Result &base = {});
// The total filled in (price x quantity) when empty, the paid default, the
// total number, range and sign, the paid number, range and sign (never
// below 0, a return's refund too), the owed amount's range, paid not above
// the total. A text that is no number is refused naming its field.
// Writes what it filled into e and base (total, paid).
std::optional<Result> checkTotals(Entry &e, const Context &ctx, Result &base);
// Texts longer than their columns allow.
std::optional<Result> checkLengths(const Entry &e, const Context &ctx, const Result &base = {});
// The return's offset above what may be set off: the refusal text.
QString offsetRefusal(Side side, const QString &owedText, double allowed);
// The paid field's caption: 已付金额, in return mode the amount paid back
// (供货商退还金额 / 退还客户金额).
QString paidCaptionOf(const Context &ctx);
// The owed label's caption in return mode: 抵扣欠款.
QString offsetCaption();

// Where a side stores its lines.
using Columns = SideColumns;
const Columns &columnsOf(Side side);
// The stored columns in this order: 商品大类, 商品名称, 商品规格, 商品编码,
// price, quantity, 合计, 已付金额, 欠款金额, clerk, date, partner, 备注.
QStringList storedColumns(Side side);
// Their values for an entry that passed the checks: texts trimmed (the note
// as typed), a return's quantity and amounts negated, a sale dated today
// under ggrqright. Throws Error for a date or number it cannot read.
QVariantList storedValues(const Entry &e, const Context &ctx);
// Inside the caller's transaction: a KhGHS row for a partner name new to
// its kind. Returns the new row's id, 0 when the name is empty or known.
qint64 addPartnerIfNew(Side side, const QString &partner);

} // namespace addline
