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

// The whole grid prints no smaller than this; a table still too wide
// continues on further pages.
constexpr double smallestGridFont = 5;
// Glyphs rounded to a screen's pixels run up to a few hundredths wider than
// measured: a column keeps that much to spare.
constexpr double roundingSlack = 1.05;

double sum(const QList<double> &values) {
  double s = 0;
  for (double v : values)
    s += v;
  return s;
}

// The columns' widths as the grid shows them, else their widest text
// (within reason).
QList<double> preferredWidths(const GridPrintTable &table, const TextMetrics &metrics) {
  QList<double> widths;
  for (int c = 0; c < table.columnCount(); ++c) {
    double w = table.columnWidth(c) * mmPerScreenPixel;
    if (w <= 0) {
      w = metrics.size(titleLines(table.columnTitle(c))).width();
      for (int r = 0; r < std::min(table.rowCount(), 500); ++r)
        w = std::max(w, metrics.size(table.text(r, c)).width());
      w = std::clamp(w, 8.0, 60.0);
    }
    widths << std::max(w, 1.0);
  }
  return widths;
}

// What each column needs: at least the width of its widest number, word or
// character (titles, every row, the footer in bold), since texts wrap at
// spaces and between Chinese characters and a number never breaks; and to
// be comfortable, its widest text whole or four Chinese characters side by
// side, whichever is narrower (a wrapped name of one character a line
// makes a row ten lines tall).
struct ColumnNeeds {
  QList<double> least, comfortable;
};

ColumnNeeds columnNeeds(const GridPrintTable &table, const QFont &font, const QFont &footerFont) {
  const TextMetrics m(font), footer(footerFont);
  const double fourCharacters = m.size(QStringLiteral("国国国国")).width() * roundingSlack;
  ColumnNeeds needs;
  for (int c = 0; c < table.columnCount(); ++c) {
    double least = 0, widest = 0;
    auto take = [&](const TextMetrics &metrics, const QString &text) {
      if (text.isEmpty())
        return;
      const double whole = metrics.size(text).width() * roundingSlack;
      widest = std::max(widest, whole);
      // A text no wider as a whole than the least so far needs no more.
      if (whole > least)
        least = std::max(least, metrics.leastWidth(text) * roundingSlack);
    };
    take(m, titleLines(table.columnTitle(c)));
    for (int r = 0; r < table.rowCount(); ++r)
      take(m, table.text(r, c));
    if (table.hasFooter())
      take(footer, table.footerText(c));
    needs.least << least;
    needs.comfortable << std::max(least, std::min(widest, fourCharacters));
  }
  return needs;
}

// Widths filling width: the preferred widths scaled to it, each raised to
// its least, the rise taken from the columns that have room above their
// least. The least widths together fit.
QList<double> spread(const QList<double> &preferred, const QList<double> &least, double width) {
  QList<double> w = preferred;
  const double total = sum(preferred);
  for (int c = 0; c < w.size(); ++c)
    w[c] = std::max(w[c] * width / total, least[c]);
  const double excess = sum(w) - width;
  double surplus = 0;
  for (int c = 0; c < w.size(); ++c)
    surplus += w[c] - least[c];
  if (excess > 1e-9 && surplus > 0)
    for (int c = 0; c < w.size(); ++c)
      w[c] -= (w[c] - least[c]) * std::min(1.0, excess / surplus);
  return w;
}

// How the columns print: the grid's font (smaller than asked where the
// columns need it), every column's width, and the columns printed side by
// side, one group after another when the table is wider than the page.
struct ColumnPlan {
  QFont font, footerFont;
  QList<double> widths;
  QList<bool> narrow; // narrower than its widest word: only a page-wide column
  QList<QList<int>> groups;
};

