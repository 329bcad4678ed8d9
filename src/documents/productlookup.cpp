/*
 * Answers the product questions of the entry panels and the lookup dialog with SQL over the
 * purchase lines (yprk) and sales lines (ypck). The pick lists and typing filters feed the class,
 * name, specification and code cascade. A filter that meets an exact match also fetches the next
 * level's list. Stock is built from correlated sum subqueries (stockSums) that are turned into one
 * number by stockFrom. That pair serves both one product (stockOnHand) and every row of a search
 * (foundProducts). stockSums appends its binds in placeholder order, so each caller binds its own
 * FROM and WHERE values after them.
 */
#include "documents/productlookup.h"
#include "documents/side.h"
#include "platform/dbconn.h"
#include "platform/numtext.h"

#include <QSqlQuery>
#include <functional>

namespace productlookup {

namespace {

// A null QString binds as NULL, which equals nothing; the panels mean "".
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Declares backslash as the LIKE escape character; it is appended right after every "LIKE ?" here,
// so the pattern from db::containsPattern is read with it.
const QString likeEscape = QStringLiteral(" ESCAPE '\\'");

// The pattern is bound last, so sql must put its LIKE placeholder after every value already in
// binds.
TypedList typed(const QString &sql, QVariantList binds, const QString &typedText,
                const std::function<QStringList(const QString &)> &nextLevel) {
  // The filter uses the trimmed text, while the exact match below uses the text as typed. " ab"
  // thus lists "ab" and "xab", but it matches only an entry that is " ab" itself.
  binds << db::containsPattern(typedText.trimmed());
  TypedList t;
  t.rows = db::column(sql, binds);
  // If several rows equal the text, the last one's index is kept.
  for (int i = 0; i < t.rows.size(); ++i)
    if (t.rows.at(i) == typedText) // exact: letter case and blanks count
      t.match = i;
  // The next level's list is queried only on a match, so a partial text costs one statement.
  if (t.matched())
    t.next = nextLevel(typedText);
  return t;
}

// The column sets of both sides; stockSums always reads both, whichever side the caller is on.
const SideColumns &purchases = sideColumns(Side::Purchase);
const SideColumns &sales = sideColumns(Side::Sales);

QString u(const char *s) { return QString::fromUtf8(s); }

// Sum of one product's quantities in a table, correlated with the candidate
// row p: by class and name with specification and code bound, or by all four
// columns of p when `wholeTuple`; `extra` narrows the lines further.
QString productSum(const SideColumns &l, const QString &table, const QString &extra, bool wholeTuple = false) {
  // The bound form takes two placeholders in each sum, specification before code, so a caller's
  // product list must hold them in that order.
  const QString specCode = wholeTuple ? QStringLiteral("t.商品规格 = p.商品规格 AND t.商品编码 = p.商品编码")
                                      : QStringLiteral("t.商品规格 = ? AND t.商品编码 = ?");
  // extra is pasted directly after the spec and code condition, so it must begin with " AND".
  return QStringLiteral("(SELECT sum(t.%1) FROM %2 t WHERE t.商品大类 = p.商品大类 AND t.商品名称 = p.商品名称 "
                        "AND %3%4)")
      .arg(l.qtyCol, table, specCode, extra);
}

// The select list "bought, sold[, staged]" of the stock for candidate row p,
// its binds appended; `product` binds specification and code unless the
// sums correlate with p's whole tuple (empty).
QString stockSums(const StockOptions &o, const QVariantList &product, QVariantList &binds) {
  using Staged = StockOptions::Staged;
  // foundProducts passes an empty product, which makes every sum correlate with p's four columns
  // and bind nothing for the product.
  const bool whole = product.isEmpty();
  // The open document's own stored lines are counted through its staging table.
  const QString notDocument = QStringLiteral(" AND (t.单据号 IS NULL OR t.单据号 <> ?) AND t.ID <> ?");
  // When a side is staged, that side's stored lines of the open document and the line exceptLine
  // are left out of its sum. The staged sum below stands in for them.
  const bool skipBought = o.staged == Staged::Purchases, skipSold = o.staged == Staged::Sales;
  QString sql = QStringLiteral("%1 AS bought, %2 AS sold")
                    .arg(productSum(purchases, purchases.table, skipBought ? notDocument : QString(), whole),
                         productSum(sales, sales.table, skipSold ? notDocument : QString(), whole));
  // The binds follow the placeholders of the bought subquery (product, then document and line),
  // then those of the sold one.
  binds << product;
  if (skipBought)
    binds << text(o.document) << o.exceptLine;
  binds << product;
  if (skipSold)
    binds << text(o.document) << o.exceptLine;
  // The staged sum reads the staging table of the staged side, limited to this document and to
  // non-zero quantities. Its product binds come before the document bind, as its placeholders do.
  if (o.staged != Staged::None) {
    const SideColumns &l = skipBought ? purchases : sales;
    sql += QStringLiteral(", %1 AS staged")
               .arg(productSum(l, l.staging, QStringLiteral(" AND t.单据号 = ? AND t.%1 <> 0").arg(l.qtyCol), whole));
    binds << product << text(o.document);
  }
  return sql;
}

// The stock from the sums of stockSums (a missing sum counts as 0).
double stockFrom(const QVariant &boughtSum, const QVariant &soldSum, const QVariant &stagedSum,
                 const StockOptions &o) {
  // A NULL sum, from a product without lines on that side, converts to 0.
  double bought = boughtSum.toDouble();
  double sold = soldSum.toDouble();
  if (o.roundPurchased)
    bought = round_half_even(bought, 4);
  if (o.roundSold)
    sold = round_half_even(sold, 4);
  double stock = bought - sold;
  // The staged sum is always rounded to four decimals, whatever the flags say. It adds to the
  // stock for staged purchases and subtracts for staged sales. For example, bought 12.5, sold 2.25
  // and staged sales 3 give 7.25 before the final rounding.
  if (o.staged != StockOptions::Staged::None) {
    const double staged = round_half_even(stagedSum.toDouble(), 4);
    stock += o.staged == StockOptions::Staged::Purchases ? staged : -staged;
  }
  return round_half_even(stock, o.decimals);
}

} // namespace

// --- pick lists --------------------------------------------------------------

// The distinct classes of the purchase lines: one seek into the product
// index per class (a skip-scan) instead of reading every line; a class left
// NULL comes first, as a grouping puts it. The lists sort them by pinyin.
static const QString classesSql = QStringLiteral(
    "WITH RECURSIVE k(c) AS (SELECT min(商品大类) FROM yprk "
    "UNION ALL SELECT (SELECT 商品大类 FROM yprk WHERE 商品大类 > k.c ORDER BY 商品大类 LIMIT 1) FROM k WHERE k.c IS NOT NULL) "
    "SELECT NULL AS 商品大类 WHERE EXISTS (SELECT 1 FROM yprk WHERE 商品大类 IS NULL) "
    "UNION ALL SELECT c FROM k WHERE c IS NOT NULL");

QStringList classList() {
  // Wraps the skip-scan so the distinct classes can be sorted by pinyin.
  return db::column(QStringLiteral("SELECT 商品大类 FROM (") + classesSql + QStringLiteral(") ORDER BY 商品大类 COLLATE pinyin"),
                {});
}

// The statement yields a row only when a purchase line exists; the first line found is enough.
bool anyProduct() { return db::scalar(QStringLiteral("SELECT 1 FROM yprk LIMIT 1")).isValid(); }

QStringList nameList(const QString &cls) {
  // text() makes an empty class compare as "" rather than NULL. GROUP BY removes the repeats.
  return db::column(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? GROUP BY 商品名称 "
                               "ORDER BY 商品名称 COLLATE pinyin"),
                {text(cls)});
}

