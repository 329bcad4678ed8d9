/*
 * Stages the lines of one batch purchase or sales document and changes them: each side's Kind
 * descriptor is built once and names the staging table, the columns and the message words every
 * query below is assembled from. A Document works only on staging rows carrying its number and its
 * mode's quantity sign, and edit first copies a stored document's lines into staging. add, modify,
 * setCell, remove and addProducts each run through guardedRun, with failResult as the failure
 * handler. Sums are taken in whole ten-thousandths, and returns keep negative quantities and
 * totals while callers see magnitudes.
 */
#include "documents/batchdoc.h"
#include "documents/batchdocsteps.h"
#include "platform/dberror.h"

#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/errors.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <tuple>

namespace batchdoc {

namespace {

// The hook is a function-local static, so it exists before its first use and is shared by every
// document. It stays empty until setSaveHook fills it.
std::function<void(SaveStep)> &saveHook() {
  static std::function<void(SaveStep)> hook;
  return hook;
}

// Starts from addline::columnsOf for the side and copies the staging table, the number kind, the
// partner column and the trade word from it. The texts and stockMode come from one of the two
// static tables, picked by side.
Kind makeKind(Side side) {
  Kind k;
  k.side = side;
  k.cols = addline::columnsOf(side);
  k.staging = k.cols.staging;
  k.numberKind = k.cols.numberKind;
  k.partnerWord = k.cols.partnerCol;
  k.tradeWord = k.cols.tradeWord;
  struct Words {
    const char *caption, *returnCaption, *printKey;
    int stockMode;
    const char *stockVerb, *stockQtyWord;
  };
  static const Words purchase{"批量采购进货", "批量采购退货", "CGDJDY", 2, "采购退货", "采购退货"};
  static const Words sales{"批量销售出货", "批量销售退货", "xsDJDY", 1, "销售出货", "出货"};
  // Any side other than Purchase takes the sales words, with stockMode 1 for sales and 2 for
  // purchase.
  const Words &w = side == Side::Purchase ? purchase : sales;
  k.caption = QString::fromUtf8(w.caption);
  k.returnCaption = QString::fromUtf8(w.returnCaption);
  k.printKey = QString::fromUtf8(w.printKey);
  k.stockMode = w.stockMode;
  k.stockVerb = QString::fromUtf8(w.stockVerb);
  k.stockQtyWord = QString::fromUtf8(w.stockQtyWord);
  return k;
}

// A return line shows its quantity and total as stored, negative; given
// back as they stand they mean that same return (the store signs them
// again). Elsewhere a minus is no amount.
addline::Entry asMagnitudes(addline::Entry e, bool returning) {
  // Outside return mode the entry comes back untouched, so a typed minus reaches the field checks
  // as it stands.
  if (!returning)
    return e;
  // Only a parseable negative text is rewritten, so "-3" becomes "3". Text that is no number is
  // left for checkEntry to refuse.
  for (QString *t : {&e.quantity, &e.total})
    if (const std::optional<double> v = numtext::tryStrToFloat(*t); v && std::signbit(*v))
      *t = numtext::floatToStr(std::fabs(*v));
  return e;
}

// The amount a grid cell's text gives: a return line's quantity and total
// may show negative, as stored; a price never.
std::optional<double> cellAmount(bool returning, Cell cell, const QString &text) {
  const std::optional<double> v = numtext::tryStrToFloat(text);
  // A non-negative value, or no number at all, is returned unchanged. A negative value survives
  // only as a return's quantity or total: "-2" in a return's quantity gives 2, while "-2" as a
  // price gives nothing.
  if (!v || !std::signbit(*v))
    return v;
  if (returning && (cell == Cell::Quantity || cell == Cell::Total))
    return std::fabs(*v);
  return std::nullopt;
}

// Every refusal in this file is built here; without arguments it shows in the Info box and focuses
// no field.
Result refused(const QString &message, Result::Box box = Result::Box::Info,
               addline::Field focus = addline::Field::None) {
  Result r;
  r.kind = Result::Kind::Refused;
  r.box = box;
  r.message = message;
  r.focus = focus;
  return r;
}

// Carries addline's message, box, focus and clearCode over unchanged.
Result fromAddline(const addline::Result &a) {
  Result r = refused(a.message, a.box, a.focus);
  r.clearCode = a.clearCode;
  return r;
}

Result nothing() {
  Result r;
  r.kind = Result::Kind::Nothing;
  return r;
}

Result stored(qint64 id, const QString &message = {}) {
  Result r;
  r.kind = Result::Kind::Stored;
  r.lineId = id;
  r.message = message;
  return r;
}

// Has the signature guardedRun expects for its failure handler, and wraps the message and box as a
// refusal.
Result failResult(const QString &m, addline::Result::Box b) { return refused(m, b); }

} // namespace

namespace detail {

void step(SaveStep s) {
  // With no hook set this does nothing. An exception thrown by the hook leaves step and, inside a
  // save, reaches the caller of that save.
  if (saveHook())
    saveHook()(s);
}

// A magnitude with the sign a line of the mode carries: returns negative.
double signedFor(bool returning, double x) {
  const double m = std::fabs(x);
  // Zero always stays +0, so a return never stores -0. For a return, 5 and -5 both give -5;
  // otherwise both give 5.
  return returning && m != 0 ? -m : m;
}
// The integer twin needs no zero test, because negating 0 still gives 0.
qint64 signedFor(bool returning, qint64 x) {
  const qint64 m = x < 0 ? -x : x;
  return returning ? -m : m;
}

// A Refused checkout carries only a box and a message; its other fields keep their defaults.
Checkout checkoutRefusal(const QString &message, addline::Result::Box box) {
  Checkout c;
  c.kind = Checkout::Kind::Refused;
  c.box = box;
  c.message = message;
  return c;
}

Checkout failCheckout(const QString &m, addline::Result::Box b) { return checkoutRefusal(m, b); }

} // namespace detail

using namespace detail;

// --- descriptor ------------------------------------------------------------------

const Kind &kindOf(Side side) {
  // Both descriptors are built on the first call and live until the program ends, so a Document
  // can keep a plain pointer to one of them.
  static const Kind purchase = makeKind(Side::Purchase);
  static const Kind sales = makeKind(Side::Sales);
  return side == Side::Purchase ? purchase : sales;
}

// The side picks the batch purchase or batch sale options for the number. exceptLine is then set
// on top, and 0 leaves it unset.
productlookup::StockOptions Kind::stock(const QString &number, qint64 exceptLine) const {
  productlookup::StockOptions o = side == Side::Purchase ? productlookup::StockOptions::batchPurchase(number)
                                                         : productlookup::StockOptions::batchSale(number);
  o.exceptLine = exceptLine;
  return o;
}

// --- amounts -------------------------------------------------------------------

Discount discountSpread(const std::vector<qint64> &totals, qint64 target, bool returning) {
  // Example in ten-thousandths: totals {100, 400} with target 300 give a sum of 500 and a rest of
  // 200. The first line, 100 < 200, drops to 0 and leaves a rest of 100. The second line becomes
  // 300, so the result is {0, 300}.
  Discount d;
  d.totals = totals;
  qint64 sum = 0;
  for (qint64 t : totals)
    sum += t;
  // Return totals are stored negative, so the sum is compared with the target as a magnitude.
  d.sum = sum < 0 ? -sum : sum;
  // A target equal to the sum leaves a rest of 0, and the totals come back unchanged.
  if (target > d.sum) {
    d.refused = true;
    return d;
  }
  qint64 rest = d.sum - target;
  for (qint64 &t : d.totals) {
    if (rest == 0)
      break;
    const qint64 m = t < 0 ? -t : t;
    if (m < rest) {
      t = 0;
      rest -= m;
    } else {
      // The first line at least as large as the rest keeps the remainder, signed for the mode.
      // Every later line is untouched, because the loop stops once the rest reaches 0.
      t = signedFor(returning, m - rest);
      rest = 0;
    }
  }
  return d;
}

// The hook is moved into the shared static; an empty function switches the hook off.
void setSaveHook(std::function<void(SaveStep)> hook) { saveHook() = std::move(hook); }

// --- the document ------------------------------------------------------------------

Document::Document(Side side, int mode, const QString &number)
    : m_kind(&kindOf(side)), m_mode(mode == 2 ? 2 : 1), m_number(number.trimmed()) {}

Document Document::edit(Side side, int mode, const QString &number, qint64 storedLine) {
  // The constructor already turns any mode other than 2 into 1 and trims the number.
  Document d(side, mode, number);
  d.m_edit = true;
  d.m_storedLine = storedLine;
  const Kind &k = d.kind();
  // A nonzero storedLine selects that one stored line by ID; otherwise every stored line under the
  // number is selected.
  const QString where = storedLine ? QStringLiteral("ID = ?") : QStringLiteral("单据号 = ?");
  const QVariant key = storedLine ? QVariant(storedLine) : QVariant(d.m_number);
  // The save writes one partner into every line: a document of several
  // partners would lose all but one.
  const qint64 partners =
      db::scalar(QStringLiteral("SELECT COUNT(DISTINCT trim(ifnull(%1, '')) COLLATE NOCASE) FROM %2 WHERE %3")
                     .arg(k.cols.partnerCol, k.cols.table, where),
                 {key})
          .toLongLong();
  // Throws before anything is staged, so a refused edit leaves staging as it was.
  if (partners > 1)
    throw Error(QStringLiteral("该单据的记录分属多个%1，不能批量修改。").arg(k.partnerWord));

  const QStringList cols = addline::storedColumns(side);
  const QString list = cols.join(QStringLiteral(", "));
  // Old staged rows under the number are deleted first, so reopening the same document never
  // stages its lines twice. Rows of both signs are copied in stored ID order and given the
  // document's number.
  db::Transaction tx;
  db::exec(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(k.staging), {d.m_number});
  db::exec(QStringLiteral("INSERT INTO %1 (%2, 单据号) SELECT %2, ? FROM %3 WHERE %4 ORDER BY ID")
               .arg(k.staging, list, k.cols.table, where),
           {d.m_number, key});
  tx.commit();
  return d;
}

// The column order here is the one lineFrom reads by index from 0 to 14. Both must change
// together.
QString Document::lineColumns() const {
  const addline::Columns &c = m_kind->cols;
  return QStringLiteral("ID, 商品大类, 商品名称, 商品规格, 商品编码, %1, %2, %3, 合计, 已付金额, 欠款金额, %4, %5, "
                        "单据号, 备注")
      .arg(c.dateCol, c.qtyCol, c.priceCol, c.partnerCol, c.clerkCol);
}

QString Document::signCondition() const {
  // A quantity of 0 counts as the non-return sign (>= 0).
  return QStringLiteral("%1 %2 0").arg(m_kind->cols.qtyCol, returning() ? QStringLiteral("<") : QStringLiteral(">="));
}

namespace {

// Reads values by position, in the order lineColumns lists them.
Line lineFrom(const QSqlQuery &q) {
  Line l;
  l.id = q.value(0).toLongLong();
  l.cls = q.value(1).toString();
  l.name = q.value(2).toString();
  l.spec = q.value(3).toString();
  l.code = q.value(4).toString();
  l.date = q.value(5).toString();
  l.quantity = q.value(6).toDouble();
  l.price = q.value(7).toDouble();
  l.total = q.value(8).toDouble();
  l.paid = q.value(9).toDouble();
  l.owed = q.value(10).toDouble();
  l.partner = q.value(11).toString();
  l.clerk = q.value(12).toString();
  l.number = q.value(13).toString();
  l.note = q.value(14).toString();
  return l;
}

} // namespace

QList<Line> Document::lines() const {
  // The list is the staged rows of this number and of the mode's sign only, in ID order.
  QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM %2 WHERE 单据号 = ? AND %3 ORDER BY ID")
                             .arg(lineColumns(), m_kind->staging, signCondition()),
                         {m_number});
  QList<Line> out;
  while (db::next(q))
    out << lineFrom(q);
  return out;
}

