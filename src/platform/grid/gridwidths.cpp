// Column widths of the DataGrid: measured from what the grid shows, fitted at
// every load and change, room left shared out, the user's dragged widths
// kept, and cut cells told whole as tooltips (see "widths" in datagrid.h).
#include "platform/grid/datagrid.h"
#include "platform/grid/griddelegate.h"
#include "platform/grid/gridfooter.h"
#include "platform/grid/gridheader.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <algorithm>
#include <numeric>

using grid::ColumnSpec;

namespace {

// Footers of up to this many rows in memory are added up at once to fit
// their columns; a longer list's when the event loop next runs (as its
// painting would), not inside a title click or a scroll.
constexpr int kSummedAtOnce = 5000;

// The widest line of a text (a note may hold line breaks).
int textAdvance(const QFontMetrics &fm, const QString &text) {
  if (!text.contains(QLatin1Char('\n')))
    return fm.horizontalAdvance(text);
  int w = 0;
  for (const QString &line : text.split(QLatin1Char('\n')))
    w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

// Hands out free pixels to columns that can use them (room > 0), in equal
// shares, none more than its room.
void share(int free, const std::vector<int> &room, std::vector<int> &widths) {
  std::vector<int> given(room.size(), 0);
  for (;;) {
    std::vector<size_t> open;
    for (size_t c = 0; c < room.size(); ++c)
      if (given[c] < room[c])
        open.push_back(c);
    if (open.empty() || free <= 0)
      break;
    const int each = std::max(1, free / int(open.size()));
    for (size_t c : open) {
      const int give = std::min({each, room[c] - given[c], free});
      given[c] += give;
      free -= give;
      if (free == 0)
        break;
    }
  }
  for (size_t c = 0; c < room.size(); ++c)
    widths[c] += given[c];
}

} // namespace

void DataGrid::setStretchField(const QString &field) {
  m_stretchField = field;
  fitWidths();
}

bool DataGrid::isUserWidth(const QString &field) const { return m_dragged.contains(field.toLower()); }

bool DataGrid::footersAtHand() const {
  return !m_model->hasFooters() || m_model->footersWorkedOut() ||
         (m_model->footersCheap() && m_model->rowCount() <= kSummedAtOnce);
}

int DataGrid::neededWidth(const QString &field) const {
  const int c = column(field);
  if (c < 0)
    return 0;
  const int footer = footersAtHand() ? m_footer->neededWidth(c) : 0;
  return std::max({titleNeed(c), cellNeed(c), footer});
}

bool DataGrid::isCellCut(int row, const QString &field) const {
  const int c = column(field);
  if (c < 0 || row < 0 || row >= m_model->rowCount() || isColumnHidden(c))
    return false;
  if (!wordWrap())
    return cellWidth(row, c) > m_header->sectionSize(c);
  // Wrapped: cut when its lines need more than the row's height.
  const QModelIndex index = m_model->index(row, c);
  QStyleOptionViewItem opt;
  initViewItemOption(&opt);
  opt.rect = QRect(0, 0, m_header->sectionSize(c) - (showGrid() ? 1 : 0), rowHeight(row));
  opt.features |= QStyleOptionViewItem::WrapText;
  return itemDelegateForIndex(index)->sizeHint(opt, index).height() > rowHeight(row);
}

void DataGrid::setMinimumRows(int rows) {
  m_minimumRows = rows;
  keepMinimumRows();
}

void DataGrid::keepMinimumRows() {
  if (m_minimumRows <= 0)
    return;
  const int h = 2 * frameWidth() + m_header->sizeHint().height() +
                m_minimumRows * verticalHeader()->defaultSectionSize() +
                horizontalScrollBar()->sizeHint().height() + viewportMargins().bottom();
  if (minimumHeight() != h)
    setMinimumHeight(h);
}

void DataGrid::setWrapLines(int lines) {
  m_wrapLines = lines;
  setWordWrap(lines > 0);
  fitRowHeights();
}

void DataGrid::fitRowHeights() {
  if (m_wrapLines <= 0)
    return;
  resizeRowsToContents();
  const int most =
      m_wrapLines * fontMetrics().lineSpacing() + verticalHeader()->defaultSectionSize() - fontMetrics().height();
  for (int r = 0; r < m_model->rowCount(); ++r)
    if (rowHeight(r) > most)
      setRowHeight(r, most);
}

// --- measuring -------------------------------------------------------------------------

int DataGrid::baseWidth(int c) const {
  const int w = m_model->spec(c).width;
  return w >= 0 ? w : defaultWidth(c);
}

void DataGrid::setBaseWidth(int c, int width) {
  m_model->spec(c).width = width;
  fitWidths();
}

int DataGrid::titleNeed(int c) const {
  if (m_titleWidths.size() != size_t(m_model->columnCount()))
    m_titleWidths.assign(size_t(m_model->columnCount()), -1);
  int &w = m_titleWidths[size_t(c)];
  if (w < 0) {
    // As the header measures it (the lower row of a two-level title, the
    // sort marker), plus the grid's line.
    w = m_header->titleWidth(c) + (showGrid() ? 1 : 0);
  }
  return w;
}

// The width a cell's text takes drawn whole, its margins and the grid's line
// included; 0 for an empty cell.
int DataGrid::cellWidth(int row, int c) const {
  if (m_cellMargin < 0) {
    QStyleOptionViewItem opt;
    opt.initFrom(this);
    opt.font = font();
    opt.fontMetrics = fontMetrics();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("0");
    const int grid = showGrid() ? 1 : 0;
    m_cellMargin = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).width() -
                   fontMetrics().horizontalAdvance(opt.text) + grid;
    opt.text.clear();
    opt.features = QStyleOptionViewItem::HasCheckIndicator;
    m_tickWidth = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).width() + grid;
  }
  const ColumnSpec &s = m_model->spec(c);
  if (s.tick && !m_model->isPlaceholder(row))
    return m_tickWidth;
  const QString text = m_model->displayText(row, c);
  if (text.isEmpty())
    return 0;
  return textAdvance(fontMetrics(), text) + m_cellMargin + (s.button ? grid::GridDelegate::buttonWidth : 0);
}

