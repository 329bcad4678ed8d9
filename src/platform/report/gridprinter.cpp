#include "platform/report/gridprinter.h"

#include <QDate>
#include <QHeaderView>
#include <QTableView>
#include <QTime>
#include <algorithm>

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
  if (QAbstractItemModel *m = view->model())
    while (m->canFetchMore(QModelIndex()))
      m->fetchMore(QModelIndex());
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
  const QFont gridFont = fontOf(s.fontSize);
  const QFont footerRowFont = fontOf(s.fontSize, true);
  const QFont headerFont = fontOf(s.pageHeaderFontSize);
  const QFont pageFooterFont = fontOf(s.pageFooterFontSize);
  const TextMetrics gridMetrics(gridFont), footerRowMetrics(footerRowFont);
  const TextMetrics headerMetrics(headerFont), pageFooterMetrics(pageFooterFont);
  const int columns = m_table.columnCount();

  // Heights of the page header and footer: the tallest of their three texts
  // (macros give texts of about the same size).
  auto blockHeight = [&](const TextMetrics &m, std::initializer_list<QString> texts) {
    double h = 0;
    for (const QString &t : texts)
      if (!t.isEmpty())
        h = std::max(h, m.size(expandMacros(t, 99, 99), area.width()).height());
    return h;
  };
  const double headerH =
      blockHeight(headerMetrics, {s.pageHeaderLeft, s.pageHeaderCenter, s.pageHeaderRight});
  const double footerH =
      blockHeight(pageFooterMetrics, {s.pageFooterLeft, s.pageFooterCenter, s.pageFooterRight});
  const double top = area.top() + (headerH > 0 ? headerH + gap : 0);
  const double bottom = area.bottom() - (footerH > 0 ? footerH + gap : 0);

  // Column widths: the grid's own widths, else the widest text (within reason).
  QList<double> widths;
  for (int c = 0; c < columns; ++c) {
    double w = m_table.columnWidth(c) * mmPerScreenPixel;
    if (w <= 0) {
      w = gridMetrics.size(titleLines(m_table.columnTitle(c))).width();
      for (int r = 0; r < std::min(m_table.rowCount(), 500); ++r)
        w = std::max(w, gridMetrics.size(m_table.text(r, c)).width());
      w = std::clamp(w, 8.0, 60.0);
    }
    widths << w;
  }
  double total = 0;
  for (double w : widths)
    total += w;
  if (s.fitToPageWidth && total > 0)
    for (double &w : widths)
      w *= area.width() / total;
  QList<double> lefts;
  double x = area.left();
  for (double w : widths) {
    lefts << x;
    x += w;
  }

  QList<PreparedPage> pages;
  double y = 0;
  auto newPage = [&] {
    PreparedPage p;
    p.number = int(pages.size()) + 1;
    p.size = s.page.size();
    pages << p;
    y = top;
  };
  auto placeText = [&](const QString &object, const QString &band, const QRectF &r, const QString &text,
                       const QFont &font, Qt::Alignment align, int frame) {
    PlacedText t;
    t.objectName = object;
    t.bandName = band;
    t.rect = r;
    t.text = text;
    t.font = font;
    t.alignment = align;
    t.frame = frame;
    pages.last().texts << t;
  };
  auto freeBlock = [&](const QString &object, const QString &band, const QString &text, const QFont &font,
                       Qt::Alignment align) {
    if (text.isEmpty())
      return;
    const double h = TextMetrics(font).size(text, area.width()).height();
    if (y + h > bottom && y > top)
      newPage();
    placeText(object, band, QRectF(area.left(), y, area.width(), h), text, font, align | Qt::AlignVCenter,
              FrameNone);
    y += h + gap;
  };
  // One row of cells; texts is one per column.
  auto rowHeight = [&](const TextMetrics &m, const std::function<QString(int)> &textOf) {
    double h = m.lineHeight();
    for (int c = 0; c < columns; ++c)
      h = std::max(h, m.size(textOf(c), widths[c]).height());
    return h;
  };
  QList<QString> titleTexts;
  for (int c = 0; c < columns; ++c)
    titleTexts << titleLines(m_table.columnTitle(c));
  const double titleRowH = rowHeight(gridMetrics, [&](int c) { return titleTexts[c]; });
  auto placeRow = [&](const QString &object, const QString &band, double h, const QFont &font,
                      const std::function<QString(int)> &textOf, bool titles) {
    for (int c = 0; c < columns; ++c)
      placeText(object, band, QRectF(lefts[c], y, widths[c], h), textOf(c), font,
                (titles ? Qt::AlignHCenter : m_table.columnAlignment(c)) | Qt::AlignVCenter, FrameAll);
    y += h;
  };
  auto columnTitles = [&] {
    placeRow(QStringLiteral("columnTitle"), QStringLiteral("ColumnHeader"), titleRowH, gridFont,
             [&](int c) { return titleTexts[c]; }, true);
  };

  newPage();
  freeBlock(QStringLiteral("title"), QStringLiteral("Title"), s.title, fontOf(s.titleFontSize, true),
            Qt::AlignHCenter);
  freeBlock(QStringLiteral("beforeGrid"), QStringLiteral("BeforeGrid"), s.beforeGridText, gridFont, Qt::AlignLeft);
  if (columns > 0) {
    columnTitles();
    auto gridRow = [&](const QString &object, const QString &band, const TextMetrics &m, const QFont &font,
                       const std::function<QString(int)> &textOf) {
      const double h = rowHeight(m, textOf);
      if (y + h > bottom && y > top + titleRowH + 1e-6) {
        newPage();
        columnTitles();
      }
      placeRow(object, band, h, font, textOf, false);
    };
    for (int r = 0; r < m_table.rowCount(); ++r)
      gridRow(QStringLiteral("cell"), QStringLiteral("Data"), gridMetrics, gridFont,
              [&](int c) { return m_table.text(r, c); });
    if (m_table.hasFooter())
      gridRow(QStringLiteral("footer"), QStringLiteral("Footer"), footerRowMetrics, footerRowFont,
              [&](int c) { return m_table.footerText(c); });
    y += gap;
  }
  freeBlock(QStringLiteral("afterGrid"), QStringLiteral("AfterGrid"), s.afterGridText, gridFont, Qt::AlignLeft);

  // Page header and footer, now that the page count is known.
  const int count = int(pages.size());
  for (PreparedPage &p : pages) {
    auto corner = [&](const QString &object, const QString &band, const QString &text, const QFont &font, double y0,
                      double h, Qt::Alignment align) {
      if (text.isEmpty())
        return;
      PlacedText t;
      t.objectName = object;
      t.bandName = band;
      t.rect = QRectF(area.left(), y0, area.width(), h);
      t.text = expandMacros(text, p.number, count);
      t.font = font;
      t.alignment = align | Qt::AlignVCenter;
      p.texts << t;
    };
    const QString header = QStringLiteral("PageHeader"), footer = QStringLiteral("PageFooter");
    corner(QStringLiteral("pageHeaderLeft"), header, s.pageHeaderLeft, headerFont, area.top(), headerH, Qt::AlignLeft);
    corner(QStringLiteral("pageHeaderCenter"), header, s.pageHeaderCenter, headerFont, area.top(), headerH,
           Qt::AlignHCenter);
    corner(QStringLiteral("pageHeaderRight"), header, s.pageHeaderRight, headerFont, area.top(), headerH,
           Qt::AlignRight);
    const double fy = area.bottom() - footerH;
    corner(QStringLiteral("pageFooterLeft"), footer, s.pageFooterLeft, pageFooterFont, fy, footerH, Qt::AlignLeft);
    corner(QStringLiteral("pageFooterCenter"), footer, s.pageFooterCenter, pageFooterFont, fy, footerH,
           Qt::AlignHCenter);
    corner(QStringLiteral("pageFooterRight"), footer, s.pageFooterRight, pageFooterFont, fy, footerH, Qt::AlignRight);
  }
  m_pages = pages;
  m_prepared = true;
}
