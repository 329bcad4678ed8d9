/*
 * Base of the statistics sheets: it builds the shared sheet form inside a scroll area, renames its
 * widgets from the sheet's Names table and removes the month, display and content widgets a sheet
 * has no name for. The side panel buttons and the print button are wired here. Show and hide
 * events are turned into one sheetShow() per showing and one sheetExit() per leaving, which
 * subclasses override. Printing previews the grid under the chart's title.
 */
#include "accounts/statsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/flowlayout.h"
#include "platform/widgets/scrollcontent.h"
#include "ui_StatSheet.h"

#include <QChart>
#include <QChartView>
#include <QHideEvent>
#include <QLabel>
#include <QLegend>
#include <QShowEvent>

StatSheet::StatSheet(const Names &names, TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::StatSheet>()), m_w(w) {
  // Set before sidePanel(), which builds its button names from objectName().
  setObjectName(QString::fromLatin1(names.sheet));
  ui->setupUi(scrollContent(this));
  // The buttons wrap onto a second row in a narrow window (1024 px).
  wrapRow(ui->bar);
  nameWidgets(names);
  sidePanel();
  m_chart = ui->chartView->chart();
  // The slots' names are written under the plot (platform/widgets/chartfit.h):
  // the legend stands above it.
  m_chart->legend()->setAlignment(Qt::AlignTop);
  ui->chartView->setRenderHint(QPainter::Antialiasing);
  connect(ui->printButton, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { printClick(); }));
}

StatSheet::~StatSheet() = default;

void StatSheet::nameWidgets(const Names &names) {
  const std::pair<QWidget *, const char *> named[] = {
      {ui->sidePanel, names.sidePanel}, {ui->yearBox, names.year},       {ui->monthBox, names.month},
      {ui->displayBox, names.display},  {ui->contentBox, names.content}, {ui->printButton, names.print},
      {ui->excelButton, names.excel},   {ui->grid, names.grid},          {ui->chartView, names.chart},
  };
  for (const auto &[widget, name] : named)
    widget->setObjectName(QString::fromLatin1(name ? name : ""));
  // The widgets are deleted and their pointers cleared, so monthBox() returns nullptr on such a
  // sheet and callers must check it.
  if (!names.month) {
    delete ui->monthLabel;
    delete ui->monthBox;
    ui->monthLabel = nullptr;
    ui->monthBox = nullptr;
  }
  if (!names.display) {
    delete ui->displayBox;
    ui->displayBox = nullptr;
    // The radio pointers lie inside the deleted box, so they are cleared with it.
    ui->display0 = ui->display1 = nullptr;
  }
  if (!names.content) {
    delete ui->contentBox;
    ui->contentBox = nullptr;
    ui->content0 = ui->content1 = ui->content2 = nullptr;
  }
}

// One button per statistics sheet's opener, each running its handler; the
// buttons are named "<sheet name>_<handler>".
void StatSheet::sidePanel() {
  const std::pair<QPushButton *, const char *> buttons[] = {
      {ui->nav0, "N1Click"},      {ui->nav1, "NRXSTJClick"}, {ui->nav2, "N2Click"},
      {ui->nav3, "NKHXSTJClick"}, {ui->nav4, "KHQKTJClick"}, {ui->nav5, "GHSQKTJClick"}};
  for (const auto &[b, handler] : buttons) {
    const QString h = QString::fromLatin1(handler);
    b->setObjectName(QStringLiteral("%1_%2").arg(objectName(), h));
    // Each lambda holds its own copy of the handler name; the main window looks it up at click
    // time.
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this, h] { m_w->runHandler(h); }));
  }
}

ComboBox *StatSheet::yearBox() const { return ui->yearBox; }
ComboBox *StatSheet::monthBox() const { return ui->monthBox; }
// Any index other than 0 or 1, or a sheet without a display box, gives nullptr.
QRadioButton *StatSheet::displayItem(int i) const { return i == 0 ? ui->display0 : i == 1 ? ui->display1 : nullptr; }
DataGrid *StatSheet::grid() const { return ui->grid; }
QChartView *StatSheet::chartView() const { return ui->chartView; }
QPushButton *StatSheet::printButton() const { return ui->printButton; }
QPushButton *StatSheet::excelButton() const { return ui->excelButton; }
QLabel *StatSheet::chartNote() const { return ui->chartNote; }

void StatSheet::setChartNote(const QString &text) {
  ui->chartNote->setText(text);
  // An empty note hides the label, so it takes no room under the chart.
  ui->chartNote->setVisible(!text.isEmpty());
}

void StatSheet::registerAll(const Handlers &handlers) {
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), fn);
}

void StatSheet::enterSheet(const QString &hint) {
  // Nothing is activated when navigation refuses the feature, for example without the statistics
  // right.
  if (!Navigation::enterFeature(m_w, hint, m_w->rights().statright))
    return;
  m_w->activateSheet(objectName());
}

void StatSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Spontaneous shows, such as restoring the window, do not rerun the statistics; m_shown keeps it
  // to one run per showing.
  if (!e->spontaneous() && !m_shown) {
    m_shown = true;
    msg::guarded(this, [this] { sheetShow(); });
  }
}

void StatSheet::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  // Only another sheet taking its place is leaving it; the window closing
  // (or being destroyed) hides it without that.
  if (!e->spontaneous() && m_shown && isHidden()) {
    // Cleared so the next showing runs sheetShow() again.
    m_shown = false;
    msg::guarded(this, [this] { sheetExit(); });
  }
}

void StatSheet::printClick() {
  GridPrintSettings s;
  s.beforeGridText = m_chart->title();
  previewGrid(*ui->grid, s, this);
}
