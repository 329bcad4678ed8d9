// The record lists of the purchase and sales tabs: the statement of one
// period for the tab's mode, its caption and footers, and the record ranges.
#pragma once

#include "documents/side.h"

#include <QDate>
#include <QString>
#include <QVariantList>

// A list statement with its bound values; the tab keeps the one its grid
// shows (cgsql/xssql) and runs it again after saves.
struct ListStatement {
  QString sql;
  QVariantList binds;
  bool isEmpty() const { return sql.isEmpty(); }
};

// A period as the range menus give it: year "0" is every period; otherwise
// monthday "0" is the year, "m" a month and "m-d" a day.
struct Period {
  QString year = QStringLiteral("0");
  QString monthday = QStringLiteral("0");
};

// The record ranges in menu order: 全部记录, 今日记录, 本月记录, 本年记录,
// 上月记录, 去年记录. An index outside 0 to 5 gives the whole list.
Period rangePeriod(int index, const QDate &today);
// The dates of a period that is not "every period": from inclusive, to
// exclusive; invalid dates for a period that names no real day.
void periodRange(const Period &p, QDate *from, QDate *to);
// The default range of a tab from the settings (0 to 3; anything else 0).
int defaultRange(int stored);

struct ListOptions {
  Side side = Side::Purchase;
  int mode = 1;             // 1 trade, 2 return
  bool tradesOnly = true;   // 仅显示…记录 ticked; otherwise trades and returns together
  bool ownOnly = false;     // the user sees only the lines of their name
  QString dqyhm;            // the user's name
  Period period;
};

// The statement of the list, newest lines first.
ListStatement listStatement(const ListOptions &o);
// The caption of the list: the group box and the first footer.
QString listCaption(const ListOptions &o);
// The footer of column 1 (it differs from the caption for a purchase year).
QString listFooterCaption(const ListOptions &o);
// The layout file of the list (without the folder).
QString listLayoutFile(Side side, int mode);