QStringList specList(const QString &cls, const QString &name) {
  return db::column(QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? "
                               "GROUP BY 商品规格 ORDER BY 商品规格 COLLATE pinyin"),
                {text(cls), text(name)});
}

QStringList codeList(const QString &cls, const QString &name, const QString &spec) {
  return db::column(QStringLiteral("SELECT 商品编码 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ? "
                               "GROUP BY 商品编码 ORDER BY 商品编码 COLLATE pinyin"),
                {text(cls), text(name), text(spec)});
}

TypedList typedClass(const QString &t) {
  // No value precedes the pattern, so it is the only bind; a match prefetches nameList of the
  // typed text.
  return typed(QStringLiteral("SELECT 商品大类 FROM (") + classesSql + QStringLiteral(") WHERE 商品大类 LIKE ?") + likeEscape +
                   QStringLiteral(" ORDER BY 商品大类 COLLATE pinyin"),
               {}, t, [](const QString &cls) { return nameList(cls); });
}

TypedList typedName(const QString &cls, const QString &t) {
  // The lambdas capture by reference; they run inside typed, while cls and name are still in
  // scope.
  return typed(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? AND 商品名称 LIKE ?") + likeEscape +
                   QStringLiteral(" GROUP BY 商品名称 ORDER BY 商品名称 COLLATE pinyin"),
               {text(cls)}, t, [&cls](const QString &name) { return specList(cls, name); });
}

