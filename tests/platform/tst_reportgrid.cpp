// The grid printer over a list grid: shown columns in shown order, display
// texts, footers, title, page header and footer texts, texts around the
// grid, page width and stretched rows.
#include "platform/grid/datagrid.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "support/printcheck.h"

#include <QDate>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <map>

// Registers the type so that QTest::addColumn<GridPrintTable> can carry a whole table as a data
// column.
Q_DECLARE_METATYPE(GridPrintTable)

namespace {

// A 70-character name, put into row 5 of printsDataGrid so that its row must wrap and grow taller.
const QString longName = QStringLiteral("很长的商品名称").repeated(10);

// The cells of one band per page, as rows (cells of one row share a top),
// each row left to right.
QList<QStringList> tableRows(const PreparedPage &page, const QString &band, QList<QRectF> *rowRects = nullptr) {
  // Groups the band's texts by their exact top. std::map keeps the tops ascending, so the rows
  // come out top to bottom. Cells that are meant to form one row must share exactly the same top
  // value.
  std::map<double, QList<PlacedText>> byTop;
  for (const PlacedText &t : page.inBand(band))
    byTop[t.rect.top()].append(t);
  QList<QStringList> out;
  for (auto &[top, cells] : byTop) {
    std::sort(cells.begin(), cells.end(), [](const PlacedText &a, const PlacedText &b) {
      return a.rect.left() < b.rect.left();
    });
    QStringList row;
    QRectF span;
    for (const PlacedText &c : cells) {
      row << c.text;
      // A default QRectF is null, so the first cell starts the span. Later cells widen it to the
      // whole row, and each row gets one rect in rowRects, parallel to the returned list.
      span = span.isNull() ? c.rect : span.united(c.rect);
    }
    out << row;
    if (rowRects)
      *rowRects << span;
  }
  return out;
}

// Returns the first text with that object name, or a default PlacedText when none matches.
PlacedText placed(const PreparedPage &page, const QString &name) {
  for (const PlacedText &t : page.texts)
    if (t.objectName == name)
      return t;
  return PlacedText();
}

// Returns the top of the band's first placed text, or -1 when the page has nothing in that band.
double topOf(const PreparedPage &page, const QString &band) {
  const QList<PlacedText> texts = page.inBand(band);
  return texts.isEmpty() ? -1 : texts.first().rect.top();
}

} // namespace

class TstReportGrid : public QObject {
  Q_OBJECT

private slots:
  void printsDataGrid();
  void printsTableView();
  void textsNeverCut_data();
  void textsNeverCut();
};

