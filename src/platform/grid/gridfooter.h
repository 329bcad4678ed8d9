// The footer row of a DataGrid: one cell under each shown column with the
// column's footer text, placed by the title row's section positions so it
// follows horizontal scrolling, resizing and moving of columns. It only reads
// footer texts that the model has worked out. Painted only, so its texts are
// also its accessible description ("title: text" per shown column); while
// the sums would need the statement run again (a list read as it scrolls),
// the description follows once the event loop runs, so setting several
// footers in a row works them out once.
#pragma once

#include <QWidget>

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

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void updateAccessibleText();
  void scheduleAccessibleText();

  bool m_accessiblePending = false;

  QHeaderView *m_header;
  GridModel *m_model;
};

} // namespace grid
