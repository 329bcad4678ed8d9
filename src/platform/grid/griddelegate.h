// Cell drawing, tick boxes, drop-down buttons and in-cell editors of a
// DataGrid.
// - A click anywhere in a tick cell toggles it (Space on the current cell
//   too), when the model lets the user toggle.
// - A column with a button draws it at the right of each cell; a click on it
//   goes to the grid (a double click counts once).
// - Editable columns get a line edit (key filter by the column's kind). Its
//   keys Enter, Tab and Esc go to the grid, which commits or cancels; losing
//   the focus commits nothing. The grid writes the model, never the editor.
#pragma once

#include <QStyledItemDelegate>

class DataGrid;

namespace grid {

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit GridDelegate(DataGrid *grid);

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

  // The button of a cell in a button column; empty for other cells.
  static QRect buttonRect(const QRect &cell);
  // The button's width in a cell wide enough.
  static constexpr int buttonWidth = 17;

protected:
  bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
  bool eventFilter(QObject *object, QEvent *event) override;

private:
  DataGrid *m_grid;
  bool m_skipRelease = false; // the release after a double click on a button
};

} // namespace grid
