/*
 * Runs the debt statistics dialog for one kind, customer or supplier. Showing it loads all debts
 * on page 0. Clicking a totals row loads that party's owed lines into the detail grid, and turning
 * to page 1 reloads the whole repayment history. m_debtFilter keeps the filter of the last debt
 * load, so the detail grid and the print narrow the same way as the totals on show. The openers
 * reuse the dialog kept as a direct child of the main window, copy the opener's rights onto it
 * each time, and run it modally.
 */
#include "accounts/TFrmqkhk.h"
#include "accounts/gridoutput.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/Tfpreview.h"
#include "documents/modifyline.h"
#include "documents/printing.h"
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/rowchanges.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/screenfit.h"
#include "platform/report/datalink.h"
#include "ui_TFrmqkhk.h"

#include <QShowEvent>

using debtstats::Kind;

// --- the dialog ------------------------------------------------------------------------

TFrmqkhk::TFrmqkhk(Kind k, TFrm_shopmanage *w) : QDialog(w), kind(k), ui(std::make_unique<Ui::TFrmqkhk>()), m_w(w) {
  ui->setupUi(this);
  // Must run before connectHandlers(), which connects through these fields; until then they are
  // nullptr.
  bindWidgets();
  // Room for the owed lines' columns up to their amounts.
  resizeWithinScreen(this, QSize(1200, 700));
  const bool supplier = k == Kind::Supplier;
  setObjectName(supplier ? QStringLiteral("TFrmGHSqkhk") : QStringLiteral("TFrmKHqkhk"));
  setWindowTitle(debtstats::caption(k));
  const QString partyWord = repayment::words(k).partyWord;
  ui->labqkdx->setText(partyWord);
  ui->lhkdx->setText(QStringLiteral("    ") + partyWord);
  DBGridEh1->setKeyField(repayment::words(k).partyCol);
  // The history grid is keyed by id, which selectedKeys() and removeRowsByKey() in the delete rely
  // on.
  DBhkjl->setKeyField(QStringLiteral("id"));
  // The month item offers the years of sales and purchases; the year item
  // those of the purchases, in both dialogs.
  debtPeriod->monthYears = [] { return querylists::monthKindYears(); };
  debtPeriod->yearYears = [] { return querylists::yearKindYears(Side::Purchase); };
  historyPeriod->monthYears = [] { return debtstats::historyYears(); };
  historyPeriod->yearYears = [] { return debtstats::historyYears(); };
  connectHandlers();
}

TFrmqkhk::~TFrmqkhk() = default;

void TFrmqkhk::bindWidgets() {
  pgqkhk = ui->pgqkhk;
  DBGridEh1 = ui->DBGridEh1;
  DBGridEh2 = ui->DBGridEh2;
  DBhkjl = ui->DBhkjl;
  plqkcx = ui->plqkcx;
  plhkjl = ui->plhkjl;
  debtPeriod = ui->RB_SeltimeType1;
  historyPeriod = ui->RB_SeltimeType;
  Com_Kh1 = ui->Com_Kh1;
  Com_Kh = ui->Com_Kh;
  EDDJH = ui->EDDJH;
  edbz = ui->edbz;
  BTNSCHKJL = ui->BTNSCHKJL;
}

