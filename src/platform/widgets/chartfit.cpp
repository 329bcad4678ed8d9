#include "platform/widgets/chartfit.h"
#include "platform/numtext.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr qreal kGap = 4;          // between two labels, and a label and its bar or point
constexpr qreal kAxisPadding = 4;  // the chart keeps this much free on each side of an axis label
constexpr qreal kTextMargin = 1;   // around a label's text in the chart

// Bar labels: the series writes "@value" with this many significant digits,
// so that a million shows as 1000000, not 1e+06.
constexpr int kBarPrecision = 15;

// The text of a value label: a bar's as the series writes it, a line's as
// written here.
QString barText(qreal v) { return QString::number(v, 'g', kBarPrecision); }
QString lineText(qreal v) { return numtext::fmt2(v); }

} // namespace

ChartFit::ChartFit(QChart *chart) : QObject(chart), m_chart(chart), m_x(new QCategoryAxis), m_y(new QValueAxis) {
  m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  m_x->setGridLineVisible(false); // it would run through the bars' middles
  m_x->setStartValue(-0.5);
  m_x->setRange(-0.5, 0.5);
  chart->addAxis(m_x, Qt::AlignBottom);
  chart->addAxis(m_y, Qt::AlignLeft);
  connect(chart, &QChart::plotAreaChanged, this, [this] { fit(); });
}

void ChartFit::attach(QAbstractSeries *series) {
  series->attachAxis(m_x);
  series->attachAxis(m_y);
}

void ChartFit::setCategories(const QStringList &labels) {
  m_labels = labels;
  fit();
}

void ChartFit::refit() { fit(); }

ChartFit::Level ChartFit::labelLevel(qreal spacing, qreal textWidth, qreal textHeight) {
  if (textWidth + kGap <= spacing)
    return {0, true};
  if (textHeight + kGap / 2 <= spacing)
    return {-90, true};
  return {-90, false};
}

int ChartFit::labelStep(qreal spacing, qreal textWidth) {
  if (spacing <= 0)
    return 1;
  return std::max(1, int(std::ceil((textWidth + kGap) / spacing)));
}

std::pair<double, double> ChartFit::rangeWithRoom(double lo, double hi, qreal height, qreal topPad,
                                                  qreal bottomPad) {
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  if (hi - lo <= 0)
    hi = lo + 1;
  // The pads take their pixels from the plot; the data gets the rest, but
  // never less than half of it.
  const qreal usable = std::max(height - topPad - bottomPad, height / 2);
  const double perPixel = (hi - lo) / (usable > 0 ? usable : 1);
  return {lo < 0 ? lo - bottomPad * perPixel : lo, hi + topPad * perPixel};
}

void ChartFit::showSlotLabels(const QList<int> &chosen) {
  if (chosen == m_shown && m_x->count() == chosen.size())
    return;
  for (const QString &l : m_x->categoriesLabels())
    m_x->remove(l);
  for (int i : chosen)
    m_x->append(m_labels[i], i);
  m_shown = chosen;
}

