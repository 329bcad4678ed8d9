#include "platform/grid/gridfooter.h"
#include "platform/grid/gridmodel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QToolTip>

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
}

void GridFooter::scheduleRefresh() {
  if (m_model->footersCheap()) {
    refresh();
    return;
  }
  if (m_refreshPending)
    return;
  m_refreshPending = true;
  QTimer::singleShot(0, this, [this] {
    m_refreshPending = false;
    refresh();
  });
}

void GridFooter::refresh() {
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

// A grid's table as Qt describes it, with the footer row as one more child
// at the end: Qt's table knows only cells and titles.
class GridAccessible : public QAccessibleInterface {
public:
  GridAccessible(QAbstractItemView *view, QAccessibleInterface *inner)
      : m_view(view), m_inner(inner), m_innerId(QAccessible::uniqueId(inner)) {}
  ~GridAccessible() override {
    // Qt's table is in the cache too; it goes with this one (unless the
    // cache, closing down, took it first).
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
  void *interface_cast(QAccessible::InterfaceType type) override { return m_inner->interface_cast(type); }

private:
  GridFooter *footer() const {
    return m_view ? m_view->findChild<GridFooter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  }

  QPointer<QAbstractItemView> m_view;
  QAccessibleInterface *m_inner;
  QAccessible::Id m_innerId;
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

} // namespace grid