ColumnPlan planColumns(const GridPrintTable &table, const GridPrintSettings &s, double pageWidth) {
  ColumnPlan plan;
  const int columns = table.columnCount();
  double size = s.fontSize > 0 ? s.fontSize : 9;
  const QList<double> preferred = preferredWidths(table, TextMetrics(fontOf(size)));
  // The floor of each column's width: comfortable where the page allows,
  // else no less than it needs. The font shrinks until the comfortable
  // widths fit, or as far as it goes.
  QList<double> floor, least;
  for (;;) {
    plan.font = fontOf(size);
    plan.footerFont = fontOf(size, true);
    const ColumnNeeds needs = columnNeeds(table, plan.font, plan.footerFont);
    least = needs.least;
    const double comfortable = sum(needs.comfortable);
    floor = comfortable <= pageWidth + 1e-6 ? needs.comfortable : needs.least;
    if (comfortable <= pageWidth + 1e-6 || !s.fitToPageWidth || size <= smallestGridFont)
      break;
    // The widths shrink about as the font does.
    size = std::max(smallestGridFont, std::min(size - 0.5, std::floor(size * pageWidth / comfortable * 2) / 2));
  }
  plan.widths.resize(columns);
  for (int c = 0; c < columns; ++c)
    plan.widths[c] = std::max(preferred[c], floor[c]);
  // Side by side as long as the page is wide enough.
  QList<int> group;
  double groupWidth = 0;
  auto width = [&](int c) { return s.fitToPageWidth ? floor[c] : plan.widths[c]; };
  for (int c = 0; c < columns; ++c) {
    if (!group.isEmpty() && groupWidth + width(c) > pageWidth + 1e-6) {
      plan.groups << group;
      group.clear();
      groupWidth = 0;
    }
    group << c;
    groupWidth += width(c);
  }
  if (!group.isEmpty())
    plan.groups << group;
  if (s.fitToPageWidth)
    for (const QList<int> &g : plan.groups) {
      QList<double> pref, floors;
      for (int c : g) {
        pref << preferred[c];
        floors << floor[c];
      }
      // One column wider than the page takes the page; its words wider
      // than that break where they must.
      const QList<double> w =
          sum(floors) <= pageWidth + 1e-6 ? spread(pref, floors, pageWidth) : QList<double>{pageWidth};
      for (int i = 0; i < g.size(); ++i)
        plan.widths[g[i]] = w[i];
    }
  for (int c = 0; c < columns; ++c)
    plan.narrow << (plan.widths[c] + 1e-6 < least[c]);
  return plan;
}

// The body of the pages, placed from the top down: a new page when the next
// block or row does not fit, the column titles again at the top of each.
// A table wider than the page prints its columns in groups, each group's
// rows on pages of their own; a row taller than a page continues on the
// next one.
//
// Paginating keeps only what each page holds (blocks, title rows, rows and
// parts of rows, with their places); a page's texts are made from that
// when the page is asked for.
class PageFlow {
public:
  // What a page holds, in placing order.
  struct Item {
    enum Kind : quint8 { Block, Titles, Row, Footer } kind;
    quint8 block = 0;  // Block: which text (FreeBlock)
    bool shrunk = false; // Block: cut to the room left, printed smaller
    int group = 0;     // Titles, Row, Footer: the group of columns
    int row = -1;      // Row: the table's row
    int part = -1;     // Row, Footer: the part of a row taller than a page (-1: whole)
    double y = 0, h = 0;
  };
  enum FreeBlock : quint8 { TitleBlock, BeforeGridBlock, AfterGridBlock };

  PageFlow(const GridPrintTable &table, const GridPrintSettings &s, const QRectF &area, double top, double bottom)
      : m_table(table), m_settings(s), m_area(area), m_top(top), m_bottom(bottom),
        m_plan(planColumns(table, s, area.width())), m_gridMetrics(m_plan.font),
        m_footerMetrics(m_plan.footerFont) {
    for (int c = 0; c < table.columnCount(); ++c)
      m_titles << titleLines(table.columnTitle(c));
  }

  // ---- paginating
  QList<QList<Item>> pages;
  std::function<void(qint64, qint64)> progress;

  void start() { newPage(); }

