#include "support/chartcheck.h"
#include "platform/widgets/chartfit.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QApplication>
#include <QMouseEvent>
#include <QToolTip>
#include <QColor>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cmath>

namespace chartcheck {

struct Placed {
  QString text;
  QRectF box;
  QColor colour;
};

QList<Placed> texts(QChart *chart) {
  QList<Placed> out;
  for (QGraphicsItem *i : chart->scene()->items()) {
    if (!i->isVisible())
      continue;
    if (auto *t = dynamic_cast<QGraphicsTextItem *>(i))
      out.append({t->toPlainText(), i->sceneBoundingRect(), t->defaultTextColor()});
    else if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i))
      out.append({t->text(), i->sceneBoundingRect(), t->brush().color()});
    if (!out.isEmpty() && out.last().text.trimmed().isEmpty())
      out.removeLast();
  }
  return out;
}

QStringList faults(QChart *chart) {
  const auto placed = texts(chart);
  const QRectF area = chart->mapRectToScene(chart->boundingRect()).adjusted(-0.5, -0.5, 0.5, 0.5);
  QStringList out;
  for (const Placed &p : placed) {
    if (p.text.endsWith(QStringLiteral("...")) || p.text.contains(QChar(0x2026)))
      out << QStringLiteral("cut: ") + p.text;
    if (!area.contains(p.box))
      out << QStringLiteral("outside the chart: ") + p.text;
    // Every text stands on the chart's light background.
    if (p.colour.lightness() > 160)
      out << QStringLiteral("too light: ") + p.text;
  }
  for (int a = 0; a < placed.size(); ++a)
    for (int b = a + 1; b < placed.size(); ++b) {
      // A text's box carries a margin of a pixel or so around its glyphs.
      const QRectF ra = placed[a].box.adjusted(1, 1, -1, -1);
      const QRectF rb = placed[b].box.adjusted(1, 1, -1, -1);
      if (ra.intersects(rb))
        out << QStringLiteral("%1 covers %2").arg(placed[a].text, placed[b].text);
    }
  return out;
}

QStringList unnamed(QChart *chart, const QStringList &names) {
  const auto placed = texts(chart);
  QStringList out;
  for (const QString &name : names) {
    const bool named = std::any_of(placed.begin(), placed.end(), [&](const Placed &p) {
      return p.text == name || p.text.startsWith(name + QLatin1Char(' '));
    });
    if (!named)
      out << name;
  }
  return out;
}

QStringList valueTexts(QChart *chart) {
  QStringList out;
  for (QGraphicsItem *i : chart->childItems())
    if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i); t && t->isVisible())
      out << t->text();
  return out;
}

namespace {

// A value label nearer than this to another label, or to any bar, point or
// line, touches it; two labels in line (end to end in a column, side by
// side in a row) this near read as one number.
constexpr qreal kTouch = 3;
constexpr qreal kInLine = 8;
// What measuring the drawn items may differ from their placing.
constexpr qreal kSlack = 0.01;

qreal distance(const QRectF &a, const QRectF &b) {
  const qreal dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
  const qreal dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
  return std::hypot(dx, dy);
}

// The gap between two labels the way both read, when they stand in line;
// -1 when they do not.
qreal inLineGap(const QRectF &a, bool aUpright, const QRectF &b, bool bUpright) {
  if (aUpright != bUpright)
    return -1;
  if (aUpright)
    return a.left() < b.right() && b.left() < a.right() ? std::max(a.top() - b.bottom(), b.top() - a.bottom()) : -1;
  return a.top() < b.bottom() && b.top() < a.bottom() ? std::max(a.left() - b.right(), b.left() - a.right()) : -1;
}

// A value label as the chart draws it (chart coordinates).
struct Drawn {
  QGraphicsSimpleTextItem *item;
  QRectF box;
  bool upright;
};

QList<Drawn> drawnValues(QChart *chart) {
  QList<Drawn> out;
  for (QGraphicsItem *i : chart->childItems())
    if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i); t && t->isVisible())
      out.append({t, chart->mapRectFromItem(t, t->boundingRect()),
                  std::abs(std::remainder(t->rotation(), 180.0)) > 45});
  return out;
}

