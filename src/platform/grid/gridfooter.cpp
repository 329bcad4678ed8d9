#include "platform/grid/gridfooter.h"
#include "platform/grid/gridmodel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <utility>

namespace grid {

namespace {

// Room beside a footer text: 3 pixels before it, 4 after (the cell's line).
constexpr int textMarginLeft = 3;
constexpr int textMarginRight = 4;

} // namespace

GridFooter::GridFooter(QHeaderView *header, GridModel *model, QWidget *parent)
    : QWidget(parent), m_header(header), m_model(model) {
  setAutoFillBackground(false);
  connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
  connect(model, &GridModel::footersChanged, this, qOverload<>(&QWidget::update));
  setAccessibleName(QStringLiteral("合计行"));
  connect(model, &GridModel::footersChanged, this, &GridFooter::scheduleRefresh);
  connect(header, &QHeaderView::sectionMoved, this, &GridFooter::scheduleRefresh);
  connect(header, &QHeaderView::geometriesChanged, this, &GridFooter::scheduleRefresh);
  // The description names the shown columns by their titles: a title set
  // after the footers changes it too (and so does a column hidden or shown,
  // which the grid tells once the header is done with it).
  connect(model, &QAbstractItemModel::headerDataChanged, this, &GridFooter::refreshLater);
}

void GridFooter::scheduleRefresh() {
  if (m_model->footersCheap())
    refresh();
  else
    refreshLater();
}

void GridFooter::refreshLater() {
  if (m_refreshPending)
    return;
  m_refreshPending = true;
  QTimer::singleShot(0, this, [this] {
    m_refreshPending = false;
    refresh();
  });
}

void GridFooter::refresh() {
  // The sums wait for a statement that runs to end.
  if (LongWork::inStatement()) {
    refreshLater();
    return;
  }
  QStringList parts;
  const int n = m_header->count();
  for (int v = 0; v < n; ++v) {
    const int logical = m_header->logicalIndex(v);
    if (m_header->isSectionHidden(logical) || logical >= m_model->columnCount())
      continue;
    const QString text = m_model->footerText(logical);
    if (text.isEmpty())
      continue;
    QString title = m_model->headerData(logical, Qt::Horizontal).toString();
    title.replace(QLatin1Char('|'), QLatin1Char(' '));
    parts << (title.isEmpty() ? text : title + QStringLiteral("：") + text);
  }
  const QString description = parts.join(QStringLiteral("；"));
  if (description != accessibleDescription())
    setAccessibleDescription(description);
  emit textsSettled();
}

QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

QRect GridFooter::cellRect(int logicalIndex) const {
  if (m_header->isSectionHidden(logicalIndex))
    return {};
  return QRect(m_header->sectionViewportPosition(logicalIndex), 0, m_header->sectionSize(logicalIndex), height());
}

int GridFooter::neededWidth(int logicalIndex) const {
  if (logicalIndex < 0 || logicalIndex >= m_model->columnCount())
    return 0;
  const QString text = m_model->footerText(logicalIndex);
  return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + textMarginLeft + textMarginRight;
}

QString GridFooter::shownText(int logicalIndex) const {
  if (logicalIndex < 0 || logicalIndex >= m_model->columnCount() || m_header->isSectionHidden(logicalIndex))
    return {};
  const QString text = m_model->footerText(logicalIndex);
  const int room = m_header->sectionSize(logicalIndex) - textMarginLeft - textMarginRight;
  if (fontMetrics().horizontalAdvance(text) <= room)
    return text;
  // Cut at the end: the leading digits of a sum stay, and "…" where the
  // rest would be shows that more follows.
  return fontMetrics().elidedText(text, Qt::ElideRight, std::max(room, 0));
}

bool GridFooter::event(QEvent *event) {
  if (event->type() != QEvent::ToolTip)
    return QWidget::event(event);
  auto *help = static_cast<QHelpEvent *>(event);
  const int logical = m_header->logicalIndexAt(help->pos().x());
  if (logical >= 0 && logical < m_model->columnCount()) {
    const QString text = m_model->footerText(logical);
    if (!text.isEmpty() && shownText(logical) != text) {
      QToolTip::showText(help->globalPos(), text, this, cellRect(logical));
      return true;
    }
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

void GridFooter::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(0, 0, width(), 0);
  const int n = m_header->count();
  for (int v = 0; v < n; ++v) {
    const int logical = m_header->logicalIndex(v);
    if (m_header->isSectionHidden(logical) || logical >= m_model->columnCount())
      continue;
    const QRect cell = cellRect(logical);
    if (cell.right() < 0 || cell.left() > width())
      continue;
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(cell.right(), 0, cell.right(), height());
    const QString text = shownText(logical);
    if (text.isEmpty())
      continue;
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(cell.adjusted(textMarginLeft, 1, -textMarginRight, 0),
               int(m_model->footerAlignment(logical) | Qt::AlignVCenter), text);
  }
}

// --- accessibility ------------------------------------------------------------------

namespace {

// Set while Qt's own table interface of a grid is being made.
bool makingInner = false;

// A column's title standing in the first row of a grid without rows: a
// screen reader asks the table for the cell at row 0 to learn a column's
// header, and Qt's table has no cell there (its titles would read empty).
class EmptyTableTitle : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
  EmptyTableTitle(QAbstractItemView *view, QAccessibleInterface *table, int column)
      : m_view(view), m_table(table), m_column(column) {}

  bool isValid() const override {
    return m_view && m_view->model() && m_column < m_view->model()->columnCount() &&
           m_view->model()->rowCount() == 0;
  }
  QObject *object() const override { return nullptr; }
  QWindow *window() const override { return m_table->window(); }
  QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
  relations(QAccessible::Relation = QAccessible::AllRelations) const override {
    return {};
  }
  QAccessibleInterface *focusChild() const override { return nullptr; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QAccessibleInterface *parent() const override { return m_table; }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid())
      return {};
    QString title = m_view->model()->headerData(m_column, Qt::Horizontal).toString();
    return title.replace(QLatin1Char('|'), QLatin1Char(' '));
  }
  void setText(QAccessible::Text, const QString &) override {}
  QRect rect() const override {
    auto *table = qobject_cast<QTableView *>(m_view.data());
    if (!isValid() || !table)
      return {};
    QHeaderView *h = table->horizontalHeader();
    const QRect r(h->sectionViewportPosition(m_column), 0, h->sectionSize(m_column), h->height());
    return QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override {
    QAccessible::State st;
    st.invisible = !isValid() || !m_view->isVisible();
    return st;
  }
  void *interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface *> columnHeaderCells() const override {
    return {const_cast<EmptyTableTitle *>(this)};
  }
  QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return m_column; }
  int rowIndex() const override { return 0; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface *table() const override { return m_table; }

private:
  QPointer<QAbstractItemView> m_view;
  QAccessibleInterface *m_table;
  int m_column;
};

// A grid's table as Qt describes it, with the footer row as one more child
// at the end (Qt's table knows only cells and titles), and its titles told
// for a grid without rows too.
class GridAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
public:
  GridAccessible(QAbstractItemView *view, QAccessibleInterface *inner)
      : m_view(view), m_inner(inner), m_innerId(QAccessible::uniqueId(inner)) {}
  ~GridAccessible() override {
    // Qt's table and the titles are in the cache too; they go with this one
    // (unless the cache, closing down, took them first).
    dropTitles();
    if (QAccessible::accessibleInterface(m_innerId) == m_inner)
      QAccessible::deleteAccessibleInterface(m_innerId);
  }

  bool isValid() const override { return m_view && m_inner->isValid(); }
  QObject *object() const override { return m_view; }
  QWindow *window() const override { return m_inner->window(); }
  QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
  relations(QAccessible::Relation match = QAccessible::AllRelations) const override {
    return m_inner->relations(match);
  }
  QAccessibleInterface *focusChild() const override { return m_inner->focusChild(); }
  QAccessibleInterface *childAt(int x, int y) const override {
    if (GridFooter *f = footer(); f && f->isVisible() && QRect(f->mapToGlobal(QPoint(0, 0)), f->size()).contains(x, y))
      return QAccessible::queryAccessibleInterface(f);
    return m_inner->childAt(x, y);
  }
  QAccessibleInterface *parent() const override { return m_inner->parent(); }
  QAccessibleInterface *child(int index) const override {
    const int cells = m_inner->childCount();
    if (index < cells)
      return m_inner->child(index);
    GridFooter *f = footer();
    return index == cells && f ? QAccessible::queryAccessibleInterface(f) : nullptr;
  }
  int childCount() const override { return m_inner->childCount() + (footer() ? 1 : 0); }
  int indexOfChild(const QAccessibleInterface *child) const override {
    if (GridFooter *f = footer(); child && f && child->object() == f)
      return m_inner->childCount();
    return m_inner->indexOfChild(child);
  }
  QString text(QAccessible::Text t) const override { return m_inner->text(t); }
  void setText(QAccessible::Text t, const QString &text) override { m_inner->setText(t, text); }
  QRect rect() const override { return m_inner->rect(); }
  QAccessible::Role role() const override { return m_inner->role(); }
  QAccessible::State state() const override { return m_inner->state(); }
  QColor foregroundColor() const override { return m_inner->foregroundColor(); }
  QColor backgroundColor() const override { return m_inner->backgroundColor(); }
  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface)
      return m_inner->tableInterface() ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
    return m_inner->interface_cast(type);
  }

  // --- the table: Qt's, but for the first row of a grid without rows ---
  QAccessibleInterface *caption() const override { return inner()->caption(); }
  QAccessibleInterface *summary() const override { return inner()->summary(); }
  QAccessibleInterface *cellAt(int row, int column) const override {
    if (row == 0 && column >= 0 && column < inner()->columnCount() && inner()->rowCount() == 0)
      return title(column);
    return inner()->cellAt(row, column);
  }
  int selectedCellCount() const override { return inner()->selectedCellCount(); }
  QList<QAccessibleInterface *> selectedCells() const override { return inner()->selectedCells(); }
  QString columnDescription(int column) const override { return inner()->columnDescription(column); }
  QString rowDescription(int row) const override { return inner()->rowDescription(row); }
  int selectedColumnCount() const override { return inner()->selectedColumnCount(); }
  int selectedRowCount() const override { return inner()->selectedRowCount(); }
  int columnCount() const override { return inner()->columnCount(); }
  int rowCount() const override { return inner()->rowCount(); }
  QList<int> selectedColumns() const override { return inner()->selectedColumns(); }
  QList<int> selectedRows() const override { return inner()->selectedRows(); }
  bool isColumnSelected(int column) const override { return inner()->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return inner()->isRowSelected(row); }
  bool selectRow(int row) override { return inner()->selectRow(row); }
  bool selectColumn(int column) override { return inner()->selectColumn(column); }
  bool unselectRow(int row) override { return inner()->unselectRow(row); }
  bool unselectColumn(int column) override { return inner()->unselectColumn(column); }
  void modelChange(QAccessibleTableModelChangeEvent *event) override {
    // Other columns, or rows now: the titles standing in are dropped.
    dropTitles();
    inner()->modelChange(event);
  }

