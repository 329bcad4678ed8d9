// The sheets 员工销售统计 (spSkinTabSheet5) and 客户销售统计 (spSkinTabSheet9):
// each person's net sales of a year, a month or all time with their share
// (accounts/staffcuststats.h), footers, a chart of the amounts and a print
// of the grid under the chart's title.
//
// The staff chart is one pie (Series2); the customer chart holds a pie
// (PieSeries1, index 0) and bars (Series4, index 1: one bar per customer,
// named under it, over a value axis), of which the display choice 柱状显示 /
// 饼状显示 shows one with its axes. Every run fills both. The pie shows the
// amounts above 0, each slice named with its share of the pie; the line
// under the chart names the amounts it leaves out (returns, zeros) and any
// amount no chart can draw (infinite, or too large). When the chart has no
// room to name every slice or bar, the smallest are drawn together as one
// "其他" whose people the line names.
//
// Handlers registered with the main window:
//   staff:    spSkinTabSheet5Show, Com_peryearChange, spSkinButton6Click
//   customer: NKHXSTJClick, spSkinTabSheet9Show, comkhtjyearChange,
//             SBKhxstjxsfsClick, spSkinButton16Click
// N2Click (the staff opener) belongs to the navigation.
#pragma once

#include "accounts/staffcuststats.h"
#include "accounts/statsheet.h"

#include <QList>
#include <QStringList>

class ChartFit;
class PieFit;
class QBarSeries;
class QBarSet;
class QPieSeries;

class PartySalesSheet : public StatSheet {
  Q_OBJECT
public:
  using Party = staffcuststats::Party;
  PartySalesSheet(Party party, TFrm_shopmanage *w, QWidget *parent = nullptr);

  static PartySalesSheet *of(const TFrm_shopmanage *w, Party party);

  Party party() const { return m_party; }
  // Com_peryear / comkhtjyear: yearBox(); Com_permonth / comkhtjmonth:
  // monthBox(); SBKhxstjxsfs: displayItem(0) 柱状显示 and displayItem(1)
  // 饼状显示 (nullptr on the staff sheet); DBGridEh8 / DBGridEh10: grid();
  // Chart2 / Chart3: chartView().

  // The chart's points, as the grid gives them: 0 the pie, 1 the bars
  // (customer sheet only). What the chart draws of them: pieNames() (each
  // slice's name, "其他…" for merged ones), barNames().
  QStringList seriesLabels(int series) const;
  QList<double> seriesValues(int series) const;
  bool seriesVisible(int series) const;
  QStringList pieNames() const;
  QStringList barNames() const;

  // --- handlers ------------------------------------------------------------
  void NKHXSTJClick();
  void sheetShow() override; // spSkinTabSheet5Show / spSkinTabSheet9Show
  void run();                // Com_peryearChange / comkhtjyearChange
  void showSeries();         // SBKhxstjxsfsClick
  // printClick: spSkinButton6Click / spSkinButton16Click
  void fillyearmonth();      // fillyearmonth / fillkhtjyear

private:
  void makeSeries();
  void registerHandlers();
  void fillChart();
  void fillBars();
  void showNote();

  Party m_party;
  QPieSeries *m_pie = nullptr;
  PieFit *m_pieFit = nullptr;
  QBarSeries *m_bars = nullptr;
  QBarSet *m_set = nullptr;
  ChartFit *m_fit = nullptr;
  QStringList m_labels;     // the points' labels, in grid order
  QList<double> m_amounts;  // their amounts
  QStringList m_barsMerged; // drawn together as the last bar
};
