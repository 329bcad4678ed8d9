#include "platform/grid/griddelegate.h"

#include <QMouseEvent>

namespace grid {

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index) {
  const bool checkable = (index.flags() & Qt::ItemIsUserCheckable) && (index.flags() & Qt::ItemIsEnabled);
  if (checkable && event->type() == QEvent::MouseButtonRelease) {
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
      return false;
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == int(Qt::Checked);
    return model->setData(index, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
  }
  if (checkable && event->type() == QEvent::MouseButtonDblClick)
    return false; // the release after it toggles again, like any click
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace grid
