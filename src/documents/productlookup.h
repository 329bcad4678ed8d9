// Product look-ups of the entry panels: the pick lists of the purchase
// cascade (class -> name -> specification -> code) with their typing
// filters, the sales panel's code look-up, the code check on leaving the
// purchase code field, the last price and the stock on hand; the searches of
// the product lookup dialog.
//
// A product is a distinct tuple of class, name, specification and code; the
// pick lists read the purchase lines (yprk), the stock also sees tuples that
// only occur in the sales lines (ypck). Text comparisons in SQL ignore letter
// case (the columns are NOCASE); where a typed text must equal a list entry
// exactly, the comparison is made here, case-sensitively.
//
// Every call runs its statements at once and returns plain values, so a
// handler makes one call and then only sets its widgets. Database errors
// throw Error.
#pragma once

#include "documents/recordlists.h" // Side

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace productlookup {

// --- texts ------------------------------------------------------------------

// The stock label before the value: "库存数:   " + value.
inline QString stockCaption() { return QStringLiteral("库存数:   "); }
// The sales stock label when the code names no product.
inline QString stockPrompt() { return QStringLiteral("输入商品编码自动显示库存数"); }
// Leaving the purchase panel's code field with a code of another product
// (plain message, caption the application title).
inline QString codeTakenText() { return QStringLiteral("该商品编码已被其他商品使用,请重新输入新的商品编码"); }
// The same check on the batch purchase form.
inline QString batchCodeTakenText() {
  return QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可");
}
// The sales finder when nothing has been purchased yet ("提示", OK).
inline QString noProductsText() {
  return QStringLiteral("您尚未登记商品，请先打开“采购进货”界面增加商品信息！");
}

// --- pick lists (purchase lines) -------------------------------------------

// Every class, sorted: the class list of the panel and its drop-down.
QStringList classList();
// True when any purchase line exists (the sales finder opens its dialog
// only then).
bool anyProduct();
// The names of a class, the specifications of a class and name, the codes of
// a class, name and specification; each sorted and without repeats.
QStringList nameList(const QString &cls);
QStringList specList(const QString &cls, const QString &name);
QStringList codeList(const QString &cls, const QString &name, const QString &spec);

// What a typing filter found: the entries containing the trimmed text, and
// whether one of them equals the untrimmed text exactly (letter case
// counts). On a match `next` already holds the next level's list for it.
struct TypedList {
  QStringList rows;
  int match = -1;   // index in rows; -1 without a match
  QStringList next; // names, specifications or codes of the matched entry
  bool matched() const { return match >= 0; }
};
// Classes containing the text; next = nameList(text).
TypedList typedClass(const QString &text);
// Names of the class containing the text; next = specList(cls, text).
TypedList typedName(const QString &cls, const QString &text);
// Specifications of class and name containing the text;
// next = codeList(cls, name, text).
TypedList typedSpec(const QString &cls, const QString &name, const QString &text);

// --- stock on hand -----------------------------------------------------------

// How the stock is counted. The defaults are the entry panels' code
// look-ups: purchased quantity summed and rounded to four decimals, minus
// the sold quantity, rounded to three decimals. A batch document form counts
// the open document through its staging table instead of its stored lines.
struct StockOptions {
  enum class Staged { None, Purchases, Sales };
  bool roundPurchased = true; // purchased sum to four decimals before subtracting
  bool roundSold = false;     // sold sum to four decimals before subtracting
  int decimals = 3;           // the result
  Staged staged = Staged::None;
  QString document; // the open document: its stored lines of the staged kind are left out
  qint64 exceptLine = 0; // a stored line of the staged kind also left out (an edited line without number)

  // The purchase panel's specification look-up: the purchased sum unrounded.
  static StockOptions panelSpec() { return {false, false, 3, Staged::None, {}}; }
  // The batch forms: every part and the result to four decimals, the open
  // document counted from its staged purchase or sales lines.
  static StockOptions batchPurchase(const QString &djh) { return {true, true, 4, Staged::Purchases, djh}; }
  static StockOptions batchSale(const QString &djh) { return {true, true, 4, Staged::Sales, djh}; }
  // The lookup dialog's stock column for its findmode ("", "pljh", "plch"):
  // both sums unrounded, the result to three decimals; "pljh" and "plch"
  // count the open document djh from its staged purchase or sales lines.
  static StockOptions lookup(const QString &findmode, const QString &djh);
};

// Stock of the product with this code and specification (both trimmed
// here), returns counting with their negative quantities. When several
// products share code and specification, the first by class and name counts.
// No value when no purchase or sales line carries them.
std::optional<double> stockOnHand(const QString &code, const QString &spec, const StockOptions &o = {});
// The same as the text the panels keep (cgkc, xskc): empty without a product.
QString stockText(const QString &code, const QString &spec, const StockOptions &o = {});

// The colour a label takes; Unchanged leaves the one it has.
enum class LabelColour { Unchanged, Black, Red };
struct StockLabel {
  QString text;
  LabelColour colour = LabelColour::Unchanged;
  bool operator==(const StockLabel &) const = default;
};
// The stock label for a stock text: "库存数:   " + value, black above 0 and
// red at 0 and below; without a product the purchase label is empty and the
// sales label shows stockPrompt(), both keeping their colour.
StockLabel stockLabel(Side panel, const QString &stock);

// --- last price --------------------------------------------------------------

// The unit price of the newest line of the code and specification (as given)
// with a quantity of 0 or more: from lines of the partner (trimmed), else from
// lines without a partner, else from any line. Newest is the latest day, then
// the highest id. A step whose newest line has no price falls through to the
// next. No value when no step gives a price.
std::optional<double> lastPrice(Side side, const QString &code, const QString &spec, const QString &partner);
// A price as the price fields show it ("12.5"); empty for no value.
QString priceText(std::optional<double> price);

// --- one call per panel handler --------------------------------------------

// Last price and stock of one product as a panel applies them.
struct PriceAndStock {
  QString price;         // last price text; empty when none was found
  bool stockRun = false; // the stock was looked up: cgkc/xskc := stock, the label := label
  QString stock;         // trimmed stock text; empty when no product carries code and specification
  StockLabel label;
};

// Com_numberChange with a non-empty code: the last price from yprk for code
// and specification as typed with the supplier; the stock (trimmed code and
// specification) only when the name is not empty.
PriceAndStock purchaseCodeChanged(const QString &code, const QString &spec, const QString &name,
                                  const QString &supplier);

// Com_modelChange. Nothing runs when the name or the code is empty
// (stockRun false). Otherwise the stock (purchased sum unrounded) is looked
// up; without a product the handler stops there (found false). With one, the
// last price follows (replace the price only when not empty) and, when
// `typing` (gginputflag is 1), the specification filter.
struct SpecChange {
  bool stockRun = false;
  QString stock;
  StockLabel label;
  bool found = false; // the handler goes on: ggfillflag := 0, price, filter
  QString price;
  bool filterRun = false;
  TypedList typed;
};
SpecChange purchaseSpecChanged(const QString &cls, const QString &name, const QString &spec, const QString &code,
                               const QString &supplier, bool typing);

// Edit_productNumberChange: the products of the code as typed. Without one
// (found false) the panel keeps its emptied fields and xskc. Otherwise the
// first product's class and name, the specifications of all of them, and
// price and stock for the first specification (the price is written even
// when empty). Selecting entry 0 of the specification list runs
// Edit_productmodulChange with the same result, so the panel may skip that
// second look-up while it applies this one.
struct SalesCode {
  bool found = false;
  QString cls;
  QString name;
  QStringList specs;
  PriceAndStock first;
};
SalesCode salesCodeChanged(const QString &code, const QString &customer);

// Edit_productmodulChange: price from ypck with the customer, and stock when
// the name shown is not empty.
PriceAndStock salesSpecChanged(const QString &code, const QString &spec, const QString &name,
                               const QString &customer);

// --- the lookup dialog's searches ---------------------------------------------

// A product found by a search: a distinct tuple of the purchase lines, with
// its stock when the search counted it.
struct FoundProduct {
  QString cls, name, spec, code;
  std::optional<double> stock;
  bool operator==(const FoundProduct &) const = default;
};
// Products whose class, name, specification or code contains the text as
// typed (not trimmed; % and _ are literal), sorted by the four columns; the
// empty text finds every product with at least one of them not null. With
// options, each carries its stock counted per whole tuple (a product shared
// by several classes counts apart in each).
QList<FoundProduct> searchProducts(const QString &typed, const std::optional<StockOptions> &stock);
// The confirm button's search before a pick: class, name, specification and
// code each contain their text; no stock.
QList<FoundProduct> searchByFields(const QString &cls, const QString &name, const QString &spec,
                                   const QString &code);

// Com_numberExit: true when two or more purchase lines carry the trimmed
// code and the first of them (oldest id) names another class or name than
// the panel (trimmed, letter case counts). One line is not checked here.
bool codeTakenByOther(const QString &code, const QString &cls, const QString &name);

} // namespace productlookup
