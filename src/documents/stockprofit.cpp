#include "documents/stockprofit.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "documents/unitcost.h"

#include <QHash>

namespace {

int wholeNumber(const QString &text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok)
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return n;
}

QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// The period as a half-open range of days [from, end); dates are text, so
// a moment with a time still falls inside its day.
struct Bounds {
  bool all = true;
  QString from, end;
};

Bounds bounds(const StockQuery &q, StockStatement *st) {
  Bounds b;
  QDate from, end;
  switch (q.kind) {
  case StockPeriodKind::Day:
    from = q.day;
    end = q.day.addDays(1);
    st->periodkind = QStringLiteral("日期");
    st->periodtext = QStringLiteral("%1月%2日").arg(q.day.month()).arg(q.day.day());
    break;
  case StockPeriodKind::Month: {
    const int m = wholeNumber(q.month);
    const int y = wholeNumber(q.year);
    from = QDate(y, m, 1);
    if (!from.isValid())
      throw Error(QStringLiteral("'%1-%2' is not a valid date").arg(q.year.trimmed(), q.month.trimmed()));
    end = from.addMonths(1);
    st->periodkind = q.month.trimmed() + QStringLiteral("月");
    break;
  }
  case StockPeriodKind::Year: {
    const int y = wholeNumber(q.year);
    from = QDate(y, 1, 1);
    if (!from.isValid())
      throw Error(QStringLiteral("'%1' is not a valid date").arg(q.year.trimmed()));
    end = from.addYears(1);
    st->periodkind = q.year.trimmed() + QStringLiteral("年");
    break;
  }
  case StockPeriodKind::Range:
    from = q.from;
    end = q.to.addDays(1);
    st->periodkind = QStringLiteral("时间段");
    st->periodtext = iso(q.from) + QStringLiteral("至") + iso(q.to);
    break;
  case StockPeriodKind::AllTime:
    st->periodkind = QStringLiteral("所有时间");
    st->periodtext = st->periodkind;
    return b;
  }
  if (st->periodtext.isEmpty())
    st->periodtext = st->periodkind;
  b.all = false;
  b.from = iso(from);
  b.end = iso(end);
  return b;
}

QString rounded(const QString &expr, int n) { return QStringLiteral("round_half_even(%1, %2)").arg(expr).arg(n); }

} // namespace

StockStatement stockStatement(const StockQuery &q) {
  StockStatement st;
  const Bounds b = bounds(q, &st);
  const QString customer = q.shortcut ? QString() : q.customer.trimmed();
  const QString seller = q.shortcut ? QString() : q.seller.trimmed();
  st.partytext = customer + seller;

  const unitcost::Cte cost = unitcost::costTable({b.all, b.from, b.end});
  QString sql = QStringLiteral("WITH ") + cost.sql;
  st.binds = cost.binds;
  // The sales shown: the period's sales to everybody, or those of the
  // customer and seller given (the unit cost stays that of everybody).
  QString shown = QStringLiteral("QS AS S1, SP AS SA1");
  QString join;
  if (!customer.isEmpty() || !seller.isEmpty()) {
    QString party;
    if (!customer.isEmpty()) {
      party += QStringLiteral(" AND x.客户 LIKE ? ESCAPE '\\'");
      st.binds << db::containsPattern(customer);
    }
    if (!seller.isEmpty()) {
      party += QStringLiteral(" AND x.出库人 LIKE ? ESCAPE '\\'");
      st.binds << db::containsPattern(seller);
    }
    sql += QStringLiteral(", sp AS (SELECT spcb.c, spcb.n, spcb.g, spcb.b, %1 AS S1, sum(x.合计) AS SA1 "
                          "FROM ypck AS x, spcb_p JOIN spcb ON %2 WHERE %3%4 GROUP BY spcb.c, spcb.n, spcb.g, spcb.b)")
               .arg(rounded(QStringLiteral("sum(x.出库数量)"), 4), unitcost::joinOn(QStringLiteral("x")),
                    b.all ? QStringLiteral("1") : QStringLiteral("x.出库日期 >= spcb_p.f AND x.出库日期 < spcb_p.e"), party);
    shown = QStringLiteral("sp.S1, sp.SA1");
    join = QStringLiteral(" LEFT JOIN sp ON sp.c = spcb.c AND sp.n = spcb.n AND sp.g = spcb.g AND sp.b = spcb.b");
  }
  sql += QStringLiteral(", tu AS (SELECT spcb.*, %1, ifnull(QA, 0) - ifnull(SA, 0) AS N0, "
                        "ifnull(Q2, 0) - ifnull(S2, 0) AS NE FROM spcb%2) ")
             .arg(shown, join);

  const QString profitAll = QStringLiteral("CASE WHEN SA = 0 THEN SAA ELSE SAA - A * SA END");
  // Percent text; a non-negative figure gets a leading blank as in the
  // printed lists; no text without sales rows.
  const QString rate = QStringLiteral("CASE WHEN SAA = 0 THEN 0 ELSE %1 * 100 END")
                           .arg(rounded(QStringLiteral("(%1) / abs(SAA)").arg(profitAll), 3));
  const QString rateText =
      QStringLiteral("CASE WHEN SAA IS NULL THEN NULL ELSE CASE WHEN (%1) >= 0 THEN ' ' ELSE '' END || printf('%.15g', %1) || '%' END")
          .arg(rate);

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
  sql += QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM tu WHERE 1 = 1");

  if (!q.shortcut) {
    const bool anyState = q.stockAbove || q.stockZero || q.stockBelow;
    if (!anyState) {
      sql += (customer.isEmpty() && seller.isEmpty())
                 ? QStringLiteral(" AND (Q1 <> 0 OR A1 <> 0 OR S1 <> 0 OR SA1 <> 0)")
                 : QStringLiteral(" AND (S1 <> 0 OR SA1 <> 0)");
    }
    const std::pair<const QString *, const char *> product[]{
        {&q.productClass, "c"}, {&q.name, "n"}, {&q.spec, "g"}, {&q.code, "b"}};
    for (const auto &[text, col] : product) {
      if (text->trimmed().isEmpty())
        continue;
      sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(col));
      st.binds << db::containsPattern(text->trimmed());
    }
    QStringList states;
    const QString stock = rounded("N0", 3);
    if (q.stockAbove)
      states << stock + " > 0";
    if (q.stockZero)
      states << stock + " = 0";
    if (q.stockBelow)
      states << stock + " < 0";
    if (!states.isEmpty())
      sql += QStringLiteral(" AND (") + states.join(QStringLiteral(" OR ")) + QStringLiteral(")");
  }
  sql += QStringLiteral(" ORDER BY c, n, g, b");
  st.sql = sql;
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
  static const QHash<QString, std::pair<const char *, bool>> byPeriod{
      {"进货数量", {"进货统计|%1进货数", false}},   {"进货金额", {"进货统计|%1进货金额", false}},
      {"出货数量", {"销售统计|%1出货数", true}},    {"出货金额", {"销售统计|%1出货金额", true}},
      {"库存数", {"库存统计|%1库存数", false}},     {"库存金额", {"库存统计|%1库存金额", false}},
      {"利润", {"利润统计|%1利润", true}},          {"销售成本", {"销售成本统计|%1销售成本", true}}};
  const auto it = byPeriod.find(column);
  if (it == byPeriod.end())
    return column;
  return QString::fromUtf8(it->first).arg(it->second ? pp : periodtext);
}
