/*
 * Builds the debt-statistics statements: party totals, owed lines and repayment history. Each
 * builder first gets the table and column names for the kind from repayment::words.
 * periodfilter::condition then appends the period, and contains appends bound "contains"
 * conditions for the typed texts. Clauses and binds are appended together, so their order matches.
 * Small list queries, a deletion by id and per-kind titles complete the file.
 */
#include "accounts/debtstats.h"
#include "documents/periodfilter.h"
#include "platform/dbconn.h"

#include <QSqlQuery>

namespace debtstats {

namespace {

// The backslash is declared as the escape character for the bound pattern.
const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");

// Text that is empty or only spaces adds no condition, so an empty box matches every row.
void contains(QString *where, QVariantList *binds, const QString &col, const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty())
    return;
  *where += QStringLiteral(" AND ") + col + like;
  *binds << db::containsPattern(t);
}

bool supplier(Kind k) { return k == Kind::Supplier; }

} // namespace

Statement totals(Kind kind, const Filter &f) {
  const repayment::Words &w = repayment::words(kind);
  QString where;
  QVariantList binds;
  periodfilter::condition(&where, &binds, w.dateCol, {f.period, f.day, f.month, f.year, f.from, f.to});
  contains(&where, &binds, w.partyCol, f.party);
  // The inner WHERE drops lines with no debt. The outer WHERE drops parties whose rounded sum is
  // 0: a sale owing 100 and its return owing -100 sum to 0, and the party is not listed.
  return {QStringLiteral("SELECT * FROM (SELECT %1, round_half_even(sum(合计), 4) AS 合计, "
                         "round_half_even(sum(已付金额), 4) AS 已付金额, "
                         "round_half_even(sum(欠款金额), 4) AS 欠款金额 FROM %2 WHERE 欠款金额 <> 0%3 GROUP BY %1) "
                         "WHERE 欠款金额 <> 0 ORDER BY %1")
              .arg(w.partyCol, w.table, where),
          binds};
}

Statement lines(Kind kind, const Filter &f, const QString &party) {
  const repayment::Words &w = repayment::words(kind);
  QString where;
  QVariantList binds;
  periodfilter::condition(&where, &binds, w.dateCol, {f.period, f.day, f.month, f.year, f.from, f.to});
  contains(&where, &binds, w.partyCol, f.party);
  // Only a null party skips the test. An empty but non-null party still filters, and then matches
  // only lines stored with an empty party.
  if (!party.isNull()) {
    where += QStringLiteral(" AND %1 = ?").arg(w.partyCol);
    binds << party;
  }
  const QString cols = supplier(kind)
                           ? QStringLiteral("供货商, 入库日期 AS 进货日期, 商品大类, 商品名称, 商品规格, 商品编码, "
                                            "入库数量 AS 进货数量, 入库单价 AS 进货单价, 合计, 已付金额, 欠款金额, "
                                            "入库人 AS 进货人, 单据号, 备注")
                           : QStringLiteral("客户, 出库日期 AS 出货日期, 商品大类, 商品名称, 商品规格, 商品编码, "
                                            "出库数量 AS 出货数量, 出库单价 AS 出货单价, 合计, 已付金额, 欠款金额, "
                                            "出库人 AS 出货人, 单据号, 备注");
  // The newest entered line (highest ID) comes first, and the date only orders lines with the same
  // ID.
  return {QStringLiteral("SELECT %1 FROM %2 WHERE 欠款金额 <> 0%3 ORDER BY ID DESC, %4 DESC")
              .arg(cols, w.table, where, w.dateCol),
          binds};
}

Statement history(Kind kind, const Filter &f) {
  const repayment::Words &w = repayment::words(kind);
  QString where;
  // The kind's HDLX value is bound first because its ? comes before every appended condition in
  // the text.
  QVariantList binds{w.hdlx};
  periodfilter::condition(&where, &binds, QStringLiteral("HKRQ"), {f.period, f.day, f.month, f.year, f.from, f.to});
  contains(&where, &binds, QStringLiteral("PeoHYcode"), f.party);
  contains(&where, &binds, QStringLiteral("djh"), f.number);
  contains(&where, &binds, QStringLiteral("bz"), f.note);
  return {QStringLiteral("SELECT ID AS id, PeoHYcode AS %1, HKRQ AS 还款日期, HKJE AS 还款金额, JSR AS 经手人, "
                         "spmc AS 商品名称, spgg AS 商品规格, spbm AS 商品编码, RQ AS %2, djh AS 单据号, bz AS 备注 "
                         "FROM hkjl WHERE HDLX = ?%3 ORDER BY HKRQ DESC, ID DESC")
              .arg(w.partyCol, lineDateField(kind), where),
          binds};
}

QStringList owingParties(Kind kind) {
  const repayment::Words &w = repayment::words(kind);
  // This has the same two zero filters as totals, but the sum is not rounded here.
  return db::column(QStringLiteral("SELECT %1 FROM (SELECT %1, sum(欠款金额) AS 欠款金额 FROM %2 WHERE 欠款金额 <> 0 "
                                   "GROUP BY %1) WHERE 欠款金额 <> 0 ORDER BY %1 COLLATE pinyin")
                        .arg(w.partyCol, w.table));
}

QStringList historyParties(Kind kind) {
  // GROUP BY lists each party once.
  return db::column(QStringLiteral("SELECT PeoHYcode FROM hkjl WHERE HDLX = ? GROUP BY PeoHYcode "
                                   "ORDER BY PeoHYcode COLLATE pinyin"),
                    {repayment::words(kind).hdlx});
}

QStringList historyYears() { return periodfilter::yearsOf({{QStringLiteral("hkjl"), QStringLiteral("HKRQ")}}); }

int deleteHistory(const QVariantList &ids) {
  // Each id runs as its own DELETE. The count is the number of rows removed, so ids that are
  // already gone are not counted.
  return db::execEach(QStringLiteral("DELETE FROM hkjl WHERE ID = ?"), ids);
}

QString caption(Kind kind) {
  return supplier(kind) ? QStringLiteral("供货商欠款还款统计") : QStringLiteral("客户欠款还款统计");
}

QString debtTitle(Kind kind) {
  return supplier(kind) ? QStringLiteral("采购进货应付（欠款）报表") : QStringLiteral("销售出货应收（欠款）报表");
}

QString historyPrintTitle(Kind kind) {
  return supplier(kind) ? QStringLiteral("还供货商款记录") : QStringLiteral("客户还款记录");
}

QString templateName(Kind kind) { return supplier(kind) ? QStringLiteral("GHSQK") : QStringLiteral("KHQK"); }

QString lineDateField(Kind kind) { return supplier(kind) ? QStringLiteral("进货日期") : QStringLiteral("出货日期"); }

} // namespace debtstats
