#include "core/gridlayouts.h"
#include "core/TFrm_shopmanage.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridfooter.h"
#include "platform/grid/gridlayoutfile.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace gridlayouts {

namespace {

// Free texts (names, notes) may be long: a default never grows past this
// many characters of the grid's font.
constexpr int kWidestFitChars = 15;
// Rows looked at for a default width.
constexpr int kRowsMeasured = 200;

// The longest form of the values the lists show in a fixed shape, so that a
// column fits them before the first such row is listed.
QString longestForm(const QString &field) {
  if (field.endsWith(QStringLiteral("日期")))
    return QStringLiteral("2026-12-28");
  if (field == QStringLiteral("单据号"))
    return QStringLiteral("202612280000W");
  return QString();
}

int textWidth(const DataGrid *g, const QString &text) {
  QStyleOptionViewItem opt;
  opt.initFrom(g);
  opt.font = g->font();
  opt.fontMetrics = QFontMetrics(opt.font);
  opt.features |= QStyleOptionViewItem::HasDisplay;
  opt.text = text;
  return g->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), g).width();
}

// The columns from a position on that no default width names keep their
// width where their content fits (a note after the listed columns).
void widenRest(DataGrid *g, int from) {
  for (int p = from; p < g->columnCount(); ++p)
    g->setColumnWidthAt(p, std::max(g->columnWidth(g->fieldAt(p)), contentWidth(g, p)));
}

// Keeps one column filling the view as the view is resized.
class Filler : public QObject {
public:
  QString field;

  Filler(DataGrid *g, const QString &field) : QObject(g), field(field), m_grid(g) {
    setObjectName(QStringLiteral("gridlayouts_filler"));
    g->viewport()->installEventFilter(this);
  }
  void apply() const {
    const int p = m_grid->positionOf(field);
    if (p < 0 || !m_grid->isColumnVisible(field))
      return;
    int others = 0;
    for (int i = 0; i < m_grid->columnCount(); ++i)
      if (i != p && m_grid->isColumnVisible(m_grid->fieldAt(i)))
        others += m_grid->columnWidth(m_grid->fieldAt(i));
    m_grid->setColumnWidthAt(p, std::max(contentWidth(m_grid, p), m_grid->viewport()->width() - others));
  }
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::Resize && watched == m_grid->viewport())
      apply();
    return false;
  }

private:
  DataGrid *m_grid;
};

} // namespace

int contentWidth(const DataGrid *g, int position) {
  const int logical = g->horizontalHeader()->logicalIndex(position);
  if (logical < 0)
    return 0;
  const int grid = g->showGrid() ? 1 : 0;
  int rows = 0;
  QStyleOptionViewItem opt;
  opt.initFrom(g);
  opt.font = g->font();
  opt.fontMetrics = QFontMetrics(opt.font);
  const int n = std::min(g->rowCount(), kRowsMeasured);
  for (int r = 0; r < n; ++r) {
    const QModelIndex index = g->model()->index(r, logical);
    rows = std::max(rows, g->itemDelegateForIndex(index)->sizeHint(opt, index).width());
  }
  const QString sample = longestForm(g->fieldAt(position));
  const int fixed = sample.isEmpty() ? 0 : textWidth(g, sample);
  const int title = g->horizontalHeader()->sectionSizeHint(logical);
  const int widest = textWidth(g, QString(kWidestFitChars, QChar(0x4E2D)));
  // A footer always shows whole, however wide: a sum cut short reads as
  // another number (its width holds the cell's line already).
  const int footer = g->footerRow()->neededWidth(logical);
  return std::max(std::max({std::min(rows, widest), fixed, title}) + grid, footer);
}

QString folder() { return programfolder::file(QStringLiteral("jxcplcolumn/")); }

QString ensureFolder() {
  const QString f = folder();
  if (!QDir().mkpath(f))
    throw Error(QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(f)));
  return f;
}

QString path(const QString &file) { return folder() + file; }

void clearcolumns(TFrm_shopmanage *w) {
  if (!w)
    return;
  for (const char *name : {"DBGridEh1", "DBGridEh2", "DBGridEh5"})
    if (auto *g = w->findChild<DataGrid *>(QLatin1String(name)))
      g->clearColumns();
}

void openList(TFrm_shopmanage *w, DataGrid *g, const QString &sql, const QVariantList &binds) {
  g->clear();
  clearcolumns(w);
  g->clearColumns(); // also when the grid is not one of the main window's
  g->setQuery(sql, binds);
}

bool rerun(DataGrid *g, const QString &sql, const QVariantList &binds, const QVariantList &added) {
  const bool hadRows = !g->isEmpty();
  if (hadRows && !added.isEmpty())
    g->reloadAfterInsert(added);
  else
    g->setQuery(sql, binds);
  return hadRows;
}

void applyWidths(DataGrid *g, const QList<int> &widths) {
  if (g->columnCount() <= widths.size())
    throw Error(QStringLiteral("列索引超出范围 (%1)").arg(widths.size()));
  for (int i = 0; i < widths.size(); ++i)
    g->setColumnWidthAt(i + 1, std::max(widths[i], contentWidth(g, i + 1)));
  widenRest(g, int(widths.size()) + 1);
}

void save(DataGrid *g, const QString &file) {
  const QString p = ensureFolder() + file;
  QString error;
  if (!g->saveLayout(p, &error))
    throw Error(QStringLiteral("无法创建文件 %1。%2").arg(QDir::toNativeSeparators(p), error));
}

void loadOrCreate(DataGrid *g, const QString &file, const QList<int> &defaultWidths) {
  const QString p = ensureFolder() + file;
  // A layout of another grid (no column of this list) counts as foreign.
  if (const auto saved = grid::readLayoutFile(p)) {
    const bool ours = std::any_of(saved->begin(), saved->end(),
                                  [g](const grid::LayoutColumn &c) { return g->hasField(c.field); });
    if (ours && g->loadLayout(p))
      return;
  }
  // Only as many default widths as the list has columns after the first.
  const int n = std::min<int>(defaultWidths.size(), g->columnCount() - 1);
  for (int i = 0; i < n; ++i)
    g->setColumnWidthAt(i + 1, std::max(defaultWidths[i], contentWidth(g, i + 1)));
  widenRest(g, n + 1);
  save(g, file);
}

void restoreWidths(DataGrid *g, const QString &file, const QList<int> &widths) {
  applyWidths(g, widths);
  save(g, file);
}

void fitColumns(DataGrid *g) {
  for (int p = 0; p < g->columnCount(); ++p)
    if (g->isColumnVisible(g->fieldAt(p)))
      g->setColumnWidthAt(p, contentWidth(g, p));
}

void setWidths(DataGrid *g, const QList<std::pair<QString, int>> &widths) {
  for (const auto &[field, width] : widths) {
    const int p = g->positionOf(field);
    if (p >= 0)
      g->setColumnWidthAt(p, std::max(width, contentWidth(g, p)));
  }
}

void fillWidth(DataGrid *g, const QString &field) {
  auto *f = dynamic_cast<Filler *>(
      g->findChild<QObject *>(QStringLiteral("gridlayouts_filler"), Qt::FindDirectChildrenOnly));
  if (!f)
    f = new Filler(g, field);
  f->field = field;
  f->apply();
}

} // namespace gridlayouts