std::optional<Line> Document::line(qint64 id) const {
  // Matching on the number and the sign as well means an id from another document, or from the
  // other mode's list, gives nothing.
  QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ? AND 单据号 = ? AND %3")
                             .arg(lineColumns(), m_kind->staging, signCondition()),
                         {id, m_number});
  if (!db::next(q))
    return std::nullopt;
  return lineFrom(q);
}

bool Document::amountsAsStored(qint64 P) const {
  // A new document is never "as stored".
  if (!m_edit)
    return false;
  const addline::Columns &c = m_kind->cols;
  const QString where = m_storedLine ? QStringLiteral("ID = ?") : QStringLiteral("单据号 = ?");
  const QVariant key = m_storedLine ? QVariant(m_storedLine) : QVariant(m_number);
  // Stored rows are read in ID order, the same order edit staged them in. So the i-th stored line
  // is compared with the i-th staged line of the same sign.
  QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY ID")
                             .arg(lineColumns(), c.table, where, signCondition()),
                         {key});
  const QList<Line> staged = lines();
  qint64 paid = 0;
  qsizetype i = 0;
  for (; q.next(); ++i) {
    const Line s = lineFrom(q);
    if (i >= staged.size())
      return false;
    const Line &l = staged[i];
    // Any difference in product, date, clerk or amounts means the user changed the lines. The
    // amounts are compared as exact doubles.
    if (std::tie(s.cls, s.name, s.spec, s.code, s.date, s.clerk) !=
            std::tie(l.cls, l.name, l.spec, l.code, l.date, l.clerk) ||
        s.quantity != l.quantity || s.price != l.price || s.total != l.total || s.paid != l.paid ||
        s.owed != l.owed)
      return false;
    // A paid value that tryTenThousandths cannot express makes the answer false.
    const std::optional<qint64> u = numtext::tryTenThousandths(s.paid);
    if (!u)
      return false;
    paid += *u;
  }
  // Extra staged lines also make the answer false. Example for a return: stored paid values -1.5
  // and -0.5 add up to -20000, and the answer is true only for P = 20000.
  return i == staged.size() && (paid < 0 ? -paid : paid) == P;
}

