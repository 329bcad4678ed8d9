// Cell drawing and the tick boxes of a DataGrid: a click anywhere in a tick
// cell toggles it (Space on the current cell too), when the model lets the
// user toggle.
#pragma once

#include <QStyledItemDelegate>

namespace grid {

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace grid