void TFrmqkhk::connectHandlers() {
  const QList<QPair<QPushButton *, std::function<void()>>> buttons{
      {ui->btqbhyqk, [this] { btqbhyqkClick(); }},         {ui->spSkinButton4, [this] { btqbhyqkClick(); }},
      {ui->spSkinButton10, [this] { btnqkcxClick(); }},    {ui->But_find1, [this] { But_find1Click(); }},
      {ui->spSkinButton1, [this] { plqkcx->hide(); }},     {ui->spSkinButton6, [this] { bthkexcelClick(); }},
      {ui->spSkinButton8, [this] { btqkprintClick(); }},   {ui->BTNXFALL, [this] { BTNXFALLClick(); }},
      {ui->BtnCZALLCX, [this] { BTNXFALLClick(); }},       {ui->spSkinButton3, [this] { spSkinButton3Click(); }},
      {ui->btnczcx, [this] { btnczcxClick(); }},           {ui->blhkcxqx, [this] { plhkjl->hide(); }},
      {ui->btxfexcel, [this] { btxfexcelClick(); }},       {ui->btxfprint, [this] { btxfprintClick(); }},
      {BTNSCHKJL, [this] { BTNSCHKJLClick(); }}};
  // Each handler goes through msg::guardedSlot; the two close buttons below connect to reject
  // without it.
  for (const auto &[b, fn] : buttons)
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, fn));
  connect(ui->spSkinButton9, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);

  connect(DBGridEh1, &DataGrid::rowClicked, this,
          [this](int row, const QString &) { msg::guarded(this, [this, row] { showDetail(row); }); });
  m_chosen = new ChosenRow(DBhkjl, this);
  connect(DBhkjl, &DataGrid::rowClicked, this, [this](int row, const QString &) { m_chosen->choose(row); });
  connect(pgqkhk, &QTabWidget::currentChanged, this, [this](int page) {
    // Page 1 is the history: entering it reloads the unfiltered history and drops any earlier
    // history narrowing.
    if (page == 1)
      msg::guarded(this, [this] { BTNXFALLClick(); });
  });
}

TFrmqkhk *TFrmqkhk::of(const TFrm_shopmanage *w, Kind kind) {
  if (!w)
    return nullptr;
  // The openers parent each dialog to w, so a direct child of the same kind is the kept one.
  for (TFrmqkhk *d : w->findChildren<TFrmqkhk *>(QString(), Qt::FindDirectChildrenOnly))
    if (d->kind == kind)
      return d;
  return nullptr;
}

void TFrmqkhk::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // Only a show the program asks for, not one the window system causes, resets to the first page
  // and reloads every debt, so each opening starts unfiltered.
  if (!e->spontaneous())
    msg::guarded(this, [this] {
      pgqkhk->setCurrentIndex(0);
      btqbhyqkClick();
    });
}

// --- debts -----------------------------------------------------------------------------

