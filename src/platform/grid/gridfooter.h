// The footer row of a DataGrid: one cell under each shown column with the
// column's footer text, placed by the title row's section positions so it
// follows horizontal scrolling, resizing and moving of columns. It only reads
// footer texts that the model has worked out.
//
// A text is never clipped: the grid widens a column to its footer (see
// neededWidth()), and where the user has dragged a column narrower the text
// is cut at its end with "…" (a sum keeps its leading digits, so it cannot
// pass for a smaller number) and the whole text is the cell's tooltip.
//
// For screen readers the row is an object of its own ("合计行", a child of
// the grid's accessible table) whose description holds its texts ("title：
// text" per shown column). While the sums would need the statement run again
// (a list read as it scrolls), the description follows once the event loop
// runs, so setting several footers in a row works them out once; textsSettled
// tells when it did.
#pragma once

#include <QWidget>

class QAbstractItemView;
class QHeaderView;

namespace grid {

class GridModel;

class GridFooter : public QWidget {
  Q_OBJECT
public:
  GridFooter(QHeaderView *header, GridModel *model, QWidget *parent);
  QSize sizeHint() const override;
  // The cell under a column, in this widget's coordinates.
  QRect cellRect(int logicalIndex) const;
  // The width a column needs to show its footer text whole; 0 without one.
  int neededWidth(int logicalIndex) const;
  // The footer text as its cell shows it at the column's present width.
  QString shownText(int logicalIndex) const;
  // Works the texts out (at once when that is cheap, else once the event
  // loop runs), updates the description and emits textsSettled.
  void scheduleRefresh();
  // The same once the event loop runs, however cheap: after titles or the
  // shown columns change (several in a row are told once, and never while
  // the header is still at work).
  void refreshLater();

signals:
  void textsSettled();

protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void refresh();

  bool m_refreshPending = false;

  QHeaderView *m_header;
  GridModel *m_model;
};

// Lets a screen reader reach a grid's footer row: installed once, it gives
// every DataGrid an accessible table with the footer row as its last child
// (and its column titles also while it has no rows). Install it before a
// grid is first told of (a grid's constructor, first thing).
void installFooterAccessibility();
// Once a grid is built: drops any other accessible object made for it
// while it was being built, so it has the one with the footer row.
void useFooterAccessibility(QAbstractItemView *view);

} // namespace grid
