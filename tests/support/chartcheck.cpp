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
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>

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

QStringList markFaults(QChart *chart, const ChartFit &fit) {
  QStringList out;
  const QList<ChartFit::Mark> &marks = fit.marks();
  const QRectF plot = chart->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5);
  // The bars as the chart draws them, in chart coordinates.
  QList<QRectF> drawn;
  for (QGraphicsItem *i : chart->scene()->items())
    if (auto *r = dynamic_cast<QGraphicsRectItem *>(i); r && r->isVisible())
      drawn << chart->mapRectFromItem(r, r->rect());
  // The lines' segments, sampled.
  QList<QPointF> onLines;
  for (QAbstractSeries *series : chart->series())
    if (auto *line = qobject_cast<QXYSeries *>(series); line && line->isVisible())
      for (int i = 1; i < line->count(); ++i) {
        const QPointF a = chart->mapToPosition(line->at(i - 1), line), b = chart->mapToPosition(line->at(i), line);
        for (int k = 0; k <= 100; ++k)
          onLines << a + (b - a) * (k / 100.0);
      }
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
    if (m.set && !m.target.isEmpty() && std::none_of(drawn.begin(), drawn.end(), [&](const QRectF &r) {
          return std::abs(r.left() - m.target.left()) < 1.5 && std::abs(r.right() - m.target.right()) < 1.5 &&
                 std::abs(r.top() - m.target.top()) < 1.5 && std::abs(r.bottom() - m.target.bottom()) < 1.5;
        }))
      out << QStringLiteral("not drawn where its label stands: ") + m.text;
    if (!m.shown())
      continue;
    if (!plot.contains(m.box))
      out << QStringLiteral("outside the plot: ") + m.text;
    if (std::any_of(onLines.begin(), onLines.end(), [&](const QPointF &p) { return m.box.contains(p); }))
      out << QStringLiteral("a line runs through ") + m.text;
    for (int b = 0; b < marks.size(); ++b) {
      if (b == a)
        continue;
      if (marks[b].target.intersects(m.box))
        out << QStringLiteral("%1 covers the bar or point of %2").arg(m.text, marks[b].text);
      if (b > a && marks[b].shown() && marks[b].box.intersects(m.box))
        out << QStringLiteral("%1 covers %2").arg(m.text, marks[b].text);
    }
  }
  if (zeroShown && nonZeroLeft)
    out << QStringLiteral("a 0 written while a non-zero value is left off");
  if (largest >= 0 && !marks[largest].shown())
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

double roomAbove(QChart *chart, double top) {
  auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
  if (!y || y->max() <= y->min())
    return 0;
  return (y->max() - top) / (y->max() - y->min()) * chart->plotArea().height();
}

} // namespace chartcheck
