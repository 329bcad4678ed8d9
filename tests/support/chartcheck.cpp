#include "support/chartcheck.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QValueAxis>

namespace chartcheck {

QList<std::pair<QString, QRectF>> texts(QChart *chart) {
  QList<std::pair<QString, QRectF>> out;
  for (QGraphicsItem *i : chart->scene()->items()) {
    if (!i->isVisible())
      continue;
    QString text;
    if (auto *t = dynamic_cast<QGraphicsTextItem *>(i))
      text = t->toPlainText();
    else if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i))
      text = t->text();
    if (!text.trimmed().isEmpty())
      out.append({text, i->sceneBoundingRect()});
  }
  return out;
}

QStringList faults(QChart *chart) {
  const auto placed = texts(chart);
  QStringList out;
  for (const auto &[text, box] : placed)
    if (text.endsWith(QStringLiteral("...")))
      out << QStringLiteral("cut: ") + text;
  for (int a = 0; a < placed.size(); ++a)
    for (int b = a + 1; b < placed.size(); ++b) {
      // A text's box carries a margin of a pixel or so around its glyphs.
      const QRectF ra = placed[a].second.adjusted(1, 1, -1, -1);
      const QRectF rb = placed[b].second.adjusted(1, 1, -1, -1);
      if (ra.intersects(rb))
        out << QStringLiteral("%1 covers %2").arg(placed[a].first, placed[b].first);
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
