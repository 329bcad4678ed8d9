/*
 * Builds the stock and profit statement as SQL text plus binds. stockPeriod turns the period
 * fields into a day range and its captions, and unitcost::costTable supplies the cost CTE spcb.
 * shownSales can add a CTE sp of sales filtered by party, and tu adds the shown sales and the
 * stock counts N0 and NE to spcb. stockSelect picks the columns over tu, and panelFilters appends
 * the panel's conditions unless the run is a shortcut. The remaining functions give the column
 * lists and titles the grid uses with the statement.
 */
#include "documents/stockprofit.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "documents/unitcost.h"
#include "platform/numtext.h"

#include <QHash>

unitcost::Period stockPeriod(const StockQuery &q, QString *periodkind, QString *periodtext) {
  QString kind, text;
  QDate from, end;
  switch (q.kind) {
  case StockPeriodKind::Day:
    // A day ends at the next day's start; its text is month and day, e.g. "3月7日".
    from = q.day;
    end = q.day.addDays(1);
    kind = QStringLiteral("日期");
    text = QStringLiteral("%1月%2日").arg(q.day.month()).arg(q.day.day());
    break;
  case StockPeriodKind::Month: {
    // strToInt throws on a non-number; QDate then rejects a month outside 1 to 12, so month 13
    // gives an invalid date and an Error.
    const int m = numtext::strToInt(q.month, QStringLiteral("月份"));
    const int y = numtext::strToInt(q.year, QStringLiteral("年份"));
    from = QDate(y, m, 1);
    if (!from.isValid())
      throw Error(QStringLiteral("“%1年%2月”不是合法的月份").arg(q.year.trimmed(), q.month.trimmed()));
    end = from.addMonths(1);
    // No text is set, so periodtext falls back to the kind, e.g. "3月".
    kind = q.month.trimmed() + QStringLiteral("月");
    break;
  }
  case StockPeriodKind::Year: {
    from = QDate(numtext::strToInt(q.year, QStringLiteral("年份")), 1, 1);
    if (!from.isValid())
      throw Error(QStringLiteral("“%1年”不是合法的年份").arg(q.year.trimmed()));
    end = from.addYears(1);
    kind = q.year.trimmed() + QStringLiteral("年");
    break;
  }
  case StockPeriodKind::Range:
    from = q.from;
    // to is included, so the range ends at the start of the day after it.
    end = q.to.addDays(1);
    kind = QStringLiteral("时间段");
    text = numtext::dateText(q.from) + QStringLiteral("至") + numtext::dateText(q.to);
    break;
  case StockPeriodKind::AllTime:
    kind = QStringLiteral("所有时间");
    break;
  }
  if (periodkind)
    *periodkind = kind;
  if (periodtext)
    *periodtext = text.isEmpty() ? kind : text;
  // All time uses no bounds: from and end stay unset and a default Period is returned.
  if (q.kind == StockPeriodKind::AllTime)
    return {};
  return {false, numtext::dayBound(from), numtext::dayBound(end)};
}

