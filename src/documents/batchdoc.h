// Batch documents: a whole purchase (purchase return) or sales (customer
// return) document entered in the batch forms TFpljh and TFplch. The two are
// twins; a Kind descriptor holds what differs (tables, columns, words), and
// everything here works from it.
//
// While a form is open the document's lines live in the staging table
// (ypRktemp / ypcktemp) under the document number; the form shows the lines
// of its mode's sign (quantity >= 0, or < 0 for returns) and one placeholder
// row of its own, which is never stored. Checkout checks the amounts and the
// stock and saves in one transaction: discount spread, paid spread, the
// stored lines of an edited document out, the lines in, a new partner, the
// staging emptied. A failure changes nothing stored and leaves the staging
// as it was.
//
//   batchdoc::Document doc(Side::Sales, 1, newdjh("ypck", "ypcktemp"));
//   Result r = doc.add(entry, ctx);          // a message to show, or stored
//   Checkout c = doc.checkout(in, ctx);      // saved, refused or a question
//
// Amounts are decided in whole ten-thousandths; every number a user types is
// checked against the range the program can sum exactly before it is stored.
// Database errors come back as refusals with the driver's text (Box::Error).
#pragma once

#include "documents/addline.h"
#include "documents/productlookup.h"
#include "documents/recordlists.h" // Side
#include "platform/numtext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace batchdoc {

// The class text of the placeholder row that ends the list.
inline QString placeholderText() { return QStringLiteral("下拉选择商品"); }

// --- the twin descriptor ------------------------------------------------------

struct Kind {
  Side side = Side::Purchase;
  addline::Columns cols; // yprk / ypck with their columns
  QString staging;       // ypRktemp / ypcktemp
  int numberKind = 1;    // newdjh kind: 1 purchase, 2 sale
  QString partnerWord;   // 供货商 / 客户
  QString tradeWord;     // 进货 / 出货 (退货 in return mode)
  QString caption;       // 批量采购进货 / 批量销售出货
  QString returnCaption; // 批量采购退货 / 批量销售退货
  QString printKey;      // CGDJDY / xsDJDY (keys are matched without case)
  // The mode whose lines take goods out of stock: 2 (purchase return) or 1 (sale).
  int stockMode = 2;
  QString stockVerb;     // 采购退货 / 销售出货
  QString stockQtyWord;  // 采购退货 / 出货: "您录入的<word>数量..."

  // The stock of a product while this document is open: its stored lines
  // left out (and an edited stored line without number), its staged lines in.
  productlookup::StockOptions stock(const QString &number, qint64 exceptLine = 0) const;
  // The word of the date, quantity, price and clerk captions of a mode.
  QString word(int mode) const { return mode == 2 ? QStringLiteral("退货") : tradeWord; }
};
const Kind &kindOf(Side side);

// --- amounts -------------------------------------------------------------------

// The refusal for a typed value beyond the entry range of every form
// (numtext::entryLimit), naming the field; empty when fine. The document's
// sums then stay exact in ten-thousandths.
QString rangeRefusal(const QString &caption, double value);

// Whole ten-thousandths of a value already in range (halves to even).
qint64 units(double x);
inline double fromUnits(qint64 u) { return double(u) / 10000.0; }

// --- spreads (pure) -------------------------------------------------------------

// The discount of checkout: the lines' totals (in list order, signed as
// stored) brought down to the typed document total `target` (a magnitude).
// Lines are taken off from the first: a line smaller than what is left goes
// to 0, the first one at least as large is reduced by the rest. Each line's
// paid amount is its new total.
struct Discount {
  bool refused = false; // target above the lines' sum
  qint64 sum = 0;       // the lines' sum, as a magnitude
  std::vector<qint64> totals;
};
Discount discountSpread(const std::vector<qint64> &totals, qint64 target, bool returning);

// The paid spread of the save: P (the paid amount, or the amount paid back
// of a return, a magnitude) is laid on the lines from the first; the lines
// it does not reach owe the rest. Without partpaid every line is paid in
// full. Per line paid + owed = total exactly; the paid amounts add up to P
// (to -P for returns) whenever P is below the sum.
struct Paid {
  qint64 total = 0, paid = 0, owed = 0;
  bool operator==(const Paid &) const = default;
};
std::vector<Paid> paidSpread(const std::vector<qint64> &totals, qint64 P, bool partpaid, bool returning);

// The debt offset of a return (applydebtdeduction): what is paid back and
// what is set off against the partner's debt d. A positive debt is paid off
// first; only the rest is paid back. Six-decimal values.
struct Offset {
  QString paid;
  QString owed;
};
Offset debtOffset(const QString &totalText, double debt);
// An edited document keeps what its stored lines were paid (`kept`; a
// return: paid back, as a magnitude) at the total typed: all of it, lowered
// only to the total (then the total's own text), the rest owed (a return:
// set off). Nothing when the total is no number in range or below 0.
std::optional<Offset> keptPaid(const QString &totalText, double kept);
// The owed amount after the paid amount was typed (EdhjjeChange): total -
// paid in ten-thousandths, "0" when not above 0; nothing when either is no
// number.
std::optional<QString> owedText(const QString &totalText, const QString &paidText);
// showdebtinfo: the three lines of the partner's debt label.
QString debtInfo(const Kind &k, int mode, double yyqk, const QString &owedText);

