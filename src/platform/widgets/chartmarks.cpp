// The value labels of ChartFit: which bars and points get theirs, where
// they stand, and the room the value axis keeps for them.
#include "platform/widgets/chartfit.h"
#include "platform/numtext.h"
#include "platform/widgets/charttext.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QToolTip>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

// Bar labels: this many significant digits, so that a million shows as
// 1000000, not 1e+06.
constexpr int kBarPrecision = 15;

// The labels' room above and below the data takes at most this share of
// the plot's height (the data keeps the rest).
constexpr qreal kMostRoom = 2.0 / 3;

// A label moves along its bar or point this many pixels at a time.
constexpr qreal kStep = 1;

// Ticks of the value axis about this many pixels apart.
constexpr qreal kTickPixels = 50;

// The text of a value label: a bar's with all its digits, a line's point
// as the grids show amounts.
QString barText(qreal v) { return QString::number(v, 'g', kBarPrecision); }
QString lineText(qreal v) { return numtext::fmt2(v); }

// Whether the line runs through the box (Liang-Barsky clipping).
bool crosses(const QLineF &l, const QRectF &box) {
  const qreal dx = l.dx(), dy = l.dy();
  const qreal p[4] = {-dx, dx, -dy, dy};
  const qreal q[4] = {l.x1() - box.left(), box.right() - l.x1(), l.y1() - box.top(), box.bottom() - l.y1()};
  qreal from = 0, to = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
    } else {
      const qreal t = q[i] / p[i];
      if (p[i] < 0)
        from = std::max(from, t);
      else
        to = std::min(to, t);
    }
  }
  return from <= to;
}

qreal distance(const QRectF &a, const QRectF &b) {
  const qreal dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
  const qreal dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
  return std::hypot(dx, dy);
}

// Two labels apart: kOwnGap all round (a text's box holds room of its own
// over and under its glyphs), and a character's room when they stand in
// line, the way both read.
bool apart(const QRectF &a, bool aUpright, const QRectF &b, bool bUpright) {
  if (distance(a, b) < ChartFit::kOwnGap)
    return false;
  if (aUpright != bUpright)
    return true;
  if (aUpright)
    return !(a.left() < b.right() && b.left() < a.right()) ||
           std::max(a.top() - b.bottom(), b.top() - a.bottom()) >= ChartFit::kInLine;
  return !(a.top() < b.bottom() && b.top() < a.bottom()) ||
         std::max(a.left() - b.right(), b.left() - a.right()) >= ChartFit::kInLine;
}


} // namespace

using namespace charttext;

QPointF ChartFit::anchor(const QRectF &box, const QRectF &target) {
  const qreal y = box.bottom() <= target.top()   ? box.bottom()
                  : box.top() >= target.bottom() ? box.top()
                                                 : box.center().y();
  return {box.center().x(), y};
}

// The shown bars and points as marks, in series, set and slot order, with
// the span of their values.
void ChartFit::collectMarks(double &lo, double &hi, qreal slot) {
  m_marks.clear();
  auto add = [&](QAbstractSeries *series, QBarSet *set, int index, double v, const QString &text, QFont font) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    Mark m;
    m.series = series;
    m.set = set;
    m.slot = index;
    m.value = v;
    m.text = text;
    // In a narrow slot a smaller font, so that a label fits upright in it,
    // and two labels of neighbouring bars side by side over them.
    qreal across = slot - 1;
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(series); bars && bars->count() > 1)
      across = std::min(across, 2 * slot * bars->barWidth() / bars->count() - kOwnGap - 0.5);
    for (qreal points = pointsOf(font);
         slot > 0 && points > kSmallestPoints && QFontMetricsF(font).height() > across;)
      font.setPointSizeF(points = std::max(kSmallestPoints, points - 0.5));
    m.font = font;
    // Measured as it is drawn.
    QGraphicsSimpleTextItem probe(text);
    probe.setFont(font);
    m.size = probe.boundingRect().size();
    m_marks << m;
  };
  for (QAbstractSeries *s : m_chart->series()) {
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(s)) {
      // Written here instead: the series' own labels come and go by bar
      // order and spacing, not by what matters.
      bars->setLabelsVisible(false);
      if (!bars->isVisible())
        continue;
      for (QBarSet *set : bars->barSets()) {
        const QList<int> out = m_leftOut.value(set);
        for (int i = 0; i < set->count(); ++i)
          if (!out.contains(i))
            add(bars, set, i, set->at(i), barText(set->at(i)), set->labelFont());
      }
    } else if (auto *line = qobject_cast<QXYSeries *>(s)) {
      line->setPointLabelsVisible(false);
      if (!line->isVisible())
        continue;
      for (const QPointF &p : line->points())
        add(line, nullptr, int(std::lround(p.x())), p.y(), lineText(p.y()), line->pointLabelsFont());
    }
  }
}