std::optional<double> Document::storedPaid() const {
  if (!m_edit)
    return std::nullopt;
  const addline::Columns &c = m_kind->cols;
  const QString where = m_storedLine ? QStringLiteral("ID = ?") : QStringLiteral("单据号 = ?");
  const QVariant key = m_storedLine ? QVariant(m_storedLine) : QVariant(m_number);
  // Only the stored rows of the mode's sign are summed, taken from the main table rather than from
  // staging.
  QSqlQuery q = db::exec(QStringLiteral("SELECT 已付金额 FROM %1 WHERE %2 AND %3").arg(c.table, where, signCondition()),
                         {key});
  qint64 paid = 0;
  // Each line is rounded to ten-thousandths before adding. Paid values 3.25 and 1.75 give 32500 +
  // 17500 = 50000, which returns 5.
  while (db::next(q))
    paid += units(q.value(0).toDouble());
  return fromUnits(paid < 0 ? -paid : paid);
}

double Document::columnSum(const QString &column) const {
  // Exact in ten-thousandths, shown positive for returns. A value beyond
  // the exact range (already in the file) is summed as it stands.
  QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM %2 WHERE 单据号 = ? AND %3")
                             .arg(column, m_kind->staging, signCondition()),
                         {m_number});
  qint64 u = 0;
  double loose = 0;
  bool exact = true;
  while (db::next(q)) {
    const double v = q.value(0).toDouble();
    // A non-finite value, or one of 1e14 or more, ends exact summing for the whole column. From
    // then on the plain double sum in loose is the result.
    if (exact && std::isfinite(v) && std::fabs(v) < 1e14)
      u += units(v);
    else
      exact = false;
    loose += v;
  }
  const double s = exact ? fromUnits(u) : loose;
  // Example for a return: totals -2.5 and -1.25 give u = -37500, which is shown as 3.75. A zero
  // sum is not negated, so it never shows as -0.
  return returning() && s != 0 ? -s : s;
}

