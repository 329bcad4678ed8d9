/*
 * Builds the seven-item range menu. Every trigger resyncs the checks to m_mark, so the mark moves
 * only through setMark.
 */
#include "documents/rangemenu.h"

RangeMenu::RangeMenu(const QString &objectName, const QStringList &names, const QString &dialogCaption,
                     QWidget *parent)
    : QMenu(parent) {
  setObjectName(objectName);
  const QStringList captions{QStringLiteral("全部记录"), QStringLiteral("今日记录"), QStringLiteral("本月记录"),
                             QStringLiteral("本年记录"), QStringLiteral("上月记录"), QStringLiteral("去年记录"),
                             dialogCaption};
  for (int i = 0; i < captions.size(); ++i) {
    QAction *a = addAction(captions[i]);
    a->setObjectName(names.value(i));
    // A range shows a mark; the dialog item never does.
    a->setCheckable(i < 6);
    connect(a, &QAction::triggered, this, [this, i] {
      syncMarks(); // a checkable action toggles itself on trigger
      emit itemChosen(i);
    });
    m_items << a;
  }
}

void RangeMenu::setMark(int index) {
  // Any index outside 0 to 5, including 6 (the dialog item), clears the mark.
  m_mark = index >= 0 && index < 6 ? index : -1;
  syncMarks();
}

void RangeMenu::syncMarks() {
  for (int i = 0; i < 6; ++i)
    m_items[i]->setChecked(i == m_mark);
}