qreal ChartFit::radius(const Mark &m) {
  if (m.set)
    return 0;
  // The series draws a visible point as a disc of 1.5 pen widths' radius.
  const auto *line = static_cast<const QXYSeries *>(m.series);
  return line->pointsVisible() ? line->pen().widthF() * 1.5 : line->pen().widthF() / 2;
}

bool ChartFit::levelFirst(const Mark &m, qreal slot) const {
  // A label no wider than high takes no more room level (a single digit).
  if (m.size.width() <= m.size.height())
    return true;
  // Side by side: a bar's neighbours stand a bar's width away, a point's a
  // slot's.
  qreal spacing = slot;
  if (auto *bars = qobject_cast<QAbstractBarSeries *>(m.series); bars && m.set)
    spacing = slot * bars->barWidth() / std::max(1, int(bars->count()));
  return m.size.width() + kInLine <= spacing;
}

// Enough pixels above the data that every label over a value (at or above
// 0) fits between its bar or point and the plot's top, set as it is tried
// first, and enough below for every label under a value below 0; at most
// kMostRoom of the plot.
std::pair<qreal, qreal> ChartFit::labelRoom(double lo, double hi, qreal height, qreal slot) const {
  qreal top = kOwnGap, bottom = kOwnGap;
  // Its bar's end or point's middle to the plot's edge: the point, the
  // gap, the label and the pixel it keeps off the axis (and a half spare).
  QList<qreal> needs;
  for (const Mark &m : m_marks)
    needs << radius(m) + kOwnGap + (levelFirst(m, slot) ? m.size.height() : m.size.width()) + 1.5;
  for (int round = 0; round < 20; ++round) {
    const auto [from, to] = rangeWithRoom(lo, hi, height, top, bottom);
    const double perPixel = (to - from) / height;
    qreal shortTop = 0, shortBottom = 0;
    for (int i = 0; i < m_marks.size(); ++i) {
      const qreal y = qreal((to - m_marks[i].value) / perPixel); // from the plot's top
      if (m_marks[i].value >= 0)
        shortTop = std::max(shortTop, needs[i] - y);
      else
        shortBottom = std::max(shortBottom, needs[i] - (height - y));
    }
    if (shortTop <= 0 && shortBottom <= 0)
      break;
    // A little over: a value in the middle gains less than its side's room.
    top += shortTop > 0 ? shortTop + 0.25 : 0;
    bottom += shortBottom > 0 ? shortBottom + 0.25 : 0;
    if (top + bottom > height * kMostRoom) {
      // Not room for all: the side of the largest magnitude first.
      const qreal most = height * kMostRoom;
      if (std::abs(hi) >= std::abs(lo)) {
        top = std::min(top, most);
        bottom = most - top;
      } else {
        bottom = std::min(bottom, most);
        top = most - bottom;
      }
      break;
    }
  }
  return {top, bottom};
}

// Ticks on round steps from 0, about kTickPixels apart, over the range as
// given: a range widened to round numbers would take the labels' room.
void ChartFit::setValueRange(double from, double to, qreal height) {
  const double span = to - from;
  const double raw = span / std::clamp(height / kTickPixels, 2.0, 12.0);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * magnitude;
  for (const double f : {1.0, 2.0, 5.0})
    if (raw <= f * magnitude) {
      step = f * magnitude;
      break;
    }
  // A larger step before a larger range, a smaller one after a smaller
  // range: the last step over the new range could make billions of ticks.
  const bool larger = step >= m_y->tickInterval();
  if (larger)
    m_y->setTickInterval(step);
  m_y->setRange(from, to);
  if (!larger)
    m_y->setTickInterval(step);
  if (std::max(std::abs(from), std::abs(to)) >= 1e15) {
    // Beyond 15 digits the digits are noise, and a label of 300 of them
    // would take the plot's whole width.
    m_y->setLabelFormat(QStringLiteral("%.3g"));
  } else {
    const int decimals = step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
    m_y->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
  }
}

