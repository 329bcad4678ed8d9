// The axes of a chart of bars and lines over category slots (months, days,
// one slot for all customers), kept readable at any size:
// - the slot labels stand level under their slots, thinned to every n-th
//   slot when they would run into each other (31 days in a narrow chart);
// - value labels never run into each other: bar labels level when they fit
//   the spacing of the bars, else upright, else left off; a single bar set
//   too narrow for them and lines get their values written above every
//   n-th bar or point instead, as far apart as the texts' width needs, as
//   plain decimals, for one series only (the first shown);
// - the value axis leaves room above the highest and below the lowest
//   point for those labels, so none is cut off at the plot's edge.
// It refits whenever the plot area changes (the window resized) and when
// told that the points or the shown series changed. Points of slot i lie
// at x = i.
#pragma once

#include <QBrush>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <algorithm>

class QAbstractBarSeries;
class QAbstractSeries;
class QPieSeries;
class QCategoryAxis;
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

  // The slots' labels, one per slot; shown thinned as the width allows.
  void setCategories(const QStringList &labels);
  const QStringList &categories() const { return m_labels; }
  // The slots whose labels show now.
  QList<int> labelledSlots() const { return m_shown; }

  // Call after the points changed or series were shown or hidden.
  void refit();

  // --- the decisions, in pixels ---------------------------------------------
  struct Level {
    qreal angle = 0;  // 0 level, -90 upright
    bool shown = true;
  };
  // Labels of width textWidth and height textHeight centred spacing apart.
  static Level labelLevel(qreal spacing, qreal textWidth, qreal textHeight);
  // Every how many points a label of textWidth fits, points spacing apart.
  static int labelStep(qreal spacing, qreal textWidth);
  // The axis range for data from lo to hi (0 always inside) that leaves
  // topPad pixels above hi and bottomPad below lo in a plot height pixels
  // high.
  static std::pair<double, double> rangeWithRoom(double lo, double hi, qreal height, qreal topPad, qreal bottomPad);

private:
  // Values written by hand above the points of one series.
  struct Written {
    QAbstractSeries *series = nullptr;
    QList<QPointF> points; // slot, value
    QFont font;
    QBrush brush;
    qreal offset = 0; // from the point to the text
    int every = 1;
  };
  // One fit's findings: the plot's slots, the shown values' span and the
  // room their labels need above and below it.
  struct Room {
    bool laidOut = false;
    qreal slot = 0; // pixels per slot
    double lo = 0, hi = 0;
    qreal topPad = 0, bottomPad = 0;
    Written written; // values written by hand: one series only
    void pad(qreal extent) {
      topPad = std::max(topPad, extent);
      bottomPad = std::max(bottomPad, extent);
    }
  };
  void fit();
  void fitSlotLabels(const QRectF &plot, const Room &room);
  void fitBarLabels(QAbstractBarSeries *bars, Room &room);
  void fitLineLabels(QXYSeries *line, Room &room);
  void showSlotLabels(const QList<int> &chosen);
  void writeValues(const Written &w);

  QChart *m_chart;
  QCategoryAxis *m_x;
  QValueAxis *m_y;
  QStringList m_labels;
  QList<int> m_shown;
  QList<QGraphicsSimpleTextItem *> m_values; // the line values written
  bool m_fitting = false;
};

// Sizes a pie whose slice labels stand outside it so that the labels fit
// beside it in the plot area (never larger than the size it had by
// default). Call after the slices change and whenever the plot area does.
void fitPieLabels(QPieSeries *pie, const QRectF &plotArea);