double Document::total() const { return columnSum(QStringLiteral("合计")); }
double Document::paidSum() const { return columnSum(QStringLiteral("已付金额")); }
double Document::owedSum() const { return columnSum(QStringLiteral("欠款金额")); }

double Document::partnerDebt(const QString &partner) const {
  const addline::Columns &c = m_kind->cols;
  // Sums owed amounts in the main table for the trimmed partner, leaving out this document's
  // number and its stored line. A row with no number still counts. With no matching rows the sum
  // is NULL, and the result is 0.
  const QVariant v = db::scalar(QStringLiteral("SELECT round_half_even(sum(欠款金额), 4) FROM %1 WHERE %2 = ? "
                                               "AND (单据号 IS NULL OR 单据号 <> ?) AND ID <> ?")
                                    .arg(c.table, c.partnerCol),
                                {partner.trimmed(), m_number, m_storedLine});
  return v.isNull() ? 0.0 : v.toDouble();
}

QString Document::stockText(const QString &code, const QString &spec) const {
  // Kind::stock makes the count leave out this document's stored line (m_storedLine).
  return productlookup::stockText(code, spec, m_kind->stock(m_number, m_storedLine));
}

// --- checks ---------------------------------------------------------------------

std::optional<Result> Document::checkEntry(addline::Entry &e, const Context &ctx, bool adding) const {
  const Kind &k = kind();
  // The order of the checks: the fields, quantity and price range, stock and clerk (only when
  // adding), the total, the code's identity on purchases, and then lengths. The first failure is
  // returned, and a blank e.total is filled in place.
  const QString word = k.word(m_mode);
  addline::Context actx;
  actx.side = k.side;
  actx.mode = m_mode;
  if (std::optional<addline::Result> fail = addline::checkFields(e, actx))
    return fromAddline(*fail);
  // Both texts are read as numbers only after checkFields has passed.
  const double qty = *numtext::tryStrToFloat(e.quantity), price = *numtext::tryStrToFloat(e.price);
  for (const auto &[caption, v, field] : {std::tuple{word + QStringLiteral("数量"), qty, addline::Field::Quantity},
                                          std::tuple{word + QStringLiteral("单价"), price, addline::Field::Price}})
    if (const QString m = rangeRefusal(caption, v); !m.isEmpty())
      return refused(m, Result::Box::Info, field);

  if (adding) {
    if (std::optional<Result> fail = checkStock(e, ctx, nullptr))
      return fail;
    // Applies to adding on the purchase side only, when ctx.ggyhflag is set and the trimmed clerk
    // differs from ctx.dqyhm.
    if (k.side == Side::Purchase && ctx.ggyhflag && e.clerk.trimmed() != ctx.dqyhm)
      return refused(QStringLiteral("您已设置了\"不允许更改进货人的名称\"的权限，仅允许增加进货人为:") + ctx.dqyhm +
                     QStringLiteral("的记录"));
  }

  // A blank total becomes price × quantity, so 2.5 × 4 fills in "10".
  if (e.total.trimmed().isEmpty())
    e.total = numtext::floatToStr(price * qty);
  const std::optional<double> total = numtext::tryStrToFloat(e.total);
  if (!total)
    return refused(QStringLiteral("合计输入有误,应为数字！"), Result::Box::Info, addline::Field::Total);
  if (const QString m = rangeRefusal(QStringLiteral("合计"), *total); !m.isEmpty())
    return refused(m, Result::Box::Info, addline::Field::Total);
  // The product is checked as well, so a typed total in range cannot hide a price × quantity that
  // is out of range.
  if (const QString m = rangeRefusal(QStringLiteral("合计"), price * qty); !m.isEmpty())
    return refused(m, Result::Box::Info, addline::Field::Total);

  // One code names one product: the class and name of the first purchase
  // line carrying it. The line chosen in the grid may keep its own code.
  if (k.side == Side::Purchase) {
    const QString code = e.code.trimmed();
    // LIMIT 2 is enough to tell a single yprk row from several. The first row by ID supplies the
    // class and name the code must match.
    QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称 FROM yprk WHERE 商品编码 = ? ORDER BY ID LIMIT 2"),
                           {code});
    int rows = 0;
    QString cls, name;
    while (db::next(q)) {
      if (rows == 0) {
        cls = q.value(0).toString().trimmed();
        name = q.value(1).toString().trimmed();
      }
      ++rows;
    }
    bool exempt = false;
    // The exemption holds only when exactly one row carries the code and the grid's selected
    // staged line already has that same code.
    if (rows == 1 && ctx.selectedLine)
      exempt = db::scalar(QStringLiteral("SELECT 商品编码 FROM %1 WHERE ID = ?").arg(k.staging), {ctx.selectedLine})
                   .toString() == e.code.trimmed();
    // A code not yet in yprk (rows == 0) passes as a new product.
    if (rows > 0 && !exempt && (cls != e.productClass.trimmed() || name != e.product.trimmed())) {
      Result r = refused(productlookup::batchCodeTakenText(), Result::Box::Plain);
      r.clearCode = true;
      return r;
    }
  }

  addline::Entry lengths = e;
  // Partner and note are blanked so that their lengths are not checked with the line.
  lengths.partner.clear();
  lengths.note.clear();
  addline::Context lctx;
  lctx.side = k.side;
  lctx.mode = m_mode;
  if (std::optional<addline::Result> fail = addline::checkLengths(lengths, lctx))
    return fromAddline(*fail);
  return std::nullopt;
}