// Prints 80 rows with five fields: the ID column is hidden, 金额 is moved to the front and retitled
// over two lines, and 编号 and 金额 get footers. The test then checks page by page what was printed.
void TstReportGrid::printsDataGrid() {
  DataGrid grid;
  QList<QVariantList> rows;
  // IDs run from 900001 to 900080. No other cell contains "9000", which is what the check on each
  // page's texts relies on.
  for (int i = 1; i <= 80; ++i)
    rows << QVariantList{900000 + i, QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')),
                         i == 5 ? longName : QStringLiteral("商品%1").arg(i), i * 1.5, QStringLiteral("备注%1").arg(i)};
  grid.setRows({QStringLiteral("ID"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("金额"),
                QStringLiteral("备注")},
               rows);
  grid.setColumnVisible(QStringLiteral("ID"), false);
  // The "|" in the title becomes a line break, which is why the printed title is "金额\n本月".
  grid.setTitle(QStringLiteral("金额"), QStringLiteral("金额|本月"));
  // The move puts 金额 ahead of 编号, so it prints first among the shown columns.
  grid.moveColumn(QStringLiteral("金额"), 1);
  grid.setFooterText(QStringLiteral("编号"), QStringLiteral("合计"));
  // The sum of i*1.5 for i from 1 to 80 is 1.5*3240 = 4860, printed as "4860".
  grid.setFooterSum(QStringLiteral("金额"));

  GridPrintSettings s;
  s.title = QStringLiteral("客户还款记录");
  s.pageHeaderCenter = QStringLiteral("甲公司\n电话：123");
  s.pageHeaderFontSize = 12;
  // "&[Date]" is replaced with today's date, so the test reads the date before and after prepare.
  s.pageFooterLeft = QStringLiteral(" 打印日期:&[Date]");
  s.pageFooterRight = QStringLiteral("&[Page]/&[Pages]");
  s.beforeGridText = QStringLiteral("本月还款");
  s.afterGridText = QStringLiteral("打印日期:2026-12-10");
  const QString before = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  GridPrinter printer(DataGridPrintSource(grid), s);
  printer.prepare();
  const QString after = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const QList<PreparedPage> &pages = printer.preparedPages();
  QVERIFY(pages.size() >= 2);

  const QStringList titles{QStringLiteral("金额\n本月"), QStringLiteral("编号"), QStringLiteral("名称"),
                           QStringLiteral("备注")};
  const QRectF area = s.page.printableRect();
  QList<QStringList> printed;
  double normalRow = 0, longRow = 0;
  for (const PreparedPage &p : pages) {
    // Column titles on every page, in shown order, the hidden column left out.
    QCOMPARE(tableRows(p, QStringLiteral("ColumnHeader")), QList<QStringList>{titles});
    QList<QRectF> rects;
    const QList<QStringList> pageRows = tableRows(p, QStringLiteral("Data"), &rects);
    for (int i = 0; i < pageRows.size(); ++i) {
      printed << pageRows[i];
      (pageRows[i].value(2) == longName ? longRow : normalRow) = rects[i].height();
      // The grid fills the page's width.
      QCOMPARE(rects[i].left(), area.left());
      // The left edge must match the printable area exactly; the right edge is allowed a tiny
      // rounding difference.
      QVERIFY(qAbs(rects[i].right() - area.right()) < 1e-6);
      QVERIFY(rects[i].bottom() <= area.bottom());
    }
    for (const PlacedText &t : p.texts)
      QVERIFY2(!t.text.contains(QStringLiteral("9000")), qPrintable(t.text));
    QCOMPARE(p.text(QStringLiteral("pageHeaderCenter")), s.pageHeaderCenter);
    QCOMPARE(placed(p, QStringLiteral("pageHeaderCenter")).font.pointSizeF(), 12.0);
    // "&[Page]/&[Pages]" gives, for example, "1/3" on the first of three pages.
    QCOMPARE(p.text(QStringLiteral("pageFooterRight")), QStringLiteral("%1/%2").arg(p.number).arg(pages.size()));
    const QString date = p.text(QStringLiteral("pageFooterLeft"));
    QVERIFY2(date == QStringLiteral(" 打印日期:") + before || date == QStringLiteral(" 打印日期:") + after,
             qPrintable(date));
    // The title prints on page 1 only.
    QCOMPARE(p.textsOf(QStringLiteral("title")).size(), p.number == 1 ? 1 : 0);
  }
  // Every row once, in order, as the grid shows it.
  QCOMPARE(printed, grid.allRowTexts());
  // Row 1 holds 1.5, B001, 商品1 and 备注1; the amount prints as "1.5".
  QCOMPARE(printed.first(), (QStringList{QStringLiteral("1.5"), QStringLiteral("B001"), QStringLiteral("商品1"),
                                         QStringLiteral("备注1")}));
  // A long text stretches its row.
  QVERIFY(longRow > normalRow * 1.5);

  // Title and the text before the grid open the first page; footers and the
  // text after the grid close the last one.
  const PreparedPage &first = pages.first();
  QCOMPARE(first.text(QStringLiteral("title")), s.title);
  QVERIFY(topOf(first, QStringLiteral("Title")) < topOf(first, QStringLiteral("BeforeGrid")));
  QVERIFY(topOf(first, QStringLiteral("BeforeGrid")) < topOf(first, QStringLiteral("ColumnHeader")));
  const PreparedPage &last = pages.last();
  // The footers follow the shown order: the 金额 sum, the 编号 text, and nothing under 名称 or 备注.
  const QStringList footers{QStringLiteral("4860"), QStringLiteral("合计"), QString(), QString()};
  QCOMPARE(grid.footerTexts(), footers);
  QCOMPARE(tableRows(last, QStringLiteral("Footer")), QList<QStringList>{footers});
  QVERIFY(placed(last, QStringLiteral("footer")).font.bold());
  QVERIFY(topOf(last, QStringLiteral("Footer")) > last.inBand(QStringLiteral("Data")).last().rect.top());
  QVERIFY(topOf(last, QStringLiteral("AfterGrid")) > topOf(last, QStringLiteral("Footer")));
  QCOMPARE(last.text(QStringLiteral("afterGrid")), s.afterGridText);
  // Checks every page except the last.
  for (const PreparedPage &p : pages.mid(0, pages.size() - 1)) {
    QVERIFY(p.inBand(QStringLiteral("Footer")).isEmpty());
    QVERIFY(p.textsOf(QStringLiteral("afterGrid")).isEmpty());
  }
}

// The view hides logical column 0 and moves 备注 (logical 3) to visual 1, so the shown order is 备注,
// 客户, 还款金额. The footer function is given logical columns: 1 gives "合计" and 2 gives "60", the sum
// of 10, 20 and 30.
void TstReportGrid::printsTableView() {
  QStandardItemModel model(3, 4);
  model.setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("客户"), QStringLiteral("还款金额"),
                                   QStringLiteral("备注")});
  for (int r = 0; r < 3; ++r) {
    model.setItem(r, 0, new QStandardItem(QStringLiteral("ID%1").arg(r)));
    model.setItem(r, 1, new QStandardItem(QStringLiteral("客户%1").arg(r)));
    model.setItem(r, 2, new QStandardItem(QString::number(10 * (r + 1))));
    model.setItem(r, 3, new QStandardItem(QStringLiteral("备注%1").arg(r)));
  }
  QTableView view;
  view.setModel(&model);
  view.setColumnHidden(0, true);
  view.horizontalHeader()->moveSection(3, 1); // 备注 shown first

  TableViewPrintSource source(&view, [](int column) {
    return column == 2 ? QStringLiteral("60") : (column == 1 ? QStringLiteral("合计") : QString());
  });
  GridPrintSettings s;
  // With fitting off, column widths come from the view rather than being stretched to the page.
  s.fitToPageWidth = false;
  GridPrinter printer(source, s);
  printer.prepare();
  QCOMPARE(printer.preparedPages().size(), 1);
  const PreparedPage &p = printer.preparedPages().first();
  const QList<QStringList> titleRow{{QStringLiteral("备注"), QStringLiteral("客户"), QStringLiteral("还款金额")}};
  QCOMPARE(tableRows(p, QStringLiteral("ColumnHeader")), titleRow);
  QCOMPARE(tableRows(p, QStringLiteral("Data")).first(),
           (QStringList{QStringLiteral("备注0"), QStringLiteral("客户0"), QStringLiteral("10")}));
  const QList<QStringList> footerRow{{QString(), QStringLiteral("合计"), QStringLiteral("60")}};
  QCOMPARE(tableRows(p, QStringLiteral("Footer")), footerRow);
  // Without fitting, the columns keep the view's widths.
  view.setColumnWidth(1, 150);
  // A fresh source is made after the width change, so the printer reads the new width.
  GridPrinter wide(TableViewPrintSource(&view), s);
  wide.prepare();
  QList<PlacedText> titles = wide.preparedPages().first().inBand(QStringLiteral("ColumnHeader"));
  QCOMPARE(titles.size(), 3);
  // Screen pixels at 96 dpi are converted to millimetres: 150 px * 25.4 / 96 = 39.6875 mm.
  QCOMPARE(titles[0].rect.width(), view.columnWidth(3) * 25.4 / 96);
  QCOMPARE(titles[1].rect.width(), 150 * 25.4 / 96);
  // No page texts were asked for, so none are printed.
  QVERIFY(p.inBand(QStringLiteral("PageHeader")).isEmpty());
  QVERIFY(p.inBand(QStringLiteral("Title")).isEmpty());
}