// --- lines ----------------------------------------------------------------------

struct Line {
  qint64 id = 0;
  QString cls, name, spec, code;
  QString date; // as stored
  double quantity = 0, price = 0, total = 0, paid = 0, owed = 0;
  QString partner, clerk, number, note;
};

// A product of a document's lines of one sign: its quantity there (a
// magnitude), its quantity in the stored lines the save replaces (of an
// edit; a magnitude) and its stock while the document is open (as
// Kind::stock counts it); no stock when no line carries code and
// specification.
struct DocumentStock {
  QString code, spec, name;
  double quantity = 0;
  double stored = 0;
  std::optional<double> stock;
};
// Every product of the document in one statement, by code and specification.
std::vector<DocumentStock> documentStock(const Kind &k, const QString &number, qint64 exceptLine, bool returning);

// Grid columns a cell edit can change.
enum class Cell { Quantity, Price, Total, Date };

// A refused or stored change. Stored: message holds the success text (may
// be empty); Refused: show message in its box; Nothing: no change, no box.
struct Result {
  enum class Kind { Stored, Refused, Nothing };
  using Box = addline::Result::Box;
  Kind kind = Kind::Refused;
  Box box = Box::Info;
  QString message;
  addline::Field focus = addline::Field::None;
  bool clearCode = false; // the identity check empties the code field
  qint64 lineId = 0;      // the line stored or changed
  bool stored() const { return kind == Kind::Stored; }
};

// What the entry fields hold when 增加 or 修改 is pressed (addline::Entry
// without the money fields of the tabs: partner and note are written at the
// save).
struct Context {
  int mode = 1;            // plmode: 1 purchase or sale, 2 return
  bool fkcflag = false;    // the shop option: no stock below zero
  bool ggyhflag = false;   // the clerk must be dqyhm (purchase form)
  bool ggrqright = false;  // sales dated today only
  QString dqyhm;
  QDate today = QDate::currentDate();
  qint64 selectedLine = 0; // the line chosen in the grid (identity check, modify)
};

// Product picked in the multi-select picker.
struct Product {
  QString cls, name, spec, code;
};

// --- checkout -------------------------------------------------------------------

struct CheckoutInput {
  QString total;   // EDZJE
  QString paid;    // Edhjje (return: the amount paid back)
  QString owed;    // edqkje (return: the offset)
  QString partner; // Com_Ghs / Com_Kh
  QString note;    // memo_ck
  double yyqk = 0; // the partner's debt over the other documents
  // The lines' ids in the order the list shows them (sorted by a title
  // click): the discount and the paid amount are spread in this order, and
  // the lines are stored in it. Lines it does not name follow in the order
  // they were staged.
  QList<qint64> order;
  // The paid amount is the user's: typed, given by the offset box or by the
  // answer to the checkout question. Otherwise an edit keeps what its stored
  // lines were paid (a return: paid back), lowered only to the total, and
  // owes the rest, whatever `paid` and `owed` say: lines added to it add
  // nothing to what was received. A new document takes `paid` as it stands
  // either way.
  bool paidChosen = false;
};

// A line as the save stores it: its total after the discount, its paid and
// owed amounts after the spread, signed as stored.
struct Planned {
  qint64 id = 0;
  double total = 0, paid = 0, owed = 0;
};

struct Checkout {
  enum class Kind {
    Saved,    // stored; close the form with OK, then refresh and print
    Refused,  // show message; nothing changed
    Question, // Yes/No message; Yes writes `paid` into Edhjje; checkout stops either way
  };
  Kind kind = Kind::Refused;
  addline::Result::Box box = addline::Result::Box::Info;
  QString message;
  QString paid;          // Question: the refund a Yes sets
  bool partpaid = false; // Saved
  QString number;        // Saved: the document's number
  QVariantList added;    // Saved, new document: the ids of the stored lines
};

// Save steps in their order; the test hook runs at each.
enum class SaveStep { Discount, PaidSpread, DeleteStored, Insert, Partner, StagingDelete, Commit };
// Tests: called inside the save's transaction at each step; an exception
// fails the save. Empty to remove.
void setSaveHook(std::function<void(SaveStep)> hook);

// --- the open document ---------------------------------------------------------

class Document {
public:
  // A new document under a number made by newdjh; nothing is staged yet.
  Document(Side side, int mode, const QString &number);

  // Opens a stored document for an edit: its lines (both signs) staged
  // afresh under its number, in one transaction. storedLine names a line
  // without number, staged alone under `number` (reserved by newdjh) and
  // given it only at the save. Refuses a document whose lines name several
  // partners. Throws Error with the text to show.
  static Document edit(Side side, int mode, const QString &number, qint64 storedLine = 0);

