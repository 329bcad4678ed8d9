/*
 * Checks a DataGrid against the width, tooltip, accessibility and row-height rules by measuring
 * the grid itself. Widths come from the delegate's size hints and the style's item size in the
 * grid's own font. Tooltips come from sending the viewport a tooltip help event, and headers and
 * footer from the grid's accessible table interface. measuredRows() picks the rows that
 * cutColumns() and hiddenRows() look at, and tipAt() serves wrongTips().
 */
#include "support/gridcheck.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridfooter.h"
#include "platform/grid/gridtext.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace gridcheck {

namespace {

// Beside a title: its margins and the sort marker the header draws at the
// right edge.
constexpr int kTitleRoom = 2 + 14;

QStyleOptionViewItem cellOption(const DataGrid *g) {
  // The option carries the grid's palette, state and font, so sizeHint and sizeFromContents
  // measure in the font the grid draws with.
  QStyleOptionViewItem opt;
  opt.initFrom(g);
  opt.font = g->font();
  opt.fontMetrics = QFontMetrics(g->font());
  return opt;
}

// The width a cell takes drawn whole, as the delegate measures it.
int cellNeed(DataGrid *g, int row, int col) {
  const QModelIndex index = g->model()->index(row, col);
  return g->itemDelegateForIndex(index)->sizeHint(cellOption(g), index).width();
}

// The widest text the grid shows whole in any column.
int capWidth(const DataGrid *g) {
  QStyleOptionViewItem opt = cellOption(g);
  opt.features |= QStyleOptionViewItem::HasDisplay;
  // The cap is the item width of textCapChars() copies of one character, so it follows the grid's
  // font rather than a fixed pixel count.
  opt.text = QString(DataGrid::textCapChars(), QChar(0x4E2D));
  return g->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), g).width();
}

// The rows the grid measures: the first ones read and those in view.
QList<int> measuredRows(DataGrid *g) {
  QSet<int> rows;
  for (int r = 0; r < std::min(g->rowCount(), DataGrid::measuredRows()); ++r)
    rows.insert(r);
  if (g->isVisible() && g->rowCount() > 0) {
    // rowAt gives -1 below the last row, so when the view reaches past the end the range runs to
    // the last row. For example, 200 rows, measuredRows() of 50 and rows 120 to 140 in view give
    // 0..49 and 120..140; the set drops any overlap.
    const int first = std::max(g->rowAt(0), 0);
    int last = g->rowAt(g->viewport()->height() - 1);
    if (last < 0)
      last = g->rowCount() - 1;
    for (int r = first; r <= last; ++r)
      rows.insert(r);
  }
  QList<int> out(rows.begin(), rows.end());
  std::sort(out.begin(), out.end());
  return out;
}

bool isNumberColumn(DataGrid *g, int col, const QList<int> &rows) {
  // The first non-placeholder row with a non-null value decides the column's kind; a column
  // holding only nulls or placeholders counts as text.
  for (int r : rows)
    if (!g->isPlaceholder(r))
      if (const QVariant v = g->gridModel()->value(r, col); !v.isNull())
        return gridtext::isNumber(v);
  return false;
}

} // namespace

QStringList cutColumns(DataGrid *g) {
  QStringList out;
  const QFontMetrics titleFont(g->horizontalHeader()->font());
  const QList<int> rows = measuredRows(g);
  const int cap = capWidth(g);
  int used = 0;
  for (const DataGrid::ColumnInfo &c : g->visibleColumns())
    used += c.width;
  const bool roomLeft = used < g->viewport()->width();
  for (const DataGrid::ColumnInfo &c : g->visibleColumns()) {
    // A user-sized column skips every check, the footer check included.
    if (g->isUserWidth(c.field))
      continue;
    const int col = g->gridModel()->fieldIndex(c.field);
    // indexOf gives -1 when there is no '|', so mid(0) keeps the whole title; when there is one,
    // only the lower row is measured.
    const QString title = c.title.mid(c.title.indexOf(QLatin1Char('|')) + 1);
    int needs = titleFont.horizontalAdvance(title) + kTitleRoom;
    const bool number = isNumberColumn(g, col, rows);
    int widest = 0;
    for (int r : rows)
      widest = std::max(widest, cellNeed(g, r, col));
    // For example, a 60 px title plus 16 gives 76, and a text column's widest cell of 300 against
    // a cap of 200 gives needs 200. A width of 180 fails the first test; a width of 250 fails the
    // second when the columns leave free space.
    needs = std::max(needs, number ? widest : std::min(widest, cap));
    if (needs > c.width)
      out << QStringLiteral("%1: needs %2, has %3").arg(c.field).arg(needs).arg(c.width);
    else if (!number && widest > c.width && roomLeft)
      out << QStringLiteral("%1: cut at %2 of %3 while %4 px of the view are free")
                 .arg(c.field)
                 .arg(c.width)
                 .arg(widest)
                 .arg(g->viewport()->width() - used);
    const QString footer = g->footerText(c.field);
    if (g->footerRow()->shownText(col) != footer)
      out << QStringLiteral("%1: footer %2 shown as %3").arg(c.field, footer, g->footerRow()->shownText(col));
  }
  return out;
}