  // Text across the page's width (nothing for an empty text); smaller when
  // a page cannot hold it.
  void freeBlock(FreeBlock block) {
    const QString text = blockText(block);
    if (text.isEmpty())
      return;
    double h = TextMetrics(blockFont(block)).size(text, m_area.width()).height();
    if (m_y + h > m_bottom && m_y > m_top)
      newPage();
    bool shrunk = false;
    if (h > m_bottom - m_y) {
      h = m_bottom - m_y;
      shrunk = true;
    }
    Item it{Item::Block};
    it.block = block;
    it.shrunk = shrunk;
    record(it, h);
    m_y += gap;
  }

  // The column titles, the rows and the footer row of each group of columns.
  void grid() {
    if (m_plan.groups.isEmpty())
      return;
    const qint64 total = qint64(m_plan.groups.size()) * m_table.rowCount();
    for (int g = 0; g < m_plan.groups.size(); ++g) {
      if (g > 0)
        newPage();
      setGroup(g);
      columnTitles();
      for (int r = 0; r < m_table.rowCount(); ++r) {
        if (progress)
          progress(qint64(g) * m_table.rowCount() + r, total);
        gridRow(Item::Row, r, m_gridMetrics, [&](int c) { return m_table.text(r, c); });
      }
      if (m_table.hasFooter())
        gridRow(Item::Footer, -1, m_footerMetrics, [&](int c) { return m_table.footerText(c); });
    }
    if (progress)
      progress(total, total);
    m_y += gap;
  }

  // ---- laying a page out
  void build(const QList<Item> &items, PreparedPage &page) {
    m_page = &page;
    for (const Item &it : items) {
      m_y = it.y;
      switch (it.kind) {
      case Item::Block: {
        const QString text = blockText(FreeBlock(it.block));
        const QFont font = blockFont(FreeBlock(it.block));
        const QFont f = it.shrunk ? fontToFit(text, font, QSizeF(m_area.width(), it.h), true) : font;
        const Qt::Alignment align = it.block == TitleBlock ? Qt::AlignHCenter : Qt::AlignLeft;
        place(blockObject(FreeBlock(it.block)), blockBand(FreeBlock(it.block)), QRectF(m_area.left(), it.y, m_area.width(), it.h),
              text, f, align | Qt::AlignVCenter, FrameNone);
        break;
      }
      case Item::Titles:
        setGroup(it.group);
        placeRow(QStringLiteral("columnTitle"), QStringLiteral("ColumnHeader"), it.h, m_gridMetrics, m_plan.font,
                 titleTexts(), true);
        break;
      case Item::Row:
      case Item::Footer: {
        setGroup(it.group);
        const bool footer = it.kind == Item::Footer;
        const TextMetrics &m = footer ? m_footerMetrics : m_gridMetrics;
        QStringList texts = rowTexts(m, [&](int c) { return footer ? m_table.footerText(c) : m_table.text(it.row, c); });
        if (it.part >= 0)
          texts = rowParts(m, texts).value(it.part);
        placeRow(footer ? QStringLiteral("footer") : QStringLiteral("cell"), footer ? QStringLiteral("Footer") : QStringLiteral("Data"),
                 it.h, m, footer ? m_plan.footerFont : m_plan.font, texts, false);
        break;
      }
      }
    }
    m_page = nullptr;
  }

private:
  using TextOf = std::function<QString(int)>;

  QString blockText(FreeBlock b) const {
    return b == TitleBlock ? m_settings.title : b == BeforeGridBlock ? m_settings.beforeGridText : m_settings.afterGridText;
  }
  // The texts around the grid keep the asked size where the grid shrinks.
  QFont blockFont(FreeBlock b) const {
    return b == TitleBlock ? fontOf(m_settings.titleFontSize, true) : fontOf(m_settings.fontSize);
  }
  static QString blockObject(FreeBlock b) {
    return b == TitleBlock ? QStringLiteral("title") : b == BeforeGridBlock ? QStringLiteral("beforeGrid") : QStringLiteral("afterGrid");
  }
  static QString blockBand(FreeBlock b) {
    return b == TitleBlock ? QStringLiteral("Title") : b == BeforeGridBlock ? QStringLiteral("BeforeGrid") : QStringLiteral("AfterGrid");
  }

  void newPage() {
    pages.append(QList<Item>());
    m_y = m_top;
  }

