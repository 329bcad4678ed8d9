#include "platform/widgets/chartfit.h"
#include "platform/widgets/charttext.h"
#include "platform/messages.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace charttext;

namespace {

// Slot names: at most this many lines when level, this share of the chart's
// height under the plot, this far below the plot (clear of the ticks), and
// never smaller than this font.
constexpr int kMostLines = 3;
constexpr qreal kNameShare = 0.3;
constexpr qreal kNameGap = 6;

// Bars and points beyond this size are not drawn: the span of the value
// axis and the room above it would overflow.
constexpr double kDrawableLimit = 1e300;

// Hovering this many pixels beside a bar or a point still finds it (a bar
// of 0 has no height of its own).
constexpr qreal kReach = 3;

// The widest piece of a text that must not be broken: a run of letters and
// digits (a number, a word); each Chinese character stands alone.
qreal widestToken(const QString &text, const QFont &font) {
  const QFontMetricsF fm(font);
  qreal widest = 0;
  QString run;
  auto flush = [&] {
    widest = std::max(widest, fm.horizontalAdvance(run));
    run.clear();
  };
  for (const QChar c : text) {
    if (c.isSpace()) {
      flush();
    } else if (c.script() == QChar::Script_Han || c.category() == QChar::Punctuation_Other) {
      flush();
      widest = std::max(widest, fm.horizontalAdvance(c));
    } else {
      run += c;
    }
  }
  flush();
  return widest;
}


} // namespace

