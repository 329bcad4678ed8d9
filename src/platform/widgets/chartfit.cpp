#include "platform/widgets/chartfit.h"
#include "platform/messages.h"
#include "platform/numtext.h"

#include <QAbstractBarSeries>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

constexpr qreal kGap = 4; // between two labels, and a label and its bar or point

// Slot names: at most this many lines when level, this share of the chart's
// height under the plot, this far below the plot (clear of the ticks), and
// never smaller than this font.
constexpr int kMostLines = 3;
constexpr qreal kNameShare = 0.3;
constexpr qreal kNameGap = 6;
constexpr qreal kSmallestPoints = 7;

// Bars and points beyond this size are not drawn: the span of the value
// axis and the room above it would overflow.
constexpr double kDrawableLimit = 1e300;

// Bar labels: this many significant digits, so that a million shows as
// 1000000, not 1e+06.
constexpr int kBarPrecision = 15;

// Hovering this many pixels beside a bar or a point still finds it (a bar
// of 0 has no height of its own).
constexpr qreal kReach = 3;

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

qreal pointsOf(const QFont &f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75; }

// Texts are laid out as plain text (names are data, never markup), wrapped
// at word boundaries where there are some and between any two characters
// otherwise (Chinese has no spaces).
QTextOption textOption(Qt::Alignment align) {
  QTextOption o(align);
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}

struct Measured {
  qreal width = 0, height = 0;
  int lines = 0;
  QSizeF size() const { return {width, height}; }
};

// A text's box as textItem() lays it out: on one line (wrapWidth 0) or
// wrapped at wrapWidth (then as wide as its widest line).
Measured measure(const QString &text, const QFont &font, qreal wrapWidth) {
  QTextDocument d;
  d.setDocumentMargin(0);
  d.setDefaultFont(font);
  d.setDefaultTextOption(textOption(Qt::AlignLeft));
  d.setPlainText(text);
  if (wrapWidth > 0)
    d.setTextWidth(wrapWidth);
  Measured m;
  m.width = wrapWidth > 0 ? d.idealWidth() : d.size().width();
  m.height = d.size().height();
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
    m.lines += b.layout() ? b.layout()->lineCount() : 1;
  return m;
}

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

// A text item of the chart laid out as measure() measures it.
QGraphicsTextItem *textItem(const QString &text, const QFont &font, qreal wrapWidth, Qt::Alignment align,
                            const QColor &colour, QGraphicsItem *parent) {
  auto *t = new QGraphicsTextItem(parent);
  t->document()->setDocumentMargin(0);
  t->document()->setDefaultTextOption(textOption(align));
  t->setFont(font);
  t->setDefaultTextColor(colour);
  t->setPlainText(text);
  if (wrapWidth > 0)
    t->setTextWidth(wrapWidth);
  t->setZValue(10); // above the bars, lines and slices
  return t;
}

} // namespace

