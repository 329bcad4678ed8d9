#include "documents/tradingsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/TFrmJMCSSZ.h"
#include "documents/TFrmKCDD.h"
#include "documents/addlinepanel.h"
#include "documents/amountpanel.h"
#include "documents/batchpanel.h"
#include "documents/modifypanel.h"
#include "documents/printpanel.h"
#include "documents/productlookup.h"
#include "documents/productpanelwidgets.h"
#include "documents/querypanel.h"
#include "documents/rangemenu.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

namespace {

const QString kSys = QStringLiteral("Sys");

} // namespace

TradingSheet::TradingSheet(Side side, TFrm_shopmanage *w, QWidget *parent) : QWidget(parent), m_side(side), m_w(w) {}

TradingSheet::~TradingSheet() = default;

TradingSheet *TradingSheet::of(const TFrm_shopmanage *w, Side side) {
  if (!w)
    return nullptr;
  const QString name = side == Side::Purchase ? QStringLiteral("spSkinTabSheet1") : QStringLiteral("spSkinTabSheet2");
  return qobject_cast<TradingSheet *>(w->sheet(name));
}

TradingState *TradingSheet::state() const { return TradingState::of(m_w); }

int TradingSheet::mode() const { return m_side == Side::Purchase ? state()->cgmode : state()->xsmode; }

bool TradingSheet::isActivePage() const { return m_w->pagecontrol_xz()->currentWidget() == this; }

void TradingSheet::setWidgets(const SheetWidgets &u, const Names &names) {
  m_ui = u;
  m_names = names;
  // The partner management, the repayment dialog and the debt statistics
  // belong to the accounts layer; they register their openers by name.
  for (QAbstractButton *b : {u.partners, static_cast<QAbstractButton *>(u.repay)}) {
    const QString handler = b->objectName() + QLatin1String("Click");
    connect(b, &QAbstractButton::clicked, this, msg::guardedSlot(this, [this, handler] { m_w->runHandler(handler); }));
  }
  m_ranges = new RangeMenu(names.rangeMenu, names.rangeItems, names.rangeCaption, u.all);
  u.all->setMenu(m_ranges);
  connect(m_ranges, &RangeMenu::itemChosen, this, [this](int i) { msg::guarded(this, [this, i] { runRange(i); }); });
  for (QAbstractButton *b : {static_cast<QAbstractButton *>(u.all), u.allToo})
    connect(b, &QAbstractButton::clicked, this, msg::guardedSlot(this, [this] { runRange(0); }));
  for (int i = 0; i < names.rangeHandlers.size(); ++i)
    m_w->registerHandler(names.rangeHandlers.at(i), [this, i] { runRange(i); });

  // Drop-downs whose items come with their features (batch entry, printing).
  auto *add = new QMenu(u.batch);
  add->setObjectName(names.addMenu);
  u.batch->setMenu(add);
  auto *print = new QMenu(u.print);
  print->setObjectName(QStringLiteral("MenuSpckPrint"));
  u.print->setMenu(print);
  // The Excel drop-down; the accounts layer gives its export item the
  // export (sheetexports). Import is not provided.
  auto *excel = new QMenu(u.excel);
  excel->setObjectName(names.excelMenu);
  for (auto [name, caption] : {std::pair{"MenuDREXECEL", "导入EXCEL"}, std::pair{"Mdcexcel", "导出EXCEL"}}) {
    QAction *a = excel->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
  }
  u.excel->setMenu(excel);

  // The query panel's date edits show the day the window was made.
  const QDate today = QDate::currentDate();
  for (QDateEdit *d : {u.periodDay, u.periodFrom, u.periodTo})
    d->setDate(today);
  u.date->setDateTime(QDateTime::currentDateTime());
}

void TradingSheet::makePanels() {
  // Behaviour of the panels: one controller per feature, each in its own
  // file, made here with the sheet as parent.
  new AmountPanel(this);
  new AddLinePanel(this);
  new ModifyPanel(this);
  new QueryPanel(this);
  new PrintPanel(this);
  new BatchPanel(this);
}

// --- modes and initialisation -----------------------------------------------------------

void TradingSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // A window coming back from the task bar is no new showing of the tab.
  if (!e->spontaneous())
    msg::guarded(this, [this] { showTab(); });
}

