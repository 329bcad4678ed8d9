// Reads a written .xlsx back for tests: the cells of one sheet with
// their types, texts, number formats and fonts, and the sheet's column
// styles. Unzips the parts with the unzip tool.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class XlsxSheet {
public:
  struct Font {
    QString name;
    double size = 0;
    QString color; // "FFRRGGBB", empty when the font has none
    bool bold = false, italic = false, underline = false, strike = false;
  };
  struct Cell {
    QString type;  // "s" (shared string), "inlineStr", "str", "n", "b"
    QString value; // strings resolved; numbers and booleans as stored
    int style = 0;
  };
  struct Column {
    int min = 0, max = 0; // 1-based, as in the file
    int style = 0;
  };

  // sheet: 1 for the first worksheet, 2 for the second, ...
  explicit XlsxSheet(const QString &path, int sheet = 1);
  bool ok() const { return m_error.isEmpty(); }
  const QString &error() const { return m_error; }

  bool has(const QString &ref) const { return m_cells.contains(ref); }
  Cell cell(const QString &ref) const { return m_cells.value(ref); }
  QString text(const QString &ref) const { return m_cells.value(ref).value; }
  // True for shared, inline and formula strings.
  bool isString(const QString &ref) const;
  // "General", "@", or the format code; of a cell or a style index.
  QString numberFormat(const QString &ref) const { return formatOfStyle(m_cells.value(ref).style); }
  QString formatOfStyle(int style) const;
  Font font(const QString &ref) const { return fontOfStyle(m_cells.value(ref).style); }
  Font fontOfStyle(int style) const;

  // Row numbers (1-based) that hold at least one cell.
  QList<int> rows() const;
  // The texts of one row from column A to its last cell, "" in gaps.
  QStringList row(int r) const;
  const QList<Column> &columns() const { return m_columns; }

private:
  QString m_error;
  QMap<QString, Cell> m_cells;
  QList<Column> m_columns;
  QMap<int, QString> m_numFmts;    // numFmtId -> code
  QList<QPair<int, int>> m_xfs;    // cellXfs: numFmtId, fontId
  QList<Font> m_fonts;
};
