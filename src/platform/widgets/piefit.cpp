#include "platform/widgets/chartfit.h"
#include "platform/widgets/charttext.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>

#include <algorithm>
#include <cmath>

using namespace charttext;

// --- PieFit ----------------------------------------------------------------------

namespace {

constexpr qreal kArm = 10; // a leader's first leg, out from the pie's edge
constexpr qreal kRun = 10; // from the leader's elbow to its label's column
constexpr qreal kLeast = 0.42; // the pie keeps at least this share of the plot's smaller side
constexpr qreal kLabelRoom = 30; // a column of labels narrower than this is no column

} // namespace

struct PieFit::Placed {
  QString text;
  QRectF box;
  qreal wrap = 0; // 0: on one line
  bool left = false;
  QPointF anchor, elbow, end; // the leader: slice edge, elbow, label
};

PieFit::PieFit(QChart *chart, QPieSeries *pie) : QObject(chart), m_chart(chart), m_pie(pie) {
  connect(chart, &QChart::plotAreaChanged, this, [this] { fit(); });
  connect(pie, &QAbstractSeries::visibleChanged, this, [this] { fit(); });
}

QString PieFit::labelText(const QString &name, double share) {
  return QStringLiteral("%1 %2%").arg(name, QString::number(share, 'f', 2));
}

void PieFit::setPoints(const QList<Point> &points) {
  m_points = points;
  m_own = -1;
  fit();
}

void PieFit::refit() { fit(); }

QStringList PieFit::mergedNames() const {
  QStringList out;
  const QList<Point> drawn = drawnPoints(m_own < 0 ? int(m_points.size()) : m_own);
  if (drawn.size() == m_points.size())
    return out;
  QStringList kept;
  for (int i = 0; i + 1 < drawn.size(); ++i)
    kept << drawn[i].name;
  for (const Point &p : m_points)
    if (!kept.contains(p.name))
      out << p.name;
  return out;
}

// The points as slices: the own largest in their order, the rest merged
// into one slice at the end. Values are taken relative to the largest, so
// that their sum stays finite however large they are.
QList<PieFit::Point> PieFit::drawnPoints(int own) const {
  double largest = 0;
  for (const Point &p : m_points)
    largest = std::max(largest, p.value);
  QList<Point> scaled;
  for (const Point &p : m_points)
    scaled << Point{p.name, largest > 0 ? p.value / largest : 0};
  if (own >= scaled.size())
    return scaled;
  QList<int> order;
  for (int i = 0; i < scaled.size(); ++i)
    order << i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scaled[a].value > scaled[b].value; });
  QList<bool> keep(scaled.size(), false);
  for (int i = 0; i < own; ++i)
    keep[order[i]] = true;
  QList<Point> out;
  double rest = 0;
  for (int i = 0; i < scaled.size(); ++i) {
    if (keep[i])
      out << scaled[i];
    else
      rest += scaled[i].value;
  }
  out << Point{m_othersText.arg(scaled.size() - own), rest};
  return out;
}

void PieFit::clearLabels() {
  qDeleteAll(m_labels);
  m_labels.clear();
}