void TradingSheet::showTab() {
  TradingState *st = state();
  // The other tab's mode first, as the tabs always did.
  st->mode(m_side == Side::Purchase ? Side::Sales : Side::Purchase) = 0;
  st->mode(m_side) = 1;
  sheetinit();
}

void TradingSheet::beginInit() {
  TradingState *st = state();
  m_ui.offset->hide();
  st->zddkqkflag = m_w->sysini().readBool(kSys, QStringLiteral("zddkqk"), false);
  st->fkcflag = sheetinit::fkcOption();
}

void TradingSheet::fillClerks() {
  ComboBox *c = m_ui.clerk;
  c->clear();
  c->addItems(sheetinit::clerkNames());
  c->setText(m_w->dqyhm());
  c->setEnabled(!m_w->rights().ggyhright);
}

bool TradingSheet::enterTradeMode(const QString &hint, bool granted) {
  // Without the grant neither the mode nor the captions change.
  if (!Navigation::enterFeature(m_w, hint, granted, true))
    return false;
  m_ui.batchOptions->show();
  m_ui.queryOwed->show();
  state()->mode(m_side) = 1;
  if (isActivePage() && m_ui.entryBox->title() == m_names.returnTitle)
    sheetinit();
  setModeCaptions(false);
  m_w->activateSheet(objectName());
  return true;
}

void TradingSheet::enterReturnMode(const QString &hint, bool granted) {
  if (!Navigation::enterFeature(m_w, hint, granted, true))
    return;
  m_ui.queryOwed->hide();
  m_ui.batchOptions->hide();
  m_w->activateSheet(objectName());
  state()->mode(m_side) = 2;
  sheetinit();
  setModeCaptions(true);
}

// --- record lists ------------------------------------------------------------------

void TradingSheet::loadRecords(const QString &year, const QString &monthday) {
  ListOptions o;
  o.side = m_side;
  o.mode = listMode();
  o.tradesOnly = m_ui.tradesOnly->isChecked();
  o.ownOnly = m_w->rights().Nockqtyhright;
  o.dqyhm = m_w->dqyhm();
  o.period = {year, monthday};

  showList(listStatement(o), listCaption(o), listFooterCaption(o));
}

void TradingSheet::showList(const ListStatement &s, const QString &caption, const QString &footerCaption) {
  TradingState *st = state();
  // A new list: no line of the old one stays loaded.
  st->curid.clear();
  const int mode = listMode();
  DataGrid *g = m_ui.grid;
  // The statement is kept before it runs, so a failing one is what a
  // refresh runs again.
  st->listSql(m_side) = s;
  openList(mode);

  m_ui.listBox->setTitle(caption);
  g->setFooterText(g->fieldAt(1), footerCaption);
  st->listCaption(m_side) = caption;
  showFooters(mode);

  m_ui.del->setEnabled(false);
  m_ui.edit->setEnabled(false);
  m_ui.queryPanel->hide();
  if (isVisible() && isEnabled())
    m_ui.firstEntry->setFocus();
}

void TradingSheet::refreshRecords(const QVariantList &added) {
  TradingState *st = state();
  st->curid.clear();
  DataGrid *g = m_ui.grid;
  const int mode = listMode();
  const ListStatement &s = st->listSql(m_side);
  if (g->statement() != s.sql) {
    // Not the list on screen (its load failed): open it afresh.
    openList(mode);
    g->setFooterText(g->fieldAt(1), st->listCaption(m_side));
    showFooters(mode);
    return;
  }
  if (gridlayouts::rerun(g, s.sql, s.binds, added))
    markSort();
  else
    showFooters(mode);
}

void TradingSheet::openList(int mode) {
  DataGrid *g = m_ui.grid;
  const ListStatement &s = state()->listSql(m_side);
  gridlayouts::openList(m_w, g, s.sql, s.binds);
  g->setColumnVisible(QStringLiteral("id"), false);
  gridlayouts::loadOrCreate(g, listLayoutFile(m_side, mode), listWidths());
}

void TradingSheet::runRange(int index) {
  if (index == 6) {
    defaultRangeClick();
    return;
  }
  const Period p = rangePeriod(index, QDate::currentDate());
  // Every record, or a year's, of a large shop takes a moment (the footers
  // add every line): the wait box shows the list's two steps, at once for
  // a long list, else once they take a while. A small shop's list is there
  // at once, without a box flashing up; nor does the box come up while the
  // main window is still being shown (its first tab loading).
  const bool longPeriod = index == 0 || index == 3 || index == 5;
  const LongWork::Run wait(m_ui.grid, longPeriod && manyLines());
  wait.progress(0, 2);
  loadRecords(p.year, p.monthday);
  wait.progress(1, 2);
  m_ui.grid->footerTexts();
  wait.progress(2, 2);
}