TypedList typedSpec(const QString &cls, const QString &name, const QString &t) {
  return typed(QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格 LIKE ?") +
                   likeEscape + QStringLiteral(" GROUP BY 商品规格 ORDER BY 商品规格 COLLATE pinyin"),
               {text(cls), text(name)}, t,
               [&cls, &name](const QString &spec) { return codeList(cls, name, spec); });
}

// --- stock -------------------------------------------------------------------

std::optional<double> stockOnHand(const QString &code, const QString &spec, const StockOptions &o) {
  // Trimmed, and an empty or null text binds as "".
  const QVariant c = text(code.trimmed()), s = text(spec.trimmed());
  QVariantList binds;
  // The select list's placeholders come before the FROM clause, so stockSums must fill binds
  // first.
  QString sql = QStringLiteral("SELECT ") + stockSums(o, {s, c}, binds);
  // Candidates: the products carrying code and specification in either table.
  sql += QStringLiteral(" FROM (SELECT 商品大类, 商品名称 FROM yprk WHERE 商品编码 = ? AND 商品规格 = ? "
                        "UNION SELECT 商品大类, 商品名称 FROM ypck WHERE 商品编码 = ? AND 商品规格 = ?) AS p "
                        "ORDER BY p.商品大类, p.商品名称 LIMIT 1");
  // Code before specification, as the candidate query's placeholders read.
  binds << c << s << c << s;

  QSqlQuery q = db::exec(sql, binds);
  // No candidate in either table yields no value, and stockText turns that into an empty text.
  if (!db::next(q))
    return std::nullopt;
  // Column 2 exists only when a side is staged; stockFrom reads stagedSum only then.
  return stockFrom(q.value(0), q.value(1), q.value(2), o);
}

QString stockText(const QString &code, const QString &spec, const StockOptions &o) {
  const std::optional<double> v = stockOnHand(code, spec, o);
  return v ? numtext::floatToStr(*v) : QString();
}

StockLabel stockLabel(Side panel, const QString &stock) {
  // An empty stock means no product: the purchase label is emptied, the sales label shows the
  // prompt, and both keep their colour.
  if (stock.isEmpty())
    return {panel == Side::Purchase ? QString() : stockPrompt(), LabelColour::Unchanged};
  // Text that does not parse counts as 0. So "0.5" is black, while "0", "-2" or unreadable text is
  // red.
  const double v = numtext::tryStrToFloat(stock).value_or(0);
  return {stockCaption() + stock, v > 0 ? LabelColour::Black : LabelColour::Red};
}

// --- last price --------------------------------------------------------------