// The widest cell measured: a number whole, a text up to the cap.
int DataGrid::cellNeed(int c) const {
  if (c >= int(m_cellWidths.size()) || m_cellWidths[size_t(c)] <= 0)
    return 0;
  // One pixel over the measure: a text laid out may round up where the
  // measure rounded down.
  const int w = m_cellWidths[size_t(c)] + 1;
  if (m_numeric[size_t(c)] == 1)
    return w;
  const int cap = fontMetrics().horizontalAdvance(QString(textCapChars(), QChar(0x4E2D))) + m_cellMargin;
  return std::min(w, cap);
}

void DataGrid::forgetMeasures() {
  const size_t n = size_t(m_model->columnCount());
  m_cellWidths.assign(n, -1);
  m_numeric.assign(n, -1);
  m_titleWidths.assign(n, -1);
  m_fitted.assign(n, 0);
  m_shownFirst = m_shownLast = -1;
}

bool DataGrid::measureRows(int first, int last) {
  const int n = m_model->columnCount();
  if (m_cellWidths.size() != size_t(n))
    forgetMeasures();
  first = std::max(first, 0);
  last = std::min({last, first + measuredRows() - 1, m_model->rowCount() - 1});
  bool grew = false;
  for (int c = 0; c < n; ++c) {
    int &widest = m_cellWidths[size_t(c)];
    signed char &numeric = m_numeric[size_t(c)];
    const int before = widest;
    for (int r = first; r <= last; ++r) {
      if (numeric < 0 && !m_model->isPlaceholder(r)) {
        const QVariant v = m_model->value(r, c);
        if (!v.isNull())
          numeric = (m_model->spec(c).tick || gridtext::isNumber(v)) ? 1 : 0;
      }
      widest = std::max(widest, cellWidth(r, c));
    }
    grew = grew || (widest > before && !isColumnHidden(c));
  }
  return grew;
}