  // An item placed at the flow's place, h high.
  void record(Item it, double h) {
    it.group = m_group;
    it.y = m_y;
    it.h = h;
    pages.last() << it;
    m_y += h;
  }

  void setGroup(int g) {
    if (g == m_group && !m_lefts.isEmpty())
      return;
    m_group = g;
    m_columns = m_plan.groups[g];
    m_lefts.clear();
    double x = m_area.left();
    for (int c : m_columns) {
      m_lefts << x;
      x += m_plan.widths[c];
    }
    m_titleRowH = 0;
    m_titleRowH = rowHeight(m_gridMetrics, titleTexts());
  }

  QStringList titleTexts() const {
    QStringList titles;
    for (int c : m_columns)
      titles << cellText(m_gridMetrics, m_titles[c], c);
    return titles;
  }

  QStringList rowTexts(const TextMetrics &m, const TextOf &textOf) const {
    QStringList texts;
    for (int c : m_columns)
      texts << cellText(m, textOf(c), c);
    return texts;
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
    m_page->texts << t;
  }

  // A cell's text as it prints in column c: as it is, or, where a word is
  // wider than the column can be (wider than the page), broken into lines
  // where it must.
  QString cellText(const TextMetrics &m, const QString &text, int c) const {
    const double width = m_plan.widths[c];
    if (!m_plan.narrow[c] || text.isEmpty() || m.size(text).width() <= width || m.leastWidth(text) <= width)
      return text;
    return m.wrappedLines(text, width, true).join(QLatin1Char('\n'));
  }

  // The most a row may take: a page below the column titles.
  double tallestRow() const { return std::max(1.0, m_bottom - m_top - m_titleRowH); }

  // The height of a row of cells: the tallest of its texts.
  double rowHeight(const TextMetrics &m, const QStringList &texts) const {
    double h = m.lineHeight();
    for (int i = 0; i < m_columns.size(); ++i)
      h = std::max(h, m.size(texts[i], m_plan.widths[m_columns[i]]).height());
    return h;
  }

  void placeRow(const QString &object, const QString &band, double h, const TextMetrics &m, const QFont &font,
                const QStringList &texts, bool titles) {
    for (int i = 0; i < m_columns.size(); ++i) {
      const int c = m_columns[i];
      const QSizeF box(m_plan.widths[c], h);
      // Titles taller than a page (rows never are) print smaller.
      const QFont f = !titles || texts[i].isEmpty() || sizeFits(m.size(texts[i], box.width()), box)
                          ? font
                          : fontToFit(texts[i], font, box, true);
      place(object, band, QRectF(m_lefts[i], m_y, box.width(), h), texts[i], f,
            (titles ? Qt::AlignHCenter : m_table.columnAlignment(c)) | Qt::AlignVCenter, FrameAll,
            titles ? QString() : m_table.columnTitle(c)); // a cell shows its column's field
    }
    m_y += h;
  }

  void columnTitles() { record(Item{Item::Titles}, std::min(m_titleRowH, tallestRow())); }

  void gridRow(Item::Kind kind, int row, const TextMetrics &m, const TextOf &textOf) {
    const QStringList texts = rowTexts(m, textOf);
    const double h = rowHeight(m, texts);
    Item it{kind};
    it.row = row;
    if (h <= tallestRow() + 1e-6)
      return placeRowOnPage(it, h);
    const QList<QStringList> parts = rowParts(m, texts);
    for (int p = 0; p < parts.size(); ++p) {
      it.part = p;
      placeRowOnPage(it, rowHeight(m, parts[p]));
    }
  }

  void placeRowOnPage(const Item &it, double h) {
    if (m_y + h > m_bottom + 1e-6 && m_y > m_top + m_titleRowH + 1e-6) {
      newPage();
      columnTitles();
    }
    record(it, h);
  }