// The chart as the user sees it without its value labels: what is there is
// a bar, a point or a line (or a grid line, light grey).
QImage withoutValues(QChart *chart, const QList<Drawn> &labels, QRectF &area) {
  area = chart->mapRectToScene(chart->boundingRect());
  QImage image(area.size().toSize(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  for (const Drawn &d : labels)
    d.item->setVisible(false);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    chart->scene()->render(&p, QRectF(image.rect()), area);
  }
  for (const Drawn &d : labels)
    d.item->setVisible(true);
  return image;
}

// Whether a pixel of the rendered chart holds a bar, a point or a line:
// coloured, or dark; the background and the grid lines are light grey.
bool ink(QRgb c) {
  const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
  return hi - lo > 40 || hi < 150;
}

} // namespace

QStringList markFaults(QChart *chart, const ChartFit &fit) {
  QStringList out;
  const QList<ChartFit::Mark> &marks = fit.marks();
  const QRectF plot = chart->plotArea();
  // The bars as the chart draws them, in chart coordinates.
  QList<QRectF> drawn;
  for (QGraphicsItem *i : chart->scene()->items())
    if (auto *r = dynamic_cast<QGraphicsRectItem *>(i); r && r->isVisible())
      drawn << chart->mapRectFromItem(r, r->rect());
  const QList<Drawn> labels = drawnValues(chart);
  QRectF area;
  const QImage image = withoutValues(chart, labels, area);
  // Where each mark's label is drawn: its text at the place the fit gave.
  QList<QRectF> box(marks.size());
  QList<bool> upright(marks.size());
  int shown = 0;
  for (int a = 0; a < marks.size(); ++a) {
    const ChartFit::Mark &m = marks[a];
    const QRectF target = m.target;
    if (m.set ? !target.isEmpty() && std::none_of(drawn.begin(), drawn.end(), [&](const QRectF &r) {
          return std::abs(r.left() - target.left()) < 1.5 && std::abs(r.right() - target.right()) < 1.5 &&
                 std::abs(r.top() - target.top()) < 1.5 && std::abs(r.bottom() - target.bottom()) < 1.5;
        })
              : QLineF(target.center(), chart->mapToPosition(QPointF(m.slot, m.value), m.series)).length() > 1)
      out << QStringLiteral("not drawn where its label stands: ") + m.text;
    if (!m.shown())
      continue;
    ++shown;
    // Its text drawn nearest the place given; measured where it is drawn.
    const Drawn *label = nullptr;
    for (const Drawn &d : labels)
      if (d.item->text() == m.text &&
          (!label || QLineF(d.box.center(), m.box.center()).length() <
                         QLineF(label->box.center(), m.box.center()).length()))
        label = &d;
    if (!label) {
      out << QStringLiteral("not drawn: ") + m.text;
      continue;
    }
    if (QLineF(label->box.center(), m.box.center()).length() > 1 || std::abs(label->box.width() - m.box.width()) > 1)
      out << QStringLiteral("not drawn where placed: ") + m.text;
    box[a] = label->box;
    upright[a] = label->upright;
  }
  if (labels.size() != shown)
    out << QStringLiteral("%1 value labels drawn, %2 placed").arg(labels.size()).arg(shown);
  bool zeroShown = false, nonZeroLeft = false;
  int largest = -1;
  for (int a = 0; a < marks.size(); ++a) {
    const ChartFit::Mark &m = marks[a];
    if (largest < 0 || std::abs(m.value) > std::abs(marks[largest].value))
      largest = a;
    if (m.value == 0 && m.shown())
      zeroShown = true;
    if (m.value != 0 && !m.shown())
      nonZeroLeft = true;
    const QRectF &b = box[a];
    if (b.isEmpty())
      continue;
    if (!plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(b))
      out << QStringLiteral("outside the plot: ") + m.text;
    // No bar, point or line within reach, as drawn (the axes on the plot's
    // edges aside).
    const QRect near = chart->mapRectToScene(b.adjusted(-kTouch + 1, -kTouch + 1, kTouch - 1, kTouch - 1)
                                                 .intersected(plot.adjusted(2, 2, -2, -2)))
                           .translated(-area.topLeft())
                           .toAlignedRect()
                           .intersected(image.rect());
    bool touches = false;
    for (int y = near.top(); y <= near.bottom() && !touches; ++y)
      for (int x = near.left(); x <= near.right() && !touches; ++x)
        touches = ink(image.pixel(x, y));
    if (touches)
      out << QStringLiteral("%1 touches a bar, a point or a line").arg(m.text);
    if (distance(b, m.target) < kTouch - 1)
      out << QStringLiteral("%1 touches its own bar or point").arg(m.text);
    // It reads as its own: over its bar and over no bar of another slot, or
    // beside its point, pointing at it (the middle of its side that faces
    // the point) clearly more than at any other.
    const qreal middle = b.center().x();
    if (m.set && (middle < m.target.left() - 0.5 || middle > m.target.right() + 0.5))
      out << QStringLiteral("%1 not over its bar").arg(m.text);
    if (!m.set && (b.left() > m.target.right() + 0.5 || b.right() < m.target.left() - 0.5))
      out << QStringLiteral("%1 not beside its point").arg(m.text);
    for (int o = 0; o < marks.size(); ++o) {
      if (o == a)
        continue;
      // Beside a point of the same value it reads right for either; a
      // bar's reads as its own by its middle over it.
      const bool same = marks[o].text == m.text;
      if (distance(b, marks[o].target) < (same ? kTouch - 1 : kTouch - kSlack))
        out << QStringLiteral("%1 touches the bar or point of %2").arg(m.text, marks[o].text);
      const QPointF from = ChartFit::anchor(b, m.target);
      if (!same && !m.set &&
          QLineF(from, marks[o].target.center()).length() <= QLineF(from, m.target.center()).length() + 1)
        out << QStringLiteral("%1 points at the point of %2 as much as at its own").arg(m.text, marks[o].text);
      if (m.set && marks[o].set && marks[o].slot != m.slot && b.left() < marks[o].target.right() - 1 &&
          marks[o].target.left() + 1 < b.right())
        out << QStringLiteral("%1 reaches over the bar of %2 in another slot").arg(m.text, marks[o].text);
      if (o > a && !box[o].isEmpty()) {
        if (distance(b, box[o]) < kTouch - kSlack)
          out << QStringLiteral("%1 touches %2").arg(m.text, marks[o].text);
        else if (const qreal g = inLineGap(b, upright[a], box[o], upright[o]); g >= 0 && g < kInLine)
          out << QStringLiteral("%1 reads into %2").arg(m.text, marks[o].text);
      }
    }
  }
  if (zeroShown && nonZeroLeft)
    out << QStringLiteral("a 0 written while a non-zero value is left off");
  // The largest magnitude written (on one of its bars or points when
  // several share it).
  if (largest >= 0 && std::none_of(marks.begin(), marks.end(), [&](const ChartFit::Mark &m) {
        return m.shown() && std::abs(m.value) == std::abs(marks[largest].value);
      }))
    out << QStringLiteral("the largest left off: ") + marks[largest].text;
  return out;
}

