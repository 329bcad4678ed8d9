#include "platform/grid/datagrid.h"

#include <utility>
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/griddelegate.h"
#include "platform/grid/gridfooter.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridlayoutfile.h"
#include "platform/messages.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <numeric>

using grid::ColumnSpec;
using grid::GridModel;

DataGrid::DataGrid(QWidget *parent) : QTableView(parent) {
  // Before the model is set, which tells a screen reader of the grid.
  grid::installFooterAccessibility();
  m_model = new GridModel(this);
  // Before the view's own connections: an open editor is closed while the
  // view still knows it.
  connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::dropEditor);
  connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
    if (m_editor && m_editIndex.row() >= first && m_editIndex.row() <= last)
      dropEditor();
  });
  m_header = new grid::GridHeader(this);
  setHorizontalHeader(m_header);
  setModel(m_model);
  setItemDelegate(new grid::GridDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  m_footer = new grid::GridFooter(m_header, m_model, this);
  m_footer->hide();
  connect(m_footer, &grid::GridFooter::textsSettled, this, &DataGrid::fitWidths);

  // The header forgets widths, order and hidden columns on a reset; they are
  // kept in the column collection and put back after it.
  connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::captureView);
  connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyView);
  connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation, int first, int last) {
    for (int c = std::max(first, 0); c <= last && c < int(m_titleWidths.size()); ++c)
      m_titleWidths[size_t(c)] = -1;
    m_header->updateGeometry();
    updateGeometries();
    m_header->viewport()->update();
    fitWidths();
  });
  connect(m_model, &GridModel::footersChanged, this, [this] {
    if (m_footerShown != m_model->hasFooters())
      updateGeometries();
    fitWidths();
  });
  // New rows and changed values: the columns follow what they show. Rows of
  // a load up to measuredRows() and rows added a few at a time (a line
  // stored, a placeholder) are measured at once; a list read further is
  // measured as its rows show.
  connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
    if (first >= measuredRows() && last - first >= 8)
      return;
    if (measureRows(first, first < measuredRows() ? std::min(last, measuredRows() - 1) : last))
      fitWidths();
  });
  connect(m_model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &from, const QModelIndex &to) {
            if (!from.isValid() || !to.isValid())
              return;
            // A whole column told again (a format, a tick box): measured anew.
            if (from.row() == 0 && to.row() == m_model->rowCount() - 1)
              for (int c = from.column(); c <= to.column() && c < int(m_cellWidths.size()); ++c)
                m_cellWidths[size_t(c)] = -1;
            measureRows(from.row(), to.row());
            fitWidths();
          });
  connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { m_shownFirst = m_shownLast = -1; });
  // A read the view asked for (scrolling, the footers) stopped on an error:
  // told once the view's own work is over, never from inside a paint.
  connect(m_model, &GridModel::readFailed, this, [this](const QString &text) { msg::error(this, text); },
          Qt::QueuedConnection);
  connect(m_model, &GridModel::tickEdited, this, [this](int row, int column, bool ticked) {
    emit tickToggled(row, keyAt(row), m_model->fields().value(column), ticked);
  });
  connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (m_applying || size <= 0 || logical >= m_model->columnCount() || isColumnHidden(logical))
      return;
    m_model->spec(logical).width = size;
    if (m_header->userResizing()) {
      // The user's choice: kept as dragged, cut where narrower than its
      // content. The other columns follow when the button is let go.
      m_dragged.insert(m_model->fields().value(logical).toLower(), size);
      if (logical < int(m_fitted.size()))
        m_fitted[size_t(logical)] = size;
      return;
    }
    fitWidths();
  });
  connect(m_header, &grid::GridHeader::resizeFinished, this, &DataGrid::fitWidths);
  connect(m_header, &grid::GridHeader::titleClicked, this, &DataGrid::onTitleClicked);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
    if (std::exchange(m_buttonClick, false))
      return; // the click pressed a cell's button
    emit rowClicked(index.row(), m_model->fields().value(index.column()));
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    emit rowDoubleClicked(index.row(), m_model->fields().value(index.column()));
  });
  grid::useFooterAccessibility(this);
}

DataGrid::~DataGrid() {
  // The base destructor hides the children, and the footer then settles its
  // texts again: this grid is no longer a DataGrid by then.
  disconnect(m_footer, nullptr, this, nullptr);
}

