#include "platform/widgets/flowlayout.h"

#include <QBoxLayout>
#include <QStyle>
#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(int spacing) { setSpacing(spacing); }

FlowLayout::~FlowLayout() {
  while (QLayoutItem *item = takeAt(0))
    delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index) {
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), true); }

// As wide as the widest item: everything else can wrap.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem *item : m_items)
    size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// One row of every item.
QSize FlowLayout::sizeHint() const {
  int width = 0, height = 0;
  const int gap = spacingOr(6);
  for (const QLayoutItem *item : m_items) {
    const QSize s = item->sizeHint();
    width += (width > 0 ? gap : 0) + s.width();
    height = std::max(height, s.height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  place(rect, false);
}

int FlowLayout::spacingOr(int fallback) const {
  const int s = spacing();
  if (s >= 0)
    return s;
  if (const QWidget *w = parentWidget())
    return w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w);
  return fallback;
}

// Rows as full as the items' least widths allow; within a row each item gets
// its least width and a share of the room left, up to the width it prefers.
int FlowLayout::place(const QRect &rect, bool measureOnly) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = std::max(spacingOr(6), 0);
  QList<QLayoutItem *> shown;
  for (QLayoutItem *item : m_items)
    if (!item->isEmpty())
      shown << item;
  int y = area.y();
  bool firstRow = true;
  for (qsizetype i = 0; i < shown.size();) {
    // The row: at least one item, then as many as fit at their least widths.
    qsizetype end = i;
    int least = 0;
    while (end < shown.size()) {
      const int w = shown[end]->minimumSize().width() + (end > i ? gap : 0);
      if (end > i && least + w > area.width())
        break;
      least += w;
      ++end;
    }
    int room = std::max(area.width() - least, 0), wanted = 0, height = 0;
    for (qsizetype k = i; k < end; ++k) {
      wanted += std::max(shown[k]->sizeHint().width() - shown[k]->minimumSize().width(), 0);
      height = std::max(height, std::max(shown[k]->sizeHint().height(), shown[k]->minimumSize().height()));
    }
    if (!firstRow)
      y += gap;
    int x = area.x();
    for (qsizetype k = i; k < end; ++k) {
      const int more = std::max(shown[k]->sizeHint().width() - shown[k]->minimumSize().width(), 0);
      const int give = wanted > 0 ? std::min(more, int(qint64(room) * more / wanted)) : 0;
      const int w = shown[k]->minimumSize().width() + give;
      if (!measureOnly)
        shown[k]->setGeometry(QRect(x, y, w, height));
      x += w + gap;
    }
    y += height;
    firstRow = false;
    i = end;
  }
  return y - rect.y() + contentsMargins().bottom();
}

FlowLayout *wrapRow(QBoxLayout *row) {
  auto *parent = qobject_cast<QBoxLayout *>(row ? row->parent() : nullptr);
  auto *owner = qobject_cast<QWidget *>(row ? row->parent() : nullptr);
  if (!parent && !(owner && owner->layout() == row))
    return nullptr;
  auto *flow = new FlowLayout(row->spacing());
  flow->setObjectName(row->objectName());
  flow->setContentsMargins(row->contentsMargins());
  while (QLayoutItem *item = row->takeAt(0)) {
    if (QWidget *w = item->widget())
      flow->addWidget(w);
    else if (QLayout *inner = item->layout()) {
      // A column of widgets inside the row stays together, as one item.
      auto *box = new QWidget;
      inner->setParent(nullptr);
      box->setLayout(inner);
      inner->setContentsMargins(0, 0, 0, 0);
      flow->addWidget(box);
      continue; // the layout item is the layout itself, now the box's
    }
    delete item; // the item only, or a spacer
  }
  if (parent) {
    const int index = parent->indexOf(row);
    parent->removeItem(row);
    delete row;
    parent->insertLayout(index, flow);
  } else {
    delete row; // the row of a widget of its own: the flow takes its place
    owner->setLayout(flow);
  }
  return flow;
}
