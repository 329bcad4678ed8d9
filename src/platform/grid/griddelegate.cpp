/*
 * Draws grid cells with an optional drop-down button, creates and fills the line edits that edit
 * cells, and passes editor keys and cell clicks on to the owning DataGrid. Each cell's settings
 * come from its GridModel's ColumnSpec through specOf. createEditor registers each new editor with
 * the grid through editorOpened, and setEditorData fills it once from DataGrid::editorText.
 * Nothing is written back through setModelData: Enter, Tab and Esc go to DataGrid::editorKey, and
 * button clicks go to DataGrid::buttonPressed.
 */
#include "platform/grid/griddelegate.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/keyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace grid {

namespace {

// Dynamic property that marks an editor as already filled, read and set by setEditorData.
const char *filledProperty = "gridEditorFilled";

// Null when the index's model is not a GridModel or the column is out of its range, so callers
// treat such cells as plain.
const ColumnSpec *specOf(const QModelIndex &index) {
  auto *m = qobject_cast<const GridModel *>(index.model());
  if (!m || index.column() < 0 || index.column() >= m->columnCount())
    return nullptr;
  return &m->spec(index.column());
}

bool hasButton(const QModelIndex &index) {
  const ColumnSpec *s = specOf(index);
  return s && s->button;
}

} // namespace

GridDelegate::GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// The width is buttonWidth, capped at half the cell, with one pixel left free at top, bottom and
// right. For a cell 100 wide at x 0 (right edge 99), w is 17, giving x 83 and width 16; a cell 20
// wide gets w 10.
QRect GridDelegate::buttonRect(const QRect &cell) {
  const int w = qMin(buttonWidth, cell.width() / 2);
  return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  if (!hasButton(index)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QRect button = buttonRect(option.rect);
  QStyleOptionViewItem cell = option;
  // The text is drawn only left of the button, so it never runs under it.
  cell.rect.setRight(button.left() - 1);
  QStyledItemDelegate::paint(painter, cell, index);
  const QWidget *w = option.widget;
  QStyle *style = w ? w->style() : QApplication::style();
  QStyleOptionButton b;
  b.rect = button;
  b.palette = option.palette;
  b.state = QStyle::State_Enabled | QStyle::State_Raised;
  style->drawControl(QStyle::CE_PushButtonBevel, &b, painter, w);
  QStyleOption arrow;
  // The arrow sits 3 pixels inside the bevel on every side.
  arrow.rect = button.adjusted(3, 3, -3, -3);
  arrow.palette = option.palette;
  arrow.state = QStyle::State_Enabled;
  style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, w);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const {
  const ColumnSpec *s = specOf(index);
  // No editor for columns without one; the view then opens nothing.
  if (!s || s->editor == CellEditor::None)
    return nullptr;
  auto *edit = new QLineEdit(parent);
  edit->setFrame(false);
  // Number cells get the numeric key filter; date cells accept up to ten digits or dashes.
  if (s->editor == CellEditor::Number)
    KeyFilter::install(edit, KeyFilter::Numeric);
  else if (s->editor == CellEditor::Date)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]{0,10}")), edit));
  // The grid records the editor, its cell and its opening text before the view gets it.
  m_grid->editorOpened(edit, index);
  return edit;
}

// Only the first fill: a row changed while its cell is edited (a live total
// written into another column) must not wipe what the user is typing.
void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *edit = qobject_cast<QLineEdit *>(editor);
  // Leaves a non-QLineEdit editor alone, and leaves a filled editor untouched on every later call.
  if (!edit || edit->property(filledProperty).toBool())
    return;
  edit->setText(m_grid->editorText(index));
  edit->setProperty(filledProperty, true);
}

// Left empty so the view never writes an editor into the model; DataGrid::commitEdit does that.
void GridDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

bool GridDelegate::eventFilter(QObject *, QEvent *event) {
  switch (event->type()) {
  // Every key press of the editor goes to the grid; a true return (Enter, Tab, Esc) keeps the key
  // from the line edit.
  case QEvent::KeyPress: return m_grid->editorKey(static_cast<QKeyEvent *>(event));
  case QEvent::ShortcutOverride:
    // Esc and Enter belong to the cell, not to the window's shortcuts.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    // Accepting the override makes Qt send these keys to the editor as key presses instead of
    // firing a window shortcut.
    case Qt::Key_Enter: event->accept(); return true;
    default: return false;
    }
  default: return false; // losing the focus leaves the cell pending
  }
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index) {
  // A double click on the button arrives as press, release, double click, release. The first
  // release clicks; the double click sets m_skipRelease so the second release is eaten, counting
  // once.
  if (hasButton(index) && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() == Qt::LeftButton && buttonRect(option.rect).contains(me->position().toPoint())) {
      if (event->type() == QEvent::MouseButtonDblClick) {
        m_skipRelease = true;
        return true;
      }
      if (std::exchange(m_skipRelease, false))
        return true;
      return m_grid->buttonPressed(index);
    }
    // A release or double click outside the button clears any pending skip.
    m_skipRelease = false;
  }
  const bool checkable = (index.flags() & Qt::ItemIsUserCheckable) && (index.flags() & Qt::ItemIsEnabled);
  // A left release anywhere inside an enabled, user-checkable cell flips its check state; a
  // release outside the cell does nothing.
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