void TradingSheet::showDefaultRange() {
  const int range = defaultRange(m_w->sysini().readInteger(kSys, m_names.rangeKey, 0));
  m_ranges->setMark(range);
  runRange(range);
}

void TradingSheet::defaultRangeClick() {
  TFrmJMCSSZ *d = defaultRangeDialog(m_w);
  m_ranges->setMark(-1);
  d->iscgjh = m_side == Side::Purchase;
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  if (d->result() != QDialog::Accepted)
    return;
  showDefaultRange();
}

// --- column layouts ----------------------------------------------------------------

QString TradingSheet::layoutFile() const { return listLayoutFile(m_side, listMode()); }

void TradingSheet::saveColumns() { gridlayouts::save(m_ui.grid, layoutFile()); }

// --- the entry panel -----------------------------------------------------------------

void TradingSheet::setEntryCaptions(bool returns, const QString &paid, const QString &owed) {
  const QString word = returns ? QStringLiteral("退货") : sideColumns(m_side).tradeWord;
  // The sales panel's price is a 销售单价.
  const QString priceWord = returns || m_side == Side::Purchase ? word : QStringLiteral("销售");
  m_ui.priceCaption->setText(priceWord + QStringLiteral("单价"));
  m_ui.quantityCaption->setText(word + QStringLiteral("数量"));
  m_ui.dateCaption->setText(word + QStringLiteral("日期"));
  m_ui.clerkCaption->setText(word + QStringLiteral("人"));
  if (!paid.isEmpty())
    m_ui.paidCaption->setText(paid);
  if (!owed.isEmpty())
    m_ui.owedCaption->setText(owed);
}

void TradingSheet::showModeCaptions(bool returns, const QString &title, const QString &paid, const QString &owed) {
  m_ui.entryBox->setTitle(title);
  setEntryCaptions(returns, paid, owed);
  m_ui.queryClerkCaption->setText(m_ui.clerkCaption->text());
}

QString TradingSheet::emptyOwed() const { return m_side == Side::Purchase ? QString() : QStringLiteral("0"); }

void TradingSheet::refreshFigures() {
  if (AmountPanel *a = AmountPanel::of(this))
    a->refreshDebt();
  TradingState *st = state();
  // The stock label shows a figure only after a look-up, which noted the
  // product; emptied or prompting, it stays so.
  if (m_ui.stock->text().startsWith(productlookup::stockCaption())) {
    const TradingState::StockShown &shown = st->stockShown(m_side);
    const QString stock = productlookup::stockText(shown.code, shown.spec, shown.options);
    st->stockText(m_side) = stock;
    productpanel::showStock(m_ui.stock, productlookup::stockLabel(m_side, stock));
  }
  // A price the user typed stays; a suggestion follows the newest line.
  QString &suggested = st->priceSuggested(m_side);
  const QString code = productpanel::fieldText(m_ui.code);
  if (code.isEmpty() || suggested.isEmpty() || m_ui.price->text() != suggested)
    return;
  const QString price =
      productlookup::priceText(productlookup::lastPrice(m_side, code, m_ui.spec->text(), m_ui.partner->text()));
  if (!price.isEmpty() && price != suggested) {
    suggested = price;
    m_ui.price->setText(price);
  }
}

void TradingSheet::clearEntryPanel() {
  const SheetWidgets &u = m_ui;
  clearProduct();
  // The amounts emptied in the order their handlers expect: the total's
  // handler puts paid and owed back to nothing owed.
  u.price->clear();
  u.total->clear();
  u.paid->clear();
  productpanel::setFieldText(u.owed, emptyOwed());
  u.note->clear();
  u.quantity->setText(QStringLiteral("1"));
  u.date->setDateTime(QDateTime::currentDateTime());
  u.debt->clear();
  u.edit->setEnabled(false);
  u.del->setEnabled(false);
  u.queryPanel->hide();
  if (isVisible() && isEnabled())
    u.firstEntry->setFocus(Qt::OtherFocusReason);
}
