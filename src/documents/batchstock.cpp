// The stock rule of batch documents: what 增加 and 修改 may still take out
// of a product, and the re-check of checkout, every product of the document
// in one statement, read from the stock indexes (the first product tuple of
// a code and specification found in one step, its sums over its index
// range), the document's own stored lines taken off afterwards. An edit may
// always take out again what the stored lines it replaces took out.
#include "documents/batchdoc.h"

#include "documents/productlookup.h"
#include "platform/dbconn.h"

#include <QSqlQuery>
#include <cmath>

namespace batchdoc {

namespace {

// The first tuple (class, name) of a code and specification in one line
// table, in the order of its stock index.
QString firstOf(const QString &table, const QString &column) {
  return QStringLiteral("(SELECT t.%2 FROM %1 t WHERE t.商品编码 = d.c AND t.商品规格 = d.s "
                        "ORDER BY t.商品大类, t.商品名称 LIMIT 1)")
      .arg(table, column);
}

QString tupleSum(const QString &table, const QString &qty, const QString &extra = QString()) {
  return QStringLiteral("(SELECT sum(t.%2) FROM %1 t WHERE t.商品编码 = f.c AND t.商品规格 = f.s "
                        "AND t.商品大类 = f.cls AND t.商品名称 = f.nm%3)")
      .arg(table, qty, extra);
}

} // namespace

std::vector<DocumentStock> documentStock(const Kind &k, const QString &number, qint64 exceptLine, bool returning) {
  const QString staging = k.staging, qty = k.cols.qtyCol, table = k.cols.table;
  const QString sql =
      QStringLiteral(
          "WITH d AS (SELECT 商品编码 AS c, 商品规格 AS s, sum(abs(%1)) AS q, max(商品名称) AS n FROM %2 "
          "WHERE 单据号 = ? AND %1 %3 0 GROUP BY 商品编码, 商品规格), "
          "cand AS (SELECT c, s, %4 AS cls, %5 AS nm FROM d UNION ALL SELECT c, s, %6, %7 FROM d), "
          "f AS (SELECT c, s, cls, nm FROM (SELECT c, s, cls, nm, row_number() OVER (PARTITION BY c, s "
          "ORDER BY cls IS NULL AND nm IS NULL, cls, nm) AS rn FROM cand) WHERE rn = 1 AND NOT (cls IS NULL AND nm IS NULL)), "
          "own AS (SELECT 商品大类 AS cls, 商品名称 AS nm, 商品规格 AS s, 商品编码 AS c, sum(%1) AS q FROM %8 "
          "WHERE 单据号 = ? OR ID = ? GROUP BY 1, 2, 3, 4) "
          "SELECT d.c, d.s, d.n, d.q, f.c IS NOT NULL, %9, %10, "
          "(SELECT sum(o.q) FROM own o WHERE o.c = f.c AND o.s = f.s AND o.cls = f.cls AND o.nm = f.nm), %11, "
          "(SELECT sum(abs(t.%1)) FROM %8 t WHERE (t.单据号 = ? OR t.ID = ?) AND t.%1 %3 0 "
          "AND t.商品编码 = d.c AND t.商品规格 = d.s) "
          "FROM d LEFT JOIN f ON f.c = d.c AND f.s = d.s ORDER BY d.c, d.s")
          .arg(qty, staging, returning ? QStringLiteral("<") : QStringLiteral(">="),
               firstOf(QStringLiteral("yprk"), QStringLiteral("商品大类")),
               firstOf(QStringLiteral("yprk"), QStringLiteral("商品名称")),
               firstOf(QStringLiteral("ypck"), QStringLiteral("商品大类")),
               firstOf(QStringLiteral("ypck"), QStringLiteral("商品名称")), table,
               tupleSum(QStringLiteral("yprk"), QStringLiteral("入库数量")),
               tupleSum(QStringLiteral("ypck"), QStringLiteral("出库数量")),
               tupleSum(staging, qty, QStringLiteral(" AND t.单据号 = ? AND t.%1 <> 0").arg(qty)));
  QSqlQuery q = db::exec(sql, {number, number, exceptLine, number, number, exceptLine});
  std::vector<DocumentStock> out;
  const bool purchases = k.side == Side::Purchase;
  while (db::next(q)) {
    DocumentStock p;
    p.code = q.value(0).toString();
    p.spec = q.value(1).toString();
    p.name = q.value(2).toString();
    p.quantity = q.value(3).toDouble();
    p.stored = q.value(9).toDouble();
    if (q.value(4).toBool()) {
      // The document's own stored lines are counted through its staging.
      const double own = q.value(7).toDouble();
      const double bought = round_half_even(q.value(5).toDouble() - (purchases ? own : 0.0), 4);
      const double sold = round_half_even(q.value(6).toDouble() - (purchases ? 0.0 : own), 4);
      const double staged = round_half_even(q.value(8).toDouble(), 4);
      p.stock = round_half_even(bought - sold + (purchases ? staged : -staged), 4);
    }
    out.push_back(p);
  }
  return out;
}

std::optional<double> Document::stockRoom(const QString &code, const QString &spec) const {
  const std::optional<double> stock = productlookup::stockOnHand(code, spec, m_kind->stock(m_number, m_storedLine));
  if (!m_edit)
    return stock;
  const QString qty = m_kind->cols.qtyCol, sign = returning() ? QStringLiteral("<") : QStringLiteral(">=");
  QSqlQuery q = db::exec(
      QStringLiteral("SELECT (SELECT sum(abs(%1)) FROM %2 WHERE (单据号 = ? OR ID = ?) AND %1 %4 0 "
                     "AND 商品编码 = ? AND 商品规格 = ?), "
                     "(SELECT sum(abs(%1)) FROM %3 WHERE 单据号 = ? AND %1 %4 0 AND 商品编码 = ? AND 商品规格 = ?)")
          .arg(qty, m_kind->cols.table, m_kind->staging, sign),
      {m_number, m_storedLine, code.trimmed(), spec.trimmed(), m_number, code.trimmed(), spec.trimmed()});
  if (!q.next() || q.value(0).isNull())
    return stock;
  const double beyond = numtext::roundHalfEven(q.value(0).toDouble() - q.value(1).toDouble(), 4);
  return stock && *stock >= beyond ? stock : std::optional<double>(beyond);
}

std::optional<QString> Document::checkDocumentStock() const {
  const Kind &k = kind();
  // Each product's quantity in this document against what it may take out:
  // its stock without the document, or what the stored lines an edit
  // replaces took out, when that is more. So an edit is refused only for a
  // product whose quantity it raises: keeping or lowering it (a new note,
  // price, partner or date) never takes the stock further down. Grid edits
  // and many-product adds are caught here.
  for (const DocumentStock &p : documentStock(k, m_number, m_storedLine, returning())) {
    if (numtext::round6(p.quantity) <= numtext::round6(p.stored))
      continue;
    std::optional<double> room;
    if (p.stock)
      room = numtext::roundHalfEven(*p.stock + p.quantity, 4);
    if (p.stored > 0 && (!room || p.stored > *room))
      room = p.stored;
    const QString kc = room ? numtext::floatToStr(*room) : QString();
    const QString who = QStringLiteral("商品“%1”(编码%2，规格%3)：").arg(p.name, p.code, p.spec);
    if (!room || *room <= 0)
      return who + QStringLiteral("该商品库存数为") + kc + QStringLiteral(",不能") + k.stockVerb;
    if (numtext::round6(p.quantity) > numtext::round6(*room))
      return who + QStringLiteral("您录入的") + k.stockQtyWord + QStringLiteral("数量") +
             numtext::floatToStr(p.quantity) + QStringLiteral("大于该商品现有库存数") + kc + QStringLiteral("，不能") +
             k.stockVerb;
  }
  return std::nullopt;
}

} // namespace batchdoc
