// Charts kept readable at any size, whatever the values.
//
// ChartFit: the axes and value labels of a chart of bars and lines over
// category slots (months, days, customers), readable at any size:
// - every slot is named under it: the names are written there (the axis'
//   own labels cannot wrap, and cut a name short), level when they fit the
//   slot, else level over up to three lines, else upright (over several
//   lines when long), in a smaller font when nothing else fits; the chart's
//   bottom margin makes room for them, so a legend belongs at the top;
// - every shown bar and point of every shown series gets its value written
//   beside it: over a bar's end (under it below 0), over or under a point,
//   level, or upright where level labels would crowd their neighbours (in
//   a smaller font when the slots are narrow). A label keeps a few pixels
//   from its own bar or point, from every other label, bar and point and
//   from every line, so it touches none of them; it reads as its own: a
//   bar's stands with its middle over its bar and over no bar of another
//   slot, a point's beside its point, pointing at it clearly more than at
//   any other point. Two labels in line (end to end in a column, side by
//   side in a row) keep a character's room between them, so they never
//   read as one number. When not all fit, the largest magnitudes over all
//   series together are placed first, and zeros only when every other
//   value has its label; a value left off (no place beside its bar or
//   point is free) shows in a tool tip when hovering over its bar or point;
// - the value axis leaves room above the highest and below the lowest
//   values for their labels as they are set (an upright label takes its
//   length), so the largest are never left off for want of room; its ticks
//   fall on round steps from 0.
// It refits whenever the plot area changes (the window resized) and when
// told that the points or the shown series changed. Points of slot i lie
// at x = i. Values a chart cannot draw (drawable() false) must be left out
// by the caller, who says so; a bar set that keeps a 0 in such a slot (to
// keep its bars in their slots) names it through leaveOut().
//
// PieFit: a pie whose slices are named beside it: every slice's label (its
// name and its share of the pie) stands in a column left or right of the
// pie, joined to its slice by a line in the slice's colour; labels never
// cover each other, wrap rather than being cut, and the pie keeps a good
// size. When the chart is too small for a label per slice, the smallest
// slices are drawn as one slice "其他" named as such.
#pragma once

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <algorithm>

class QAbstractBarSeries;
class QAbstractSeries;
class QBarSet;
class QPieSeries;
class QCategoryAxis;
class QGraphicsItem;
class QGraphicsSimpleTextItem;
class QChart;
class QValueAxis;
class QXYSeries;

class ChartFit : public QObject {
  Q_OBJECT
public:
  // Adds a category axis at the bottom and a value axis at the left of the
  // chart. Owned by the chart.
  explicit ChartFit(QChart *chart);

  QCategoryAxis *categoryAxis() const { return m_x; }
  QValueAxis *valueAxis() const { return m_y; }
  // Attaches a series (added to the chart) to both axes.
  void attach(QAbstractSeries *series);

  // The slots' names, one per slot.
  void setCategories(const QStringList &labels);
  const QStringList &categories() const { return m_labels; }

  // Call after the points changed or series were shown or hidden.
  void refit();

  // Whether a value can be drawn as a bar or a point: finite, and small
  // enough that the axis' span and its room stay finite.
  static bool drawable(double value);
  // How many slots fit the plot's width with a name under each, in the
  // smallest font; 0 before the chart is laid out.
  int slotCapacity() const { return m_capacity; }

  // Indices of set that hold no value of their own (a value the chart cannot
  // draw): no label and nothing on hover. Until the next call for set.
  void leaveOut(const QBarSet *set, const QList<int> &indices);

  // A bar's or point's value label, as the last fit placed it.
  struct Mark {
    QAbstractSeries *series = nullptr;
    QBarSet *set = nullptr; // the bar's; nullptr for a point of a line
    int slot = 0;
    double value = 0;
    QString text;   // the value as written
    QRectF target;  // the bar, or the point's marker (chart coordinates)
    QRectF box;     // the label's (chart coordinates); empty when left off
    bool upright = false;
    QFont font;     // the label's
    QSizeF size;    // the label's box when level
    bool shown() const { return !box.isEmpty(); }
  };
  // Every shown bar and point, in series, set and slot order.
  const QList<Mark> &marks() const { return m_marks; }
  // The marks under pos (chart coordinates): the nearest bar (a bar of 0
  // at its base line) or point's marker, with a few pixels to spare, and
  // any that coincide with it (the points of two lines). Indices into
  // marks().
  QList<int> marksAt(const QPointF &pos) const;
  // Where a label points at its bar or point: the middle of its side that
  // faces target (its middle when beside it).
  static QPointF anchor(const QRectF &box, const QRectF &target);
  // What hovering over a mark offers: slot, series and value.
  QString hoverText(const Mark &m) const;
  // The order in which values get their labels: non-zero before zero,
  // larger magnitude before smaller, else in the given order. Indices into
  // values.
  static QList<int> priority(const QList<double> &values);