private:
  GridFooter *footer() const {
    return m_view ? m_view->findChild<GridFooter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  }
  QAccessibleTableInterface *inner() const { return m_inner->tableInterface(); }
  // The title standing in row 0 of a column, made once and kept in the cache.
  QAccessibleInterface *title(int column) const {
    if (m_titles.size() <= column)
      m_titles.resize(column + 1, 0);
    QAccessible::Id &id = m_titles[column];
    if (QAccessibleInterface *known = id ? QAccessible::accessibleInterface(id) : nullptr)
      return known;
    auto *made = new EmptyTableTitle(m_view, const_cast<GridAccessible *>(this), column);
    id = QAccessible::registerAccessibleInterface(made);
    return made;
  }
  void dropTitles() {
    for (QAccessible::Id id : std::exchange(m_titles, {}))
      if (id && QAccessible::accessibleInterface(id))
        QAccessible::deleteAccessibleInterface(id);
  }

  QPointer<QAbstractItemView> m_view;
  QAccessibleInterface *m_inner;
  QAccessible::Id m_innerId;
  mutable QList<QAccessible::Id> m_titles; // by column; 0 where none was asked for
};

QAccessibleInterface *gridFactory(const QString &className, QObject *object) {
  if (className == QLatin1String("grid::GridFooter"))
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Footer);
  if (makingInner || className != QLatin1String("DataGrid"))
    return nullptr;
  auto *view = qobject_cast<QAbstractItemView *>(object);
  if (!view)
    return nullptr;
  makingInner = true;
  QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
  makingInner = false;
  return inner ? new GridAccessible(view, inner) : nullptr;
}

} // namespace

void installFooterAccessibility() {
  // Later factories are asked first, so this one comes before Qt's own.
  QAccessible::installFactory(gridFactory);
}

void useFooterAccessibility(QAbstractItemView *view) {
  // One made while the grid was being built (a screen reader listening) is
  // Qt's plain table, which would stay the grid's for good; else the one
  // asked for now is the grid's own.
  QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
  if (made && !dynamic_cast<GridAccessible *>(made))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace grid
