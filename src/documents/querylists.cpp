/*
 * Builds the statement of a purchase or sales query from the panel's fields, and runs the look-ups
 * that fill the panel's supplier, year and code lists. queryStatement builds the WHERE text and
 * its list of bound values together: each appended "?" is followed at once by its bind, so the two
 * stay in the same order.
 */
#include "documents/querylists.h"
#include "documents/periodfilter.h"
#include "platform/dbconn.h"

#include <QSqlQuery>

namespace querylists {

namespace {

// Every contains condition ends with this suffix, with the backslash as the escape character for
// the pattern.
const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");

} // namespace

ListStatement queryStatement(const Query &q) {
  const bool p = q.side == Side::Purchase;
  const SideColumns &c = sideColumns(q.side);
  const QString &table = c.table, &clerk = c.clerkCol, &date = c.dateCol, &qty = c.qtyCol, &price = c.priceCol,
                &partner = c.partnerCol;
  const bool returns = q.mode == 2;

  QString where;
  QVariantList binds;
  // Appends "col LIKE ?", joined by AND after the first, and binds the trimmed text as a contains
  // pattern. The bare " AND" appends below rely on the class condition having already made where
  // non-empty.
  auto contains = [&](const QString &col, const QString &text) {
    where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + col + like;
    binds << db::containsPattern(text.trimmed());
  };
  contains(QStringLiteral("商品大类"), q.cls);
  contains(QStringLiteral("商品名称"), q.name);
  contains(QStringLiteral("商品规格"), q.spec);
  contains(QStringLiteral("商品编码"), q.code);
  // Return mode keeps only negative quantities. Otherwise the trades-only box keeps zero and
  // above; unticked, it adds nothing.
  if (returns)
    where += QStringLiteral(" AND %1 < 0").arg(qty);
  else if (q.tradesOnly)
    where += QStringLiteral(" AND %1 >= 0").arg(qty);

  // periodfilter::condition appends to the same where text and bind list, so its placeholders stay
  // in step with the conditions around it.
  periodfilter::condition(&where, &binds, date, {q.period, q.day, q.month, q.year, q.from, q.to});
  contains(partner, q.partner);
  contains(clerk, q.clerk);
  contains(QStringLiteral("备注"), q.note);
  // The owed box has no effect in return mode.
  if (!returns && q.owedOnly)
    where += QStringLiteral(" AND 欠款金额 <> 0");
  // This is an exact match on the clerk column, unlike the contains match of the clerk field
  // above.
  if (q.ownOnly) {
    where += QStringLiteral(" AND %1 = ?").arg(clerk);
    binds << q.dqyhm;
  }
  // The document number is the only text filter that is left out when it is blank.
  if (!q.number.trimmed().isEmpty()) {
    where += QStringLiteral(" AND 单据号") + like;
    binds << db::containsPattern(q.number.trimmed());
  }

  // The columns of the lists by period, so the saved layouts fit.
  QString cols;
  if (returns) {
    cols = QStringLiteral("ID AS id, 商品大类, 商品名称, 商品规格, 商品编码, %1 AS 退货日期, abs(%2) AS 退货数量, %3 AS 退货单价, "
                          "合计, 已付金额, 欠款金额, %4, %5 AS 退货人, ")
               .arg(date, qty, price, partner, clerk);
    // The raw quantity column comes after 单据号 on the purchase side and before it on the sales
    // side.
    cols += p ? QStringLiteral("单据号, %1, ").arg(qty) : QStringLiteral("%1, 单据号, ").arg(qty);
    cols += QStringLiteral("备注, abs(合计) AS 退货合计");
  } else {
    const QString word = p ? QStringLiteral("进货") : QStringLiteral("出货");
    // For example, sales gives the aliases 出货日期, 出货数量, 出货单价 and 出货人.
    cols = QStringLiteral("ID AS id, 商品大类, 商品名称, 商品规格, 商品编码, %1 AS %2日期, %3 AS %2数量, %4 AS %2单价, 合计, "
                          "已付金额, 欠款金额, %5, %6 AS %2人, 单据号, 备注")
               .arg(date, word, qty, price, partner, clerk);
  }
  return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY id DESC, %4 DESC").arg(cols, table, where, date), binds};
}

// Supplier partners are the KhGHS rows with Peotype '2'. UNION merges them with the suppliers
// named in yprk and keeps each name once.
QStringList querySuppliers() {
  return db::column(QStringLiteral("SELECT 供货商 FROM (SELECT Peocode AS 供货商 FROM KhGHS WHERE Peotype = '2' "
                               "UNION SELECT 供货商 FROM yprk GROUP BY 供货商) ORDER BY 供货商 COLLATE pinyin"));
}

QStringList monthKindYears() { return periodfilter::years(periodfilter::YearsOf::SalesAndPurchases); }

QStringList yearKindYears(Side side) {
  return periodfilter::years(side == Side::Sales ? periodfilter::YearsOf::Sales : periodfilter::YearsOf::Purchases);
}

// Of all tuples that carry the code, the first in class, name and specification order is taken;
// found stays false when no row matches.
CodeProduct productOfCode(const QString &code) {
  QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM yprk WHERE 商品编码 = ? "
                                        "GROUP BY 商品大类, 商品名称, 商品规格 ORDER BY 商品大类, 商品名称, 商品规格 "
                                        "LIMIT 1"),
                         {code});
  CodeProduct r;
  if (db::next(q)) {
    r.found = true;
    r.cls = q.value(0).toString();
    r.name = q.value(1).toString();
    r.spec = q.value(2).toString();
  }
  return r;
}

} // namespace querylists