  const Kind &kind() const { return *m_kind; }
  int mode() const { return m_mode; }
  bool returning() const { return m_mode == 2; }
  bool isEdit() const { return m_edit; }
  const QString &number() const { return m_number; }
  qint64 storedLine() const { return m_storedLine; }

  // The staged lines of the mode's sign, in the order they were staged.
  QList<Line> lines() const;
  // One of them; nothing when id is not a line of the list.
  std::optional<Line> line(qint64 id) const;
  // The sum of their totals as the total field shows it (sign turned for
  // returns), exact in ten-thousandths.
  double total() const;
  QString totalText() const { return numtext::floatToStr(total()); }
  // Sums of paid and owed over the lines (shown positive for returns).
  double paidSum() const;
  double owedSum() const;
  // An edit: what the stored lines of the mode's sign, which the save
  // replaces, were paid (a return: paid back), as a magnitude, read from
  // the file now. Nothing for a new document.
  std::optional<double> storedPaid() const;

  // The partner's debt over every other document (yyqk), four decimals.
  double partnerDebt(const QString &partner) const;
  // Stock of a product while this document is open (the stock label).
  QString stockText(const QString &code, const QString &spec) const;

  // 增加: the checks in order, then the line staged fully paid.
  Result add(const addline::Entry &e, const Context &ctx);
  // 修改 of the staged line id (0 for the placeholder: the line is added).
  Result modify(qint64 id, const addline::Entry &e, const Context &ctx);
  // 删除 of staged lines, one transaction.
  Result remove(const QList<qint64> &ids);
  // A cell typed into the grid: "" and "." change nothing; a text that is no
  // number (or date) is refused; the line's total and paid amount follow.
  Result setCell(qint64 id, Cell cell, const QString &text, const Context &ctx);
  // The line total a cell text would give, for the live total while typing;
  // nothing when the text gives none.
  std::optional<double> previewTotal(const Line &line, Cell cell, const QString &text) const;
  // 批量选择商品增加: one line per product at its last price (0 without),
  // quantity 1 (-1 for returns), one transaction. No checks.
  Result addProducts(const QList<Product> &products, const QString &partner, const QString &clerk,
                     const QString &date);

  // 结帐 / 保存: the checks, then the save in one transaction.
  Checkout checkout(const CheckoutInput &in, const Context &ctx);
  // What the save would store for each line, in the order shown: what the
  // form's grid shows while the document is open. Nothing when the amounts
  // are no numbers or would be refused.
  std::optional<std::vector<Planned>> planned(const CheckoutInput &in) const;

private:
  Document() = default;
  QString lineColumns() const;
  double columnSum(const QString &column) const;
  QString signCondition() const;
  std::optional<Result> checkEntry(addline::Entry &e, const Context &ctx, bool adding) const;
  std::optional<Result> checkStock(const addline::Entry &e, const Context &ctx, const Line *old) const;
  // What the document may still take out of a product's stock beyond its
  // staged lines: the stock with the document open, or for an edit what the
  // stored lines the save replaces took out beyond the staged lines, when
  // that is more. Nothing when no line carries code and specification.
  std::optional<double> stockRoom(const QString &code, const QString &spec) const;
  // An edit whose lines (of the mode's sign) are still those stored, in
  // their order, with the paid amount P (ten-thousandths, a magnitude) they
  // add up to: the save keeps every line's paid and owed amount.
  bool amountsAsStored(qint64 P) const;
  // The staged lines in the order shown (CheckoutInput::order).
  QList<Line> shownLines(const QList<qint64> &order) const;
  // The input with an edit's kept paid amount and its owed rest in place of
  // those typed, unless the user chose the paid amount.
  CheckoutInput withKeptPaid(const CheckoutInput &in) const;
  // The lines as the save stores them, with totals T (after the discount d)
  // and paid P (ten-thousandths, magnitudes). keep: the lines and amounts
  // are those stored, each line keeps its own paid and owed amounts.
  std::vector<Planned> plan(const QList<Line> &ls, const Discount &d, qint64 T, qint64 P, bool &keep) const;
  // Checkout's checks of the typed amounts: total and paid numbers in range,
  // not negative, paid not above the total; a return's offset above the
  // partner's debt asks to correct the refund. Nothing when they pass, with
  // the two amounts read.
  std::optional<Checkout> checkAmounts(const CheckoutInput &in, double &total, double &paid) const;
  // The refusal of checkout's stock re-check; nothing when every product is in stock.
  std::optional<QString> checkDocumentStock() const;
  QVariantList lineValues(const addline::Entry &e, const Context &ctx) const;
  QVariantList save(const QList<Line> &lines, const std::vector<qint64> &totals, const std::vector<Planned> &amounts,
                    bool keepAmounts, const CheckoutInput &in);

  const Kind *m_kind = nullptr;
  int m_mode = 1;
  QString m_number;
  bool m_edit = false;
  qint64 m_storedLine = 0;
};

} // namespace batchdoc
