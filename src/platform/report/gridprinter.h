// The grid printer: prints a list as it shows in a grid (its shown columns
// in shown order, titles, display texts, footers) with a title, page header
// and footer texts and texts before and after the grid.
//
// Every print builds its own GridPrintSettings, so a print never carries
// the texts of an earlier one:
//
//   GridPrintSettings s;
//   s.title = QStringLiteral("客户还款记录");
//   s.pageHeaderFontSize = 12;
//   s.afterGridText = QStringLiteral("打印日期:") + QDate::currentDate().toString("yyyy-MM-dd");
//   GridPrinter(TableViewPrintSource(view), s).showPreview(this);
//
// The printer reads the source once, when it is made.
#pragma once

#include "platform/report/prepared.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QTableView;

// What a grid printer reads from a grid.
class GridPrintSource {
public:
  virtual ~GridPrintSource() = default;
  // Shown columns in shown order.
  virtual int columnCount() const = 0;
  // A title "group|column" prints as two lines.
  virtual QString columnTitle(int column) const = 0;
  // The column's width on screen in pixels, which the printed widths follow;
  // 0 lets the printer measure the texts.
  virtual int columnWidth(int column) const { Q_UNUSED(column); return 0; }
  virtual Qt::Alignment columnAlignment(int column) const { Q_UNUSED(column); return Qt::AlignLeft; }
  virtual int rowCount() const = 0;
  // Display text of a cell, as the grid shows it.
  virtual QString text(int row, int column) const = 0;
  // Whether the grid shows a footer row, and its texts.
  virtual bool hasFooter() const { return false; }
  virtual QString footerText(int column) const { Q_UNUSED(column); return QString(); }
};

// A grid's texts held as plain data (lists made in code, tests, snapshots).
struct GridPrintTable : GridPrintSource {
  QStringList titles;
  QList<int> widths;                  // may be shorter than titles
  QList<Qt::Alignment> alignments;    // may be shorter than titles
  QList<QStringList> rows;
  QStringList footers;                // empty: no footer row

  GridPrintTable() = default;
  // Reads a source whole.
  explicit GridPrintTable(const GridPrintSource &source);

  int columnCount() const override { return int(titles.size()); }
  QString columnTitle(int column) const override { return titles.value(column); }
  int columnWidth(int column) const override { return widths.value(column); }
  Qt::Alignment columnAlignment(int column) const override {
    return alignments.value(column, Qt::AlignLeft);
  }
  int rowCount() const override { return int(rows.size()); }
  QString text(int row, int column) const override { return rows.value(row).value(column); }
  bool hasFooter() const override { return !footers.isEmpty(); }
  QString footerText(int column) const override { return footers.value(column); }
};

// Any QTableView: its shown columns in the order of its header, the model's
// header titles and display texts. Footer texts per model column can be given.
class TableViewPrintSource : public GridPrintSource {
public:
  explicit TableViewPrintSource(QTableView *view,
                                std::function<QString(int modelColumn)> footer = nullptr);
  int columnCount() const override { return int(m_columns.size()); }
  QString columnTitle(int column) const override;
  int columnWidth(int column) const override;
  Qt::Alignment columnAlignment(int column) const override;
  int rowCount() const override;
  QString text(int row, int column) const override;
  bool hasFooter() const override { return bool(m_footer); }
  QString footerText(int column) const override;

private:
  QTableView *m_view;
  QList<int> m_columns; // model columns in shown order
  std::function<QString(int)> m_footer;
};

struct GridPrintSettings {
  QString title;            // first page, above the grid, centred and bold
  double titleFontSize = 14;
  // Every page's top. Lines are separated by "\n"; &[Date], &[Time], &[Page]
  // and &[Pages] are replaced here and in the page footer.
  QString pageHeaderLeft, pageHeaderCenter, pageHeaderRight;
  double pageHeaderFontSize = 10;
  QString pageFooterLeft, pageFooterCenter, pageFooterRight;
  double pageFooterFontSize = 9;
  QString beforeGridText;   // first page, between the title and the grid
  QString afterGridText;    // after the grid and its footer row
  double fontSize = 9;      // the grid and the texts before and after it
  // The columns fill the page's width, shared as the grid shows them; else
  // they keep the grid's widths. Either way no text is cut: a column is at
  // least as wide as its widest number or word (texts wrap at spaces and
  // between Chinese characters, rows grow to hold them); where the columns
  // cannot all be that wide, the grid prints smaller (down to 5 points, when
  // fitting) and then continues its columns on further pages; a row taller
  // than a page continues on the next.
  bool fitToPageWidth = true;
  PageSetup page;
};

class GridPrinter : public PrintableDocument {
public:
  GridPrinter(const GridPrintSource &source, const GridPrintSettings &settings);

  void prepare() override;
  PageSetup pageSetup() const override { return m_settings.page; }
  void setPageSetup(const PageSetup &setup) override { m_settings.page = setup; }
  QString documentTitle() const override;
  const GridPrintSettings &settings() const { return m_settings; }

private:
  // Shared with the pages of each prepare(), which outlive a new one.
  std::shared_ptr<const GridPrintTable> m_table;
  GridPrintSettings m_settings;
};