QString tipAt(DataGrid *g, int row, const QString &field) {
  const QModelIndex index = g->model()->index(row, g->gridModel()->fieldIndex(field));
  // Scrolling and running the event loop first make visualRect give the cell's place after the
  // scroll.
  g->scrollTo(index);
  QApplication::processEvents();
  const QPoint at = g->visualRect(index).center();
  const QPoint global = g->viewport()->mapToGlobal(at);
  // A tip shown first: a cell without a tooltip hides it, keeping its text.
  const QString probe = QStringLiteral("\x01probe");
  QToolTip::showText(global, probe, g->viewport());
  QHelpEvent help(QEvent::ToolTip, at, global);
  QApplication::sendEvent(g->viewport(), &help);
  const QString tip = QToolTip::text();
  // If the tip still reads the probe, the cell showed no tip of its own, and the result is empty.
  return tip == probe ? QString() : tip;
}

QStringList wrongTips(DataGrid *g) {
  QStringList out;
  if (!g->isVisible() || g->rowCount() == 0)
    return out;
  const int first = std::max(g->rowAt(0), 0);
  int last = g->rowAt(g->viewport()->height() - 1);
  if (last < 0)
    last = g->rowCount() - 1;
  for (const DataGrid::ColumnInfo &c : g->visibleColumns()) {
    const int col = g->gridModel()->fieldIndex(c.field);
    for (int r = first; r <= last; ++r) {
      const QString text = g->text(r, c.field);
      // A cell counts as cut when its delegate width exceeds the column width; cut cells with
      // empty text are not hovered.
      const bool cut = cellNeed(g, r, col) > c.width;
      if (!cut || text.isEmpty())
        continue;
      if (const QString tip = tipAt(g, r, c.field); tip != text)
        out << QStringLiteral("%1 row %2: %3").arg(c.field).arg(r).arg(tip);
      break; // one cut cell per column
    }
  }
  // Hides the last tip so it does not stay up for the next check.
  QToolTip::hideText();
  return out;
}

QStringList unreadable(DataGrid *g) {
  QStringList out;
  QApplication::processEvents(); // the description follows once the event loop runs
  QAccessibleInterface *table = QAccessible::queryAccessibleInterface(g);
  if (!table || !table->tableInterface())
    return {QStringLiteral("no accessible table")};
  QStringList said;
  // said lists the non-empty footers in shown column order, the order the footer's description
  // must follow.
  for (const DataGrid::ColumnInfo &c : g->visibleColumns())
    if (const QString text = g->footerText(c.field); !text.isEmpty())
      said << QString(c.title).replace(QLatin1Char('|'), QLatin1Char(' ')) + QStringLiteral("：") + text;
  QAccessibleInterface *last = table->childCount() > 0 ? table->child(table->childCount() - 1) : nullptr;
  if (g->footerRow()->isVisible()) {
    // The last child must have both the footer role and that name; otherwise the mismatch is
    // reported and the description is not compared.
    if (!last || last->role() != QAccessible::Footer || last->text(QAccessible::Name) != QStringLiteral("合计行"))
      out << QStringLiteral("the footer row is not the table's last child");
    else if (last->text(QAccessible::Description) != said.join(QStringLiteral("；")))
      out << QStringLiteral("footer said \"%1\", shows \"%2\"")
                 .arg(last->text(QAccessible::Description), said.join(QStringLiteral("；")));
  }
  // As the bridge finds a column's header: through the cell in row 0.
  for (const DataGrid::ColumnInfo &c : g->visibleColumns()) {
    const int col = g->gridModel()->fieldIndex(c.field);
    // Row 0 is asked for even when the grid has no rows. A missing cell or header gives an empty
    // name, which never equals a non-empty title.
    QAccessibleInterface *cell = table->tableInterface()->cellAt(0, col);
    QAccessibleTableCellInterface *ci = cell ? cell->tableCellInterface() : nullptr;
    const QList<QAccessibleInterface *> headers = ci ? ci->columnHeaderCells() : QList<QAccessibleInterface *>();
    for (QAccessibleInterface *h : headers)
      QAccessible::uniqueId(h); // the cache owns what was made for the asking, as for the bridge
    const QString name = headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
    const QString title = QString(c.title).replace(QLatin1Char('|'), QLatin1Char(' '));
    if (name != title)
      out << QStringLiteral("%1: header read as \"%2\"").arg(c.field, name);
  }
  return out;
}

QStringList hiddenRows(DataGrid *g) {
  QStringList out;
  const int view = g->viewport()->height();
  for (int r : measuredRows(g))
    if (g->rowHeight(r) > view)
      out << QStringLiteral("row %1 is %2 px tall, the list shows %3").arg(r).arg(g->rowHeight(r)).arg(view);
  const int wanted = std::min(g->rowCount(), 3);
  int whole = 0;
  // Counts whole rows from row 0 until one's bottom passes the view. With a 100 px view and 40 px
  // rows, rows 0 and 1 fit, row 2 ends at 120, and the count stops at 2 of the 3 wanted.
  for (int r = 0; r < g->rowCount() && whole < wanted; ++r) {
    if (g->rowViewportPosition(r) + g->rowHeight(r) > view)
      break;
    ++whole;
  }
  if (whole < wanted)
    out << QStringLiteral("%1 whole rows in view of %2, %3 px high").arg(whole).arg(g->rowCount()).arg(view);
  return out;
}

} // namespace gridcheck
