/*
 * Turns a Period, held as year and monthday texts, into dates and into the statement, caption and
 * footer of a tab's record list. rangePeriod gives the Period of a menu range; periodRange gives
 * its half-open dates; listStatement builds the SQL from them with bound values; listCaption and
 * listFooterCaption give the texts shown with the list.
 */
#include "documents/recordlists.h"
#include "platform/numtext.h"

Period rangePeriod(int index, const QDate &today) {
  const QString y = QString::number(today.year());
  switch (index) {
  // Today as "m-d" without padding: month 3, day 7 gives "3-7".
  case 1: return {y, QStringLiteral("%1-%2").arg(today.month()).arg(today.day())};
  case 2: return {y, QString::number(today.month())};
  case 3: return {y, QStringLiteral("0")};
  case 4:
    // In January the previous month is December of the year before.
    if (today.month() == 1)
      return {QString::number(today.year() - 1), QStringLiteral("12")};
    return {y, QString::number(today.month() - 1)};
  case 5: return {QString::number(today.year() - 1), QStringLiteral("0")};
  default: return {};
  }
}

void periodRange(const Period &p, QDate *from, QDate *to) {
  const int year = p.year.toInt();
  const QString md = p.monthday;
  // "0" covers the whole year. "m-d" runs from that day to the next. "m" runs from the first of
  // that month to the first of the next, so "3" covers March. A text that is not a number reads as
  // 0 and gives an invalid date.
  if (md == QLatin1String("0")) {
    *from = QDate(year, 1, 1);
    *to = from->addYears(1);
  } else if (md.contains('-')) {
    *from = QDate(year, md.section('-', 0, 0).toInt(), md.section('-', 1).toInt());
    *to = from->addDays(1);
  } else {
    *from = QDate(year, md.toInt(), 1);
    *to = from->addMonths(1);
  }
}

// Only the first four ranges, 全部 to 本年, can be a default.
int defaultRange(int stored) { return stored >= 0 && stored <= 3 ? stored : 0; }

namespace {

QString kindText(const ListOptions &o) {
  const bool p = o.side == Side::Purchase;
  if (o.mode == 2)
    return p ? QStringLiteral("采购退货记录") : QStringLiteral("销售退货记录");
  if (o.tradesOnly)
    return p ? QStringLiteral("采购进货记录") : QStringLiteral("销售出货记录");
  return p ? QStringLiteral("采购进货和退货记录") : QStringLiteral("销售出货和退货记录");
}

} // namespace

ListStatement listStatement(const ListOptions &o) {
  const bool p = o.side == Side::Purchase;
  const SideColumns &c = sideColumns(o.side);
  const QString &table = c.table, &clerk = c.clerkCol, &date = c.dateCol, &qty = c.qtyCol, &price = c.priceCol,
                &partner = c.partnerCol;

  QString where;
  QVariantList binds;
  // "1 = 1" keeps where non-empty, so the AND conditions below can be appended as they are.
  if (o.mode == 2)
    where = qty + QStringLiteral(" < 0");
  else
    where = o.tradesOnly ? qty + QStringLiteral(" >= 0") : QStringLiteral("1 = 1");
  if (o.ownOnly) {
    where += QStringLiteral(" AND %1 = ?").arg(clerk);
    binds << o.dqyhm;
  }
  // Year "0" adds no date condition, so every period is listed.
  if (o.period.year != QLatin1String("0")) {
    // A half-open range of dates keeps the date index usable; dates are text
    // and a day with a time still sorts inside its day.
    QDate from, to;
    periodRange(o.period, &from, &to);
    where += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(date);
    // An invalid start binds the text "9999" as the lower bound, which a date text of an ordinary
    // year never reaches.
    binds << (from.isValid() ? numtext::dayBound(from) : QStringLiteral("9999")) << numtext::dayBound(to);
  }

  // For example, a purchase trade list uses 进货日期 and a sales return list uses 退货日期.
  const QString dateAlias = o.mode == 2 ? QStringLiteral("退货日期") : (p ? QStringLiteral("进货日期") : QStringLiteral("出货日期"));
  QString cols;
  if (o.mode == 2) {
    const QString hidden = QStringLiteral("%1, ").arg(qty);
    cols = QStringLiteral("ID AS id, 商品大类, 商品名称, 商品规格, 商品编码, %1 AS 退货日期, abs(%2) AS 退货数量, %3 AS 退货单价, "
                          "合计, 已付金额, 欠款金额, %4, %5 AS 退货人, ")
               .arg(date, qty, price, partner, clerk);
    // The two return lists place the hidden quantity on either side of 单据号.
    cols += p ? QStringLiteral("单据号, ") + hidden : hidden + QStringLiteral("单据号, ");
    cols += QStringLiteral("备注, abs(合计) AS 退货合计");
  } else {
    const QString word = p ? QStringLiteral("进货") : QStringLiteral("出货");
    cols = QStringLiteral("ID AS id, 商品大类, 商品名称, 商品规格, 商品编码, %1 AS %2, %3 AS %4数量, %5 AS %4单价, 合计, "
                          "已付金额, 欠款金额, %6, %7 AS %4人, 单据号, 备注")
               .arg(date, dateAlias, qty, word, price, partner, clerk);
  }
  return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY id DESC, %4 DESC").arg(cols, table, where, date), binds};
}

// For example, a purchase list in trades-only mode, year Y and monthday "3-7" gives
// "Y年3月7日采购进货记录合计".
QString listCaption(const ListOptions &o) {
  const QString k = kindText(o);
  const Period &pd = o.period;
  if (pd.year == QLatin1String("0"))
    return QStringLiteral("全部") + k + QStringLiteral("合计");
  if (pd.monthday == QLatin1String("0"))
    return pd.year + QStringLiteral("年") + k + QStringLiteral("合计");
  if (pd.monthday.contains('-'))
    return pd.year + QStringLiteral("年") + pd.monthday.section('-', 0, 0) + QStringLiteral("月") +
           pd.monthday.section('-', 1) + QStringLiteral("日") + k + QStringLiteral("合计");
  return pd.year + QStringLiteral("年") + pd.monthday + QStringLiteral("月") + k + QStringLiteral("合计");
}

QString listFooterCaption(const ListOptions &o) {
  // Only a purchase year footer is shortened to "Y年合计"; every other case reuses the caption.
  if (o.side == Side::Purchase && o.period.year != QLatin1String("0") && o.period.monthday == QLatin1String("0"))
    return o.period.year + QStringLiteral("年合计");
  return listCaption(o);
}

QString listLayoutFile(Side side, int mode) {
  // There is one layout file per side and mode, four in all.
  if (side == Side::Purchase)
    return mode == 2 ? QStringLiteral("cgthcolumn.ini") : QStringLiteral("cgjhcolumn.ini");
  return mode == 2 ? QStringLiteral("xsthcolumn.ini") : QStringLiteral("xschcolumn.ini");
}
