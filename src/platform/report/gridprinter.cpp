#include "platform/report/gridprinter.h"
#include "platform/grid/gridmodel.h"

#include <QDate>
#include <QHeaderView>
#include <QTableView>
#include <QTime>
#include <algorithm>
#include <functional>

namespace {

constexpr double mmPerScreenPixel = 25.4 / 96;
constexpr double gap = 2; // between the blocks of a page

QFont fontOf(double size, bool bold = false) {
  QFont f(reportFontFamily());
  f.setPointSizeF(size > 0 ? size : 9);
  f.setBold(bold);
  return f;
}

QString titleLines(const QString &title) { return QString(title).replace(QLatin1Char('|'), QLatin1Char('\n')); }

QString expandMacros(QString text, int page, int pages) {
  text.replace(QLatin1String("&[Date]"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), Qt::CaseInsensitive);
  text.replace(QLatin1String("&[Time]"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), Qt::CaseInsensitive);
  text.replace(QLatin1String("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
  text.replace(QLatin1String("&[Page]"), QString::number(page), Qt::CaseInsensitive);
  return text;
}

// The tallest of a page header's or footer's three texts (macros give texts
// of about the same size).
double blockHeight(const TextMetrics &m, std::initializer_list<QString> texts, double width) {
  double h = 0;
  for (const QString &t : texts)
    if (!t.isEmpty())
      h = std::max(h, m.size(expandMacros(t, 99, 99), width).height());
  return h;
}

// Column widths: the grid's own widths, else the widest text (within
// reason); fitted to the page's width when asked.
QList<double> columnWidths(const GridPrintTable &table, const TextMetrics &metrics, double pageWidth, bool fit) {
  QList<double> widths;
  for (int c = 0; c < table.columnCount(); ++c) {
    double w = table.columnWidth(c) * mmPerScreenPixel;
    if (w <= 0) {
      w = metrics.size(titleLines(table.columnTitle(c))).width();
      for (int r = 0; r < std::min(table.rowCount(), 500); ++r)
        w = std::max(w, metrics.size(table.text(r, c)).width());
      w = std::clamp(w, 8.0, 60.0);
    }
    widths << w;
  }
  double total = 0;
  for (double w : widths)
    total += w;
  if (fit && total > 0)
    for (double &w : widths)
      w *= pageWidth / total;
  return widths;
}

// The body of the pages, placed from the top down: a new page when the next
// block or row does not fit, the column titles again at the top of each.
class PageFlow {
public:
  PageFlow(const GridPrintTable &table, const GridPrintSettings &s, const QRectF &area, double top, double bottom)
      : m_table(table), m_settings(s), m_area(area), m_top(top), m_bottom(bottom),
        m_gridFont(fontOf(s.fontSize)), m_gridMetrics(m_gridFont),
        m_widths(columnWidths(table, m_gridMetrics, area.width(), s.fitToPageWidth)) {
    double x = area.left();
    for (double w : m_widths) {
      m_lefts << x;
      x += w;
    }
    for (int c = 0; c < table.columnCount(); ++c)
      m_titles << titleLines(table.columnTitle(c));
    m_titleRowH = rowHeight(m_gridMetrics, [&](int c) { return m_titles[c]; });
    newPage();
  }

  QList<PreparedPage> pages;

  // Text across the page's width (nothing for an empty text).
  void freeBlock(const QString &object, const QString &band, const QString &text, const QFont &font,
                 Qt::Alignment align) {
    if (text.isEmpty())
      return;
    const double h = TextMetrics(font).size(text, m_area.width()).height();
    if (m_y + h > m_bottom && m_y > m_top)
      newPage();
    place(object, band, QRectF(m_area.left(), m_y, m_area.width(), h), text, font, align | Qt::AlignVCenter,
          FrameNone);
    m_y += h + gap;
  }

  // The column titles, the rows and the footer row.
  void grid() {
    const int columns = m_table.columnCount();
    if (columns == 0)
      return;
    columnTitles();
    for (int r = 0; r < m_table.rowCount(); ++r)
      gridRow(QStringLiteral("cell"), QStringLiteral("Data"), m_gridMetrics, m_gridFont,
              [&](int c) { return m_table.text(r, c); });
    if (m_table.hasFooter()) {
      const QFont footerFont = fontOf(m_settings.fontSize, true);
      gridRow(QStringLiteral("footer"), QStringLiteral("Footer"), TextMetrics(footerFont), footerFont,
              [&](int c) { return m_table.footerText(c); });
    }
    m_y += gap;
  }

  const QFont &gridFont() const { return m_gridFont; }

private:
  using TextOf = std::function<QString(int)>;

  void newPage() {
    PreparedPage p;
    p.number = int(pages.size()) + 1;
    p.size = m_settings.page.size();
    pages << p;
    m_y = m_top;
  }

  void place(const QString &object, const QString &band, const QRectF &r, const QString &text, const QFont &font,
             Qt::Alignment align, int frame, const QString &field = QString()) {
    PlacedText t;
    t.objectName = object;
    t.bandName = band;
    t.rect = r;
    t.text = text;
    t.font = font;
    t.alignment = align;
    t.frame = frame;
    t.field = field;
    pages.last().texts << t;
  }

  // One row of cells, its height the tallest of its texts.
  double rowHeight(const TextMetrics &m, const TextOf &textOf) const {
    double h = m.lineHeight();
    for (int c = 0; c < m_widths.size(); ++c)
      h = std::max(h, m.size(textOf(c), m_widths[c]).height());
    return h;
  }

  void placeRow(const QString &object, const QString &band, double h, const QFont &font, const TextOf &textOf,
                bool titles) {
    for (int c = 0; c < m_widths.size(); ++c)
      place(object, band, QRectF(m_lefts[c], m_y, m_widths[c], h), textOf(c), font,
            (titles ? Qt::AlignHCenter : m_table.columnAlignment(c)) | Qt::AlignVCenter, FrameAll,
            titles ? QString() : m_table.columnTitle(c)); // a cell shows its column's field
    m_y += h;
  }

  void columnTitles() {
    placeRow(QStringLiteral("columnTitle"), QStringLiteral("ColumnHeader"), m_titleRowH, m_gridFont,
             [&](int c) { return m_titles[c]; }, true);
  }

  void gridRow(const QString &object, const QString &band, const TextMetrics &m, const QFont &font,
               const TextOf &textOf) {
    const double h = rowHeight(m, textOf);
    if (m_y + h > m_bottom && m_y > m_top + m_titleRowH + 1e-6) {
      newPage();
      columnTitles();
    }
    placeRow(object, band, h, font, textOf, false);
  }

  const GridPrintTable &m_table;
  const GridPrintSettings &m_settings;
  const QRectF m_area;
  const double m_top, m_bottom;
  const QFont m_gridFont;
  const TextMetrics m_gridMetrics;
  const QList<double> m_widths;
  QList<double> m_lefts;
  QList<QString> m_titles;
  double m_titleRowH = 0;
  double m_y = 0;
};

// Every page's header and footer texts, now that the page count is known.
void addPageTexts(QList<PreparedPage> &pages, const GridPrintSettings &s, const QRectF &area, double headerH,
                  double footerH) {
  const QFont headerFont = fontOf(s.pageHeaderFontSize);
  const QFont footerFont = fontOf(s.pageFooterFontSize);
  const QString header = QStringLiteral("PageHeader"), footer = QStringLiteral("PageFooter");
  const double fy = area.bottom() - footerH;
  struct Corner {
    const char *object;
    const QString &band;
    const QString &text;
    const QFont &font;
    double y, h;
    Qt::Alignment align;
  };
  const Corner corners[] = {
      {"pageHeaderLeft", header, s.pageHeaderLeft, headerFont, area.top(), headerH, Qt::AlignLeft},
      {"pageHeaderCenter", header, s.pageHeaderCenter, headerFont, area.top(), headerH, Qt::AlignHCenter},
      {"pageHeaderRight", header, s.pageHeaderRight, headerFont, area.top(), headerH, Qt::AlignRight},
      {"pageFooterLeft", footer, s.pageFooterLeft, footerFont, fy, footerH, Qt::AlignLeft},
      {"pageFooterCenter", footer, s.pageFooterCenter, footerFont, fy, footerH, Qt::AlignHCenter},
      {"pageFooterRight", footer, s.pageFooterRight, footerFont, fy, footerH, Qt::AlignRight},
  };
  const int count = int(pages.size());
  for (PreparedPage &p : pages)
    for (const Corner &c : corners) {
      if (c.text.isEmpty())
        continue;
      PlacedText t;
      t.objectName = QLatin1String(c.object);
      t.bandName = c.band;
      t.rect = QRectF(area.left(), c.y, area.width(), c.h);
      t.text = expandMacros(c.text, p.number, count);
      t.font = c.font;
      t.alignment = c.align | Qt::AlignVCenter;
      p.texts << t;
    }
}

} // namespace

GridPrintTable::GridPrintTable(const GridPrintSource &source) {
  const int columns = source.columnCount();
  for (int c = 0; c < columns; ++c) {
    titles << source.columnTitle(c);
    widths << source.columnWidth(c);
    alignments << source.columnAlignment(c);
  }
  const int n = source.rowCount();
  rows.reserve(n);
  for (int r = 0; r < n; ++r) {
    QStringList row;
    for (int c = 0; c < columns; ++c)
      row << source.text(r, c);
    rows << row;
  }
  if (source.hasFooter())
    for (int c = 0; c < columns; ++c)
      footers << source.footerText(c);
}

// ------------------------------------------------------ TableViewPrintSource

TableViewPrintSource::TableViewPrintSource(QTableView *view, std::function<QString(int)> footer)
    : m_view(view), m_footer(std::move(footer)) {
  const QHeaderView *h = view->horizontalHeader();
  for (int visual = 0; visual < h->count(); ++visual) {
    const int logical = h->logicalIndex(visual);
    if (!view->isColumnHidden(logical))
      m_columns << logical;
  }
  grid::fetchWhole(view->model());
}

QString TableViewPrintSource::columnTitle(int column) const {
  return m_view->model()->headerData(m_columns.value(column), Qt::Horizontal).toString();
}

int TableViewPrintSource::columnWidth(int column) const { return m_view->columnWidth(m_columns.value(column)); }

Qt::Alignment TableViewPrintSource::columnAlignment(int column) const {
  QAbstractItemModel *m = m_view->model();
  if (m->rowCount() == 0)
    return Qt::AlignLeft;
  const QVariant a = m->data(m->index(0, m_columns.value(column)), Qt::TextAlignmentRole);
  return a.isValid() ? Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

int TableViewPrintSource::rowCount() const { return m_view->model()->rowCount(); }

QString TableViewPrintSource::text(int row, int column) const {
  QAbstractItemModel *m = m_view->model();
  return m->data(m->index(row, m_columns.value(column)), Qt::DisplayRole).toString();
}

QString TableViewPrintSource::footerText(int column) const {
  return m_footer ? m_footer(m_columns.value(column)) : QString();
}

// ---------------------------------------------------------------- GridPrinter

GridPrinter::GridPrinter(const GridPrintSource &source, const GridPrintSettings &settings)
    : m_table(source), m_settings(settings) {}

QString GridPrinter::documentTitle() const {
  return m_settings.title.isEmpty() ? QStringLiteral("打印") : m_settings.title;
}

bool GridPrinter::print(QPrinter *printer) {
  if (!m_prepared)
    prepare();
  return printPages(printer, m_pages, nullptr);
}

void GridPrinter::prepare() {
  const GridPrintSettings &s = m_settings;
  const QRectF area = s.page.printableRect();
  const double headerH = blockHeight(TextMetrics(fontOf(s.pageHeaderFontSize)),
                                     {s.pageHeaderLeft, s.pageHeaderCenter, s.pageHeaderRight}, area.width());
  const double footerH = blockHeight(TextMetrics(fontOf(s.pageFooterFontSize)),
                                     {s.pageFooterLeft, s.pageFooterCenter, s.pageFooterRight}, area.width());
  PageFlow flow(m_table, s, area, area.top() + (headerH > 0 ? headerH + gap : 0),
                area.bottom() - (footerH > 0 ? footerH + gap : 0));
  flow.freeBlock(QStringLiteral("title"), QStringLiteral("Title"), s.title, fontOf(s.titleFontSize, true),
                 Qt::AlignHCenter);
  flow.freeBlock(QStringLiteral("beforeGrid"), QStringLiteral("BeforeGrid"), s.beforeGridText, flow.gridFont(),
                 Qt::AlignLeft);
  flow.grid();
  flow.freeBlock(QStringLiteral("afterGrid"), QStringLiteral("AfterGrid"), s.afterGridText, flow.gridFont(),
                 Qt::AlignLeft);
  addPageTexts(flow.pages, s, area, headerH, footerH);
  m_pages = flow.pages;
  m_prepared = true;
}
