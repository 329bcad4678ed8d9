/*
 * Builds the customer-profit sheet or the staff-performance sheet from one shared form, naming and
 * wording its widgets for the side that By picks, and registers its handlers with the main window
 * by name. A run reads the find panel into a Query, loads every master row from
 * profitstats::master, sets titles and footers, then shows the detail lines of the first row;
 * clicking a master row reloads the detail for that row's key. m_last keeps the query of the last
 * run, so the detail and the print read the same period and filters that filled the grid. The
 * month and all-time buttons set m_shortcut only for the length of their run, and profitstats then
 * drops the customer and seller boxes.
 */
#include "accounts/profitstatsheet.h"

#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/TFrmKCDD.h"
#include "documents/Tfpreview.h"
#include "documents/periodfilter.h"
#include "documents/printing.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/report/datalink.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/scrollcontent.h"
#include "ui_ProfitSheet.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <span>

using namespace profitstats;

// --- the sheet -----------------------------------------------------------------------

ProfitSheet::ProfitSheet(By by, TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::ProfitSheet>()), m_by(by), m_w(w) {
  ui->setupUi(scrollContent(this));
  // menuClick passes this name to activateSheet, so it has to be set before any handler runs.
  setObjectName(m_by == By::Customer ? QStringLiteral("TabSheetKHLR") : QStringLiteral("TabSheetYGLR"));
  nameWidgets();
  if (m_by == By::Staff)
    staffTexts();
  // All three date fields start at today; periodKindClick later moves the range start back 30
  // days.
  for (QDateEdit *d : {ui->dayEdit, ui->fromEdit, ui->toEdit})
    d->setDate(QDate::currentDate());
  // crossButtons may delete the last placeholder button, for example cross4 on the customer sheet,
  // and no connection made in connectButtons touches the cross buttons.
  crossButtons();
  connectButtons();
  registerHandlers();
}

ProfitSheet::~ProfitSheet() = default;

DataGrid *ProfitSheet::masterGrid() const { return ui->masterGrid; }
DataGrid *ProfitSheet::detailGrid() const { return ui->detailGrid; }
QLabel *ProfitSheet::label() const { return ui->runLabel; }

// The two sheets share one layout; each widget takes the component name of
// its sheet, which the keyboard and the tests look for.
void ProfitSheet::nameWidgets() {
  struct Named {
    QObject *widget;
    const char *customer, *staff;
  };
  const Named names[] = {
      {ui->topBox, "spSkinGroupBox23", "spSkinGroupBox24"},
      {ui->hint, "Label30", "Label34"},
      {ui->runLabel, "LabKHLR", "LabYGLR"},
      {ui->findButton, "BTFindKHLR", "BTFindYGLR"},
      {ui->allButton, "BTQBKHLR", "BTQBYGLR"},
      {ui->monthButton, "BTBykhlr", "BTByYGlr"},
      {ui->printButton, "BTPrintKHLR", "BTPrintYGLR"},
      {ui->excelButton, "EXCkhlr", "EXCYGlr"},
      {ui->findPanel, "PaneLfindKHLR", "PaneLfindYGLR"},
      {ui->periodBox, "RB_SeltimeTypeKHLR", "RB_SeltimeTypeYGLR"},
      {ui->pickLabel, "LABQXZKHLR", "LABQXZYGLR"},
      {ui->dayEdit, "com_SeldayKHLR", "com_seldayYGLR"},
      {ui->monthPanel, "xspankhlr", "xspanYGlr"},
      {ui->monthBox, "com_seltimeKHLR", "com_seltimeYGLR"},
      {ui->yearBox, "cbbcomyearKHLR", "cbbcomyearYGLR"},
      {ui->rangePanel, "PnlAsjdkhlr", "PnlAsjdYGlr"},
      {ui->fromEdit, "DateEditFromKHLR", "DateEditFromYGLR"},
      {ui->toEdit, "DateEditToKHLR", "DateEditToYGLR"},
      {ui->customerBox, "Com_KhKHLR", "Com_KhYGLR"},
      {ui->sellerBox, "Com_CHRKHLR", "Com_chrYGLR"},
      {ui->productClassBox, "Com_productClassKHLR", "Com_productClassYGLR"},
      {ui->productBox, "Com_productKHLR", "Com_productYGLR"},
      {ui->modelBox, "Com_modelKHLR", "Com_modelYGLR"},
      {ui->numberBox, "Com_numberKHLR", "Com_numberYGLR"},
      {ui->runButton, "btnCXKHLR", "btnCXYGLR"},
      {ui->cancelButton, "Btnkhlrcancel", "BtnYGlrcancel"},
      {ui->panelAllButton, "btnallkhlr", "BTCXQBYGLR"},
      {ui->panelMonthButton, "btnbykhlr", "BTCXByYGlr"},
      {ui->masterGrid, "DGkhlr", "DGYGLR"},
      {ui->detailGrid, "DGkhlrmx", "DGYGlrmx"},
  };
  // m_by picks one of the two names; for example, the master grid becomes DGkhlr on the customer
  // sheet and DGYGLR on the staff sheet.
  for (const Named &n : names)
    n.widget->setObjectName(QString::fromLatin1(m_by == By::Customer ? n.customer : n.staff));
}