void ChartFit::fit() {
  if (m_fitting)
    return;
  m_fitting = true;
  const QRectF plot = m_chart->plotArea();
  Room room;
  room.topPad = room.bottomPad = kGap;
  room.laidOut = plot.width() > 20 && plot.height() > 20;
  const int n = int(m_labels.size());
  room.slot = room.laidOut && n > 0 ? plot.width() / n : 0;
  m_x->setRange(-0.5, std::max(n, 1) - 0.5);
  fitSlotLabels(plot, room);

  // Value labels, and the room they need above and below the shown points.
  for (QAbstractSeries *s : m_chart->series()) {
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
      fitBarLabels(bars, room);
    else if (auto *line = qobject_cast<QXYSeries *>(s))
      fitLineLabels(line, room);
  }

  const auto [from, to] =
      rangeWithRoom(room.lo, room.hi, room.laidOut ? plot.height() : 300, room.topPad, room.bottomPad);
  m_y->setRange(from, to);
  m_y->applyNiceNumbers();
  // Whole numbers on the axis unless the range is small.
  m_y->setLabelFormat(m_y->max() - m_y->min() >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
  writeValues(room.written);
  m_fitting = false;
}

// Slot labels: every step-th, the smallest step at which each label fits the
// room the chart gives it (an equal share of the axis) and its neighbours'
// distance.
void ChartFit::fitSlotLabels(const QRectF &plot, const Room &room) {
  const int n = int(m_labels.size());
  const QFontMetricsF xf(m_x->labelsFont());
  qreal widest = 0;
  for (const QString &l : m_labels)
    widest = std::max(widest, xf.horizontalAdvance(l) + 2 * kTextMargin);
  int step = 1;
  if (room.laidOut) {
    while (step < n) {
      const int shown = (n + step - 1) / step;
      if (step * room.slot >= widest + kGap && plot.width() / (shown + 1) - 2 * kAxisPadding >= widest)
        break;
      ++step;
    }
  }
  QList<int> chosen;
  for (int i = 0; i < n; i += step)
    chosen << i;
  showSlotLabels(chosen);
}

void ChartFit::fitBarLabels(QAbstractBarSeries *bars, Room &room) {
  if (!bars->isVisible() || bars->count() == 0)
    return;
  bars->setLabelsPrecision(kBarPrecision);
  qreal widestValue = 0, height = 0;
  for (QBarSet *set : bars->barSets()) {
    // The theme gives dark bars white labels, unseen on the background
    // above the bar: they take the axis labels' colour there.
    if (bars->labelsPosition() == QAbstractBarSeries::LabelsOutsideEnd && set->labelColor() != m_y->labelsColor())
      set->setLabelColor(m_y->labelsColor());
    const QFontMetricsF fm(set->labelFont());
    height = std::max(height, fm.height());
    for (int i = 0; i < set->count(); ++i) {
      room.lo = std::min(room.lo, set->at(i));
      room.hi = std::max(room.hi, set->at(i));
      widestValue = std::max(widestValue, fm.horizontalAdvance(barText(set->at(i))));
    }
  }
  if (room.laidOut) {
    const Level l = labelLevel(room.slot * bars->barWidth() / bars->count(), widestValue, height);
    bars->setLabelsVisible(l.shown);
    if (bars->labelsAngle() != l.angle)
      bars->setLabelsAngle(l.angle);
    // Too narrow for the series' labels: one bar set's values are written
    // on every n-th bar instead.
    if (!l.shown && bars->count() == 1 && !room.written.series) {
      QBarSet *set = bars->barSets().first();
      room.written = {bars, {}, set->labelFont(), set->labelBrush(), kGap / 2, labelStep(room.slot, widestValue)};
      for (int i = 0; i < set->count(); ++i)
        room.written.points << QPointF(i, set->at(i));
      room.pad(height + 2 * kGap);
    }
  }
  if (bars->isLabelsVisible())
    room.pad((bars->labelsAngle() != 0 ? widestValue : height) + 2 * kGap);
}

void ChartFit::fitLineLabels(QXYSeries *line, Room &room) {
  const QList<QPointF> points = line->points();
  const QFontMetricsF fm(line->pointLabelsFont());
  qreal widestValue = 0;
  for (const QPointF &p : points) {
    if (line->isVisible()) {
      room.lo = std::min(room.lo, p.y());
      room.hi = std::max(room.hi, p.y());
    }
    widestValue = std::max(widestValue, fm.horizontalAdvance(lineText(p.y())));
  }
  // The series' own labels cannot be thinned nor formatted: written here.
  line->setPointLabelsVisible(false);
  if (line->isVisible() && !room.written.series && room.laidOut && !points.isEmpty()) {
    room.written = {line,
                    points,
                    line->pointLabelsFont(),
                    QBrush(line->pointLabelsColor()),
                    line->markerSize() / 2 + kGap / 2,
                    labelStep(room.slot, widestValue)};
    room.pad(fm.height() + line->markerSize() / 2 + 2 * kGap);
  }
}

void ChartFit::writeValues(const Written &w) {
  qDeleteAll(m_values);
  m_values.clear();
  if (!w.series)
    return;
  const QList<QPointF> &points = w.points;
  const QRectF plot = m_chart->plotArea();
  qreal taken = plot.left(); // right edge of the last value written
  for (int i = 0; i < points.size(); i += w.every) {
    auto t = std::make_unique<QGraphicsSimpleTextItem>(lineText(points[i].y()));
    t->setFont(w.font);
    t->setBrush(w.brush);
    t->setZValue(10); // above the lines and bars
    const QPointF at = m_chart->mapToPosition(points[i], w.series);
    const QRectF box = t->boundingRect();
    // Kept inside the plot, clear of the value axis' labels; one pushed
    // inward at an edge may then meet its neighbour, and is left out.
    const qreal x = std::clamp(at.x() - box.width() / 2, plot.left() + kGap,
                               std::max(plot.left() + kGap, plot.right() - box.width()));
    if (x < taken + (m_values.isEmpty() ? 0 : kGap))
      continue;
    t->setPos(x, points[i].y() < 0 ? at.y() + w.offset : at.y() - w.offset - box.height());
    t->setParentItem(m_chart);
    taken = x + box.width();
    m_values << t.release();
  }
}

void fitPieLabels(QPieSeries *pie, const QRectF &plotArea) {
  constexpr qreal kLargest = 0.7; // the series' own default
  constexpr qreal kSmallest = 0.2;
  qreal widest = 0, tallest = 0, arm = 0;
  for (QPieSlice *s : pie->slices()) {
    if (!s->isLabelVisible() || s->labelPosition() != QPieSlice::LabelOutside)
      continue;
    const QFontMetricsF fm(s->labelFont());
    widest = std::max(widest, fm.horizontalAdvance(s->label()) + 2 * kGap);
    tallest = std::max(tallest, fm.height() + kGap);
    arm = std::max(arm, s->labelArmLengthFactor());
  }
  const qreal side = std::min(plotArea.width(), plotArea.height());
  if (side <= 0)
    return;
  // A label's arm starts a small gap outside the slice, and the label runs
  // from the arm's end sideways by its width (up or down by its height at
  // the top and bottom).
  const qreal radius = std::min(plotArea.width() / 2 - widest, plotArea.height() / 2 - tallest) / (1 + arm) - kGap;
  pie->setPieSize(std::clamp(2 * radius / side, kSmallest, kLargest));
}