QList<int> ChartFit::priority(const QList<double> &values) {
  QList<int> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  // A zero has the least magnitude of all: it comes last.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return std::abs(values[a]) > std::abs(values[b]); });
  return order;
}

// Whether a label of m may stand at box: inside the plot, off its axes; a
// bar's with its middle over its bar and over no bar of another slot, a
// point's beside its point and pointing at it; clear of the labels placed
// before, of every other bar and point and of every line.
bool ChartFit::isFree(const Mark &m, const QRectF &box, bool upright, const QRectF &plot) const {
  // Off the axes on the plot's left and bottom edges.
  if (!plot.adjusted(1, -0.5, 0.5, -1).contains(box))
    return false;
  const qreal middle = box.center().x();
  if (m.set ? middle < m.target.left() - 0.01 || middle > m.target.right() + 0.01
            : box.left() > m.target.right() || box.right() < m.target.left())
    return false;
  const QPointF from = anchor(box, m.target);
  const qreal ownReach = QLineF(from, m.target.center()).length();
  for (const Mark &o : m_marks) {
    if (&o == &m)
      continue;
    // Over another slot's bar it would read as that one's.
    if (m.set && o.set && o.slot != m.slot && box.left() < o.target.right() - 0.5 &&
        o.target.left() + 0.5 < box.right())
      return false;
    if (o.shown() && !apart(box, upright, o.box, o.upright))
      return false;
    // A bar's label reads as its own by standing over it: other bars may
    // come as near as its own, as may a point of the same value (the label
    // reads right for either: the points of two lines on one spot). A
    // point's label points at its own point, clearly nearer than at any
    // other.
    const bool asNearAsOwn = (m.set && o.set) || o.text == m.text;
    if (distance(box, o.target) < (asNearAsOwn ? kOwnGap - 0.01 : kClear))
      return false;
    if (!m.set && !asNearAsOwn && QLineF(from, o.target.center()).length() < ownReach + kOwnGap)
      return false;
  }
  // The lines leaving its own point may come as near as the point itself.
  const QPointF own = m.target.center();
  return std::none_of(m_segments.begin(), m_segments.end(), [&](const Segment &s) {
    const bool leaves = !m.set && (s.line.p1() == own || s.line.p2() == own);
    const qreal d = (leaves ? kOwnGap - 0.01 : kClear) + s.width / 2;
    return crosses(s.line, box.adjusted(-d, -d, d, d));
  });
}

// The moves of a label along its bar or point, in the order tried: from
// the middle out to either side a step at a time; a bar's first away from
// a neighbour in its slot whose label would stand level with its own, so
// that both find room.
QList<qreal> ChartFit::shifts(const Mark &m, qreal reach, const QSizeF &size, bool under) const {
  int away = 0;
  if (m.set) {
    const auto *bars = static_cast<const QAbstractBarSeries *>(m.series);
    const int index = int(bars->barSets().indexOf(m.set));
    auto competes = [&](int side) {
      const QBarSet *next = bars->barSets().value(index + side);
      return next && std::any_of(m_marks.begin(), m_marks.end(), [&](const Mark &o) {
               return o.set == next && o.slot == m.slot &&
                      (under ? o.target.bottom() > m.target.bottom() - size.height()
                             : o.target.top() < m.target.top() + size.height());
             });
    };
    away = competes(-1) == competes(1) ? 0 : competes(-1) ? 1 : -1;
  }
  QList<qreal> out;
  if (away == 0) {
    out << 0;
    for (qreal s = kStep; s < reach; s += kStep)
      out << -s << s;
    out << -reach << reach;
  } else {
    for (qreal s = reach; s > 0; s -= kStep)
      out << away * s;
    out << 0;
    for (qreal s = kStep; s < reach; s += kStep)
      out << -away * s;
    out << -away * reach;
  }
  return out;
}