// The form holds the customer sheet's texts.
void ProfitSheet::staffTexts() {
  ui->topBox->setTitle(QStringLiteral("员工销售业绩"));
  ui->hint->setText(QStringLiteral("操作提示：点以下行开头的加号“+”可看到该员工的详细销售记录"));
  ui->runLabel->setText(QStringLiteral("员工业绩(利润)"));
  for (QPushButton *b : {ui->allButton, ui->panelAllButton})
    b->setText(QStringLiteral("全部员工销售业绩(F6)"));
  for (QPushButton *b : {ui->monthButton, ui->panelMonthButton})
    b->setText(QStringLiteral("本月员工销售业绩(F7)"));
  ui->customerLabel->setText(QStringLiteral("客     户"));
}

void ProfitSheet::connectButtons() {
  // Each button is paired with a member-function pointer so that one loop connects them all; the
  // top bar and the find panel share the all-time and month handlers.
  const std::vector<std::pair<QPushButton *, void (ProfitSheet::*)()>> buttons{
      {ui->findButton, &ProfitSheet::findClick},     {ui->cancelButton, &ProfitSheet::cancelClick},
      {ui->runButton, &ProfitSheet::run},            {ui->allButton, &ProfitSheet::allTimeClick},
      {ui->panelAllButton, &ProfitSheet::allTimeClick}, {ui->monthButton, &ProfitSheet::monthClick},
      {ui->panelMonthButton, &ProfitSheet::monthClick}, {ui->printButton, &ProfitSheet::printClick},
  };
  // fn is captured by value, so each slot keeps its own member pointer after this local vector is
  // gone.
  for (const auto &[button, fn] : buttons)
    connect(button, &QPushButton::clicked, this, msg::guardedSlot(this, [this, fn = fn] { (this->*fn)(); }));
  // All five period items run periodKindClick, which reads whichever item is checked rather than
  // the one that was clicked.
  for (int i = 0; i < 5; ++i)
    connect(kindItem(i), &QRadioButton::clicked, this, msg::guardedSlot(this, [this] { periodKindClick(); }));
  connect(ui->masterGrid, &DataGrid::rowClicked, this,
          msg::guardedSlot(this, [this] { showDetail(ui->masterGrid->currentRow()); }));
}

void ProfitSheet::crossButtons() {
  // The other profit views and the commission, each opened by its own
  // handler; the keyboard presses these buttons by name.
  struct Cross {
    const char *name, *caption, *hint, *handler;
  };
  static const Cross customer[] = {
      {"btSPLR", "商品利润", "按商品统计利润", "SBKCLRClick"},
      {"BTKHKHLR", "客户利润", "按客户统计利润", "MenuKHLRClick"},
      {"spSkinButton36", "员工销售业绩", "按员工统计利润", "MenuYGLRClick"},
      {"btKHygTC", "员工提成", "按员工销售提成", "BTYGTCClick"},
  };
  static const Cross staff[] = {
      {"BTYGTC", "员工提成(F10)", "", "BTYGTCClick"},
      {"btygsplr", "商品利润", "按商品统计利润", "SBKCLRClick"},
      {"btygkhlr", "客户利润", "按客户统计利润", "MenuKHLRClick"},
      {"BTYGLR", "员工销售业绩", "按员工统计利润", "MenuYGLRClick"},
      {"BTYGYGTC", "员工提成", "按员工销售提成", "BTYGTCClick"},
  };
  // The customer row has four entries and the staff row five, against five placeholder buttons.
  const std::span<const Cross> row = m_by == By::Customer ? std::span<const Cross>(customer) : std::span<const Cross>(staff);
  QPushButton *const places[] = {ui->cross0, ui->cross1, ui->cross2, ui->cross3, ui->cross4};
  for (size_t i = 0; i < std::size(places); ++i) {
    QPushButton *b = places[i];
    // Placeholders beyond the row's length are deleted, so the customer sheet loses cross4.
    if (i >= row.size()) {
      delete b;
      continue;
    }
    const Cross &c = row[i];
    b->setObjectName(QString::fromLatin1(c.name));
    b->setText(QString::fromUtf8(c.caption));
    b->setToolTip(QString::fromUtf8(c.hint));
    const QString handler = QString::fromLatin1(c.handler);
    // runHandler receives the name when the button is clicked, not when the sheet is built.
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this, handler] { m_w->runHandler(handler); }));
  }
  // The Excel button of these sheets has no function in this program.
}