namespace {

// Example: rounded("QA", 4) gives "round_half_even(QA, 4)".
QString rounded(const QString &expr, int n) { return QStringLiteral("round_half_even(%1, %2)").arg(expr).arg(n); }

// The period's sales shown: those of everybody (the cost table's own), or
// those of the customer and seller given in an extra table sp (the unit
// cost stays that of everybody). Appends to sql and binds; returns the
// columns S1, SA1 and the join they need.
std::pair<QString, QString> shownSales(const QString &customer, const QString &seller, bool all, QString *sql,
                                       QVariantList *binds) {
  // Without party texts, the cost table's QS and SP serve as S1 and SA1 and no join is added.
  if (customer.isEmpty() && seller.isEmpty())
    return {QStringLiteral("QS AS S1, SP AS SA1"), QString()};
  QString party;
  if (!customer.isEmpty()) {
    // Each party text is matched as contained, using the pattern from containsPattern with
    // backslash as the LIKE escape.
    party += QStringLiteral(" AND x.客户 LIKE ? ESCAPE '\\'");
    *binds << db::containsPattern(customer);
  }
  if (!seller.isEmpty()) {
    party += QStringLiteral(" AND x.出库人 LIKE ? ESCAPE '\\'");
    *binds << db::containsPattern(seller);
  }
  // The period's lines first (found by their date), each then finding its
  // product's cost: the other order reads every line of every product.
  *sql += QStringLiteral(", sp AS (SELECT spcb.c, spcb.n, spcb.g, spcb.b, %1 AS S1, sum(x.合计) AS SA1 "
                         "FROM spcb_p CROSS JOIN ypck AS x CROSS JOIN spcb ON %2 WHERE %3%4 "
                         "GROUP BY spcb.c, spcb.n, spcb.g, spcb.b)")
              .arg(rounded(QStringLiteral("sum(x.出库数量)"), 4), unitcost::joinOn(QStringLiteral("x")),
                   all ? QStringLiteral("1") : QStringLiteral("x.出库日期 >= spcb_p.f AND x.出库日期 < spcb_p.e"), party);
  // For an all-time period the WHERE starts with 1 instead of the spcb_p date bounds. The LEFT
  // JOIN keeps products without matching sales, whose S1 and SA1 are then NULL.
  return {QStringLiteral("sp.S1, sp.SA1"),
          QStringLiteral(" LEFT JOIN sp ON sp.c = spcb.c AND sp.n = spcb.n AND sp.g = spcb.g AND sp.b = spcb.b")};
}

// The grid's columns over tu (the cost table with S1, SA1, N0 and NE).
QString stockSelect() {
  // SAA minus A times SA; with SA = 0 the whole of SAA.
  const QString profitAll = QStringLiteral("CASE WHEN SA = 0 THEN SAA ELSE SAA - A * SA END");
  // Percent text; a non-negative figure gets a leading blank as in the
  // printed lists; no text without sales rows.
  const QString rate = QStringLiteral("CASE WHEN SAA = 0 THEN 0 ELSE %1 * 100 END")
                           .arg(rounded(QStringLiteral("(%1) / abs(SAA)").arg(profitAll), 3));
  // Example: a profit of 25 on SAA 200 gives round_half_even(0.125, 3) * 100 = 12.5, shown as "
  // 12.5%"; a loss of 25 shows "-12.5%", and SAA = 0 shows " 0%".
  const QString rateText =
      QStringLiteral("CASE WHEN SAA IS NULL THEN NULL ELSE CASE WHEN (%1) >= 0 THEN ' ' ELSE '' END || printf('%.15g', %1) || '%' END")
          .arg(rate);
  // The aliases are the grid's column names, plus 单件成本 outside the 21. Sales costs and profits are
  // left unrounded.
  const QStringList select{
      "c AS 商品大类", "n AS 商品名称", "g AS 商品规格", "b AS 商品编码",
      rounded("QA", 4) + " AS 累计进货数量", rounded("Q1", 4) + " AS 进货数量",
      rounded("AA", 3) + " AS 累计进货金额", rounded("A1", 3) + " AS 进货金额",
      rounded("SA", 4) + " AS 累计出货数量", rounded("S1", 4) + " AS 出货数量",
      rounded("SAA", 3) + " AS 累计出货金额", rounded("SA1", 3) + " AS 出货金额",
      "A * SA AS 累计销售成本", "U * S1 AS 销售成本",
      profitAll + " AS 累计利润", "SA1 - U * S1 AS 利润",
      rateText + " AS 利润率",
      rounded("N0", 3) + " AS 当前库存数", rounded("NE", 4) + " AS 库存数",
      rounded("N0 * A", 2) + " AS 当前库存金额", rounded("NE * U", 2) + " AS 库存金额",
      rounded("U", 2) + " AS 单件成本",
  };
  // WHERE 1 = 1 lets panelFilters append each condition with AND.
  return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM tu WHERE 1 = 1");
}

// The panel's conditions: movement or stock state, and the product boxes
// (a product without class, name or code passes no box, empty or not).
QString panelFilters(const StockQuery &q, bool party, QVariantList *binds) {
  QString sql = QStringLiteral(" AND (z & 11) = 0");
  // With no stock box ticked, only products that moved in the period are kept; with a party given,
  // only their sales movement counts.
  if (!(q.stockAbove || q.stockZero || q.stockBelow))
    sql += party ? QStringLiteral(" AND (S1 <> 0 OR SA1 <> 0)")
                 : QStringLiteral(" AND (Q1 <> 0 OR A1 <> 0 OR S1 <> 0 OR SA1 <> 0)");
  const std::pair<const QString *, const char *> product[]{
      {&q.productClass, "c"}, {&q.name, "n"}, {&q.spec, "g"}, {&q.code, "b"}};
  for (const auto &[text, col] : product) {
    // Blank boxes add no condition; the others are trimmed before matching.
    if (text->trimmed().isEmpty())
      continue;
    sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(col));
    *binds << db::containsPattern(text->trimmed());
  }
  QStringList states;
  // The states test N0 rounded to 3 places, so a stock of 0.0004 counts as zero; ticked states are
  // joined by OR.
  const QString stock = rounded("N0", 3);
  if (q.stockAbove)
    states << stock + " > 0";
  if (q.stockZero)
    states << stock + " = 0";
  if (q.stockBelow)
    states << stock + " < 0";
  if (!states.isEmpty())
    sql += QStringLiteral(" AND (") + states.join(QStringLiteral(" OR ")) + QStringLiteral(")");
  return sql;
}

} // namespace