void TFrmqkhk::loadDebts(const debtstats::Filter &f) {
  // Stored before the query so that showDetail and the print read the filter of the totals on
  // show.
  m_debtFilter = f;
  // The detail belonged to a totals row of the previous load, which may no longer be there.
  DBGridEh2->clear();
  const debtstats::Statement s = debtstats::totals(kind, f);
  DBGridEh1->setQuery(s.sql, s.binds);
  DBGridEh1->fetchAll();
  // Footers are set only when there are rows; an empty result leaves the footer untouched.
  if (DBGridEh1->model()->rowCount() > 0) {
    DBGridEh1->setFooterText(repayment::words(kind).partyCol, QStringLiteral("合计"));
    for (const QString &c : {QStringLiteral("合计"), QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
      DBGridEh1->setFooterSum(c);
  }
  gridlayouts::fitColumns(DBGridEh1);
  if (DBGridEh1->isEnabled())
    DBGridEh1->setFocus();
}

void TFrmqkhk::btqbhyqkClick() { loadDebts({}); }

void TFrmqkhk::btnqkcxClick() {
  plqkcx->show();
  // Only the list: the box keeps what it holds (empty at first), so a query
  // is not narrowed to a party nobody chose.
  Com_Kh1->setItems(debtstats::owingParties(kind));
}

void TFrmqkhk::But_find1Click() {
  debtstats::Filter f;
  debtPeriod->fill(&f);
  f.party = Com_Kh1->text();
  plqkcx->hide();
  loadDebts(f);
}

void TFrmqkhk::showDetail(int row) {
  const QString party = DBGridEh1->value(row, repayment::words(kind).partyCol).toString();
  // The party comes from the clicked row's party column, and the lines are narrowed by the same
  // stored filter as the totals.
  const debtstats::Statement s = debtstats::lines(kind, m_debtFilter, party);
  DBGridEh2->setQuery(s.sql, s.binds);
  DBGridEh2->fetchAll();
  if (DBGridEh2->model()->rowCount() > 0) {
    DBGridEh2->setFooterText(repayment::words(kind).partyCol, QStringLiteral("合计"));
    // The quantity column is named by kind: 进货数量 for suppliers, 出货数量 for customers.
    for (const QString &c : {kind == Kind::Supplier ? QStringLiteral("进货数量") : QStringLiteral("出货数量"),
                             QStringLiteral("合计"), QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
      DBGridEh2->setFooterSum(c);
  }
  // Fitted, the amounts show without scrolling sideways.
  gridlayouts::fitColumns(DBGridEh2);
}

// --- history ---------------------------------------------------------------------------

void TFrmqkhk::loadHistory(const debtstats::Filter &f) {
  const debtstats::Statement s = debtstats::history(kind, f);
  DBhkjl->setQuery(s.sql, s.binds);
  DBhkjl->fetchAll();
  // Hidden but kept, because the rows are keyed by it.
  DBhkjl->setColumnVisible(QStringLiteral("id"), false);
  if (DBhkjl->model()->rowCount() > 0) {
    DBhkjl->setFooterText(repayment::words(kind).partyCol, QStringLiteral("合计"));
    DBhkjl->setFooterSum(QStringLiteral("还款金额"));
  }
  gridlayouts::fitColumns(DBhkjl);
  // A reload may drop or move the remembered row, so the choice is let go.
  m_chosen->forget();
}

QVariant TFrmqkhk::id() { return m_chosen->key(); }

void TFrmqkhk::BTNXFALLClick() {
  plhkjl->hide();
  loadHistory({});
  if (DBhkjl->isEnabled())
    DBhkjl->setFocus();
}

void TFrmqkhk::spSkinButton3Click() {
  plhkjl->show();
  Com_Kh->setItems(debtstats::historyParties(kind));
}

void TFrmqkhk::btnczcxClick() {
  debtstats::Filter f;
  historyPeriod->fill(&f);
  f.party = Com_Kh->text();
  f.number = EDDJH->text();
  f.note = edbz->text();
  loadHistory(f);
  plhkjl->hide();
}

void TFrmqkhk::BTNSCHKJLClick() {
  // The openers set only the button's visibility, so once disabled here it stays disabled on this
  // kept dialog at later openings too.
  if (Noeditright) {
    BTNSCHKJL->setEnabled(false);
    msg::info(this, restrictedText());
    return;
  }
  const QVariant chosen = id();
  // A clicked row is required even when rows are selected; without one nothing is deleted.
  if (chosen.isNull()) {
    msg::info(this, QStringLiteral("请指定要删除的记录。"));
    return;
  }
  QVariantList ids = DBhkjl->selectedKeys();
  // The selected rows are deleted; with none selected, only the clicked row is.
  if (ids.isEmpty())
    ids << chosen;
  if (!msg::question(this, modifyline::deleteQuestion(int(ids.size()))))
    return;
  const int removed = debtstats::deleteHistory(ids);
  m_chosen->forget();
  // Every asked id leaves the grid, including rows already gone from the table; with 3 asked and 2
  // removed, deletedText(3, 2, …) is shown.
  DBhkjl->removeRowsByKey(ids);
  // Rows another window deleted first are told; a whole delete says nothing.
  if (removed < ids.size())
    msg::info(this, rowchanges::deletedText(int(ids.size()), removed, QStringLiteral("删除记录成功！")));
}

// --- export and print ------------------------------------------------------------------

void TFrmqkhk::bthkexcelClick() { exportShownGrid(DBGridEh1, debtstats::debtTitle(kind)); }

void TFrmqkhk::btxfexcelClick() { exportShownGrid(DBhkjl, QStringLiteral("还款记录")); }

void TFrmqkhk::btqkprintClick() {
  Tfpreview *p = Tfpreview::of(m_w);
  // A statement is no document: no number, no partner narrowing.
  p->cgkind = 0;
  p->xskind = 0;
  p->djhtext.clear();
  const QString party = repayment::words(kind).partyCol;
  ReportDataLink *totals = p->RMDBDataSet1();
  ReportDataLink *lines = p->RMDBDataSet2();
  // The detail link serves the document prints as their partner list:
  // hand it back unlinked however the preview ends.
  struct Unlink {
    ReportDataLink *l;
    ~Unlink() { l->clearMaster(); }
  } unlink{lines};
  // Every owed line is read for it: part of the print's work.
  p->preview(this, [&] {
    p->loadTemplate(debtstats::templateName(kind) + QStringLiteral(".chm"));
    totals->clearMaster();
    totals->clearFilter();
    // The totals band reads the grid's own model, so the print shows the rows on screen.
    totals->setModel(DBGridEh1->gridModel());
    // Without a party the statement covers the owed lines of every party under the stored filter.
    const debtstats::Statement s = debtstats::lines(kind, m_debtFilter);
    lines->clearFilter();
    lines->setQuery(s.sql, s.binds);
    // Linked on the party column at both ends, each totals row prints its own lines.
    lines->setMaster(totals, party, party);
    printheader::write(*p->RMReport1(), m_w->sysini(), debtstats::debtTitle(kind), dqyhm);
  });
}

void TFrmqkhk::btxfprintClick() { previewDatedGrid(DBhkjl, debtstats::historyPrintTitle(kind), this); }

// --- openers ---------------------------------------------------------------------------

namespace {

void openDebtStats(TFrm_shopmanage *w, Kind kind, bool canDelete) {
  TFrmqkhk *d = TFrmqkhk::of(w, kind);
  if (!d)
    d = new TFrmqkhk(kind, w);
  // Copied on every opening, so a change of user or rights reaches the kept dialog.
  d->dqyhm = w->dqyhm();
  d->Noeditright = w->rights().Noeditright;
  d->ggyhright = w->rights().ggyhright;
  d->pgqkhk->setCurrentIndex(0);
  // Whether deleting history is offered depends on the opener, not on the dialog.
  d->BTNSCHKJL->setVisible(canDelete);
  Navigation::runModal(d);
}

void fromMenu(TFrm_shopmanage *w, Kind kind) {
  if (w->rights().NoHKright) {
    msg::info(w, restrictedText());
    return;
  }
  openDebtStats(w, kind, true);
}

void fromStatistics(TFrm_shopmanage *w, Kind kind) {
  // The navigation hint is set before the right check, so it changes even when the opening is
  // refused.
  if (Navigation *n = Navigation::of(w))
    n->setHint(kind == Kind::Supplier ? QStringLiteral("界面导航--轻松查看各供货商欠款记录")
                                      : QStringLiteral("界面导航--轻松查看各客户欠款记录"));
  if (!w->rights().statright) {
    msg::info(w, noRightText());
    return;
  }
  // From the statistics only the supplier dialog offers the history delete.
  openDebtStats(w, kind, kind == Kind::Supplier);
}

} // namespace

void MKHQKClick(TFrm_shopmanage *w) { fromMenu(w, Kind::Customer); }
void MGHSQKClick(TFrm_shopmanage *w) { fromMenu(w, Kind::Supplier); }
void KHQKTJClick(TFrm_shopmanage *w) { fromStatistics(w, Kind::Customer); }
void GHSQKTJClick(TFrm_shopmanage *w) { fromStatistics(w, Kind::Supplier); }

void installDebtStats(TFrm_shopmanage *w) {
  const QList<QPair<QString, void (*)(TFrm_shopmanage *)>> handlers{{QStringLiteral("MKHQKClick"), &MKHQKClick},
                                                                     {QStringLiteral("MGHSQKClick"), &MGHSQKClick},
                                                                     {QStringLiteral("KHQKTJClick"), &KHQKTJClick},
                                                                     {QStringLiteral("GHSQKTJClick"), &GHSQKTJClick}};
  for (const auto &h : handlers) {
    // fn is copied into the lambda, which outlives the local list.
    void (*fn)(TFrm_shopmanage *) = h.second;
    w->registerHandler(h.first, [w, fn] { msg::guarded(w, [w, fn] { fn(w); }); });
  }
}