bool PieFit::layOut(const QList<Point> &drawn, const QRectF &plot, QList<Placed> &out, qreal &radius) const {
  out.clear();
  const QFont font = m_chart->font();
  double total = 0;
  for (const Point &p : drawn)
    total += p.value;
  if (total <= 0)
    return false;
  const QPointF c = plot.center();
  const qreal half = plot.width() / 2;
  const qreal side = std::min(plot.width(), plot.height());
  const qreal largest = side / 2 - kGap;
  qreal widest = 0;
  for (const Point &p : drawn) {
    Placed l;
    l.text = labelText(p.name, 100.0 * p.value / total);
    widest = std::max(widest, measure(l.text, font, 0).width);
    out << l;
  }
  // The pie as large as the labels beside it allow, but never small: long
  // labels wrap instead.
  const qreal least = std::min(largest, kLeast * side / 2);
  const qreal r = std::clamp(half - kArm - kRun - widest - kGap, least, largest);
  const qreal room = half - r - kArm - kRun - kGap;
  if (room < kLabelRoom)
    return false;
  QList<int> sides[2]; // right, left
  QList<qreal> ideal;
  double start = 0;
  for (int i = 0; i < drawn.size(); ++i) {
    Placed &l = out[i];
    const Measured natural = measure(l.text, font, 0);
    l.wrap = natural.width > room ? room : 0;
    const Measured m = l.wrap > 0 ? measure(l.text, font, l.wrap) : natural;
    // Angles as the series draws them: clockwise from 12 o'clock.
    const double mid = (start + drawn[i].value / 2) / total * 2 * M_PI;
    start += drawn[i].value;
    const QPointF dir(std::sin(mid), -std::cos(mid));
    l.anchor = c + dir * r;
    l.elbow = c + dir * (r + kArm);
    l.left = dir.x() < -1e-9;
    const qreal w = l.wrap > 0 ? l.wrap : m.width;
    const qreal x = l.left ? c.x() - r - kArm - kRun - w : c.x() + r + kArm + kRun;
    l.box = QRectF(x, 0, w, m.height);
    ideal << l.elbow.y() - m.height / 2;
    sides[l.left ? 1 : 0] << i;
  }
  // Each column from the top down in the order of the slices' heights,
  // every label as near its slice as the labels above and below it allow.
  for (QList<int> &column : sides) {
    std::stable_sort(column.begin(), column.end(), [&](int a, int b) { return ideal[a] < ideal[b]; });
    qreal needed = 0;
    for (int i : column)
      needed += out[i].box.height() + kGap;
    if (needed - kGap > plot.height())
      return false;
    qreal next = plot.top();
    for (int i : column) {
      const qreal y = std::max(ideal[i], next);
      out[i].box.moveTop(y);
      next = y + out[i].box.height() + kGap;
    }
    qreal limit = plot.bottom();
    for (auto it = column.rbegin(); it != column.rend(); ++it) {
      QRectF &b = out[*it].box;
      if (b.bottom() > limit)
        b.moveBottom(limit);
      limit = b.top() - kGap;
    }
    if (!column.isEmpty() && out[column.first()].box.top() < plot.top() - 0.5)
      return false;
  }
  for (Placed &l : out)
    l.end = QPointF(l.left ? l.box.right() + 2 : l.box.left() - 2, l.box.center().y());
  radius = r;
  return true;
}

void PieFit::fit() {
  if (m_fitting)
    return;
  m_fitting = true;
  clearLabels();
  const QRectF plot = m_chart->plotArea();
  const int n = int(m_points.size());
  const int before = m_own;
  QList<Placed> placed;
  qreal radius = 0;
  int own = n;
  bool laidOut = false;
  if (m_pie->isVisible() && n > 0 && plot.width() > 40 && plot.height() > 40) {
    // As many labels as the columns can hold; the smallest slices merged
    // into one when there are more.
    const qreal line = QFontMetricsF(m_chart->font()).height() + kGap;
    int labels = std::min(n, std::max(1, 2 * int(plot.height() / line)));
    for (; labels >= 1 && !laidOut; --labels) {
      own = labels >= n ? n : labels - 1;
      laidOut = layOut(drawnPoints(own), plot, placed, radius);
    }
    if (!laidOut)
      own = n;
  }
  const QList<Point> drawn = drawnPoints(own);
  if (own != m_own || m_pie->count() != drawn.size()) {
    m_pie->clear();
    for (const Point &p : drawn) {
      QPieSlice *slice = m_pie->append(p.name, p.value);
      if (slice)
        slice->setLabelVisible(false);
    }
    m_own = own;
  }
  if (laidOut) {
    const qreal side = std::min(plot.width(), plot.height());
    m_pie->setHorizontalPosition(0.5);
    m_pie->setVerticalPosition(0.5);
    m_pie->setPieSize(std::clamp(2 * radius / side, 0.05, 1.0));
    const QList<QPieSlice *> slices = m_pie->slices();
    for (int i = 0; i < placed.size(); ++i) {
      const Placed &l = placed[i];
      auto *t = textItem(l.text, m_chart->font(), l.wrap, l.left ? Qt::AlignRight : Qt::AlignLeft, Qt::black,
                         m_chart);
      t->setPos(l.box.topLeft());
      QPainterPath path(l.anchor);
      path.lineTo(l.elbow);
      path.lineTo(l.end);
      auto *leader = new QGraphicsPathItem(path, m_chart);
      const QColor colour = i < slices.size() ? slices[i]->brush().color() : QColor(Qt::gray);
      leader->setPen(QPen(colour.darker(120), 1));
      leader->setZValue(9);
      m_labels << t << leader;
    }
  }
  m_fitting = false;
  if (before != m_own)
    emit mergedChanged();
}
