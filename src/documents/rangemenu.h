// The record-range drop-down of a trading tab's "全部记录(F6)" button: the
// six ranges (全部记录, 今日记录, 本月记录, 本年记录, 上月记录, 去年记录) and
// the item that opens the default-range dialog, items 0 to 6.
//
// One range carries the check mark: the tab's default range, put there by
// the initialisation and the dialog only. Choosing another range does not
// move it.
#pragma once

#include <QMenu>

class RangeMenu : public QMenu {
  Q_OBJECT
public:
  // names: the object names of the seven items; dialogCaption: the caption
  // of the last item.
  RangeMenu(const QString &objectName, const QStringList &names, const QString &dialogCaption, QWidget *parent);

  QAction *item(int index) const { return m_items.value(index); }
  // The marked range, -1 when none.
  int mark() const { return m_mark; }
  void setMark(int index);

signals:
  // An item was chosen (from the menu or by its action's trigger()).
  void itemChosen(int index);

private:
  void syncMarks();
  QList<QAction *> m_items;
  int m_mark = -1;
};
