// A workbook writer over libxlsxwriter: one worksheet of text, numbers,
// dates, booleans and blanks, each cell with an optional font and number
// format ("@" keeps a cell as text), written as a real .xlsx file.
//
// Rows are streamed (libxlsxwriter's constant-memory mode): each row goes to
// a temporary file as soon as a later row is started, so a list of a million
// rows needs no more memory than one row. The price: rows must be written in
// increasing order (the cells of one row in any order); going back to an
// earlier row throws Error. Column styles may be set at any time before
// close(). Rows and columns count from 0; a row past Excel's last row
// (1,048,576 rows) or a column past its last column throws Error.
//
// The file is written through the safe writer (platform/safefile.h): beside
// the target until close() has written it whole, then in its place. A close
// that fails, or a workbook destroyed without close(), leaves the target as
// it was and nothing beside it. A temporary file of libxlsxwriter's that
// fails (a full temporary folder) fails the workbook with its cause.
#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFont;
class SafeFile;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace excel {

struct TempFiles;

inline constexpr int maxRows = 1048576;
inline constexpr int maxColumns = 16384;
// The number format that keeps whatever is typed into a cell as text.
inline const QString textFormat = QStringLiteral("@");
inline const QString dateNumberFormat = QStringLiteral("yyyy-mm-dd");
inline const QString momentNumberFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");

struct Font {
  QString name = QStringLiteral("宋体");
  double size = 11;
  QColor color = Qt::black;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;

  // Name, point size and style of a QFont, in the given colour.
  static Font fromQFont(const QFont &font, const QColor &color = Qt::black);
  bool operator==(const Font &) const = default;
};

struct Style {
  std::optional<Font> font; // none: the workbook's default font
  QString numberFormat;     // empty: General; textFormat; a date format
  bool isDefault() const { return !font && numberFormat.isEmpty(); }
  bool operator==(const Style &) const = default;
};

class Workbook {
public:
  // A new workbook for the file at path, with one worksheet (sheetName, or
  // Excel's default name). Throws Error when no file can be written beside
  // path (the cause: a folder that is not there, no right to write) or
  // libxlsxwriter cannot start.
  explicit Workbook(const QString &path, const QString &sheetName = {});
  ~Workbook();
  Workbook(const Workbook &) = delete;
  Workbook &operator=(const Workbook &) = delete;

  const QString &path() const { return m_path; }

  // Starts another worksheet (sheetName, or Excel's default name); later
  // writes go to it, from row 0 again, and its sheet and column styles start
  // empty. The sheet before it is finished. Throws Error when libxlsxwriter
  // refuses the sheet (a name used twice, too long, or with [ ] : * ? / \).
  void addSheet(const QString &sheetName = {});

  // The style of every cell of the sheet that is not written (a font set on
  // the whole sheet); written cells carry their own style.
  void setSheetStyle(const Style &style);
  // The style of one whole column, over the sheet style.
  void setColumnStyle(int column, const Style &style);

  void writeText(int row, int column, const QString &text, const Style &style = {});
  // Non-finite values have no cell form in Excel: they are written as text.
  void writeNumber(int row, int column, double value, const Style &style = {});
  void writeBool(int row, int column, bool value, const Style &style = {});
  // Dates and moments are date cells; without a number format in the style
  // they show as "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss". Invalid ones are blank.
  void writeDate(int row, int column, const QDate &date, const Style &style = {});
  void writeDateTime(int row, int column, const QDateTime &moment, const Style &style = {});
  // An empty cell that keeps its style (nothing at all with the default style).
  void writeBlank(int row, int column, const Style &style = {});
  // By the value's type: null -> blank, bool, numbers, QDate, QDateTime,
  // anything else as its text.
  void write(int row, int column, const QVariant &value, const Style &style = {});

  // The last row written, -1 before the first.
  int lastRow() const { return m_row; }

  // Writes the file and puts it in place of any earlier one. Throws Error
  // with the cause when it cannot be written (the earlier file stays as it
  // was); the workbook is finished either way.
  void close();

private:
  void check(int row, int column);
  void writeMoment(int row, int column, const QDateTime &moment, const Style &style, bool dateOnly);
  lxw_format *format(const Style &style);
  void fail(int code, const QString &what);
  void applyColumnStyles();

  QString m_path;
  std::unique_ptr<SafeFile> m_file;
  std::shared_ptr<TempFiles> m_temp;
  lxw_workbook *m_book = nullptr;
  lxw_worksheet *m_sheet = nullptr;
  std::vector<lxw_worksheet *> m_sheets; // every sheet, the current one last
  int m_row = -1;
  Style m_sheetStyle;
  std::map<int, Style> m_columnStyles;
  std::vector<std::pair<Style, lxw_format *>> m_formats;
};

} // namespace excel
