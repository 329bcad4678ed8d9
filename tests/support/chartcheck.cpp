#include "support/chartcheck.h"

#include <QChart>
#include <QColor>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QValueAxis>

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

double roomAbove(QChart *chart, double top) {
  auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
  if (!y || y->max() <= y->min())
    return 0;
  return (y->max() - top) / (y->max() - y->min()) * chart->plotArea().height();
}

} // namespace chartcheck