// Each mark's label, in the order of priority(), at the first free place
// beside its bar or point: set level or upright as levelFirst() says, then
// the other way; beyond a bar's end, over a point at or above 0 (under one
// below) and then on its other side; centred, then moved along its bar or
// point a step at a time to either side. Zeros only when every other value
// has its label.
void ChartFit::placeMarks(const QRectF &plot, qreal slot) {
  qDeleteAll(m_values);
  m_values.clear();
  m_segments.clear();
  if (m_tip) {
    // The tip's mark may have moved or gone.
    QToolTip::hideText();
    m_tip = false;
  }
  if (plot.isEmpty()) {
    m_marks.clear();
    return;
  }
  for (Mark &m : m_marks) {
    if (m.set) {
      // Sets stand side by side in barWidth() of the slot, as the series
      // draws them.
      auto *bars = static_cast<QAbstractBarSeries *>(m.series);
      const qreal w = bars->barWidth() / std::max(1, int(bars->count()));
      const qreal x = m.slot - bars->barWidth() / 2 + bars->barSets().indexOf(m.set) * w;
      m.target = QRectF(m_chart->mapToPosition(QPointF(x, m.value), m.series),
                        m_chart->mapToPosition(QPointF(x + w, 0), m.series))
                     .normalized();
    } else {
      const qreal r = radius(m);
      const QPointF at = m_chart->mapToPosition(QPointF(m.slot, m.value), m.series);
      m.target = QRectF(at - QPointF(r, r), at + QPointF(r, r));
    }
  }
  // The lines between the points: no label touches one.
  for (int i = 1; i < m_marks.size(); ++i)
    if (!m_marks[i].set && m_marks[i].series == m_marks[i - 1].series)
      m_segments << Segment{QLineF(m_marks[i - 1].target.center(), m_marks[i].target.center()),
                            static_cast<QXYSeries *>(m_marks[i].series)->pen().widthF()};
  QList<double> values;
  for (const Mark &m : m_marks)
    values << m.value;
  const QColor colour = m_y->labelsColor(); // readable on the background, whatever the bar's colour
  bool nonZeroLeftOff = false;
  for (const int i : priority(values)) {
    Mark &m = m_marks[i];
    // Zeros come last, and only when every other value has its label: a
    // row of 0 beside a value left off would hide what matters.
    if (m.value == 0 && nonZeroLeftOff)
      break;
    const bool below = m.value < 0;
    const QList<bool> sides = m.set ? QList<bool>{below} : QList<bool>{below, !below};
    const bool level = levelFirst(m, slot);
    for (const bool upright : {!level, level}) {
      const QSizeF size = upright ? m.size.transposed() : m.size;
      // How far the label's middle may move from its bar's or point's: to
      // the bar's edge, or past the point until it stands at the label's.
      const qreal reach = m.set ? m.target.width() / 2 : size.width() / 2 + radius(m);
      for (const bool under : sides) {
        const qreal y = under ? m.target.bottom() + kOwnGap : m.target.top() - kOwnGap - size.height();
        for (const qreal along : shifts(m, reach, size, under)) {
          const QRectF box(QPointF(m.target.center().x() + along - size.width() / 2, y), size);
          if (isFree(m, box, upright, plot)) {
            m.box = box;
            m.upright = upright;
            break;
          }
        }
        if (m.shown())
          break;
      }
      if (m.shown())
        break;
    }
    if (!m.shown()) {
      nonZeroLeftOff = nonZeroLeftOff || m.value != 0;
      continue;
    }
    auto t = std::make_unique<QGraphicsSimpleTextItem>(m.text);
    t->setFont(m.font);
    t->setBrush(colour);
    t->setZValue(10); // above the bars and lines
    if (m.upright) {
      // Turned about its corner: it reads upwards from the box's bottom.
      t->setRotation(-90);
      t->setPos(m.box.left(), m.box.bottom());
    } else {
      t->setPos(m.box.topLeft());
    }
    t->setParentItem(m_chart);
    m_values << t.release();
  }
}