QStringList hoverFaults(QChartView &view, const ChartFit &fit) {
  QStringList out;
  QChart *chart = view.chart();
  const QList<ChartFit::Mark> marks = fit.marks();
  for (const ChartFit::Mark &m : marks) {
    // Sent to the view itself: a tool tip shown before may stand over the
    // spot, and would take a move of the cursor there.
    const QPoint at = view.mapFromScene(chart->mapToScene(m.target.center()));
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    const QString expected = fit.hoverText(m);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    // Points that coincide share one tip, a line for each value not written.
    const bool offered = tip.split(QLatin1Char('\n')).contains(expected);
    if (m.shown() == offered || !expected.endsWith(m.text))
      out << QStringLiteral("%1 %2: tool tip \"%3\"").arg(m.shown() ? "written" : "left off", m.text, tip);
  }
  return out;
}

QStringList tickFaults(QChart *chart) {
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  QList<double> ticks;
  for (const Placed &p : texts(chart)) {
    bool number = false;
    const double v = p.text.toDouble(&number);
    if (number && p.box.right() <= plot.left() && p.box.center().y() >= plot.top() - 1 &&
        p.box.center().y() <= plot.bottom() + 1)
      ticks << v;
  }
  std::sort(ticks.begin(), ticks.end());
  if (ticks.size() < 2)
    return {QStringLiteral("%1 value axis labels").arg(ticks.size())};
  const double step = ticks[1] - ticks[0];
  const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
  QStringList out;
  constexpr double kRound[] = {1, 2, 5, 10};
  if (std::none_of(std::begin(kRound), std::end(kRound),
                   [&](double f) { return std::abs(step - f * magnitude) <= 1e-9 * step; }))
    out << QStringLiteral("a step of %1").arg(step);
  for (const double t : ticks)
    if (std::abs(t / step - std::round(t / step)) > 1e-6)
      out << QStringLiteral("%1 off the steps from 0").arg(t);
  return out;
}

double roomAbove(QChart *chart, double top) {
  auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
  if (!y || y->max() <= y->min())
    return 0;
  return (y->max() - top) / (y->max() - y->min()) * chart->plotArea().height();
}

} // namespace chartcheck