StockStatement stockStatement(const StockQuery &q) {
  StockStatement st;
  const unitcost::Period b = stockPeriod(q, &st.periodkind, &st.periodtext);
  // A shortcut run drops the party texts, so partytext is empty and the sales shown are the cost
  // table's own.
  const QString customer = q.shortcut ? QString() : q.customer.trimmed();
  const QString seller = q.shortcut ? QString() : q.seller.trimmed();
  st.partytext = customer + seller;

  // The CTEs chain as spcb, then sp, then tu, and the select and filters follow. Binds are
  // appended in the same order as their placeholders appear in the text.
  const unitcost::Cte cost = unitcost::costTable(b, unitcost::Quantities::Rounded);
  QString sql = QStringLiteral("WITH ") + cost.sql;
  st.binds = cost.binds;
  const auto [shown, join] = shownSales(customer, seller, b.all, &sql, &st.binds);
  sql += QStringLiteral(", tu AS (SELECT spcb.*, %1, ifnull(QA, 0) - ifnull(SA, 0) AS N0, "
                        "ifnull(Q2, 0) - ifnull(S2, 0) AS NE FROM spcb%2) ")
             .arg(shown, join);
  sql += stockSelect();
  if (!q.shortcut)
    sql += panelFilters(q, !customer.isEmpty() || !seller.isEmpty(), &st.binds);
  st.sql = sql + QStringLiteral(" ORDER BY c, n, g, b");
  return st;
}

const QStringList &stockGridColumns() {
  static const QStringList cols{"商品大类",   "商品名称",   "商品规格", "商品编码",   "累计进货数量", "进货数量",
                                "累计进货金额", "进货金额",   "累计出货数量", "出货数量",   "累计出货金额", "出货金额",
                                "累计销售成本", "销售成本",   "累计利润", "利润",       "利润率",       "当前库存数",
                                "库存数",     "当前库存金额", "库存金额"};
  return cols;
}

const QStringList &profitOnlyColumns() {
  static const QStringList cols{"累计进货金额", "进货金额", "累计出货金额", "出货金额", "累计销售成本", "销售成本",
                                "累计利润",     "利润",     "利润率",       "当前库存金额", "库存金额"};
  return cols;
}

// All grid columns but the four product texts and 利润率: 21 give 16.
const QStringList &stockSumColumns() {
  static const QStringList cols = [] {
    QStringList c = stockGridColumns().mid(4);
    c.removeAll(QStringLiteral("利润率"));
    return c;
  }();
  return cols;
}

QString stockTitle(const QString &column, const QString &periodtext, const QString &partytext) {
  static const QHash<QString, QString> fixed{
      {"累计进货数量", "进货统计|累计进货数"},   {"累计进货金额", "进货统计|累计进货金额"},
      {"累计出货数量", "销售统计|累计出货数"},   {"累计出货金额", "销售统计|累计出货金额"},
      {"当前库存数", "库存统计|当前库存数"},     {"当前库存金额", "库存统计|当前库存金额"},
      {"累计利润", "利润统计|累计利润"},         {"利润率", "利润统计|利润率"},
      {"累计销售成本", "销售成本统计|累计销售成本"}};
  if (fixed.contains(column))
    return fixed.value(column);
  const QString pp = partytext + periodtext;
  // Sales-side titles carry the party and period texts, the others only the period. Example: with
  // partytext "X" and periodtext "3月", 出货数量 gives "销售统计|X3月出货数" and 进货数量 gives "进货统计|3月进货数".
  static const QHash<QString, std::pair<const char *, bool>> byPeriod{
      {"进货数量", {"进货统计|%1进货数", false}},   {"进货金额", {"进货统计|%1进货金额", false}},
      {"出货数量", {"销售统计|%1出货数", true}},    {"出货金额", {"销售统计|%1出货金额", true}},
      {"库存数", {"库存统计|%1库存数", false}},     {"库存金额", {"库存统计|%1库存金额", false}},
      {"利润", {"利润统计|%1利润", true}},          {"销售成本", {"销售成本统计|%1销售成本", true}}};
  const auto it = byPeriod.find(column);
  // A column in neither table, such as 商品名称, is its own title.
  if (it == byPeriod.end())
    return column;
  return QString::fromUtf8(it->first).arg(it->second ? pp : periodtext);
}