std::optional<double> lastPrice(Side side, const QString &code, const QString &spec, const QString &partner) {
  // Each step reads the newest line it needs and nothing more: the index on
  // code, specification, partner and day (ix_*_lastprice) hands it over
  // first. The partner compares as its column does, without letter case.
  const SideColumns &l = sideColumns(side);
  // %4 and %5 are left for the second arg() call below. The quantity condition keeps
  // negative-quantity lines out.
  const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 商品编码 = ? AND 商品规格 = ? AND %3 >= 0%4 "
                                     "ORDER BY date(%5) DESC, ID DESC LIMIT 1")
                          .arg(l.priceCol, l.table, l.qtyCol);
  // arg() fills the lowest markers left, %4 and %5: the partner condition and the date column.
  const QString ofPartner = sql.arg(QStringLiteral(" AND %1 = ?").arg(l.partnerCol), l.dateCol);
  const QString ofAnyone = sql.arg(QString(), l.dateCol);
  const QVariant c = text(code), s = text(spec);
  // When the trimmed partner is empty, the first two steps run the same statement. A partner " A "
  // is looked up as "A".
  for (const auto &[statement, binds] : {std::pair{ofPartner, QVariantList{c, s, text(partner.trimmed())}},
                                         std::pair{ofPartner, QVariantList{c, s, QStringLiteral("")}},
                                         std::pair{ofAnyone, QVariantList{c, s}}}) {
    const QVariant price = db::scalar(statement, binds);
    if (!price.isNull()) // no line, or its price is missing: the next step
      return price.toDouble();
  }
  return std::nullopt;
}

QString priceText(std::optional<double> price) { return price ? numtext::floatToStr(*price) : QString(); }

// --- handlers ----------------------------------------------------------------

namespace {

PriceAndStock priceAndStock(Side side, const QString &code, const QString &spec, const QString &name,
                            const QString &partner) {
  PriceAndStock r;
  r.price = priceText(lastPrice(side, code, spec, partner));
  // The price is always looked up, but the stock only when a name is shown. Code and specification
  // are trimmed for the stock and used as given for the price.
  if (!name.isEmpty()) {
    r.stockRun = true;
    r.stock = stockText(code, spec);
    r.label = stockLabel(side, r.stock);
  }
  return r;
}

} // namespace

PriceAndStock purchaseCodeChanged(const QString &code, const QString &spec, const QString &name,
                                  const QString &supplier) {
  // An empty code returns an empty price with stockRun false.
  if (code.isEmpty())
    return {};
  return priceAndStock(Side::Purchase, code, spec, name, supplier);
}

SpecChange purchaseSpecChanged(const QString &cls, const QString &name, const QString &spec, const QString &code,
                               const QString &supplier, bool typing) {
  SpecChange r;
  // Each early return leaves the later flags false, so the handler can tell how far the look-up
  // went.
  if (name.isEmpty() || code.isEmpty())
    return r;
  r.stockRun = true;
  r.stock = stockText(code, spec, StockOptions::panelSpec());
  r.label = stockLabel(Side::Purchase, r.stock);
  // Without a product, neither the price nor the filter is looked up.
  if (r.stock.isEmpty())
    return r;
  r.found = true;
  r.price = priceText(lastPrice(Side::Purchase, code, spec, supplier));
  if (typing) {
    r.filterRun = true;
    // The specification field's own text is the typed filter text.
    r.typed = typedSpec(cls, name, spec);
  }
  return r;
}

SalesCode salesCodeChanged(const QString &code, const QString &customer) {
  SalesCode r;
  // Grouping by class, name and specification gives one row per combination. A specification
  // shared by two class and name pairs therefore appears twice in specs.
  QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM yprk WHERE 商品编码 = ? "
                                        "GROUP BY 商品大类, 商品名称, 商品规格 "
                                        "ORDER BY 商品大类 COLLATE pinyin, 商品名称 COLLATE pinyin, 商品规格 COLLATE pinyin"),
                         {text(code)});
  while (db::next(q)) {
    // Only the first row after the pinyin sort supplies the class and the name.
    if (!r.found) {
      r.found = true;
      r.cls = q.value(0).toString();
      r.name = q.value(1).toString();
    }
    r.specs << q.value(2).toString();
  }
  if (r.found)
    r.first = salesSpecChanged(code, r.specs.first(), r.name, customer);
  return r;
}

PriceAndStock salesSpecChanged(const QString &code, const QString &spec, const QString &name,
                               const QString &customer) {
  return priceAndStock(Side::Sales, code, spec, name, customer);
}

