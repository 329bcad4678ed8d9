/*
 * Parses the news page with 1-based marker arithmetic in getmidstr, cycles NewsTicker through its
 * numbered items on timer ticks, and composes the status bar text.
 */
#include "core/news.h"

QString getmidstr(const QString &text, const QString &start, const QString &end) {
  // Positions counted from 1, 0 for "not found", as the page format is defined.
  const int p = start.isEmpty() ? 0 : int(text.indexOf(start)) + 1;
  const int n = int(start.size());
  const int q = end.isEmpty() ? 0 : int(text.indexOf(end)) + 1;
  // For "TOPCNT5ENDCNT": p = 1, n = 6, q = 8, so count = 1 and mid(6, 1) gives "5".
  const int count = q - p - n;
  if (count <= 0)
    return {};
  return text.mid(qMax(p + n, 1) - 1, count);
}

void NewsTicker::setPage(const QString &page) {
  m_page = page;
  bool ok = false;
  // An unreadable count leaves m_count as it was, while the page is still replaced.
  const int n = getmidstr(page, QStringLiteral("TOPCNT"), QStringLiteral("ENDCNT")).toInt(&ok);
  if (ok)
    m_count = n;
}

QString NewsTicker::tick() {
  // Wraps within 1 to 100; since 100 is a multiple of 5, the item still changes every fifth tick
  // across the wrap.
  if (++m_ticks > 100)
    m_ticks = 1;
  if (m_ticks % 5 == 0 && !m_page.isEmpty()) {
    // With a count of 3 the items run 1, 2, 3, 1; a count of 0 keeps item 1.
    if (++m_item > m_count)
      m_item = 1;
    m_itemText = getmidstr(m_page, QString::number(m_item) + QLatin1Char('.'),
                           QString::number(m_item + 1) + QLatin1Char('.'));
  }
  return m_itemText;
}

QString statusText(const QString &userid, const QString &dqyhm, const QString &now, const QString &item) {
  QString s = QStringLiteral("用户:  ") + userid + QStringLiteral("  姓名:  ") + dqyhm + QStringLiteral("  时间:  ") +
              now + QLatin1Char(' ') + QString(37, QLatin1Char(' '));
  // Without an item the text ends with the padding and no news label.
  if (!item.isEmpty())
    s += QStringLiteral("新闻中心:   ") + item;
  return s;
}
