// The purchase and sales sides of the trading tabs: the table that holds each
// side's lines, its columns and its words. Every list, check, print, number
// and statistic takes them from here, so the sides never drift apart.
#pragma once

#include <QString>

enum class Side { Purchase, Sales };

struct SideColumns {
  QString table;      // yprk / ypck
  QString priceCol;   // 入库单价 / 出库单价
  QString qtyCol;     // 入库数量 / 出库数量
  QString partnerCol; // 供货商 / 客户, also the partner's word in messages
  QString clerkCol;   // 入库人 / 出库人
  QString dateCol;    // 入库日期 / 出库日期
  QString peotype;    // KhGHS.Peotype of the partner: "2" / "1"
  QString staging;    // ypRktemp / ypcktemp: the lines of a batch document being entered
  QString tradeWord;  // 进货 / 出货
  int numberKind = 0; // the kind newdjh takes: 1 / 2
};

inline const SideColumns &sideColumns(Side side) {
  static const SideColumns purchase{QStringLiteral("yprk"),     QStringLiteral("入库单价"), QStringLiteral("入库数量"),
                                    QStringLiteral("供货商"),   QStringLiteral("入库人"),   QStringLiteral("入库日期"),
                                    QStringLiteral("2"),        QStringLiteral("ypRktemp"), QStringLiteral("进货"),
                                    1};
  static const SideColumns sales{QStringLiteral("ypck"),     QStringLiteral("出库单价"), QStringLiteral("出库数量"),
                                 QStringLiteral("客户"),     QStringLiteral("出库人"),   QStringLiteral("出库日期"),
                                 QStringLiteral("1"),        QStringLiteral("ypcktemp"), QStringLiteral("出货"),
                                 2};
  return side == Side::Purchase ? purchase : sales;
}