// --- loading ---------------------------------------------------------------------

void DataGrid::setQuery(const QString &sql, const QVariantList &binds) { setQuery(sql, binds, db::connection()); }

void DataGrid::setQuery(const QString &sql, const QVariantList &binds, const QSqlDatabase &db) {
  m_model->setQuery(sql, binds, db);
}

void DataGrid::setQueryAll(const QString &sql, const QVariantList &binds) {
  m_model->setQuery(sql, binds, db::connection(), true);
}

void DataGrid::reloadAfterInsert(const QVariantList &keys) {
  m_model->reloadAfterInsert(db::connection(), m_keyField, keys);
}

void DataGrid::setQuery(QSqlQuery query) { m_model->setQuery(std::move(query)); }

void DataGrid::setRows(const QStringList &fields, const QList<QVariantList> &rows) { m_model->setRows(fields, rows); }

void DataGrid::clear() { m_model->clear(); }

void DataGrid::fetchAll() { m_model->fetchAll(); }

QString DataGrid::statement() const { return m_model->statement(); }

// --- view state ----------------------------------------------------------------------

int DataGrid::defaultWidth(int column) const {
  return m_defaultWidths.value(m_model->fields().value(column).toLower(), m_header->defaultSectionSize());
}

void DataGrid::captureView() {
  if (std::exchange(m_skipCapture, false))
    return;
  for (int c = 0; c < m_model->columnCount(); ++c) {
    ColumnSpec &s = m_model->spec(c);
    s.hidden = isColumnHidden(c);
    s.position = m_header->visualIndex(c);
  }
}

void DataGrid::applyView() {
  forgetMeasures();
  m_applying = true;
  const int n = m_model->columnCount();
  for (int c = 0; c < n; ++c) {
    const ColumnSpec &s = m_model->spec(c);
    m_header->resizeSection(c, s.width >= 0 ? s.width : defaultWidth(c));
    setColumnHidden(c, s.hidden);
  }
  // Known positions first, in their order; new fields after them in select order.
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    const int pa = m_model->spec(a).position, pb = m_model->spec(b).position;
    if ((pa >= 0) != (pb >= 0))
      return pa >= 0;
    return pa >= 0 && pa < pb;
  });
  for (int v = 0; v < n; ++v) {
    const int from = m_header->visualIndex(order[size_t(v)]);
    if (from != v)
      m_header->moveSection(from, v);
  }
  m_applying = false;
  measureRows(0, m_model->rowCount() - 1);
  fitWidths();
  updateGeometries();
  m_footer->update();
  m_footer->scheduleRefresh();
}

void DataGrid::updateGeometries() {
  QTableView::updateGeometries();
  placeFooter();
}

// The footer takes a strip under the rows, inside the viewport margins (the
// table view resets the bottom margin, so it is set again each time).
void DataGrid::placeFooter() {
  if (!m_footer)
    return; // still being built
  m_footerShown = m_model->hasFooters();
  const int h = m_footerShown ? m_footer->sizeHint().height() : 0;
  const QMargins m = viewportMargins();
  if (m.bottom() != h)
    setViewportMargins(m.left(), m.top(), m.right(), h);
  const QRect vg = viewport()->geometry();
  m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), h);
  m_footer->setVisible(m_footerShown);
  keepMinimumRows(); // the titles or the footer changed height
}

void DataGrid::paintEvent(QPaintEvent *event) {
  measureShownRows();
  m_model->beginPaint();
  QTableView::paintEvent(event);
}

// --- columns ------------------------------------------------------------------------

QString DataGrid::fieldAt(int position) const {
  if (position < 0 || position >= m_model->columnCount())
    return {};
  return m_model->fields().value(m_header->logicalIndex(position));
}

int DataGrid::positionOf(const QString &field) const {
  const int c = column(field);
  return c < 0 ? -1 : m_header->visualIndex(c);
}

void DataGrid::clearColumns() {
  m_model->clearSpecs();
  applyView();
  // The next load starts from the defaults too: the columns shown now must
  // not hand their places to fields of the same name in the new list.
  m_skipCapture = true;
}

void DataGrid::setTitle(const QString &field, const QString &title) {
  if (const int c = column(field); c >= 0)
    m_model->setTitle(c, title);
}