ChartFit::ChartFit(QChart *chart)
    : QObject(chart), m_chart(chart), m_x(new QCategoryAxis), m_y(new QValueAxis), m_margins(chart->margins()) {
  m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  m_x->setGridLineVisible(false); // it would run through the bars' middles
  m_x->setLabelsVisible(false);   // the slots' names are written under them
  m_x->setStartValue(-0.5);
  m_x->setRange(-0.5, 0.5);
  // Ticks on round steps from 0 (setValueRange() sets the step).
  m_y->setRange(0, 1);
  m_y->setTickInterval(0.2);
  m_y->setTickAnchor(0);
  m_y->setTickType(QValueAxis::TicksDynamic);
  chart->addAxis(m_x, Qt::AlignBottom);
  chart->addAxis(m_y, Qt::AlignLeft);
  connect(chart, &QChart::plotAreaChanged, this, [this] { fit(); });
  connect(m_x, &QAbstractAxis::visibleChanged, this, [this] { fit(); });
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

bool ChartFit::drawable(double value) { return std::isfinite(value) && std::abs(value) <= kDrawableLimit; }

std::pair<double, double> ChartFit::rangeWithRoom(double lo, double hi, qreal height, qreal topPad,
                                                  qreal bottomPad) {
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  if (hi - lo <= 0)
    hi = lo + 1;
  // The pads take their pixels from the plot; the data gets the rest, but
  // never less than a third of it.
  const qreal usable = std::max(height - topPad - bottomPad, height / 3);
  const double perPixel = (hi - lo) / (usable > 0 ? usable : 1);
  return {lo < 0 ? lo - bottomPad * perPixel : lo, hi + topPad * perPixel};
}

void ChartFit::leaveOut(const QBarSet *set, const QList<int> &indices) {
  if (indices.isEmpty())
    m_leftOut.remove(set);
  else
    m_leftOut.insert(set, indices);
}

void ChartFit::fit() {
  if (m_fitting)
    return;
  m_fitting = true;
  if (QObject *scene = m_chart->scene(); scene != m_watched) {
    // Hovering over a bar or point whose value is not written shows it.
    if (m_watched)
      m_watched->removeEventFilter(this);
    m_watched = scene;
    if (scene)
      scene->installEventFilter(this);
  }
  const QRectF plot = m_chart->plotArea();
  const bool laidOut = plot.width() > 20 && plot.height() > 20;
  const int n = int(m_labels.size());
  const qreal slot = laidOut && n > 0 ? plot.width() / n : 0;
  m_x->setRange(-0.5, std::max(n, 1) - 0.5);
  const int capacity = m_capacity;
  fitSlotLabels(laidOut ? plot : QRectF(), slot);

  double lo = 0, hi = 0;
  collectMarks(lo, hi, slot);
  const qreal height = laidOut ? plot.height() : 300;
  const auto [topPad, bottomPad] = labelRoom(lo, hi, height, slot);
  const auto [from, to] = rangeWithRoom(lo, hi, height, topPad, bottomPad);
  setValueRange(from, to, height);
  placeMarks(laidOut ? plot : QRectF(), slot);
  m_fitting = false;
  if (m_capacity != capacity)
    emit capacityChanged(m_capacity);
}

ChartFit::SlotNames ChartFit::slotNames(const QStringList &labels, qreal slot, qreal maxHeight, const QFont &base) {
  const qreal basePoints = pointsOf(base);
  const qreal smallest = std::min(basePoints, kSmallestPoints);
  SlotNames out;
  for (qreal points = basePoints;; points = std::max(smallest, points - 1)) {
    QFont font = base;
    font.setPointSizeF(points);
    const qreal line = QFontMetricsF(font).height();
    qreal widest = 0, token = 0;
    for (const QString &l : labels) {
      widest = std::max(widest, measure(l, font, 0).width);
      token = std::max(token, widestToken(l, font));
    }
    out.font = font;
    // Level on one line.
    if (widest + kGap <= slot && line <= maxHeight) {
      out.angle = 0;
      out.wrapWidth = 0;
      out.height = line;
      return out;
    }
    // Level over up to three lines, never breaking a number or a word.
    const qreal wrap = slot - kGap;
    if (token <= wrap) {
      qreal tallest = 0;
      int lines = 0;
      for (const QString &l : labels) {
        const Measured m = measure(l, font, wrap);
        tallest = std::max(tallest, m.height);
        lines = std::max(lines, m.lines);
      }
      if (lines <= kMostLines && tallest <= maxHeight) {
        out.angle = 0;
        out.wrapWidth = wrap;
        out.height = tallest;
        return out;
      }
    }
    // Upright: on one line, or over several side by side when long.
    if (line + kGap / 2 <= slot) {
      out.angle = -90;
      if (widest <= maxHeight) {
        out.wrapWidth = 0;
        out.height = widest;
        return out;
      }
      if (token <= maxHeight) {
        qreal thickest = 0, longest = 0;
        for (const QString &l : labels) {
          const Measured m = measure(l, font, maxHeight);
          thickest = std::max(thickest, m.height);
          longest = std::max(longest, m.width);
        }
        if (thickest + kGap / 2 <= slot) {
          out.wrapWidth = maxHeight;
          out.height = longest;
          return out;
        }
      }
    }
    if (points <= smallest) {
      out.angle = -90;
      out.wrapWidth = 0;
      out.height = std::min(widest, maxHeight);
      out.fits = false;
      return out;
    }
  }
}

// Every slot's name under it, as slotNames() sets them; the chart's bottom
// margin holds them.
void ChartFit::fitSlotLabels(const QRectF &plot, qreal slot) {
  qDeleteAll(m_names);
  m_names.clear();
  const int n = int(m_labels.size());
  const QFont base = m_x->labelsFont();
  const bool laidOut = !plot.isEmpty();
  if (laidOut) {
    QFont smallest = base;
    smallest.setPointSizeF(std::min(pointsOf(base), kSmallestPoints));
    m_capacity = std::max(1, int(plot.width() / (QFontMetricsF(smallest).height() + kGap / 2)));
  }
  QMargins margins = m_margins;
  if (laidOut && n > 0 && m_x->isVisible()) {
    const SlotNames s = slotNames(m_labels, slot, m_chart->size().height() * kNameShare, base);
    const QColor colour = m_y->labelsColor();
    const qreal top = plot.bottom() + kNameGap;
    for (int i = 0; i < n; ++i) {
      const qreal centre = plot.left() + (i + 0.5) * slot;
      const bool upright = s.angle != 0;
      auto *t = textItem(m_labels[i], s.font, s.wrapWidth, upright ? Qt::AlignRight : Qt::AlignHCenter, colour,
                         m_chart);
      if (upright && s.wrapWidth > 0)
        t->setTextWidth(t->document()->idealWidth()); // no wider than its lines
      const QRectF box = t->boundingRect();
      if (upright) {
        // Turned about its corner: it reads upwards and ends under the slot.
        t->setRotation(-90);
        t->setPos(centre - box.height() / 2, top + box.width());
      } else {
        t->setPos(centre - box.width() / 2, top);
      }
      m_names << t;
    }
    margins.setBottom(m_margins.bottom() + int(std::ceil(s.height + kNameGap)));
  }
  if (m_chart->margins() != margins)
    m_chart->setMargins(margins);
}

QList<int> ChartFit::marksAt(const QPointF &pos) const {
  QList<qreal> distance;
  qreal nearest = kReach;
  for (const Mark &m : m_marks) {
    const QRectF &r = m.target;
    const qreal dx = std::max({r.left() - pos.x(), 0.0, pos.x() - r.right()});
    const qreal dy = std::max({r.top() - pos.y(), 0.0, pos.y() - r.bottom()});
    distance << std::hypot(dx, dy);
    nearest = std::min(nearest, distance.last());
  }
  QList<int> out;
  for (int i = 0; i < distance.size(); ++i)
    if (distance[i] <= nearest + 0.5 && distance[i] <= kReach)
      out << i;
  return out;
}

QString ChartFit::hoverText(const Mark &m) const {
  const QString series = m.set ? m.set->label() : m.series->name();
  const QString slot = m_labels.value(m.slot);
  QStringList head;
  for (const QString &part : {slot, series})
    if (!part.isEmpty())
      head << part;
  return head.isEmpty() ? m.text : QStringLiteral("%1：%2").arg(head.join(QLatin1Char(' ')), m.text);
}

bool ChartFit::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_watched) {
    if (event->type() == QEvent::GraphicsSceneMouseMove) {
      const auto *e = static_cast<QGraphicsSceneMouseEvent *>(event);
      hover(e->scenePos(), e->screenPos());
    } else if (event->type() == QEvent::GraphicsSceneLeave && m_tip) {
      QToolTip::hideText();
      m_tip = false;
    }
  }
  return QObject::eventFilter(watched, event);
}

