#include "platform/report/reportexcel.h"

#include "platform/excel/cellrule.h"
#include "platform/excel/workbook.h"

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
  const std::vector<double> &values() const { return m_values; }

private:
  std::vector<double> m_values;
};

struct Cell {
  QString text;
  QString field; // the field the text shows whole; empty for any other text
  excel::Style style;
};

QString sheetName(int first, int last) {
  return first == last ? QStringLiteral("第%1页").arg(first) : QStringLiteral("第%1-%2页").arg(first).arg(last);
}

// The texts of one page by line: line index -> texts, in placing order.
std::map<int, QList<const PlacedText *>> linesOf(const PreparedPage &page, int *lineCount) {
  Edges rows;
  for (const PlacedText &t : page.texts)
    if (!t.text.isEmpty())
      rows.add(t.rect.top());
  rows.finish();
  std::map<int, QList<const PlacedText *>> lines;
  for (const PlacedText &t : page.texts)
    if (!t.text.isEmpty())
      lines[rows.indexOf(t.rect.top())] << &t;
  *lineCount = rows.size();
  return lines;
}

// The columns of a sheet: the left edges of its fullest line (a list line or
// its column titles, one text a field). Titles, headers and footers that
// start elsewhere go into the column they start in, so they add no columns.
Edges columnsOf(const QList<PreparedPage> &pages) {
  std::vector<double> best;
  for (const PreparedPage &p : pages) {
    int count = 0;
    for (const auto &[row, texts] : linesOf(p, &count)) {
      Edges lefts;
      for (const PlacedText *t : texts)
        lefts.add(t->rect.left());
      lefts.finish();
      if (lefts.size() > int(best.size()))
        best = lefts.values();
    }
  }
  Edges columns;
  for (double v : best)
    columns.add(v);
  columns.finish();
  return columns;
}

void writeSheet(excel::Workbook &book, const QList<PreparedPage> &pages) {
  const Edges columns = columnsOf(pages);
  std::map<int, std::map<int, Cell>> cells;
  int base = 0;
  for (const PreparedPage &p : pages) {
    int lineCount = 0;
    for (const auto &[row, texts] : linesOf(p, &lineCount))
      for (const PlacedText *t : texts) {
        Cell &c = cells[base + row][columns.indexOf(t->rect.left())];
        if (c.text.isEmpty()) {
          c.text = t->text;
          c.field = t->field;
          c.style.font = excel::Font::fromQFont(t->font);
        } else {
          c.text += QLatin1Char(' ') + t->text; // two texts in one cell keep both
          c.field.clear();
        }
      }
    base += lineCount + 1;
  }

  for (const auto &[row, line] : cells)
    for (const auto &[column, cell] : line)
      excel::writePrinted(book, row, column, cell.field, cell.text, cell.style);
}

} // namespace

void exportPages(PageSource &pages, const QString &path, int pagesPerSheet, QObject *owner, bool isLong) {
  pagesPerSheet = std::max(1, pagesPerSheet);
  const int count = pages.pageCount();
  PagesWork work(owner, isLong || count >= LongWork::longPages());
  const int sheets = std::max(1, (count + pagesPerSheet - 1) / pagesPerSheet);
  auto nameOf = [&](int sheet) {
    const int first = sheet * pagesPerSheet + 1;
    return sheetName(first, std::max(first, std::min(count, first + pagesPerSheet - 1)));
  };
  excel::Workbook book(path, nameOf(0));
  for (int s = 0; s < sheets; ++s) {
    if (s > 0)
      book.addSheet(nameOf(s));
    QList<PreparedPage> sheet;
    const int end = std::min(count, (s + 1) * pagesPerSheet);
    for (int i = s * pagesPerSheet; i < end; ++i)
      sheet << pages.page(i);
    writeSheet(book, sheet);
    work.step(end, count);
  }
  book.close();
}

void exportPages(const QList<PreparedPage> &pages, const QString &path, int pagesPerSheet) {
  PageList list(pages);
  exportPages(list, path, pagesPerSheet);
}

} // namespace reportexcel
