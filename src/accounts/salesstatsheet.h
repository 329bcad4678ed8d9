// The sales statistics sheets 月销售统计 (spSkinTabSheet6) and 日销售统计
// (spSkinTabSheet10): a grid of three amounts per month of a year or per
// day of a month (accounts/salesstats.h) with footers, a chart of the same
// amounts as bars or lines, the chart choices kept in filename.ini, a print
// of the grid, and the side panel of the four statistics sheets.
//
// The chart keeps six series in a fixed order: 0-2 bars and 3-5 lines of
// 实际销售金额, 销售出货金额 and 销售退货金额. Every run puts the points in
// all six; the display choice only changes which of them show. An amount no
// chart can draw (infinite, or too large) gets no bar or point, and the
// line under the chart names it.
//
// Handlers registered with the main window:
//   monthly: spSkinTabSheet6Show, Com_yearChange, RBXSFSClick,
//            spSkinTabSheet6Exit, spSkinButton12Click
//   daily:   NRXSTJClick, spSkinTabSheet10Show, comdayyearClick,
//            RBDAYXSFSClick, spSkinTabSheet10Exit, BTDAYTJPRINTClick
// N1Click (the monthly opener) belongs to the navigation.
#pragma once

#include "accounts/statsheet.h"

#include <QList>

class ChartFit;
class QBarSeries;
class QBarSet;
class QCheckBox;
class QLineSeries;

class SalesStatSheet : public StatSheet {
  Q_OBJECT
public:
  enum Kind { Monthly, Daily };
  SalesStatSheet(Kind kind, TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~SalesStatSheet() override;

  static SalesStatSheet *of(const TFrm_shopmanage *w, Kind kind);

  Kind kind() const { return m_kind; }
  // Com_year / comdayyear: yearBox(); comdaymonth: monthBox() (nullptr on
  // the monthly sheet). RBXSFS / RBDAYXSFS: displayItem(0) 柱状显示 and
  // displayItem(1) 曲线显示.
  int displayIndex() const;
  // CGXSNR / CGDAYXSNR items 0 to 2.
  QCheckBox *contentItem(int i) const;

  // The six series of the chart (see the file comment).
  static constexpr int kSeries = 6;
  QList<double> seriesValues(int series) const;
  QStringList seriesLabels(int series) const;
  bool seriesVisible(int series) const;
  QString seriesTitle(int series) const;

  // --- handlers ------------------------------------------------------------
  void NRXSTJClick();
  void sheetShow() override; // spSkinTabSheet6Show / spSkinTabSheet10Show
  void sheetExit() override; // spSkinTabSheet6Exit / spSkinTabSheet10Exit
  void run();                // Com_yearChange / comdayyearClick
  void showSeries();         // RBXSFSClick / RBDAYXSFSClick
  // printClick: spSkinButton12Click / BTDAYTJPRINTClick
  void fillxsyear();         // the year list of the sheet's year box

private:
  void makeSeries();
  void registerHandlers();
  void fillChart();
  void showNote();

  Kind m_kind;
  // Bars: one bar series whose sets are the ticked amounts (side by side);
  // m_sets holds all three, in or out of it.
  QBarSeries *m_bars = nullptr;
  QBarSet *m_sets[3] = {};
  QLineSeries *m_lines[3] = {};
  ChartFit *m_fit = nullptr; // labels and axis range that fit the chart's size
  QStringList m_undrawn[3];  // per amount: the points no chart can draw
};