// --- the lookup dialog ---------------------------------------------------------

StockOptions StockOptions::lookup(const QString &findmode, const QString &djh) {
  // Any findmode other than "pljh" or "plch" counts without staging. All three modes leave both
  // sums unrounded and round the result to three decimals.
  StockOptions o{false, false, 3, Staged::None, {}};
  if (findmode == QLatin1String("pljh"))
    o = {false, false, 3, Staged::Purchases, djh};
  else if (findmode == QLatin1String("plch"))
    o = {false, false, 3, Staged::Sales, djh};
  return o;
}

namespace {

// Distinct tuples of yprk matching `where` (bound by whereBinds), sorted,
// with the stock of each when asked.
QList<FoundProduct> foundProducts(const QString &where, const QVariantList &whereBinds,
                                  const std::optional<StockOptions> &stock) {
  QVariantList binds;
  QString sql = QStringLiteral("SELECT p.商品大类, p.商品名称, p.商品规格, p.商品编码");
  // Empty product: the sums correlate with each whole tuple, and only the document binds are
  // added. They precede whereBinds because the select list comes before the WHERE clause.
  if (stock)
    sql += QStringLiteral(", ") + stockSums(*stock, {}, binds);
  sql += QStringLiteral(" FROM (SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM yprk WHERE %1 "
                        "GROUP BY 商品大类, 商品名称, 商品规格, 商品编码) AS p "
                        "ORDER BY p.商品大类, p.商品名称, p.商品规格, p.商品编码")
             .arg(where);
  binds << whereBinds;
  QSqlQuery q = db::exec(sql, binds);
  QList<FoundProduct> out;
  while (db::next(q)) {
    // stock stays empty when no options were given.
    FoundProduct f{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
    if (stock)
      f.stock = stockFrom(q.value(4), q.value(5), q.value(6), *stock);
    out << f;
  }
  return out;
}

// The column order is the order of FoundProduct's fields and of the texts in searchByFields.
const char *const kFields[] = {"商品大类", "商品名称", "商品规格", "商品编码"};

} // namespace

QList<FoundProduct> searchProducts(const QString &typed, const std::optional<StockOptions> &stock) {
  QStringList any;
  QVariantList binds;
  for (const char *f : kFields) {
    // Each of the four columns gets the same untrimmed pattern. A NULL column fails LIKE, so the
    // empty text finds only tuples with some column set.
    any << QStringLiteral("%1 LIKE ?").arg(u(f)) + likeEscape;
    binds << db::containsPattern(typed);
  }
  return foundProducts(any.join(QStringLiteral(" OR ")), binds, stock);
}

QList<FoundProduct> searchByFields(const QString &cls, const QString &name, const QString &spec,
                                   const QString &code) {
  QStringList all;
  QVariantList binds;
  const QString texts[] = {cls, name, spec, code};
  for (int i = 0; i < 4; ++i) {
    // Every column must contain its text; an empty text still excludes a NULL in that column.
    all << QStringLiteral("%1 LIKE ?").arg(u(kFields[i])) + likeEscape;
    binds << db::containsPattern(texts[i]);
  }
  return foundProducts(all.join(QStringLiteral(" AND ")), binds, std::nullopt);
}

bool codeTakenByOther(const QString &code, const QString &cls, const QString &name) {
  // Two lines are enough to decide, taken oldest id first.
  QSqlQuery q = db::exec(
      QStringLiteral("SELECT 商品大类, 商品名称 FROM yprk WHERE 商品编码 = ? ORDER BY ID LIMIT 2"),
      {text(code.trimmed())});
  // No line, or just one, answers false.
  if (!db::next(q))
    return false;
  const QString firstClass = q.value(0).toString().trimmed(), firstName = q.value(1).toString().trimmed();
  if (!db::next(q))
    return false;
  // Compared in C++, so letter case counts here even though the SQL compares without it. A first
  // line of class "a" against the panel's "A" answers true.
  return firstClass != cls.trimmed() || firstName != name.trimmed();
}

} // namespace productlookup