void TstReportGrid::textsNeverCut_data() {
  QTest::addColumn<GridPrintTable>("table");
  QTest::addColumn<bool>("fit");
  QTest::addColumn<bool>("smaller");   // the grid prints in a smaller font than asked
  QTest::addColumn<bool>("continues"); // some columns continue on further pages
  QTest::addColumn<bool>("split");     // a row continues on the next page

  // Builds a table of equal-width columns with alternating left and right alignment. Each row
  // repeats one cell value across all its columns, and the footer repeats the last value.
  auto table = [](int columns, const QStringList &cells, int screenWidth) {
    GridPrintTable t;
    for (int c = 0; c < columns; ++c) {
      t.titles << QStringLiteral("金额%1").arg(c + 1);
      t.widths << screenWidth;
      t.alignments << (c % 2 ? Qt::AlignRight : Qt::AlignLeft);
    }
    for (const QString &cell : cells)
      t.rows << QStringList(QList<QString>(columns, cell));
    t.footers = QStringList(QList<QString>(columns, cells.last()));
    return t;
  };
  const QStringList amounts{QStringLiteral("1500003000.55"), QStringLiteral("-1800819643.05"), QStringLiteral("0")};
  QTest::newRow("large and negative amounts in columns of their titles' width")
      << table(4, amounts, 40) << true << false << false << false;
  // 12 columns of 60 only fit in a smaller font. With 40 columns, the smaller font is still not
  // enough, and some columns move to further pages.
  QTest::newRow("twelve columns of large amounts") << table(12, amounts, 60) << true << true << false << false;
  QTest::newRow("forty columns of large amounts") << table(40, amounts, 60) << true << true << true << false;
  QTest::newRow("phone numbers, names and notes")
      << table(6, {QStringLiteral("010-77778888"), QStringLiteral("13800000000"),
                   QStringLiteral("华东区域总经销商一号门市部甲乙丙"), QStringLiteral("月底前结清请勿再赊欠货款谢谢")},
               30)
      << true << false << false << false;
  // One unbroken run of 300 digits is wider than the page. It takes the smaller font and still
  // continues onto further pages.
  QTest::newRow("a word wider than the page") << table(2, {QString(300, QLatin1Char('8'))}, 80) << true << true
                                              << true << false;
  // 1500 repeats of the five-character note give 7500 characters, so each row's text runs on past
  // a page.
  QTest::newRow("a note taller than a page") << table(3, {QStringLiteral("很长的备注").repeated(1500)}, 80) << true
                                             << false << false << true;
  // With fitting off, columns of width 20 are widened to hold their amounts and still fit on one
  // page.
  QTest::newRow("grid widths kept: widened to their numbers")
      << table(5, amounts, 20) << false << false << false << false;
  QTest::newRow("grid widths kept: wider than the page") << table(9, amounts, 200) << false << false << true << false;
}