QString DataGrid::title(const QString &field) const {
  const int c = column(field);
  return c < 0 ? QString() : m_model->title(c);
}

void DataGrid::setColumnVisible(const QString &field, bool visible) {
  if (const int c = column(field); c >= 0) {
    // Showing a column again gives it back its last width: not a width set.
    const bool applying = std::exchange(m_applying, true);
    setColumnHidden(c, !visible);
    m_applying = applying;
    m_model->spec(c).hidden = !visible;
    m_footer->refreshLater(); // its description names the shown columns
    fitWidths();
    m_header->updateGeometry();
    updateGeometries();
  }
}

void DataGrid::setColumnVisibleAt(int position, bool visible) { setColumnVisible(fieldAt(position), visible); }

bool DataGrid::isColumnVisible(const QString &field) const {
  const int c = column(field);
  return c >= 0 && !isColumnHidden(c);
}

void DataGrid::setColumnWidth(const QString &field, int width) {
  if (const int c = column(field); c >= 0) {
    // The program's width replaces one the user dragged.
    m_dragged.remove(field.toLower());
    setBaseWidth(c, width);
  }
}

void DataGrid::setColumnWidthAt(int position, int width) { setColumnWidth(fieldAt(position), width); }

int DataGrid::columnWidth(const QString &field) const {
  const int c = column(field);
  if (c < 0)
    return 0;
  if (!isColumnHidden(c))
    return m_header->sectionSize(c);
  const int w = m_model->spec(c).width;
  return w >= 0 ? w : defaultWidth(c);
}

void DataGrid::moveColumn(const QString &field, int position) {
  const int c = column(field);
  if (c < 0 || position < 0 || position >= m_model->columnCount())
    return;
  m_header->moveSection(m_header->visualIndex(c), position);
}

void DataGrid::setDefaultWidth(const QString &field, int width) {
  m_defaultWidths.insert(field.toLower(), width);
  if (const int c = column(field); c >= 0 && m_model->spec(c).width < 0)
    fitWidths();
}

void DataGrid::setDisplayFormat(const QString &field, const QString &format) {
  if (const int c = column(field); c >= 0)
    m_model->setDisplayFormat(c, format);
}

void DataGrid::setTickColumn(const QString &field, bool on) {
  if (const int c = column(field); c >= 0)
    m_model->setTick(c, on);
}

void DataGrid::setTickToggleEnabled(bool on) {
  m_model->setTickToggleEnabled(on);
  viewport()->update();
}

// --- footers ------------------------------------------------------------------------

void DataGrid::setFooterSum(const QString &field, const QString &format) {
  if (const int c = column(field); c >= 0)
    m_model->setFooter(c, Footer::Sum, {}, format);
}

void DataGrid::setFooterCount(const QString &field, const QString &format) {
  if (const int c = column(field); c >= 0)
    m_model->setFooter(c, Footer::Count, {}, format);
}

void DataGrid::setFooterText(const QString &field, const QString &text) {
  if (const int c = column(field); c >= 0)
    m_model->setFooter(c, Footer::Text, text);
}

void DataGrid::clearFooter(const QString &field) {
  if (const int c = column(field); c >= 0)
    m_model->setFooter(c, Footer::None);
}

void DataGrid::setFooterAlignment(const QString &field, Qt::Alignment alignment) {
  if (const int c = column(field); c >= 0)
    m_model->setFooterAlignment(c, alignment);
}

DataGrid::Footer DataGrid::footerKind(const QString &field) const {
  const int c = column(field);
  return c < 0 ? Footer::None : m_model->spec(c).footer;
}

QString DataGrid::footerText(const QString &field) const {
  const int c = column(field);
  return c < 0 ? QString() : m_model->footerText(c);
}

double DataGrid::footerValue(const QString &field) const {
  const int c = column(field);
  if (c >= 0)
    return m_model->footerValue(c);
  // A list whose statement failed has no columns: still no total of it.
  if (!m_model->readError().isEmpty())
    throw Error(m_model->readError());
  return 0.0;
}

void DataGrid::recalcFooters() { m_model->recalcFooters(); }

// --- sorting ------------------------------------------------------------------------

DataGrid::Marker DataGrid::sortMarker(const QString &field) const {
  const int c = column(field);
  return c < 0 ? Marker::None : m_model->marker(c);
}

