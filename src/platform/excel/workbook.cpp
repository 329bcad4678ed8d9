/*
 * Wraps libxlsxwriter in constant-memory mode to write a workbook row by row into a SafeFile
 * beside the target, which replaces the target only at a close that succeeds. Every cell write
 * passes check(), which enforces Excel's limits and the row order this mode needs, and format(),
 * which turns a Style into a cached lxw_format. m_temp is made current around each library call
 * that may make temporary files, and their failures are checked before every write and at close.
 * close() applies the column styles, closes the library workbook and commits only when no
 * temporary file failed, the library succeeded and the file ends whole.
 */
#include "platform/excel/workbook.h"
#include "platform/errors.h"
#include "platform/excel/tempfiles.h"
#include "platform/numtext.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

namespace excel {

namespace {

lxw_color_t colorOf(const QColor &c) {
  // Alpha is dropped: red (255, 0, 0) packs to 0xFF0000.
  const lxw_color_t rgb = (lxw_color_t(c.red()) << 16) | (lxw_color_t(c.green()) << 8) | lxw_color_t(c.blue());
  // 0 means "no colour" to libxlsxwriter; black has its own value.
  return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// Whether the file ends as a zip file ends (its closing record, which
// libxlsxwriter writes last, without a comment): a file cut short does not.
bool endsWhole(const QString &path) {
  QFile f(path);
  // 22 bytes is the size of that closing record with no comment; the file must be at least that
  // long and its last 22 bytes must begin with the record's signature.
  if (!f.open(QIODevice::ReadOnly) || f.size() < 22 || !f.seek(f.size() - 22))
    return false;
  return f.read(4) == QByteArray("PK\x05\x06", 4);
}

QString columnName(int column) {
  QString name;
  // Letters counted from 1 rather than 0: column 0 gives A, 25 gives Z, 26 gives AA (c = 27:
  // letter A, then c = 1: letter A).
  for (int c = column + 1; c > 0; c = (c - 1) / 26)
    name.prepend(QChar('A' + (c - 1) % 26));
  return name;
}

} // namespace

Font Font::fromQFont(const QFont &font, const QColor &color) {
  Font f;
  f.name = font.family();
  // A font sized in pixels reports a point size of -1; 11 points is used then.
  f.size = font.pointSizeF() > 0 ? font.pointSizeF() : 11;
  f.color = color;
  f.bold = font.bold();
  f.italic = font.italic();
  f.underline = font.underline();
  f.strikeout = font.strikeOut();
  return f;
}

Workbook::Workbook(const QString &path, const QString &sheetName)
    : m_path(path), m_file(std::make_unique<SafeFile>(path)), m_temp(std::make_shared<TempFiles>()) {
  // libxlsxwriter writes the file by name: the safe writer's file beside the
  // target, which takes the target's place only at a close that succeeded.
  if (!m_file->open())
    throw Error(QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(path), m_file->cause()));
  lxw_workbook_options options = {};
  // In this mode libxlsxwriter streams each row to a temporary file and cannot return to an
  // earlier row, which is why check() refuses going back.
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE; // a million rows of text can pass 4 GB of XML
  const QByteArray tmp = QFile::encodeName(m_temp->folder);
  // Points into tmp, which lives until the end of the constructor.
  options.tmpdir = const_cast<char *>(tmp.constData());
  // Made current before workbook_new_opt, so files made for the workbook and its first sheet are
  // counted in m_temp and their failures kept there.
  const TempFiles::Current current(m_temp);
  m_book = workbook_new_opt(QFile::encodeName(m_file->writtenPath()).constData(), &options);
  if (!m_book)
    throw Error(QStringLiteral("无法创建工作簿：%1").arg(path));
  const QByteArray name = sheetName.toUtf8();
  // An empty name passes null, leaving the name to the library.
  m_sheet = workbook_add_worksheet(m_book, sheetName.isEmpty() ? nullptr : name.constData());
  if (!m_sheet) {
    lxw_workbook_free(m_book);
    m_book = nullptr;
    // A temporary file that failed is reported in preference to the sheet's name.
    if (m_temp->failed())
      throw Error(QStringLiteral("无法创建工作表：%1").arg(m_temp->cause()));
    throw Error(QStringLiteral("无法创建工作表：%1").arg(sheetName));
  }
  // No file was counted, so lxw_tmpfile was never called and write failures to the library's own
  // temporary files cannot be seen.
  if (m_temp->made == 0)
    qWarning("libxlsxwriter does not use the program's checked temporary files: a full temporary folder goes unseen");
  m_sheets.push_back(m_sheet);
}

Workbook::~Workbook() {
  // Null after close() or after a failed constructor: nothing left to free.
  if (!m_book)
    return;
  // Freeing an unclosed workbook does not close the streamed rows' temporary
  // file; close it here or every abandoned export keeps a descriptor.
  for (lxw_worksheet *sheet : m_sheets)
    if (sheet->optimize_tmpfile) {
      std::fclose(sheet->optimize_tmpfile);
      sheet->optimize_tmpfile = nullptr;
    }
  lxw_workbook_free(m_book);
}

namespace {

// The cause of a libxlsxwriter error in Chinese (its own texts are English;
// they go to the log).
QString lxwCause(int code) {
  qWarning("libxlsxwriter: %s", lxw_strerror(lxw_error(code)));
  switch (code) {
  case LXW_ERROR_MEMORY_MALLOC_FAILED:
    return QStringLiteral("内存不足");
  case LXW_ERROR_CREATING_XLSX_FILE:
    return QStringLiteral("无法创建文件（文件夹不可写，或文件正被其他程序打开）");
  case LXW_ERROR_CREATING_TMPFILE:
  case LXW_ERROR_READING_TMPFILE:
    return QStringLiteral("无法使用临时文件（磁盘空间不足或临时文件夹不可写）");
  case LXW_ERROR_ZIP_FILE_OPERATION:
  case LXW_ERROR_ZIP_FILE_ADD:
  case LXW_ERROR_ZIP_CLOSE:
    return QStringLiteral("写入文件出错（磁盘空间不足或文件不可写）");
  case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
    return QStringLiteral("单元格文字超过 Excel 的最大长度");
  default:
    return QStringLiteral("Excel 文件写入出错（错误代码 %1）").arg(code);
  }
}

} // namespace

// Always throws; lxwCause writes the library's English text to the log.
void Workbook::fail(int code, const QString &what) {
  throw Error(QStringLiteral("%1：%2").arg(what, lxwCause(code)));
}

// Order of checks: a closed book, an earlier temporary file failure, Excel's limits, negative
// positions, then the row order.
void Workbook::check(int row, int column) {
  if (!m_book)
    throw Error(QStringLiteral("工作簿已关闭：%1").arg(m_path));
  // Rows already written went to a temporary file that failed: no use
  // writing the rest.
  if (m_temp->failed())
    throw Error(QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(m_path), m_temp->cause()));
  if (row >= maxRows)
    throw Error(QStringLiteral("超出 Excel 工作表的最大行数 %1 行，无法继续写入。").arg(maxRows));
  if (column >= maxColumns)
    throw Error(QStringLiteral("超出 Excel 工作表的最大列数 %1 列，无法继续写入。").arg(maxColumns));
  if (row < 0 || column < 0)
    throw Error(QStringLiteral("无效的单元格位置：%1, %2").arg(row).arg(column));
  // The same row may be written again (its other cells), but never an earlier one: row 5 after row
  // 6 throws.
  if (row < m_row)
    throw Error(QStringLiteral("工作表按行顺序写入：第 %1 行已写过。").arg(row + 1));
  m_row = row;
}

