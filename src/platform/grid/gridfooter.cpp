#include "platform/grid/gridfooter.h"
#include "platform/grid/gridmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStringList>
#include <QTimer>

namespace grid {

GridFooter::GridFooter(QHeaderView *header, GridModel *model, QWidget *parent)
    : QWidget(parent), m_header(header), m_model(model) {
  setAutoFillBackground(false);
  connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
  connect(model, &GridModel::footersChanged, this, qOverload<>(&QWidget::update));
  setAccessibleName(QStringLiteral("合计行"));
  connect(model, &GridModel::footersChanged, this, &GridFooter::scheduleAccessibleText);
  connect(header, &QHeaderView::sectionMoved, this, &GridFooter::scheduleAccessibleText);
  connect(header, &QHeaderView::geometriesChanged, this, &GridFooter::scheduleAccessibleText);
}

void GridFooter::scheduleAccessibleText() {
  if (m_model->footersCheap()) {
    updateAccessibleText();
    return;
  }
  if (m_accessiblePending)
    return;
  m_accessiblePending = true;
  QTimer::singleShot(0, this, [this] {
    m_accessiblePending = false;
    updateAccessibleText();
  });
}

void GridFooter::updateAccessibleText() {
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
}

QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

QRect GridFooter::cellRect(int logicalIndex) const {
  if (m_header->isSectionHidden(logicalIndex))
    return {};
  return QRect(m_header->sectionViewportPosition(logicalIndex), 0, m_header->sectionSize(logicalIndex), height());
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
    const QString text = m_model->footerText(logical);
    if (text.isEmpty())
      continue;
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(cell.adjusted(3, 1, -4, 0), int(m_model->footerAlignment(logical) | Qt::AlignVCenter), text);
  }
}

} // namespace grid
