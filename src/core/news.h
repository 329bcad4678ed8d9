// The status bar's news ticker: a text page with an item count between
// "TOPCNT" and "ENDCNT" and items "1." … "2." …; a new item every fifth tick.
#pragma once

#include <QString>

// The text between the first start marker and the first end marker, counted
// as positions from the text's start (an empty text when the end comes first).
QString getmidstr(const QString &text, const QString &start, const QString &end);

class NewsTicker {
public:
  // A fetched page; the count is read from it (a count that cannot be read
  // stays 0 and the page is kept).
  void setPage(const QString &page);
  // One timer tick; returns the current item text.
  QString tick();
  QString itemText() const { return m_itemText; }
  int count() const { return m_count; }

private:
  QString m_page;
  int m_count = 0;
  int m_ticks = 0;
  int m_item = 0;
  QString m_itemText;
};

// The status bar text of one tick.
QString statusText(const QString &userid, const QString &dqyhm, const QString &now, const QString &item);