lxw_format *Workbook::format(const Style &style) {
  // A default style uses the library's default format.
  if (style.isDefault())
    return nullptr;
  // A sheet uses a handful of styles: a linear search beats building keys
  // for every cell of a million rows.
  for (const auto &[known, f] : m_formats)
    if (known == style)
      return f;
  // Kept with its style in m_formats, so each distinct style makes one format for the whole
  // workbook.
  lxw_format *f = workbook_add_format(m_book);
  if (!f)
    throw Error(QStringLiteral("无法创建单元格格式"));
  if (!style.numberFormat.isEmpty())
    format_set_num_format(f, style.numberFormat.toUtf8().constData());
  if (style.font) {
    const Font &font = *style.font;
    format_set_font_name(f, font.name.toUtf8().constData());
    format_set_font_size(f, font.size);
    format_set_font_color(f, colorOf(font.color));
    if (font.bold)
      format_set_bold(f);
    if (font.italic)
      format_set_italic(f);
    if (font.underline)
      format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (font.strikeout)
      format_set_font_strikeout(f);
  }
  m_formats.emplace_back(style, f);
  return f;
}

void Workbook::addSheet(const QString &sheetName) {
  if (!m_book)
    throw Error(QStringLiteral("工作簿已关闭：%1").arg(m_path));
  const QByteArray name = sheetName.toUtf8();
  const TempFiles::Current current(m_temp);
  lxw_worksheet *sheet = workbook_add_worksheet(m_book, sheetName.isEmpty() ? nullptr : name.constData());
  if (!sheet)
    throw Error(QStringLiteral("无法创建工作表：%1").arg(m_temp->failed() ? m_temp->cause() : sheetName));
  // Runs before the switch, so the styles collected so far go to the sheet being left; the new
  // sheet starts with no sheet or column styles and a fresh row order.
  applyColumnStyles();
  m_sheets.push_back(sheet);
  m_sheet = sheet;
  m_row = -1;
  m_sheetStyle = Style();
  m_columnStyles.clear();
}