// The rows in view, measured when they change (a list scrolled, read
// further or sorted): what is shown fits, however long the list.
void DataGrid::measureShownRows() {
  if (m_model->rowCount() == 0)
    return;
  const int first = rowAt(0);
  if (first < 0)
    return;
  int last = rowAt(viewport()->height() - 1);
  if (last < 0)
    last = m_model->rowCount() - 1;
  if (first == m_shownFirst && last == m_shownLast)
    return;
  m_shownFirst = first;
  m_shownLast = last;
  if (measureRows(first, last))
    scheduleFit(); // not while painting
}

// --- fitting ---------------------------------------------------------------------------

void DataGrid::scheduleFit() {
  if (m_fitQueued)
    return;
  m_fitQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_fitQueued = false;
        fitWidths();
      },
      Qt::QueuedConnection);
}

void DataGrid::fitWidths() {
  if (!m_footer || m_fitting)
    return;
  const int n = m_model->columnCount();
  if (m_cellWidths.size() != size_t(n))
    forgetMeasures();
  const bool footersReady = footersAtHand();
  if (!footersReady)
    m_footer->refreshLater(); // it settles and the grid fits again
  m_fitting = true;
  std::vector<int> room(size_t(n), 0); // what a text cut at the cap could still use
  int used = 0, stretch = -1;
  for (int c = 0; c < n; ++c) {
    m_fitted[size_t(c)] = 0;
    if (isColumnHidden(c))
      continue;
    const QString key = m_model->fields().value(c).toLower();
    int w;
    if (const auto dragged = m_dragged.constFind(key); dragged != m_dragged.cend()) {
      w = *dragged;
    } else {
      const int footer = footersReady ? m_footer->neededWidth(c) : 0;
      w = std::max({baseWidth(c), titleNeed(c), cellNeed(c), footer});
      if (m_numeric[size_t(c)] != 1)
        room[size_t(c)] = std::max(0, m_cellWidths[size_t(c)] + 1 - w);
      if (!m_stretchField.isEmpty() && key == m_stretchField.toLower())
        stretch = c;
    }
    m_fitted[size_t(c)] = w;
    used += w;
  }
  std::vector<int> widths = m_fitted;
  if (const int free = viewport()->width() - used; free > 0) {
    if (stretch >= 0)
      widths[size_t(stretch)] += free;
    else
      share(free, room, widths);
  }
  const bool applying = std::exchange(m_applying, true);
  for (int c = 0; c < n; ++c)
    if (!isColumnHidden(c) && m_header->sectionSize(c) != widths[size_t(c)])
      m_header->resizeSection(c, widths[size_t(c)]);
  m_applying = applying;
  m_fitting = false;
  fitRowHeights();
}

// --- events ----------------------------------------------------------------------------

bool DataGrid::showCellTip(QHelpEvent *event) {
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid())
    return false;
  const QString field = m_model->fields().value(index.column());
  if (!isCellCut(index.row(), field))
    return false;
  QToolTip::showText(event->globalPos(), m_model->displayText(index.row(), index.column()), viewport(),
                     visualRect(index));
  return true;
}

bool DataGrid::viewportEvent(QEvent *event) {
  switch (event->type()) {
  case QEvent::ToolTip:
    // A cut cell tells its whole text; any other cell the grid's own hint.
    if (showCellTip(static_cast<QHelpEvent *>(event)))
      return true;
    break;
  case QEvent::Resize: {
    const bool done = QTableView::viewportEvent(event);
    fitWidths();
    return done;
  }
  default: break;
  }
  return QTableView::viewportEvent(event);
}

void DataGrid::changeEvent(QEvent *event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    m_cellMargin = -1;
    forgetMeasures();
    measureRows(0, m_model->rowCount() - 1);
    fitWidths();
  }
}