void DataGrid::setSortMarker(const QString &field, Marker marker) {
  if (const int c = column(field); c >= 0)
    m_model->setMarker(c, marker);
}

void DataGrid::sortBy(const QString &field, Qt::SortOrder order) {
  const int c = column(field);
  if (c < 0)
    return;
  m_model->sortByColumn(c, order);
  m_model->checkRead(); // a sort reads rows too
  m_model->setMarker(c, order == Qt::AscendingOrder ? Marker::Up : Marker::Down);
  // The line the user was on is where the eye looks for it.
  if (currentIndex().isValid())
    scrollTo(currentIndex());
}

void DataGrid::onTitleClicked(int logical) {
  const QString field = m_model->fields().value(logical);
  if (field.isEmpty() || !commitEdit())
    return;
  if (m_sortOnTitleClick &&
      !msg::guarded(this, [&] {
        sortBy(field, m_model->marker(logical) == Marker::Up ? Qt::DescendingOrder : Qt::AscendingOrder);
      }))
    return;
  emit titleClicked(field, m_header->visualIndex(logical));
}

// --- rows --------------------------------------------------------------------------

QVariant DataGrid::value(int row, const QString &field) const { return m_model->value(row, column(field)); }

void DataGrid::setValue(int row, const QString &field, const QVariant &value) {
  m_model->setValue(row, column(field), value);
}

QSqlRecord DataGrid::record(int row) const { return m_model->record(row); }

QVariant DataGrid::keyAt(int row) const { return m_model->value(row, column(m_keyField)); }

int DataGrid::rowOfKey(const QVariant &key) {
  const int k = column(m_keyField);
  if (k < 0)
    return -1;
  int row = 0;
  for (;;) {
    for (; row < m_model->dataRowCount(); ++row)
      if (m_model->value(row, k) == key)
        return row;
    if (!m_model->canFetchMore({}))
      return -1;
    m_model->fetchMore({});
  }
}

QVariantList DataGrid::rowKeys() {
  m_model->fetchAll();
  QVariantList keys;
  keys.reserve(m_model->dataRowCount());
  for (int r = 0; r < m_model->dataRowCount(); ++r)
    keys << keyAt(r);
  return keys;
}

int DataGrid::currentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

QVariant DataGrid::currentKey() const {
  const int r = currentRow();
  return r < 0 ? QVariant() : keyAt(r);
}

void DataGrid::setCurrentRow(int row) {
  if (row < 0 || row >= m_model->rowCount())
    return;
  int c = currentIndex().isValid() ? currentIndex().column() : m_header->logicalIndexAt(0);
  if (c < 0)
    c = 0;
  setCurrentIndex(m_model->index(row, c));
}

QList<int> DataGrid::selectedRows() const {
  QSet<int> rows;
  if (selectionModel())
    for (const QItemSelectionRange &r : selectionModel()->selection())
      for (int i = r.top(); i <= r.bottom(); ++i)
        rows.insert(i);
  QList<int> out(rows.begin(), rows.end());
  std::sort(out.begin(), out.end());
  return out;
}

QVariantList DataGrid::selectedKeys() const {
  QVariantList keys;
  for (int r : selectedRows())
    if (!isPlaceholder(r))
      keys << keyAt(r);
  return keys;
}

void DataGrid::removeRowsByKey(const QVariantList &keys) {
  const int k = column(m_keyField);
  if (k < 0 || keys.isEmpty())
    return;
  QList<int> rows;
  for (int r = 0; r < m_model->dataRowCount(); ++r)
    if (keys.contains(m_model->value(r, k)))
      rows << r;
  m_model->removeRowsAt(rows);
}

// --- colours ------------------------------------------------------------------------

void DataGrid::setCellColors(CellColorFn fn) { m_model->setCellColors(std::move(fn)); }

void DataGrid::refreshColors() {
  m_model->beginPaint();
  viewport()->update();
}

// --- texts --------------------------------------------------------------------------

