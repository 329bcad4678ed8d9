/*
 * Paints, measures and handles clicks on the grid's column titles. A title is split at its first
 * "|". In paintSection every shown neighbour of a group works out the same span for the upper cell
 * and draws only its clipped share of it, then its own lower row, each through drawCell.
 * m_mouseDown is set on press and cleared on release, so sectionResized sets m_resized only during
 * the user's drags, and the release turns that into one resizeFinished.
 */
#include "platform/grid/gridheader.h"
#include "platform/grid/gridmodel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <utility>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace grid {

namespace {

// Room for the sort triangle at a section's right edge: added to every measured width, and taken
// off the label when a marker is drawn.
constexpr int markerWidth = 14;

// The text before the first "|", or empty for a title without one: "Sales|Q1" gives "Sales".
// Neighbours with equal groups share one upper cell.
QString groupOf(const QString &title) {
  const qsizetype bar = title.indexOf(QLatin1Char('|'));
  return bar < 0 ? QString() : title.left(bar);
}

} // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setStretchLastSection(false);
  setDefaultAlignment(Qt::AlignCenter);
  // A width set by code while no button is down leaves m_resized as it is, so resizeFinished
  // follows only the user's drags and double clicks.
  connect(this, &QHeaderView::sectionResized, this, [this] { m_resized = m_resized || m_mouseDown; });
  connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
    // mouseReleaseEvent stores the position before the base class emits this signal, so it is this
    // click's own position. The upper half of a grouped title in a two-level header is the shared
    // group cell.
    if (twoLevel() && m_releasePos.y() < height() / 2 && titleOf(logical).contains(QLatin1Char('|')))
      return; // the shared group cell
    emit titleClicked(logical);
  });
}

QString GridHeader::titleOf(int logicalIndex) const {
  return model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

bool GridHeader::twoLevel() const {
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i) && titleOf(i).contains(QLatin1Char('|')))
      return true;
  return false;
}

int GridHeader::rowHeight() const { return fontMetrics().height() + 8; }

QSize GridHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  // Each row is at least the base hint, and two rows double it. A 17 pixel font with a smaller
  // base hint gives 25 per row and 50 in all.
  const int row = qMax(rowHeight(), s.height());
  s.setHeight(twoLevel() ? 2 * row : row);
  return s;
}

void GridHeader::mousePressEvent(QMouseEvent *event) {
  m_mouseDown = true;
  QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event) {
  m_mouseDown = true;
  QHeaderView::mouseDoubleClickEvent(event);
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const {
  // The base size gives the height and a plain title's width. A two-level title is measured again
  // on its lower row alone, so "Sales|Q1" is measured on "Q1".
  QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
  const QString title = titleOf(logicalIndex);
  const qsizetype bar = title.indexOf(QLatin1Char('|'));
  if (bar >= 0) {
    // As QHeaderView measures a title: in bold, to be safe.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    QFont bold = font();
    bold.setBold(true);
    opt.fontMetrics = QFontMetrics(bold);
    opt.text = title.mid(bar + 1);
    s.setWidth(style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).width());
  }
  s.rwidth() += markerWidth;
  return s;
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event) {
  m_releasePos = event->position().toPoint();
  m_mouseDown = false; // what a title click does next is not a drag
  QHeaderView::mouseReleaseEvent(event);
  // exchange clears the flag, so the next press starts afresh and one drag gives one
  // resizeFinished.
  if (std::exchange(m_resized, false))
    emit resizeFinished();
}

bool GridHeader::viewportEvent(QEvent *event) {
  if (event->type() != QEvent::ToolTip)
    return QHeaderView::viewportEvent(event);
  auto *help = static_cast<QHelpEvent *>(event);
  // A tooltip shows only where the title needs more room than its section has, with both rows on
  // one line. Any other tooltip is left to the base class.
  const int logical = logicalIndexAt(help->pos());
  if (logical >= 0 && sectionSizeFromContents(logical).width() > sectionSize(logical)) {
    QString title = titleOf(logical);
    title.replace(QLatin1Char('|'), QLatin1Char(' '));
    QToolTip::showText(help->globalPos(), title, viewport());
    return true;
  }
  return QHeaderView::viewportEvent(event);
}

void GridHeader::drawCell(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text,
                          bool withMarker) const {
  // The background covers all of rect. The label is centred in rect, narrowed by 2 pixels on the
  // left and on the right by 2, or by markerWidth when a marker shows. The model's sort indicator
  // is cleared so only the triangle marks the sort.
  QStyleOptionHeader opt;
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  opt.text = text;
  opt.textAlignment = Qt::AlignCenter;
  opt.sortIndicator = QStyleOptionHeader::None;
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

  Marker marker = Marker::None;
  if (withMarker)
    if (auto *m = qobject_cast<const GridModel *>(model()))
      marker = m->marker(logicalIndex);
  QStyleOptionHeader label = opt;
  label.rect = rect.adjusted(2, 0, marker == Marker::None ? -2 : -markerWidth, 0);
  style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
  if (marker == Marker::None)
    return;
  // A small filled triangle: pointing up for ascending, down for descending.
  const int cx = rect.right() - markerWidth / 2, cy = rect.center().y();
  QPainterPath tri;
  if (marker == Marker::Up) {
    tri.moveTo(cx - 4, cy + 2);
    tri.lineTo(cx + 4, cy + 2);
    tri.lineTo(cx, cy - 3);
  } else {
    tri.moveTo(cx - 4, cy - 2);
    tri.lineTo(cx + 4, cy - 2);
    tri.lineTo(cx, cy + 3);
  }
  tri.closeSubpath();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(tri, palette().color(QPalette::ButtonText));
  painter->restore();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const {
  if (!rect.isValid())
    return;
  const QString title = titleOf(logical);
  const qsizetype bar = title.indexOf(QLatin1Char('|'));
  if (bar < 0 || !twoLevel()) {
    drawCell(painter, rect, logical, title, true);
    return;
  }
  // The group cell spans the shown neighbours with the same group; each
  // section draws its share of it.
  const QString group = title.left(bar);
  const int visual = visualIndex(logical);
  // The farthest shown section of the group in the direction step.
  auto groupEnd = [&](int step) {
    int end = visual;
    for (int v = visual + step; v >= 0 && v < count(); v += step) {
      const int l = logicalIndex(v);
      if (isSectionHidden(l))
        continue;
      if (groupOf(titleOf(l)) != group)
        break;
      end = v;
    }
    return end;
  };
  const int first = groupEnd(-1), last = groupEnd(1);
  // These are in viewport coordinates, like rect, so every section of the group gets the same top.
  // Sections at 0–80 and 80–160 both draw a top of 0–160, its label centred across both.
  const int left = sectionViewportPosition(logicalIndex(first));
  const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
  const int half = rect.height() / 2;
  const QRect top(left, rect.top(), right - left, half);
  const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half);

  painter->save();
  // Each section paints only its own part of the shared cell, and the parts meet into one cell
  // with one label.
  painter->setClipRect(rect.intersected(top), Qt::IntersectClip);
  drawCell(painter, top, logical, group, false);
  painter->restore();
  drawCell(painter, bottom, logical, title.mid(bar + 1), true);
}

} // namespace grid
