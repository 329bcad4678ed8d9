// The sales statistics sheets 月销售统计 (spSkinTabSheet6) and 日销售统计
// (spSkinTabSheet10): a grid of three amounts per month of a year or per
// day of a month (accounts/salesstats.h) with footers, a chart of the same
// amounts as bars or lines, the chart choices kept in filename.ini, a print
// of the grid, and the side panel of the four statistics sheets.
//
// The chart keeps six series in a fixed order: 0-2 bars and 3-5 lines of
// 实际销售金额, 销售出货金额 and 销售退货金额. Every run puts the points in
// all six; the display choice only changes which of them show.
//
// Handlers registered with the main window:
//   monthly: spSkinTabSheet6Show, Com_yearChange, RBXSFSClick,
//            spSkinTabSheet6Exit, spSkinButton12Click
//   daily:   NRXSTJClick, spSkinTabSheet10Show, comdayyearClick,
//            RBDAYXSFSClick, spSkinTabSheet10Exit, BTDAYTJPRINTClick
// N1Click (the monthly opener) belongs to the navigation.
#pragma once

#include <QList>
#include <QWidget>

class ChartFit;
class ComboBox;
class DataGrid;
class QBarSeries;
class QBarSet;
class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QGroupBox;
class QLineSeries;
class QPushButton;
class QRadioButton;
class TFrm_shopmanage;

class SalesStatSheet : public QWidget {
  Q_OBJECT
public:
  enum Kind { Monthly, Daily };
  SalesStatSheet(Kind kind, TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~SalesStatSheet() override;

  static SalesStatSheet *of(const TFrm_shopmanage *w, Kind kind);

  Kind kind() const { return m_kind; }
  // Com_year / comdayyear, and comdaymonth (nullptr on the monthly sheet).
  ComboBox *yearBox() const { return m_year; }
  ComboBox *monthBox() const { return m_month; }
  // RBXSFS / RBDAYXSFS items 0 柱状显示 and 1 曲线显示.
  QRadioButton *displayItem(int i) const { return m_display[i]; }
  int displayIndex() const;
  // CGXSNR / CGDAYXSNR items 0 to 2.
  QCheckBox *contentItem(int i) const { return m_content[i]; }
  DataGrid *grid() const { return m_grid; }   // DBGridEh9 / DBGridEh11
  QChartView *chartView() const { return m_chartView; } // Chart1 / Chart4
  QChart *chart() const { return m_chart; }
  QPushButton *printButton() const { return m_print; }
  QPushButton *excelButton() const { return m_excel; }

  // The six series of the chart (see the file comment).
  static constexpr int kSeries = 6;
  QList<double> seriesValues(int series) const;
  QStringList seriesLabels(int series) const;
  bool seriesVisible(int series) const;
  QString seriesTitle(int series) const;

  // --- handlers ------------------------------------------------------------
  void NRXSTJClick();
  void sheetShow();   // spSkinTabSheet6Show / spSkinTabSheet10Show
  void sheetExit();   // spSkinTabSheet6Exit / spSkinTabSheet10Exit
  void run();         // Com_yearChange / comdayyearClick
  void showSeries();  // RBXSFSClick / RBDAYXSFSClick
  void printClick();  // spSkinButton12Click / BTDAYTJPRINTClick
  void fillxsyear();  // the year list of the sheet's year box

  // The side panel of the four statistics sheets: one button per sheet's
  // opener, each running its handler; buttons are named
  // "<sheet name>_<handler>".
  static QWidget *sidePanel(QWidget *sheet, TFrm_shopmanage *w, const QString &panelName);

protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  QString name(const char *monthly, const char *daily) const;
  void build();
  void registerHandlers();
  void fillChart();

  Kind m_kind;
  TFrm_shopmanage *m_w;
  ComboBox *m_year = nullptr;
  ComboBox *m_month = nullptr;
  QRadioButton *m_display[2] = {};
  QCheckBox *m_content[3] = {};
  DataGrid *m_grid = nullptr;
  QChartView *m_chartView = nullptr;
  QChart *m_chart = nullptr;
  QPushButton *m_print = nullptr;
  QPushButton *m_excel = nullptr;
  // Bars: one bar series whose sets are the ticked amounts (side by side);
  // m_sets holds all three, in or out of it.
  QBarSeries *m_bars = nullptr;
  QBarSet *m_sets[3] = {};
  QLineSeries *m_lines[3] = {};
  ChartFit *m_fit = nullptr; // labels and axis range that fit the chart's size
  bool m_shown = false; // the sheet's show handler ran since it was last left
};