  // --- the decisions, in pixels ---------------------------------------------
  // The axis range for data from lo to hi (0 always inside) that leaves
  // topPad pixels above hi and bottomPad below lo in a plot height pixels
  // high.
  static std::pair<double, double> rangeWithRoom(double lo, double hi, qreal height, qreal topPad, qreal bottomPad);
  // Pixels kept between a value label and its own bar or point, another
  // label or another bar; and between it and another point or a line.
  static constexpr qreal kOwnGap = 3;
  static constexpr qreal kClear = 3.5;
  // Pixels between two labels in line (end to end in a column, side by
  // side in a row): a character's room, so they never read as one number.
  static constexpr qreal kInLine = 10;

  // How the slot names are set: level or upright, the width they wrap at
  // (0: on one line), their font, and the room they take under the plot.
  struct SlotNames {
    qreal angle = 0;
    qreal wrapWidth = 0;
    QFont font;
    qreal height = 0;
    bool fits = true; // false: nothing fits; set upright in the smallest font
  };
  // Names for slots slot pixels wide, taking at most maxHeight under the
  // plot, in base or a smaller font.
  static SlotNames slotNames(const QStringList &labels, qreal slot, qreal maxHeight, const QFont &base);

signals:
  // slotCapacity() changed (the chart was resized).
  void capacityChanged(int capacity);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void fit();
  void fitSlotLabels(const QRectF &plot, qreal slot);
  // The shown bars and points, their span, their labels measured (in a
  // font that fits upright in a slot slot pixels wide).
  void collectMarks(double &lo, double &hi, qreal slot);
  // How a mark's label is set first: level when it fits beside its
  // neighbours' labels, else upright.
  bool levelFirst(const Mark &m, qreal slot) const;
  // The drawn radius of a point's marker (0 for a bar).
  static qreal radius(const Mark &m);
  // The pixels kept above and below the data for the labels there.
  std::pair<qreal, qreal> labelRoom(double lo, double hi, qreal height, qreal slot) const;
  // The value axis from from to to, its ticks on round steps from 0.
  void setValueRange(double from, double to, qreal height);
  QList<qreal> shifts(const Mark &m, qreal reach, const QSizeF &size, bool under) const;
  void placeMarks(const QRectF &plot, qreal slot);
  bool isFree(const Mark &m, const QRectF &box, bool upright, const QRectF &plot) const;
  void hover(const QPointF &scenePos, const QPoint &screenPos);

  QChart *m_chart;
  QCategoryAxis *m_x;
  QValueAxis *m_y;
  QStringList m_labels;
  QMargins m_margins;                       // the chart's own, before room for the names
  QList<QGraphicsItem *> m_names;           // the slot names written
  QList<QGraphicsSimpleTextItem *> m_values; // the value labels written
  QList<Mark> m_marks;
  struct Segment {
    QLineF line;
    qreal width; // the pen's
  };
  QList<Segment> m_segments; // the shown lines' segments, as drawn
  QHash<const QBarSet *, QList<int>> m_leftOut;
  QObject *m_watched = nullptr; // the scene whose mouse moves are watched
  bool m_tip = false;           // a tool tip of a mark shows
  int m_capacity = 0;
  bool m_fitting = false;
};

class PieFit : public QObject {
  Q_OBJECT
public:
  struct Point {
    QString name;
    double value; // finite and above 0
  };
  // Owns the slices of the pie (added to the chart) and their labels. Owned
  // by the chart.
  PieFit(QChart *chart, QPieSeries *pie);

  // The slices, in order; values that are not finite or not above 0 are
  // the caller's to leave out.
  void setPoints(const QList<Point> &points);
  const QList<Point> &points() const { return m_points; }
  // The label of the slice of merged points, %1 their number.
  void setOthersLabel(const QString &text) { m_othersText = text; }
  // Names of the points drawn together as "其他" (empty when each has its
  // own slice).
  QStringList mergedNames() const;

  // Call after the pie was shown or hidden.
  void refit();

  // A slice's label: its name and its share of the pie, in per cent.
  static QString labelText(const QString &name, double share);

signals:
  void mergedChanged();

private:
  struct Placed;
  void fit();
  bool layOut(const QList<Point> &drawn, const QRectF &plot, QList<Placed> &out, qreal &radius) const;
  QList<Point> drawnPoints(int own) const;
  void clearLabels();

  QChart *m_chart;
  QPieSeries *m_pie;
  QList<Point> m_points;
  QString m_othersText = QStringLiteral("其他（%1）");
  int m_own = -1; // points with a slice of their own; the rest merged
  QList<QGraphicsItem *> m_labels;
  bool m_fitting = false;
};