// A bar or point without its label shows its value in a tool tip while
// the mouse is over it.
void ChartFit::hover(const QPointF &scenePos, const QPoint &screenPos) {
  QGraphicsView *view = m_chart->scene() ? m_chart->scene()->views().value(0) : nullptr;
  msg::guarded(view, [&] {
    QStringList texts;
    QList<int> hit;
    if (m_chart->isVisible())
      for (const int i : marksAt(m_chart->mapFromScene(scenePos)))
        if (!m_marks[i].shown()) {
          texts << hoverText(m_marks[i]);
          hit << i;
        }
    if (!texts.isEmpty()) {
      // Names are data: a name that reads like markup is shown as typed.
      QString tip = texts.join(QLatin1Char('\n'));
      if (Qt::mightBeRichText(tip))
        tip = Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap);
      // Gone as soon as the mouse leaves the bar or point.
      const QRectF over = m_marks[hit.first()].target.adjusted(-kReach, -kReach, kReach, kReach);
      QWidget *viewport = view ? view->viewport() : nullptr;
      QRect rect;
      if (viewport)
        rect = view->mapFromScene(m_chart->mapRectToScene(over)).boundingRect();
      QToolTip::showText(screenPos, tip, viewport, rect);
      m_tip = true;
    } else if (m_tip) {
      QToolTip::hideText();
      m_tip = false;
    }
  });
}
