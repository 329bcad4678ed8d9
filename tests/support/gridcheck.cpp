#include "support/gridcheck.h"
#include "platform/grid/datagrid.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>

namespace gridcheck {

namespace {

// Beside a title: its margins and the sort marker the header draws at the
// right edge.
constexpr int kTitleRoom = 2 + 14;

} // namespace

QStringList cutColumns(DataGrid *g) {
  QStringList out;
  const QFontMetrics titleFont(g->horizontalHeader()->font());
  for (const DataGrid::ColumnInfo &c : g->visibleColumns()) {
    const QString title = c.title.mid(c.title.indexOf(QLatin1Char('|')) + 1);
    int needs = titleFont.horizontalAdvance(title) + kTitleRoom;
    const int col = g->gridModel()->fieldIndex(c.field);
    for (int r = 0; r < g->rowCount(); ++r) {
      const QModelIndex index = g->model()->index(r, col);
      QStyleOptionViewItem opt;
      opt.initFrom(g);
      opt.font = g->font();
      opt.fontMetrics = QFontMetrics(g->font());
      needs = std::max(needs, g->itemDelegateForIndex(index)->sizeHint(opt, index).width());
    }
    if (needs > c.width)
      out << QStringLiteral("%1: needs %2, has %3").arg(c.field).arg(needs).arg(c.width);
  }
  return out;
}

} // namespace gridcheck
