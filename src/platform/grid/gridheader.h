// Column titles of a DataGrid. A title "group|column" is drawn in two rows:
// neighbouring columns with the same group share one cell above their own
// titles; a title without "|" fills both rows. The sort marker of a column
// (up for ascending, down for descending) is drawn at its right edge.
// A click on a title emits titleClicked, except a click on a shared group
// cell. A title cut by a narrow column tells its whole text as a tooltip.
#pragma once

#include <QHeaderView>

namespace grid {

class GridHeader : public QHeaderView {
  Q_OBJECT
public:
  explicit GridHeader(QWidget *parent = nullptr);

  // Any shown title holds a "|".
  bool twoLevel() const;
  QSize sizeHint() const override;
  // A mouse button is down on the titles: a width changing now is the
  // user's (dragging a border, or a double click on one).
  bool userResizing() const { return m_mouseDown; }
  // The width a column's title takes drawn whole (with the sort marker).
  int titleWidth(int logicalIndex) const { return sectionSizeFromContents(logicalIndex).width(); }

signals:
  void titleClicked(int logicalIndex);
  // The mouse button that resized columns (a border dragged or double
  // clicked) was let go.
  void resizeFinished();

protected:
  // Room for the title as drawn: the lower row of a two-level title (its
  // group cell is shared) and the sort marker beside it, which any title
  // may get by a click.
  QSize sectionSizeFromContents(int logicalIndex) const override;
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool viewportEvent(QEvent *event) override;

private:
  QString titleOf(int logicalIndex) const;
  int rowHeight() const;
  void drawCell(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text, bool withMarker) const;
  QPoint m_releasePos;
  bool m_mouseDown = false;
  bool m_resized = false; // a width changed while the button was down
};

} // namespace grid
