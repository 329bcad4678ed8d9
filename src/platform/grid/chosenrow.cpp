/*
 * Keeps the key of a clicked row and drops it once the grid stops showing that row selected.
 * choose() stores the key and selects the row. Model resets, layout changes, row removals and
 * selection changes call checkLater(), which defers a single check until the current event is
 * done; key() checks at once. letGo() clears the key and emits forgotten() only when a key was
 * held.
 */
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"

#include <QItemSelectionModel>
#include <QTimer>

// Without a parent, the grid owns this object.
ChosenRow::ChosenRow(DataGrid *grid, QObject *parent) : QObject(parent ? parent : grid), m_grid(grid) {
  QAbstractItemModel *model = grid->model();
  connect(model, &QAbstractItemModel::modelReset, this, &ChosenRow::checkLater);
  connect(model, &QAbstractItemModel::layoutChanged, this, &ChosenRow::checkLater);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &ChosenRow::checkLater);
  connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ChosenRow::checkLater);
}

void ChosenRow::choose(int row) {
  if (row < 0 || row >= m_grid->rowCount() || m_grid->isPlaceholder(row)) {
    letGo();
    return;
  }
  m_key = m_grid->keyAt(row);
  // A null key leaves nothing chosen and the selection untouched.
  if (m_key.isNull())
    return;
  QItemSelectionModel *s = m_grid->selectionModel();
  if (!s->isRowSelected(row, {}))
    s->select(m_grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool ChosenRow::stillShown() const {
  if (m_key.isNull())
    return false;
  // Selected rows only: no reading of rows the grid has not fetched.
  for (int row : m_grid->selectedRows())
    if (!m_grid->isPlaceholder(row) && m_grid->keyAt(row) == m_key)
      return true;
  return false;
}

QVariant ChosenRow::key() {
  if (m_key.isNull())
    return {};
  if (!stillShown())
    letGo();
  return m_key;
}

void ChosenRow::letGo() {
  if (m_key.isNull())
    return;
  m_key = QVariant();
  emit forgotten();
}

void ChosenRow::checkLater() {
  if (m_pending || m_key.isNull())
    return;
  // Several grid signals within one event share this one deferred check.
  m_pending = true;
  // After the event that changed the grid: a reload that selects its row
  // again (a sort, a modify) keeps it.
  QTimer::singleShot(0, this, [this] {
    m_pending = false;
    if (!stillShown())
      letGo();
  });
}
