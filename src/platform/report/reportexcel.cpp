#include "platform/report/reportexcel.h"

#include "platform/excel/workbook.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace reportexcel {

namespace {

// Texts whose edges lie closer than this (millimetres) share a row or column.
constexpr double tolerance = 1.0;

// Sorted edges merged within the tolerance; returns the index of an edge.
class Edges {
public:
  void add(double v) { m_values.push_back(v); }
  void finish() {
    std::sort(m_values.begin(), m_values.end());
    std::vector<double> merged;
    for (double v : m_values)
      if (merged.empty() || v - merged.back() > tolerance)
        merged.push_back(v);
    m_values = merged;
  }
  int indexOf(double v) const {
    // The last edge at or below v (within the tolerance).
    int i = 0;
    for (int k = 0; k < int(m_values.size()); ++k)
      if (m_values[k] <= v + tolerance)
        i = k;
    return i;
  }
  int size() const { return int(m_values.size()); }

private:
  std::vector<double> m_values;
};

struct Cell {
  QString text;
  excel::Style style;
};

// A plain number as Excel would take it: no leading zeros, no signs but a
// leading minus, at most 15 significant digits. Returns the decimals.
bool plainNumber(const QString &text, int *decimals) {
  static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.([0-9]{1,10}))?$"));
  const auto m = re.match(text);
  if (!m.hasMatch())
    return false;
  const int digits = int(m.captured(1).size() + m.captured(3).size());
  if (digits > 15)
    return false;
  *decimals = int(m.captured(3).size());
  return true;
}

QString sheetName(int first, int last) {
  return first == last ? QStringLiteral("第%1页").arg(first) : QStringLiteral("第%1-%2页").arg(first).arg(last);
}

void writeSheet(excel::Workbook &book, const QList<PreparedPage> &pages) {
  Edges columns;
  for (const PreparedPage &p : pages)
    for (const PlacedText &t : p.texts)
      if (!t.text.isEmpty())
        columns.add(t.rect.left());
  columns.finish();

  std::map<int, std::map<int, Cell>> cells;
  int base = 0;
  for (const PreparedPage &p : pages) {
    Edges rows;
    for (const PlacedText &t : p.texts)
      if (!t.text.isEmpty())
        rows.add(t.rect.top());
    rows.finish();
    for (const PlacedText &t : p.texts) {
      if (t.text.isEmpty())
        continue;
      Cell &c = cells[base + rows.indexOf(t.rect.top())][columns.indexOf(t.rect.left())];
      if (c.text.isEmpty()) {
        c.text = t.text;
        c.style.font = excel::Font::fromQFont(t.font);
      } else {
        c.text += QLatin1Char(' ') + t.text; // two texts in one cell keep both
      }
    }
    base += rows.size() + 1;
  }

  for (const auto &[row, line] : cells)
    for (const auto &[column, cell] : line) {
      int decimals = 0;
      if (plainNumber(cell.text, &decimals)) {
        excel::Style s = cell.style;
        s.numberFormat = decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
        book.writeNumber(row, column, cell.text.toDouble(), s);
      } else {
        book.writeText(row, column, cell.text, cell.style);
      }
    }
}

} // namespace

void exportPages(const QList<PreparedPage> &pages, const QString &path, int pagesPerSheet) {
  pagesPerSheet = std::max(1, pagesPerSheet);
  const int count = int(pages.size());
  const int sheets = std::max(1, (count + pagesPerSheet - 1) / pagesPerSheet);
  auto nameOf = [&](int sheet) {
    const int first = sheet * pagesPerSheet + 1;
    return sheetName(first, std::max(first, std::min(count, first + pagesPerSheet - 1)));
  };
  excel::Workbook book(path, nameOf(0));
  for (int s = 0; s < sheets; ++s) {
    if (s > 0)
      book.addSheet(nameOf(s));
    writeSheet(book, pages.mid(s * pagesPerSheet, pagesPerSheet));
  }
  book.close();
}

} // namespace reportexcel