void Workbook::setSheetStyle(const Style &style) { m_sheetStyle = style; }

void Workbook::setColumnStyle(int column, const Style &style) {
  if (column < 0 || column >= maxColumns)
    throw Error(QStringLiteral("超出 Excel 工作表的最大列数 %1 列。").arg(maxColumns));
  // Only stored here: applied when the sheet is left or the workbook is closed.
  m_columnStyles[column] = style;
}

void Workbook::writeText(int row, int column, const QString &text, const Style &style) {
  check(row, column);
  // An empty text becomes a blank, which writes nothing unless styled.
  if (text.isEmpty()) {
    writeBlank(row, column, style);
    return;
  }
  const lxw_error e = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                             format(style));
  if (e != LXW_NO_ERROR)
    fail(e, QStringLiteral("无法写入单元格 %1%2").arg(columnName(column)).arg(row + 1));
}

void Workbook::writeNumber(int row, int column, double value, const Style &style) {
  // NaN and infinities have no Excel number, so they go as the text floatToStr gives them.
  if (!std::isfinite(value)) {
    writeText(row, column, numtext::floatToStr(value), style);
    return;
  }
  check(row, column);
  const lxw_error e = worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(style));
  if (e != LXW_NO_ERROR)
    fail(e, QStringLiteral("无法写入单元格 %1%2").arg(columnName(column)).arg(row + 1));
}

void Workbook::writeBool(int row, int column, bool value, const Style &style) {
  check(row, column);
  const lxw_error e = worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(style));
  if (e != LXW_NO_ERROR)
    fail(e, QStringLiteral("无法写入单元格 %1%2").arg(columnName(column)).arg(row + 1));
}

void Workbook::writeDate(int row, int column, const QDate &date, const Style &style) {
  // A day is written as its midnight; an invalid day becomes an invalid moment and so a blank.
  writeMoment(row, column, date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime(), style, true);
}

void Workbook::writeDateTime(int row, int column, const QDateTime &moment, const Style &style) {
  writeMoment(row, column, moment, style, false);
}

void Workbook::writeMoment(int row, int column, const QDateTime &moment, const Style &style, bool dateOnly) {
  if (!moment.isValid()) {
    writeBlank(row, column, style);
    return;
  }
  const QDate d = moment.date();
  const QTime t = moment.time();
  // Excel has no date cells before 1900 or after 9999: such a day stays text.
  if (d.year() < 1900 || d.year() > 9999) {
    writeText(row, column, dateOnly ? numtext::dateText(d) : numtext::momentText(moment), style);
    return;
  }
  check(row, column);
  // Milliseconds become a fraction of the seconds: 15 s 250 ms gives 15.25.
  lxw_datetime dt = {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
  Style s = style;
  // The date formats are the default only; a number format the caller set wins.
  if (s.numberFormat.isEmpty())
    s.numberFormat = dateOnly ? dateNumberFormat : momentNumberFormat;
  const lxw_error e = worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &dt, format(s));
  if (e != LXW_NO_ERROR)
    fail(e, QStringLiteral("无法写入单元格 %1%2").arg(columnName(column)).arg(row + 1));
}