void ProfitSheet::registerHandlers() {
  const bool cust = m_by == By::Customer;
  // The names differ per side, so the customer sheet and the staff sheet each register their own
  // set.
  const std::vector<std::pair<const char *, void (ProfitSheet::*)()>> handlers{
      {cust ? "MenuKHLRClick" : "MenuYGLRClick", &ProfitSheet::menuClick},
      {cust ? "BTFindKHLRClick" : "BTFindYGLRClick", &ProfitSheet::findClick},
      {cust ? "BtnkhlrcancelClick" : "BtnYGlrcancelClick", &ProfitSheet::cancelClick},
      {cust ? "RB_SeltimeTypeKHLRClick" : "RB_SeltimeTypeYGLRClick", &ProfitSheet::periodKindClick},
      {cust ? "btnCXKHLRClick" : "btnCXYGLRClick", &ProfitSheet::run},
      {cust ? "BTQBKHLRClick" : "BTQBYGLRClick", &ProfitSheet::allTimeClick},
      {cust ? "BTBykhlrClick" : "BTByYGlrClick", &ProfitSheet::monthClick},
      {cust ? "BTPrintKHLRClick" : "BTPrintYGLRClick", &ProfitSheet::printClick},
  };
  for (const auto &[n, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(n), [this, fn = fn] { (this->*fn)(); });
}

void ProfitSheet::menuClick() {
  if (Navigation *nav = Navigation::of(m_w))
    nav->setHint(m_by == By::Customer
                     ? QStringLiteral("界面导航--可查看所有客户的利润，按表格下面的加号“+”。可展开此客户的详细销售记录哦！")
                     : QStringLiteral("界面导航--可查看所有员工的销售业绩情况，按表格下面的加号“+”。可展开此员工的详细销售记录哦！"));
  // cgmode and xsmode are set to 0 before the rights check, so they are reset even when the sheet
  // is refused.
  TradingState *st = TradingState::of(m_w);
  st->cgmode = 0;
  st->xsmode = 0;
  // Without splrright the user sees the no-right message, and the sheet is neither activated nor
  // run.
  if (!m_w->rights().splrright) {
    msg::info(m_w, noRightText());
    return;
  }
  m_w->activateSheet(objectName());
  // The party boxes are emptied here; the month shortcut ignores them, but a later run from the
  // find panel starts with them clear.
  ui->customerBox->setText(QString());
  ui->sellerBox->setText(QString());
  monthClick();
}

void ProfitSheet::findClick() {
  // A second click while the panel is showing does nothing, so the lists are not refilled over
  // what the user typed.
  if (ui->findPanel->isVisible())
    return;
  ui->productClassBox->setItems(db::column(QStringLiteral("SELECT 商品大类 FROM yprk GROUP BY 商品大类 ORDER BY 商品大类 COLLATE pinyin")));
  // Registered customers of Peotype '1' are joined with every name found on a sales line, and
  // UNION removes the duplicates.
  ui->customerBox->setItems(db::column(QStringLiteral(
      "SELECT Peocode AS 客户 FROM KhGHS WHERE Peotype = '1' UNION SELECT 客户 FROM ypck GROUP BY 客户")));
  ui->sellerBox->setItems(sheetinit::clerkNames());
  ui->findPanel->show();
  ui->runButton->setFocus();
}

void ProfitSheet::cancelClick() {
  ui->findPanel->hide();
  ui->findButton->setFocus();
}

// k must lie in 0..4, the order of the radio items.
QRadioButton *ProfitSheet::kindItem(int k) const {
  QRadioButton *const items[] = {ui->kind0, ui->kind1, ui->kind2, ui->kind3, ui->kind4};
  return items[k];
}

int ProfitSheet::kind() const {
  for (int i = 0; i < 5; ++i)
    if (kindItem(i)->isChecked())
      return i;
  // With no item checked, the sheet reads kind 0, the day.
  return 0;
}

void ProfitSheet::setKind(int k) {
  // changed is taken before the item is checked. Setting an already-checked kind leaves the fields
  // as they are. setChecked emits no clicked signal, so the refill is called explicitly.
  const bool changed = kind() != k;
  kindItem(k)->setChecked(true);
  if (changed)
    periodKindClick();
}

void ProfitSheet::periodKindClick() {
  const int k = kind();
  ui->dayEdit->setVisible(k == 0);
  // The month panel shows on kinds 1 and 2, while the month box shows only on kind 1.
  ui->monthPanel->setVisible(k == 1 || k == 2);
  ui->monthBox->setVisible(k == 1);
  ui->rangePanel->setVisible(k == 3);
  const QDate today = QDate::currentDate();
  if (k == 1 || k == 2) {
    // The month kind offers the years of sales and purchases, the year kind those of sales.
    ui->yearBox->setItems(periodfilter::years(k == 1 ? periodfilter::YearsOf::SalesAndPurchases
                                                : periodfilter::YearsOf::Sales));
    // Both kinds preselect the current year, and kind 1 also the current month, for example 12 in
    // December.
    ui->yearBox->setText(QString::number(today.year()));
    if (k == 1) {
      ui->monthBox->setItems(periodfilter::months());
      ui->monthBox->setText(QString::number(today.month()));
    }
  } else if (k == 3) {
    // Only the range start moves back 30 days; the end date keeps its value, which is today from
    // the constructor unless the user changed it.
    ui->fromEdit->setDate(today.addDays(-30));
  }
}

Query ProfitSheet::query() const {
  Query q;
  // The radio index is cast straight to StockPeriodKind, so the order of the items must match the
  // order of that enum.
  q.kind = static_cast<StockPeriodKind>(kind());
  q.day = ui->dayEdit->date();
  q.month = ui->monthBox->text();
  q.year = ui->yearBox->text();
  q.from = ui->fromEdit->date();
  q.to = ui->toEdit->date();
  q.customer = ui->customerBox->text();
  q.seller = ui->sellerBox->text();
  q.productClass = ui->productClassBox->text();
  q.name = ui->productBox->text();
  q.spec = ui->modelBox->text();
  q.code = ui->numberBox->text();
  // Every box is read even on a shortcut; profitstats ignores the customer and the seller when
  // shortcut is set.
  q.shortcut = m_shortcut;
  return q;
}

void ProfitSheet::run() {
  // Both grids are cleared first, so a run that throws leaves no rows from the previous run.
  ui->masterGrid->clear();
  ui->detailGrid->clear();
  const Query q = query();
  // periodTexts and master throw on a bad month or year text before m_last and the period texts
  // change.
  const auto [kind, text] = periodTexts(q);
  const Statement ms = master(m_by, q);
  m_last = q;
  m_periodkind = kind;
  m_periodtext = text;
  // The all-time shortcut always runs under the wait box; on a large shop
  // so does any run over a year, a range or all time. The box follows the
  // two steps.
  const bool allTime = q.kind == StockPeriodKind::AllTime;
  // The month button never shows the wait box and the all-time button always does; a run from the
  // find panel over a year, a range or all time shows it only when manyLines() is true.
  const LongWork::Run work(this, (allTime && m_shortcut) ||
                                     (q.kind >= StockPeriodKind::Year && manyLines()));
  work.progress(0, 2);
  // Every row at once: the footers add the rows read, never the statement again.
  ui->masterGrid->setQueryAll(ms.sql, ms.binds);
  work.progress(1, 2);

  const QString profit = profitColumn(m_by);
  ui->masterGrid->setTitle(QStringLiteral("销售数量合计"), text + QStringLiteral("销售数量合计"));
  ui->masterGrid->setTitle(QStringLiteral("销售金额合计"), text + QStringLiteral("销售金额合计"));
  ui->masterGrid->setTitle(QStringLiteral("销售成本"), text + QStringLiteral("销售成本"));
  ui->masterGrid->setTitle(profit, text + (m_by == By::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工业绩(利润)")));
  ui->masterGrid->setDisplayFormat(QStringLiteral("销售成本"), QStringLiteral("#0.##"));
  ui->masterGrid->setDisplayFormat(profit, QStringLiteral("#0.##"));
  // Footers, the sort marker and the current row are set only when rows came back.
  if (!ui->masterGrid->isEmpty()) {
    ui->masterGrid->setFooterText(keyColumn(m_by), QStringLiteral("合计"));
    for (const QString &f : {QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"), QStringLiteral("销售成本"), profit}) {
      ui->masterGrid->setFooterSum(f);
      ui->masterGrid->setFooterAlignment(f, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The marker tells the order the rows come in: customers by profit,
    // staff by the clerk.
    ui->masterGrid->setSortMarker(m_by == By::Customer ? profit : keyColumn(m_by), DataGrid::Marker::Down);
    ui->masterGrid->setCurrentRow(0);
  }
  // The titles carry the period ("12月员工业绩(利润)").
  gridlayouts::fitColumns(ui->masterGrid);
  // On a shortcut the caption leaves out the party boxes, just as the query did.
  ui->runLabel->setText(runLabel(m_by, text, q.shortcut ? QString() : q.customer, q.shortcut ? QString() : q.seller));
  // -1 leaves the detail empty when the master grid has no rows.
  showDetail(ui->masterGrid->isEmpty() ? -1 : 0);
  // The detail's sums are worked out now, under the wait box, not at the
  // first paint.
  ui->detailGrid->footerTexts();
  work.progress(2, 2);
  // The find panel closes only after a run that did not throw.
  ui->findPanel->hide();
  ui->masterGrid->setFocus();
}

void ProfitSheet::showDetail(int row) {
  ui->detailGrid->clear();
  // Row -1, or a row past the end, just leaves the detail cleared.
  if (row < 0 || row >= ui->masterGrid->rowCount())
    return;
  // The detail uses m_last rather than the boxes as they are now, so edits made after a run do not
  // change what a row shows.
  const Statement ds = detail(m_by, m_last, ui->masterGrid->value(row, keyColumn(m_by)));
  // Read as the grid scrolls: the walk-in customer or a clerk may have
  // hundreds of thousands of lines, and the footers sum them in one
  // aggregate over the lines without holding them.
  ui->detailGrid->setQuery(ds.sql, ds.binds);
  // Computed amounts show as amounts ("#0.##"), never with the tail of a
  // product of two reals (-79629633.0000001).
  for (const char *f : {"单件成本", "销售成本", "利润"})
    ui->detailGrid->setDisplayFormat(QString::fromUtf8(f), QStringLiteral("#0.##"));
  if (ui->detailGrid->isEmpty())
    return;
  // The 合计 label goes on the first field, which detail() names 客户 or 员工.
  ui->detailGrid->setFooterText(ui->detailGrid->fieldAt(0), QStringLiteral("合计"));
  for (const char *f : {"出货数量", "出货合计", "单件成本", "销售成本", "利润", "已付金额"}) {
    ui->detailGrid->setFooterSum(QString::fromUtf8(f));
    ui->detailGrid->setFooterAlignment(QString::fromUtf8(f), Qt::AlignLeft | Qt::AlignVCenter);
  }
  // The marker matches the statement's order, newest 出库日期 first.
  ui->detailGrid->setSortMarker(QStringLiteral("出货日期"), DataGrid::Marker::Down);
  gridlayouts::fitColumns(ui->detailGrid);
}

void ProfitSheet::monthClick() {
  m_shortcut = true;
  // A failed run leaves no shortcut state behind.
  struct Reset { bool &flag; ~Reset() { flag = false; } } reset{m_shortcut};
  // setKind refills the month and year with today's values only when the kind actually changes.
  setKind(1);
  run();
}

void ProfitSheet::allTimeClick() {
  m_shortcut = true;
  struct Reset { bool &flag; ~Reset() { flag = false; } } reset{m_shortcut};
  // Kind 4 is all time; with m_shortcut set, run always shows the wait box.
  setKind(4);
  run();
}

void ProfitSheet::printClick() {
  Tfpreview *p = Tfpreview::of(m_w);
  // A statement is no document: no number, no partner narrowing.
  p->cgkind = 0;
  p->xskind = 0;
  p->djhtext.clear();
  const QString key = keyColumn(m_by);
  // The totals link feeds the report's master band from the grid's own model, and the lines link
  // feeds the detail band.
  ReportDataLink *totals = p->RMDBDataSet1();
  ReportDataLink *lines = p->RMDBDataSet2();
  // The detail link serves other prints too: hand it back unlinked.
  struct Unlink {
    ReportDataLink *l;
    ~Unlink() { l->clearMaster(); }
  } unlink{lines};
  // Every line of the period is read for it: part of the print's work.
  p->preview(this, [&] {
    p->loadTemplate(m_by == By::Customer ? QStringLiteral("KHLR.chm") : QStringLiteral("YGLR.chm"));
    totals->clearMaster();
    totals->clearFilter();
    totals->setModel(ui->masterGrid->gridModel());
    // Without a key, detail() reads every line of m_last's period; setMaster ties each line to its
    // master row by the 客户 or 员工 column.
    const Statement d = detail(m_by, m_last);
    lines->clearFilter();
    lines->setQuery(d.sql, d.binds);
    lines->setMaster(totals, key, key);
    printheader::write(*p->RMReport1(), m_w->sysini(), ui->runLabel->text(), m_w->dqyhm());
  });
}