QList<DataGrid::ColumnInfo> DataGrid::visibleColumns() const {
  QList<ColumnInfo> out;
  for (int v = 0; v < m_model->columnCount(); ++v) {
    const int c = m_header->logicalIndex(v);
    if (isColumnHidden(c))
      continue;
    ColumnInfo info;
    info.field = m_model->fields().value(c);
    info.title = m_model->title(c);
    info.width = m_header->sectionSize(c);
    info.alignment = Qt::AlignLeft;
    for (int r = 0; r < m_model->rowCount(); ++r) {
      const QVariant val = m_model->value(r, c);
      if (!val.isNull()) {
        if (gridtext::isNumber(val))
          info.alignment = Qt::AlignRight;
        break;
      }
    }
    out << info;
  }
  return out;
}

QString DataGrid::text(int row, const QString &field) const {
  const int c = column(field);
  return c < 0 ? QString() : m_model->displayText(row, c);
}

QStringList DataGrid::rowTexts(int row) const {
  QStringList out;
  for (int v = 0; v < m_model->columnCount(); ++v) {
    const int c = m_header->logicalIndex(v);
    if (!isColumnHidden(c))
      out << m_model->displayText(row, c);
  }
  return out;
}

QList<QStringList> DataGrid::allRowTexts() {
  // A long list's texts (a grid print's) take a while: under the wait box.
  const LongWork::Run work(this, m_model->countRows() >= LongWork::longList());
  m_model->fetchAll();
  QList<QStringList> out;
  out.reserve(m_model->dataRowCount());
  for (int r = 0; r < m_model->dataRowCount(); ++r) {
    out << rowTexts(r);
    LongWork::tick();
  }
  return out;
}

QStringList DataGrid::footerTexts() const {
  QStringList out;
  for (int v = 0; v < m_model->columnCount(); ++v) {
    const int c = m_header->logicalIndex(v);
    if (!isColumnHidden(c))
      out << m_model->footerText(c);
  }
  return out;
}

// --- layout file ----------------------------------------------------------------------

QString DataGrid::layoutRefusal() const {
  if (!m_model->readError().isEmpty())
    return QStringLiteral("列表没有读出（%1）").arg(m_model->readError());
  if (m_model->columnCount() == 0)
    return QStringLiteral("列表没有列");
  return {};
}

bool DataGrid::saveLayout(const QString &path, QString *error) const {
  if (const QString refused = layoutRefusal(); !refused.isEmpty()) {
    if (error)
      *error = refused;
    return false;
  }
  QList<grid::LayoutColumn> cols;
  for (int v = 0; v < m_model->columnCount(); ++v) {
    const int c = m_header->logicalIndex(v);
    const ColumnSpec &s = m_model->spec(c);
    grid::LayoutColumn lc;
    lc.field = m_model->fields().value(c);
    lc.title = m_model->title(c);
    // The width as set or fitted, without the room left shared out (which
    // depends on the window); a width the user dragged as dragged.
    lc.width = !isColumnHidden(c) && c < int(m_fitted.size()) && m_fitted[size_t(c)] > 0 ? m_fitted[size_t(c)]
                                                                                      : columnWidth(lc.field);
    lc.visible = !isColumnHidden(c);
    lc.footer = s.footer;
    lc.footerText = s.footerText;
    lc.footerFormat = s.footerFormat;
    lc.footerAlignment = s.footerAlignment;
    cols << lc;
  }
  return grid::writeLayoutFile(path, cols, error);
}

bool DataGrid::loadLayout(const QString &path) {
  const auto file = grid::readLayoutFile(path);
  if (!file)
    return false;
  // Columns of the file that the grid has, each once, in the file's order.
  QList<int> named;
  for (const grid::LayoutColumn &lc : *file) {
    const int c = column(lc.field);
    if (c < 0 || named.contains(c))
      continue;
    named << c;
    if (!lc.title.isEmpty())
      m_model->setTitle(c, lc.title);
    // A width the user dragged in this run stays over the saved one.
    setBaseWidth(c, lc.width);
    setColumnVisible(lc.field, lc.visible);
    m_model->setFooter(c, lc.footer, lc.footerText, lc.footerFormat);
    m_model->setFooterAlignment(c, lc.footerAlignment);
  }
  // The named columns take the places they hold now, in the file's order;
  // the others stay where they are.
  QList<int> places;
  for (int c : named)
    places << m_header->visualIndex(c);
  std::sort(places.begin(), places.end());
  for (qsizetype i = 0; i < named.size(); ++i) {
    const int from = m_header->visualIndex(named[i]);
    if (from != places[i])
      m_header->moveSection(from, places[i]);
  }
  updateGeometries();
  return true;
}