void Workbook::writeBlank(int row, int column, const Style &style) {
  check(row, column);
  // An unstyled blank writes nothing, but check() has already moved the row order forward.
  if (style.isDefault())
    return;
  const lxw_error e = worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), format(style));
  if (e != LXW_NO_ERROR)
    fail(e, QStringLiteral("无法写入单元格 %1%2").arg(columnName(column)).arg(row + 1));
}

void Workbook::write(int row, int column, const QVariant &value, const Style &style) {
  if (value.isNull()) {
    writeBlank(row, column, style);
    return;
  }
  switch (value.typeId()) {
  case QMetaType::Bool:
    writeBool(row, column, value.toBool(), style);
    break;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Double:
  case QMetaType::Float:
    writeNumber(row, column, value.toDouble(), style);
    break;
  case QMetaType::QDate:
    writeDate(row, column, value.toDate(), style);
    break;
  case QMetaType::QDateTime:
    writeDateTime(row, column, value.toDateTime(), style);
    break;
  case QMetaType::QByteArray:
    writeText(row, column, QString::fromUtf8(value.toByteArray()), style);
    break;
  default:
    writeText(row, column, value.toString(), style);
    break;
  }
}

void Workbook::applyColumnStyles() {
  // Column styles as ranges that never overlap (Excel rejects overlapping
  // column records): the sheet style fills the gaps between styled columns.
  auto setColumns = [this](int first, int last, const Style &style) {
    if (first > last || style.isDefault())
      return;
    const lxw_error e =
        worksheet_set_column(m_sheet, lxw_col_t(first), lxw_col_t(last), LXW_DEF_COL_WIDTH, format(style));
    if (e != LXW_NO_ERROR)
      fail(e, QStringLiteral("无法设置列格式"));
  };
  // Example with styles on columns 2 and 5: the sheet style covers 0–1, column 2 its own, 3–4 the
  // sheet style, column 5 its own, then 6 up to maxColumns - 1. This needs the columns to come in
  // ascending order.
  int next = 0;
  for (const auto &[column, style] : m_columnStyles) {
    setColumns(next, column - 1, m_sheetStyle);
    Style s = style;
    // A column style without a font takes the sheet's font, so the column does not lose it.
    if (!s.font)
      s.font = m_sheetStyle.font;
    setColumns(column, column, s);
    next = column + 1;
  }
  setColumns(next, maxColumns - 1, m_sheetStyle);
}

void Workbook::close() {
  if (!m_book)
    throw Error(QStringLiteral("工作簿已关闭：%1").arg(m_path));
  applyColumnStyles();

  lxw_workbook *book = m_book;
  // Cleared first so the destructor and any later call never touch the freed book, even when close
  // throws.
  m_book = nullptr; // workbook_close frees it, whatever the outcome
  // Made current because closing reads back the temporary files and makes more for the zipped
  // parts.
  const TempFiles::Current current(m_temp);
  const lxw_error e = workbook_close(book);
  const QString what = QStringLiteral("无法保存文件 %1").arg(QDir::toNativeSeparators(m_path));
  // A temporary file that failed names the cause, whatever libxlsxwriter
  // made of what it read back from it.
  if (m_temp->failed()) {
    // Discarded so the target keeps its former contents.
    m_file->discard();
    throw Error(QStringLiteral("%1：%2").arg(what, m_temp->cause()));
  }
  if (e != LXW_NO_ERROR) {
    m_file->discard();
    fail(e, what);
  }
  // Catches a file the library reported as written but which was cut short.
  if (!endsWhole(m_file->writtenPath()))
    m_file->fail(QStringLiteral("文件没有写完整"));
  // Only here does the written file take the target's place.
  if (!m_file->commit())
    throw Error(QStringLiteral("%1：%2").arg(what, m_file->cause()));
}

} // namespace excel
