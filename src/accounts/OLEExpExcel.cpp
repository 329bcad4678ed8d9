/*
 * Exports a table source (a query, an item model or a grid's visible columns) to a new .xlsx
 * workbook in an output folder, then optionally opens it. CreateExcelApp() must succeed first,
 * since it creates the folder and sets m_connected, and every export returns false without it. An
 * export picks the columns, finds a free file name, and writes the title, header block, captions,
 * records and footer. Any Error or std::exception is shown as a message and turns into false. The
 * output folder and the opener are file-level statics, so setting either affects every instance.
 */
#include "accounts/OLEExpExcel.h"
#include "platform/excel/cellrule.h"
#include "platform/dberror.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/outputfiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <exception>

namespace {

QString g_outputFolder;
// When set, this replaces the desktop's default handler for opening finished files.
TOLEExcel::Opener g_opener;

// A block is as many rows as its longest column of text. Shorter columns simply leave cells empty.
qsizetype blockLines(const TPageColontitle &b) {
  return std::max({b.LeftText.size(), b.CenterText.size(), b.RightText.size()});
}

// A header or footer block from row r; returns the row after its lines.
int writeBlock(excel::Workbook &book, int r, const TPageColontitle &block, const excel::Style &style) {
  const qsizetype lines = blockLines(block);
  for (qsizetype i = 0; i < lines; ++i) {
    // Left, centre and right texts go to columns 0, 2 and 4 on the same rows.
    if (i < block.LeftText.size())
      book.writeText(r + int(i), 0, block.LeftText.at(i), style);
    if (i < block.CenterText.size())
      book.writeText(r + int(i), 2, block.CenterText.at(i), style);
    if (i < block.RightText.size())
      book.writeText(r + int(i), 4, block.RightText.at(i), style);
  }
  return r + int(lines);
}

} // namespace

TOLEExcel::TOLEExcel(QWidget *owner) : m_owner(owner) {}

const QStringList &TOLEExcel::skippedNames() {
  // These fields are dropped only in dataset exports. Grid exports keep whatever columns the
  // caller lists.
  static const QStringList names = {QStringLiteral("id"),     QStringLiteral("ID"),  QStringLiteral("是否出库"),
                                    QStringLiteral("peoHYid"), QStringLiteral("peoid"), QStringLiteral("PID"),
                                    QStringLiteral("peotype")};
  return names;
}

void TOLEExcel::setOutputFolder(const QString &folder) { g_outputFolder = folder; }

QString TOLEExcel::outputFolder() {
  // An empty override falls back to the documents folder, so clearing it restores the default.
  return g_outputFolder.isEmpty() ? outputfiles::documentsFolder() : g_outputFolder;
}

void TOLEExcel::setOpener(Opener opener) { g_opener = std::move(opener); }

QString TOLEExcel::workbookName(const QString &title, const QDateTime &at) {
  // safeName makes the title usable as a file name, with a fixed fallback for an empty title. The
  // time is appended to the second, e.g. title-yyyyMMdd-HHmmss.xlsx.
  return outputfiles::safeName(title, QStringLiteral("导出")) + QLatin1Char('-') +
         at.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".xlsx");
}

void TOLEExcel::CreateExcelApp() {
  const QString folder = outputFolder();
  m_connected = QDir().mkpath(folder);
  if (!m_connected)
    msg::error(m_owner, QStringLiteral("无法创建文件夹“%1”，不能导出到 Excel。").arg(QDir::toNativeSeparators(folder)));
}

void TOLEExcel::setVisible(bool visible) {
  if (!m_connected)
    return;
  m_visible = visible;
  // Opens only once per exported file. m_opened is reset by each export, so turning visibility on
  // later still opens the newest file.
  if (m_visible && !m_fileName.isEmpty() && !m_opened)
    open();
}

void TOLEExcel::open() {
  // Set before trying, so a failed open is reported once and not retried on the next setVisible.
  m_opened = true;
  const QUrl url = QUrl::fromLocalFile(m_fileName);
  const bool ok = g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
  if (!ok)
    msg::info(m_owner, QStringLiteral("已导出到“%1”，但无法用默认程序打开它。").arg(QDir::toNativeSeparators(m_fileName)));
}

bool TOLEExcel::ExportDataSource(excel::TableSource &dataset) { return exportRows(dataset, Mode::DataSource); }

bool TOLEExcel::ExportDataSource(QSqlQuery &query) {
  excel::QueryTableSource source(query);
  return exportRows(source, Mode::DataSource);
}

bool TOLEExcel::ExportDataSource(QAbstractItemModel *model) {
  excel::ModelTableSource source(model);
  return exportRows(source, Mode::DataSource);
}

