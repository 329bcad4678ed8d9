#include "core/gridlayouts.h"
#include "core/TFrm_shopmanage.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridlayoutfile.h"
#include "platform/keptaside.h"
#include "platform/messages.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace gridlayouts {

namespace {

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

// The least width a column is given by the program: what its fixed-shape
// values need (the grid itself fits its title, footer and rows).
int leastWidth(const DataGrid *g, int position) {
  const QString sample = longestForm(g->fieldAt(position));
  return sample.isEmpty() ? 0 : textWidth(g, sample) + (g->showGrid() ? 1 : 0);
}

// The columns from a position on that no default width names: as wide as
// their fixed-shape values need (a date after the listed columns).
void widenRest(DataGrid *g, int from) {
  for (int p = from; p < g->columnCount(); ++p)
    if (const int least = leastWidth(g, p); least > g->columnWidth(g->fieldAt(p)))
      g->setColumnWidthAt(p, least);
}

} // namespace

int contentWidth(const DataGrid *g, int position) {
  const QString field = g->fieldAt(position);
  return field.isEmpty() ? 0 : std::max(g->neededWidth(field), leastWidth(g, position));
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
    g->setColumnWidthAt(i + 1, std::max(widths[i], leastWidth(g, i + 1)));
  widenRest(g, int(widths.size()) + 1);
}

namespace {

// A list that was not read, or has no columns, never writes its columns over
// the user's layout: the file stays as it is and the refusal says why.
void refuseUnread(const DataGrid *g, const QString &file) {
  if (const QString why = g->layoutRefusal(); !why.isEmpty())
    throw Error(QStringLiteral("列宽设置没有保存：%1。\n列宽设置文件没有改动：%2")
                    .arg(why, QDir::toNativeSeparators(path(file))));
}

} // namespace

void save(DataGrid *g, const QString &file) {
  refuseUnread(g, file);
  const QString p = ensureFolder() + file;
  QString error;
  if (!g->saveLayout(p, &error))
    throw Error(QStringLiteral("无法创建文件 %1：%2").arg(QDir::toNativeSeparators(p), error));
}

void loadOrCreate(DataGrid *g, const QString &file, const QList<int> &defaultWidths) {
  // A list that was not read has no columns of its own to judge the file by
  // or to save in its place: the file stays as it is (the load told why).
  if (!g->layoutRefusal().isEmpty())
    return;
  const QString p = ensureFolder() + file;
  QString why;
  // A layout of another grid (no column of this list) counts as foreign.
  if (const auto saved = grid::readLayoutFile(p, &why)) {
    const bool ours = std::any_of(saved->begin(), saved->end(),
                                  [g](const grid::LayoutColumn &c) { return g->hasField(c.field); });
    if (ours && g->loadLayout(p))
      return;
    why = QStringLiteral("不是这个列表的列宽设置");
  }
  // Only as many default widths as the list has columns after the first.
  const int n = std::min<int>(defaultWidths.size(), g->columnCount() - 1);
  for (int i = 0; i < n; ++i)
    g->setColumnWidthAt(i + 1, std::max(defaultWidths[i], leastWidth(g, i + 1)));
  widenRest(g, n + 1);
  // A file that could not be read (an empty one holds nothing) is the user's:
  // the defaults are not written over it, it goes aside first.
  const QFileInfo info(p);
  if (info.exists() && !(info.isFile() && info.size() == 0)) {
    const QString kept = keptaside::freeName(p);
    QString error;
    if (!keptaside::keep(p, kept, &error)) {
      msg::info(g, QStringLiteral("列宽设置文件无法读取：\n%1\n原因：%2。\n它也不能改名保留（%3），"
                                  "列表按初始列宽显示，列宽设置没有保存。")
                       .arg(QDir::toNativeSeparators(p), why, error));
      return;
    }
    msg::info(g, QStringLiteral("列宽设置文件无法读取：\n%1\n原因：%2。\n列表按初始列宽显示；原来的文件已改名保留为：\n%3")
                     .arg(QDir::toNativeSeparators(p), why, QDir::toNativeSeparators(kept)));
  }
  save(g, file);
}

void restoreWidths(DataGrid *g, const QString &file, const QList<int> &widths) {
  refuseUnread(g, file);
  applyWidths(g, widths);
  save(g, file);
}

// Both give defaults, not widths: a list loaded again keeps a width the user
// dragged.
void fitColumns(DataGrid *g) {
  for (int p = 0; p < g->columnCount(); ++p)
    if (g->isColumnVisible(g->fieldAt(p)))
      g->setDefaultWidth(g->fieldAt(p), leastWidth(g, p));
}

void setWidths(DataGrid *g, const QList<std::pair<QString, int>> &widths) {
  for (const auto &[field, width] : widths) {
    const int p = g->positionOf(field);
    if (p >= 0)
      g->setDefaultWidth(field, std::max(width, leastWidth(g, p)));
  }
}

void fillWidth(DataGrid *g, const QString &field) { g->setStretchField(field); }

} // namespace gridlayouts