std::optional<Result> Document::checkStock(const addline::Entry &e, const Context &ctx, const Line *old) const {
  const Kind &k = kind();
  // Stock is checked only when ctx.fkcflag is set and the document's mode is the Kind's stockMode.
  if (!ctx.fkcflag || m_mode != k.stockMode)
    return std::nullopt;
  // Read now, for the product being staged, whatever the label shows.
  const std::optional<double> room = stockRoom(e.code, e.spec);
  const double stock = room.value_or(0);
  const QString kc = room ? numtext::floatToStr(*room) : QString();
  const double qty = std::fabs(*numtext::tryStrToFloat(e.quantity));
  if (old) {
    // The line's own quantity comes back only when it stays the same product;
    // keeping or lowering it never takes the stock further down, even where
    // it is below zero already.
    const bool same = old->code.trimmed() == e.code.trimmed() && old->spec.trimmed() == e.spec.trimmed();
    const double back = same ? std::fabs(old->quantity) : 0.0;
    // Example for a modified line of the same product: old quantity 4, room 1, new quantity 5
    // passes, because 5 is not above 1 + 4. A new quantity of 6 is refused. For a different
    // product, back is 0.
    if (numtext::round6(qty) > numtext::round6(back) && numtext::round6(qty) > numtext::round6(stock + back))
      return refused(QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
    return std::nullopt;
  }
  // A new line is refused when there is no room figure, or when stock is 0 or below, whatever the
  // quantity.
  if (kc.isEmpty() || stock <= 0)
    return refused(QStringLiteral("该商品库存数为") + kc + QStringLiteral(",不能") + k.stockVerb);
  if (numtext::round6(qty) > numtext::round6(stock))
    return refused(QStringLiteral("您录入的") + k.stockQtyWord + QStringLiteral("数量") + e.quantity.trimmed() +
                   QStringLiteral("大于该商品现有库存数") + kc + QStringLiteral("，不能") + k.stockVerb);
  return std::nullopt;
}

QVariantList Document::lineValues(const addline::Entry &e, const Context &ctx) const {
  // The 14 values follow addline::storedColumns(side) with the number at the end, matching the 14
  // placeholders of the inserts. Paid equals the total and owed is 0, so a staged line is fully
  // paid.
  const double price = numtext::strToFloat(e.price);
  const double qty = numtext::strToFloat(e.quantity);
  const double total = numtext::strToFloat(e.total);
  QDate date = numtext::parseDate(e.date);
  // Only on the sales side does ctx.ggrqright replace the typed date with ctx.today. An invalid
  // date throws, and guardedRun's handler receives it.
  if (kind().side == Side::Sales && ctx.ggrqright)
    date = ctx.today;
  if (!date.isValid())
    throw Error(QStringLiteral("“%1”不是合法的日期").arg(e.date));
  // The price is stored as typed, while quantity and total carry the mode's sign.
  const double t = signedFor(returning(), total);
  return {e.productClass.trimmed(), e.product.trimmed(), e.spec.trimmed(), e.code.trimmed(), price,
          signedFor(returning(), qty), t, t, 0.0, e.clerk.trimmed(), numtext::dateText(date), QString(""),
          QString(""), m_number};
}

// --- changes -----------------------------------------------------------------------

Result Document::add(const addline::Entry &entry, const Context &ctx) {
  return guardedRun<Result>(
      [&]() -> Result {
        // The entry is made positive first, so a return's negative quantity and total shown in the
        // grid pass the field checks.
        addline::Entry e = asMagnitudes(entry, returning());
        if (std::optional<Result> fail = checkEntry(e, ctx, true))
          return *fail;
        const QVariantList values = lineValues(e, ctx);
        const QString sql = QStringLiteral("INSERT INTO %1 (%2, 单据号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(kind().staging, addline::storedColumns(kind().side).join(QStringLiteral(", ")));
        // The new line's ID comes from the insert's lastInsertId.
        return stored(db::exec(sql, values).lastInsertId().toLongLong());
      },
      &failResult);
}

Result Document::modify(qint64 id, const addline::Entry &entry, const Context &ctx) {
  return guardedRun<Result>(
      [&]() -> Result {
        std::optional<Line> old;
        // An id of 0 stands for the placeholder row: there is no old line, and the entry is
        // inserted as a new line.
        if (id) {
          old = line(id);
          if (!old)
            return refused(QStringLiteral("请选择您要修改的记录。"));
        }
        // The stock check runs first and only when the quantity parses; otherwise checkEntry
        // refuses it next. With old set, the line's own quantity is given back. checkEntry then
        // runs with adding false and the selected line set to id for the code exemption.
        addline::Entry e = asMagnitudes(entry, returning());
        // The stock first, as the form's own check; then the add's checks
        // without the clerk restriction.
        if (numtext::tryStrToFloat(e.quantity))
          if (std::optional<Result> fail = checkStock(e, ctx, old ? &*old : nullptr))
            return *fail;
        Context c = ctx;
        c.selectedLine = id;
        if (std::optional<Result> fail = checkEntry(e, c, false))
          return *fail;
        // A modified line's total is always price x quantity.
        e.total = numtext::totalText(e.price, e.quantity);
        // The typed total is replaced above by price × quantity, so the stored total and paid
        // always follow the two fields.
        QVariantList values = lineValues(e, ctx);
        if (!old) {
          const QString sql = QStringLiteral("INSERT INTO %1 (%2, 单据号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(kind().staging, addline::storedColumns(kind().side).join(QStringLiteral(", ")));
          return stored(db::exec(sql, values).lastInsertId().toLongLong());
        }
        const addline::Columns &cols = kind().cols;
        // The number is rewritten, but the owed amount (values[8]) and the two trailing texts are
        // left as they were.
        db::exec(QStringLiteral("UPDATE %1 SET 商品大类 = ?, 商品名称 = ?, 商品规格 = ?, 商品编码 = ?, %2 = ?, %3 = ?, "
                                "合计 = ?, 已付金额 = ?, %4 = ?, %5 = ?, 单据号 = ? WHERE ID = ?")
                     .arg(kind().staging, cols.priceCol, cols.qtyCol, cols.clerkCol, cols.dateCol),
                 {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[9],
                  values[10], m_number, id});
        return stored(id);
      },
      &failResult);
}

Result Document::remove(const QList<qint64> &ids) {
  // Each delete also matches the number, so ids of other documents are not touched. An empty list
  // commits nothing and still reports success.
  return guardedRun<Result>(
      [&]() -> Result {
        db::Transaction tx;
        for (qint64 id : ids)
          db::exec(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND 单据号 = ?").arg(kind().staging), {id, m_number});
        tx.commit();
        return stored(0, m_kind->side == Side::Purchase ? QStringLiteral("删除进货记录成功！")
                                                        : QStringLiteral("删除出货记录成功！"));
      },
      &failResult);
}

std::optional<double> Document::previewTotal(const Line &line, Cell cell, const QString &text) const {
  const std::optional<double> v = cellAmount(returning(), cell, text);
  // Nothing is returned for text that gives no amount or a value outside the entry range.
  if (!v || !rangeRefusal(QString(), *v).isEmpty())
    return std::nullopt;
  // Quantity x price: to two decimals as "0.00" writes it (halves away from
  // zero), except on returns, whose total keeps every decimal.
  const auto product = [this](double x) {
    // Example: a line at price 2.5 with 3 typed as quantity gives 7.5, written "7.50", read back
    // as 7.5, and -7.5 for a return.
    return returning() ? x : numtext::strToFloat(numtext::formatFixed(x, 2, 2));
  };
  switch (cell) {
  case Cell::Total: return signedFor(returning(), *v);
  case Cell::Quantity: return signedFor(returning(), product(*v * line.price));
  // A return stores its quantity negative, so the price case multiplies by its magnitude.
  case Cell::Price: return signedFor(returning(), product(std::fabs(line.quantity) * *v));
  case Cell::Date: return std::nullopt;
  }
  return std::nullopt;
}

Result Document::setCell(qint64 id, Cell cell, const QString &text, const Context &ctx) {
  return guardedRun<Result>(
      [&]() -> Result {
        const QString t = text.trimmed();
        // Empty text or a lone "." changes nothing and shows no box.
        if (t.isEmpty() || t == QLatin1String("."))
          return nothing();
        const std::optional<Line> line = this->line(id);
        // An id outside this document's list for the mode is also ignored silently.
        if (!line)
          return nothing();
        const addline::Columns &c = kind().cols;
        const QString word = kind().word(m_mode);
        if (cell == Cell::Date) {
          QDate d = numtext::parseDate(t);
          if (!d.isValid())
            return refused(word + QStringLiteral("日期输入有误,应为日期，如") + numtext::dateText(ctx.today));
          // Here ctx.ggrqright forces today's date on either side, unlike lineValues, which does
          // so only for sales.
          if (ctx.ggrqright)
            d = ctx.today;
          db::exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(kind().staging, c.dateCol),
                   {numtext::dateText(d), id});
          return stored(id);
        }
        const std::optional<double> v = cellAmount(returning(), cell, t);
        const QString caption = cell == Cell::Quantity ? word + QStringLiteral("数量")
                                : cell == Cell::Price  ? word + QStringLiteral("单价")
                                                       : QStringLiteral("合计");
        // A minus sign cannot be typed here; pasted, it is no amount either
        // (but a return's own negative quantity or total, left as shown).
        if (!v)
          return refused(caption + QStringLiteral("输入有误,应为数字！"));
        // The typed value itself is range-checked before the total it gives.
        if (const QString m = rangeRefusal(caption, *v); !m.isEmpty())
          return refused(m);
        // When the value passes but no total follows, the product is out of range, and the refusal
        // names the total field.
        const std::optional<double> total = previewTotal(*line, cell, t);
        if (!total)
          return refused(rangeRefusal(QStringLiteral("合计"), 1e300));
        // Each cell edit rewrites the total and sets paid equal to it. A quantity is stored signed
        // for the mode, and a price always as a magnitude.
        if (cell == Cell::Total) {
          db::exec(QStringLiteral("UPDATE %1 SET 合计 = ?, 已付金额 = ? WHERE ID = ?").arg(kind().staging),
                   {*total, *total, id});
        } else {
          const QString col = cell == Cell::Quantity ? c.qtyCol : c.priceCol;
          const double value = cell == Cell::Quantity ? signedFor(returning(), *v) : std::fabs(*v);
          db::exec(QStringLiteral("UPDATE %1 SET %2 = ?, 合计 = ?, 已付金额 = ? WHERE ID = ?").arg(kind().staging, col),
                   {value, *total, *total, id});
        }
        return stored(id);
      },
      &failResult);
}

Result Document::addProducts(const QList<Product> &products, const QString &partner, const QString &clerk,
                             const QString &date) {
  // No checks run here: the date is stored as given, and each line gets quantity 1 (-1 for a
  // return) with its total and paid equal to its price, signed for the mode.
  return guardedRun<Result>(
      [&]() -> Result {
        const Kind &k = kind();
        const QString sql = QStringLiteral("INSERT INTO %1 (%2, 单据号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(k.staging, addline::storedColumns(k.side).join(QStringLiteral(", ")));
        // Prices first, outside the transaction: the look-ups only read.
        std::vector<double> prices;
        // The last prices are looked up for the partner before the transaction starts. A product
        // with no earlier price gets 0.
        prices.reserve(products.size());
        for (const Product &p : products)
          prices.push_back(productlookup::lastPrice(k.side, p.code, p.spec, partner).value_or(0.0));
        db::Transaction tx;
        qint64 last = 0;
        for (int i = 0; i < products.size(); ++i) {
          const Product &p = products[i];
          const double price = prices[size_t(i)];
          const double t = signedFor(returning(), price);
          last = db::exec(sql, {p.cls.trimmed(), p.name.trimmed(), p.spec.trimmed(), p.code.trimmed(), std::fabs(price),
                                returning() ? -1.0 : 1.0, t, t, 0.0, clerk.trimmed(), date, QString(""),
                                QString(""), m_number})
                     .lastInsertId()
                     .toLongLong();
        }
        tx.commit();
        // The result carries the ID of the last line inserted, or 0 when the list is empty.
        return stored(last);
      },
      &failResult);
}

} // namespace batchdoc
