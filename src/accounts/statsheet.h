// What the four statistics sheets share (月销售统计, 日销售统计, 员工销售统计,
// 客户销售统计): the layout of src/forms/StatSheet.ui — the side panel with
// one button per statistics sheet's opener and the print and Excel buttons,
// the year and month boxes, the display and content choices, the grid, the
// chart and the line under it — named with the sheet's component names; the show and leave handlers run
// as the sheet is shown and left; the print of the grid under the chart's
// title. accounts/salesstatsheet.h and accounts/staffcuststatsheet.h fill
// the grid and the chart.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ComboBox;
class DataGrid;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QRadioButton;
class TFrm_shopmanage;
namespace Ui {
class StatSheet;
}

class StatSheet : public QWidget {
  Q_OBJECT
public:
  ~StatSheet() override;

  ComboBox *yearBox() const;
  ComboBox *monthBox() const;                 // nullptr on a sheet without one
  QRadioButton *displayItem(int i) const;     // 0 or 1; nullptr on a sheet without the choice
  DataGrid *grid() const;
  QChartView *chartView() const;
  QChart *chart() const { return m_chart; }
  QPushButton *printButton() const;
  QPushButton *excelButton() const;
  // The line under the chart naming what it leaves out (hidden when empty).
  QLabel *chartNote() const;

  // --- handlers ------------------------------------------------------------
  virtual void sheetShow() = 0;
  virtual void sheetExit() {}
  void printClick();

  // The sheet's component names; a null month, display or content name
  // removes that part of the layout.
  struct Names {
    const char *sheet, *sidePanel, *year, *month, *display, *content, *print, *excel, *grid, *chart;
  };

protected:
  StatSheet(const Names &names, TFrm_shopmanage *w, QWidget *parent);

  // Registers the sheet's handlers with the main window by name.
  using Handlers = std::vector<std::pair<const char *, std::function<void()>>>;
  void registerAll(const Handlers &handlers);

  // The opener of a sheet the navigation does not own: the hint, the right
  // 销售统计, then the sheet.
  void enterSheet(const QString &hint);

  // Shows text under the chart; an empty text hides the line.
  void setChartNote(const QString &text);

  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

  std::unique_ptr<Ui::StatSheet> ui;
  TFrm_shopmanage *m_w;
  QChart *m_chart;

private:
  void nameWidgets(const Names &names);
  void sidePanel();

  bool m_shown = false; // the sheet's show handler ran since it was last left
};