bool TOLEExcel::ExportDBGridEh(excel::TableSource &visibleColumns) { return exportRows(visibleColumns, Mode::Grid); }

bool TOLEExcel::ExportDBGridEh(QAbstractItemModel *model, const QList<int> &visibleColumns) {
  excel::ModelTableSource source(model, visibleColumns);
  return exportRows(source, Mode::Grid);
}

QList<TOLEExcel::Column> TOLEExcel::columnsOf(const excel::TableSource &source, Mode mode) const {
  const bool dataset = mode == Mode::DataSource;
  QList<Column> columns;
  for (int c = 0; c < source.columnCount(); ++c) {
    const QString field = source.fieldName(c);
    if (dataset && skippedNames().contains(field))
      continue;
    Column col;
    col.source = c;
    col.field = field;
    col.caption = dataset ? field : source.title(c);
    col.yesNo = YesNoFields.contains(field);
    columns << col;
  }
  return columns;
}

// A new file in the output folder: the title and the time, numbered when a
// file of that name is there already.
QString TOLEExcel::freePath() const {
  QDir folder(outputFolder());
  const QDateTime now = QDateTime::currentDateTime();
  QString path = folder.filePath(workbookName(Title.value(0), now));
  // The timestamp is taken once, so numbered names stay on the same time: name.xlsx, then
  // name-2.xlsx, name-3.xlsx.
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = folder.filePath(workbookName(Title.value(0), now).replace(QStringLiteral(".xlsx"),
                                                                       QStringLiteral("-%1.xlsx").arg(n)));
  return path;
}

void TOLEExcel::writeWorkbook(const QString &path, excel::TableSource &source, const QList<Column> &columns,
                              Mode mode) {
  // Record rows start after the title lines, the header block, one blank row and the caption row.
  // With 1 title line and 2 header lines, records begin at row 5.
  const int recordsFrom = int(Title.size()) + int(blockLines(PageHeader)) + 2;
  // The size check happens only when the source knows its row count (≥ 0). The footer rows are
  // counted too.
  if (const qint64 rows = source.rowCount(); rows >= 0 && recordsFrom + rows + blockLines(PageFooter) > excel::maxRows)
    throw Error(QStringLiteral("列表共有 %1 行，超出 Excel 工作表的最大行数 %2 行，无法导出。")
                    .arg(rows)
                    .arg(excel::maxRows));

  using excel::Style;
  const Style cellStyle = IgnoreFont ? Style{} : Style{CellFont, {}};
  const Style titleStyle = IgnoreFont ? Style{} : Style{TitleFont, {}};
  excel::Workbook book(path);
  book.setSheetStyle(cellStyle);
  int r = 0;
  for (const QString &line : Title)
    book.writeText(r++, 1, line, titleStyle);
  r = writeBlock(book, r, PageHeader, IgnoreFont ? Style{} : Style{PageHeader.Font, {}}) + 1;
  for (int c = 0; c < columns.size(); ++c)
    book.writeText(r, c, columns[c].caption, titleStyle);
  ++r;

  while (source.next()) {
    for (int c = 0; c < columns.size(); ++c) {
      const Column &col = columns[c];
      QVariant v = source.value(col.source);
      // Yes/no fields are coerced to bool, and NULL stays NULL. In grid mode the bool goes to
      // writeValue as is.
      if (col.yesNo && !v.isNull())
        v = QVariant(v.toBool());
      // The dataset export writes yes/no as its words.
      if (mode == Mode::DataSource && v.typeId() == QMetaType::Bool)
        v = v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
      excel::writeValue(book, r, c, col.field, v, cellStyle);
    }
    ++r;
    // Reports the records written so far after every 4096 rows.
    if (Progress && (r - recordsFrom) % 4096 == 0)
      Progress(r - recordsFrom);
  }
  writeBlock(book, r, PageFooter, IgnoreFont ? Style{} : Style{PageFooter.Font, {}});
  book.close();
}

bool TOLEExcel::exportRows(excel::TableSource &source, Mode mode) {
  if (!m_connected || !source.isOpen())
    return false;
  // Columns are chosen before a path is reserved, so a failed write leaves m_fileName pointing at
  // the previous export.
  const QList<Column> columns = columnsOf(source, mode);
  const QString path = freePath();
  try {
    writeWorkbook(path, source, columns, mode);
  } catch (const Error &e) {
    msg::error(m_owner, QStringLiteral("导出到 Excel 失败：%1").arg(e.message()));
    return false;
  } catch (const std::exception &e) {
    msg::error(m_owner, dberror::failure(QStringLiteral("导出到 Excel 失败："), e));
    return false;
  }

  // Recorded only after a successful write, so setVisible never opens a failed or partial file.
  m_fileName = path;
  m_opened = false;
  if (m_visible)
    open();
  return true;
}