ChartFit::ChartFit(QChart *chart)
    : QObject(chart), m_chart(chart), m_x(new QCategoryAxis), m_y(new QValueAxis), m_margins(chart->margins()) {
  m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  m_x->setGridLineVisible(false); // it would run through the bars' middles
  m_x->setLabelsVisible(false);   // the slots' names are written under them
  m_x->setStartValue(-0.5);
  m_x->setRange(-0.5, 0.5);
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
  // never less than half of it.
  const qreal usable = std::max(height - topPad - bottomPad, height / 2);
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
  qreal pad = kGap;
  collectMarks(lo, hi, pad);
  const auto [from, to] = rangeWithRoom(lo, hi, laidOut ? plot.height() : 300, pad, pad);
  m_y->setRange(from, to);
  const double largest = std::max(std::abs(from), std::abs(to));
  if (largest < 1e15) {
    m_y->applyNiceNumbers();
    // Whole numbers on the axis unless the range is small.
    m_y->setLabelFormat(m_y->max() - m_y->min() >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
  } else {
    // Beyond 15 digits the digits are noise, and a label of 300 of them
    // would take the plot's whole width.
    m_y->setLabelFormat(QStringLiteral("%.3g"));
  }
  placeMarks(laidOut ? plot : QRectF());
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

// The shown bars and points as marks, in series, set and slot order; the
// span of their values and the room their labels need beside it.
void ChartFit::collectMarks(double &lo, double &hi, qreal &pad) {
  m_marks.clear();
  auto add = [&](QAbstractSeries *series, QBarSet *set, int slot, double v, const QString &text) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    Mark m;
    m.series = series;
    m.set = set;
    m.slot = slot;
    m.value = v;
    m.text = text;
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
        pad = std::max(pad, QFontMetricsF(set->labelFont()).height() + 2 * kGap);
        const QList<int> out = m_leftOut.value(set);
        for (int i = 0; i < set->count(); ++i)
          if (!out.contains(i))
            add(bars, set, i, set->at(i), barText(set->at(i)));
      }
    } else if (auto *line = qobject_cast<QXYSeries *>(s)) {
      line->setPointLabelsVisible(false);
      if (!line->isVisible())
        continue;
      pad = std::max(pad, QFontMetricsF(line->pointLabelsFont()).height() + line->markerSize() / 2 + 2 * kGap);
      for (const QPointF &p : line->points())
        add(line, nullptr, int(std::lround(p.x())), p.y(), lineText(p.y()));
    }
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

// Each mark's label, in the order of priority(), at the first place that
// stands inside the plot, clear of the labels placed before and of every
// other bar and point: over the bar's end (under it below 0), or over or
// under a line's point; level or upright. Zeros only when every other
// value has its label.
void ChartFit::placeMarks(const QRectF &plot) {
  qDeleteAll(m_values);
  m_values.clear();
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
      auto *line = static_cast<QXYSeries *>(m.series);
      const qreal r = std::max(line->pointsVisible() ? line->markerSize() / 2 : 0, line->pen().widthF() / 2);
      const QPointF at = m_chart->mapToPosition(QPointF(m.slot, m.value), m.series);
      m.target = QRectF(at - QPointF(r, r), at + QPointF(r, r));
    }
  }
  // The distance between a bar or point and the next one of its series.
  const qreal slot = m_labels.isEmpty() ? plot.width() : plot.width() / m_labels.size();
  const auto spacing = [&](const Mark &m) {
    auto *bars = qobject_cast<QAbstractBarSeries *>(m.series);
    return bars && bars->count() > 1 ? slot * bars->barWidth() / bars->count() : slot;
  };
  // The lines between the points: a label they run through cannot be read.
  QList<QLineF> lines;
  for (int i = 1; i < m_marks.size(); ++i)
    if (!m_marks[i].set && m_marks[i].series == m_marks[i - 1].series)
      lines << QLineF(m_marks[i - 1].target.center(), m_marks[i].target.center());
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
    auto t = std::make_unique<QGraphicsSimpleTextItem>(m.text);
    t->setFont(m.set ? m.set->labelFont() : static_cast<QXYSeries *>(m.series)->pointLabelsFont());
    t->setBrush(colour);
    t->setZValue(10); // above the bars and lines
    const QSizeF text = t->boundingRect().size();
    const bool below = m.value < 0;
    const QList<bool> sides = m.set ? QList<bool>{below} : QList<bool>{below, !below};
    // Level when it fits between the neighbours' labels, else upright
    // first: level labels wider than the spacing would keep their
    // neighbours' off. The peaks, with no room above for an upright
    // label, still go level.
    const bool levelFirst = text.width() + kGap <= spacing(m);
    for (const bool upright : {!levelFirst, levelFirst}) {
      const QSizeF size = upright ? text.transposed() : text;
      // Centred on the bar or point, else reaching out to one side of it.
      const qreal xs[] = {m.target.center().x() - size.width() / 2, m.target.right() - size.width(),
                          m.target.left()};
      for (const bool under : sides) {
        for (const qreal at : xs) {
          const qreal x = std::clamp(at, plot.left(), std::max(plot.left(), plot.right() - size.width()));
          const qreal y = under ? m.target.bottom() + kGap / 2 : m.target.top() - kGap / 2 - size.height();
          const QRectF box(QPointF(x, y), size);
          const auto clear = [&] {
            if (!plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box) || box.left() > m.target.right() ||
                box.right() < m.target.left())
              return false;
            const QRectF spaced = box.adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2);
            for (const Mark &o : m_marks)
              if ((o.shown() && o.box.intersects(spaced)) || (&o != &m && o.target.intersects(box)))
                return false;
            return std::none_of(lines.begin(), lines.end(), [&](const QLineF &l) { return crosses(l, box); });
          };
          if (m.box.isEmpty() && clear()) {
            m.box = box;
            m.upright = upright;
          }
        }
      }
    }
    if (!m.shown()) {
      nonZeroLeftOff = nonZeroLeftOff || m.value != 0;
      continue;
    }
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