  // A row taller than a page as it prints: its cells' lines in parts a
  // page holds, the first lines of every cell in the first part.
  QList<QStringList> rowParts(const TextMetrics &m, const QStringList &texts) const {
    const double room = tallestRow();
    const double one = m.size(QStringLiteral("国")).height();
    const double step = m.size(QStringLiteral("国\n国")).height() - one;
    const int perPart = std::max(1, 1 + int(std::floor((room - one) / std::max(step, 1e-6))));
    QList<QStringList> lines;
    qsizetype parts = 1;
    for (int i = 0; i < m_columns.size(); ++i) {
      lines << m.wrappedLines(texts[i], m_plan.widths[m_columns[i]]);
      parts = std::max(parts, (lines.last().size() + perPart - 1) / perPart);
    }
    QList<QStringList> out;
    for (qsizetype p = 0; p < parts; ++p) {
      QStringList part;
      for (const QStringList &cell : lines)
        part << cell.mid(p * perPart, perPart).join(QLatin1Char('\n'));
      out << part;
    }
    return out;
  }

  const GridPrintTable &m_table;
  const GridPrintSettings &m_settings;
  const QRectF m_area;
  const double m_top, m_bottom;
  const ColumnPlan m_plan;
  const TextMetrics m_gridMetrics;
  const TextMetrics m_footerMetrics;
  int m_group = -1;
  QList<int> m_columns; // of the group being printed
  QList<double> m_lefts;
  QList<QString> m_titles;
  double m_titleRowH = 0;
  double m_y = 0;
  PreparedPage *m_page = nullptr; // being laid out
};

// A page's header and footer texts, now that the page count is known.
void addPageTexts(PreparedPage &p, int count, const GridPrintSettings &s, const QRectF &area, double headerH,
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

// The pages of one grid print: its table and settings as they were
// printed, where each page starts, and its texts made when asked for.
class GridPages : public PageSource {
public:
  GridPages(std::shared_ptr<const GridPrintTable> table, const GridPrintSettings &settings,
            const std::function<void(qint64, qint64)> &progress)
      : m_table(std::move(table)), m_settings(settings) {
    const GridPrintSettings &s = m_settings;
    m_area = s.page.printableRect();
    m_headerH = blockHeight(TextMetrics(fontOf(s.pageHeaderFontSize)),
                            {s.pageHeaderLeft, s.pageHeaderCenter, s.pageHeaderRight}, m_area.width());
    m_footerH = blockHeight(TextMetrics(fontOf(s.pageFooterFontSize)),
                            {s.pageFooterLeft, s.pageFooterCenter, s.pageFooterRight}, m_area.width());
    m_flow = std::make_unique<PageFlow>(*m_table, m_settings, m_area,
                                        m_area.top() + (m_headerH > 0 ? m_headerH + gap : 0),
                                        m_area.bottom() - (m_footerH > 0 ? m_footerH + gap : 0));
    m_flow->progress = progress;
    m_flow->start();
    m_flow->freeBlock(PageFlow::TitleBlock);
    m_flow->freeBlock(PageFlow::BeforeGridBlock);
    m_flow->grid();
    m_flow->freeBlock(PageFlow::AfterGridBlock);
    m_flow->progress = nullptr;
  }

  int pageCount() const override { return int(m_flow->pages.size()); }

  PreparedPage page(int index) override {
    PreparedPage p;
    if (index < 0 || index >= pageCount())
      return p;
    p.number = index + 1;
    p.size = m_settings.page.size();
    m_flow->build(m_flow->pages[index], p);
    addPageTexts(p, pageCount(), m_settings, m_area, m_headerH, m_footerH);
    return p;
  }

private:
  std::shared_ptr<const GridPrintTable> m_table;
  const GridPrintSettings m_settings;
  QRectF m_area;
  double m_headerH = 0, m_footerH = 0;
  std::unique_ptr<PageFlow> m_flow;
};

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
    : m_table(std::make_shared<GridPrintTable>(source)), m_settings(settings) {
  // A long list's box shows at once, as a report's of one does.
  setLongWork(m_table->rowCount() >= LongWork::longList());
}

QString GridPrinter::documentTitle() const {
  return m_settings.title.isEmpty() ? QStringLiteral("打印") : m_settings.title;
}

void GridPrinter::prepare() {
  setPages(std::make_shared<GridPages>(m_table, m_settings,
                                       [this](qint64 done, qint64 total) { layoutProgress(done, total); }));
}