// Whatever the texts, each prints whole inside its cell, on the printer
// and in the preview, and every cell's text prints, all of it.
void TstReportGrid::textsNeverCut() {
  QFETCH(GridPrintTable, table);
  QFETCH(bool, fit);
  QFETCH(bool, smaller);
  QFETCH(bool, continues);
  QFETCH(bool, split);
  GridPrintSettings s;
  s.title = QStringLiteral("清单");
  s.fitToPageWidth = fit;
  GridPrinter printer(table, s);
  printer.prepare();
  const QList<PreparedPage> &pages = printer.preparedPages();
  // printcheck::cutTexts lists every placed text that does not fit whole in its rect; the list
  // must be empty.
  const QStringList cut = printcheck::cutTexts(pages);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));

  QMap<QString, int> printed;
  qsizetype printedLength = 0, tableLength = 0;
  bool gridSmaller = false, someColumnsLater = false;
  const QRectF area = s.page.printableRect();
  for (const PreparedPage &p : pages) {
    for (const PlacedText &t : p.inBand(QStringLiteral("Data"))) {
      // Line breaks added by wrapping are removed, so a printed text can be matched to its source
      // cell.
      const QString text = QString(t.text).remove(QLatin1Char('\n'));
      ++printed[text];
      printedLength += text.size();
      gridSmaller = gridSmaller || t.font.pointSizeF() < s.fontSize;
      QVERIFY(area.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(t.rect));
    }
    const qsizetype titles = p.inBand(QStringLiteral("ColumnHeader")).size();
    // A page that shows some column titles but not all of them means the remaining columns print
    // on other pages.
    someColumnsLater = someColumnsLater || (titles > 0 && titles < table.titles.size());
  }
  for (const QStringList &row : table.rows)
    for (const QString &cell : row) {
      tableLength += cell.size();
      // When a row splits, its cell text is spread over pages, so only the total length is
      // compared. Otherwise each value prints once per column of every row holding it: for
      // example, 4 columns times 1 row gives 4.
      if (!split)
        QCOMPARE(printed.value(cell), table.rows.count(row) * int(row.size()));
    }
  // Equal total lengths mean every character of every cell was printed.
  QCOMPARE(printedLength, tableLength);
  QCOMPARE(gridSmaller, smaller);
  QCOMPARE(someColumnsLater, continues);
  // More than one page is expected exactly when a row splits or columns continue.
  QCOMPARE(pages.size() > 1, split || continues);

  // Each page is laid out when asked for, in any order, the same; the
  // pages of a prepare stay so through the next one on other paper.
  const QList<PreparedPage> inOrder = pages;
  auto same = [](const PreparedPage &a, const PreparedPage &b) {
    if (a.number != b.number || a.size != b.size || a.texts.size() != b.texts.size())
      return false;
    for (int i = 0; i < a.texts.size(); ++i) {
      const PlacedText &x = a.texts[i], &y = b.texts[i];
      if (x.objectName != y.objectName || x.rect != y.rect || x.text != y.text || x.font != y.font ||
          x.alignment != y.alignment || x.field != y.field)
        return false;
    }
    return true;
  };
  // prepare runs again, then the source's pages are fetched last to first. Each one must equal the
  // copy taken before, so a page does not depend on the pages fetched before it.
  printer.prepare();
  const PageSourcePtr source = printer.pages();
  QCOMPARE(source->pageCount(), inOrder.size());
  for (int i = int(inOrder.size()) - 1; i >= 0; --i)
    QVERIFY2(same(source->page(i), inOrder[i]), qPrintable(QStringLiteral("page %1").arg(i + 1)));
  PageSetup landscape = s.page;
  landscape.landscape = true;
  printer.setPageSetup(landscape);
  printer.prepare();
  // source was taken before the landscape prepare and must still return the portrait pages.
  QVERIFY(same(source->page(0), inOrder.first()));
  QVERIFY(same(source->page(int(inOrder.size()) - 1), inOrder.last()));
}

QTEST_MAIN(TstReportGrid)
#include "tst_reportgrid.moc"
