#include "accounts/TFrmqkhk.h"
#include "accounts/OLEExpExcel.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/Tfpreview.h"
#include "documents/printing.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/report/datagridprint.h"
#include "platform/report/datalink.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/fieldlabel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using debtstats::Kind;
using debtstats::PeriodKind;

namespace {

QPushButton *button(QWidget *parent, QLayout *layout, const QString &name, const QString &text) {
  auto *b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  layout->addWidget(b);
  return b;
}

template <typename F>
void onClick(QWidget *owner, QPushButton *b, F fn) {
  QObject::connect(b, &QPushButton::clicked, owner, [owner, fn] { msg::guarded(owner, fn); });
}

DataGrid *makeGrid(QWidget *parent, const QString &name) {
  auto *g = new DataGrid(parent);
  g->setObjectName(name);
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  return g;
}

QComboBox *editableCombo(QWidget *parent, const QString &name) {
  auto *c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  return c;
}

} // namespace

// --- period choice ---------------------------------------------------------------------

PeriodChoice::PeriodChoice(QWidget *parent) : QWidget(parent) {
  auto *v = new QVBoxLayout(this);
  auto *items = new QHBoxLayout;
  RB_SeltimeType = new QButtonGroup(this);
  const QStringList names{QStringLiteral("按日查询"), QStringLiteral("按月查询"), QStringLiteral("按年查询"),
                          QStringLiteral("按时间段查询"), QStringLiteral("所有时间")};
  for (int i = 0; i < names.size(); ++i) {
    auto *r = new QRadioButton(names[i], this);
    RB_SeltimeType->addButton(r, i);
    items->addWidget(r);
  }
  v->addLayout(items);

  auto *controls = new QHBoxLayout;
  pick = new QLabel(QStringLiteral("请选择"), this);
  com_selday = new QDateEdit(this);
  com_selday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  com_seltime = editableCombo(this, QStringLiteral("com_seltime"));
  yearPanel = new QWidget(this);
  auto *yl = new QHBoxLayout(yearPanel);
  yl->setContentsMargins(0, 0, 0, 0);
  cbbcomyear = editableCombo(yearPanel, QStringLiteral("cbbcomyear"));
  pick->setBuddy(com_selday);
  yl->addWidget(fieldLabel(QStringLiteral("月"), com_seltime, yearPanel));
  yl->addWidget(cbbcomyear);
  yl->addWidget(fieldLabel(QStringLiteral("年"), cbbcomyear, yearPanel));
  rangePanel = new QWidget(this);
  auto *rl = new QHBoxLayout(rangePanel);
  rl->setContentsMargins(0, 0, 0, 0);
  DateEditFrom = new QDateEdit(QDate::currentDate(), rangePanel);
  DateEditTo = new QDateEdit(QDate::currentDate(), rangePanel);
  for (QDateEdit *e : {DateEditFrom, DateEditTo})
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  rl->addWidget(fieldLabel(QStringLiteral("从"), DateEditFrom, rangePanel));
  rl->addWidget(DateEditFrom);
  rl->addWidget(fieldLabel(QStringLiteral("至"), DateEditTo, rangePanel));
  rl->addWidget(DateEditTo);
  for (QWidget *w : {static_cast<QWidget *>(pick), static_cast<QWidget *>(com_selday),
                     static_cast<QWidget *>(com_seltime), yearPanel, rangePanel})
    controls->addWidget(w);
  controls->addStretch();
  v->addLayout(controls);

  connect(RB_SeltimeType, &QButtonGroup::idClicked, this, [this](int id) {
    msg::guarded(this, [this, id] { choose(PeriodKind(id)); });
  });
  choose(PeriodKind::All);
}

void PeriodChoice::choose(PeriodKind kind) {
  if (QAbstractButton *b = RB_SeltimeType->button(int(kind)))
    b->setChecked(true);
  pick->setVisible(kind != PeriodKind::All);
  com_selday->setVisible(kind == PeriodKind::Day);
  com_seltime->setVisible(kind == PeriodKind::Month || kind == PeriodKind::Year);
  yearPanel->setVisible(kind == PeriodKind::Month);
  rangePanel->setVisible(kind == PeriodKind::Range);
  const QDate today = QDate::currentDate();
  switch (kind) {
  case PeriodKind::Day: com_selday->setDate(today); break;
  case PeriodKind::Month: {
    com_seltime->clear();
    for (int m = 1; m <= 12; ++m)
      com_seltime->addItem(QString::number(m));
    com_seltime->setEditText(today.toString(QStringLiteral("MM")));
    cbbcomyear->clear();
    if (monthYears)
      cbbcomyear->addItems(monthYears());
    cbbcomyear->setEditText(QString::number(today.year()));
    break;
  }
  case PeriodKind::Year:
    com_seltime->clear();
    if (yearYears)
      com_seltime->addItems(yearYears());
    com_seltime->setEditText(QString::number(today.year()));
    break;
  case PeriodKind::Range: DateEditFrom->setDate(today.addDays(-30)); break;
  case PeriodKind::All: break;
  }
}

PeriodKind PeriodChoice::kind() const {
  const int id = RB_SeltimeType->checkedId();
  return id < 0 ? PeriodKind::All : PeriodKind(id);
}

void PeriodChoice::fill(debtstats::Filter *f) const {
  f->period = kind();
  f->day = com_selday->date();
  f->month = com_seltime->currentText();
  f->year = f->period == PeriodKind::Month ? cbbcomyear->currentText() : com_seltime->currentText();
  f->from = DateEditFrom->date();
  f->to = DateEditTo->date();
}

// --- the dialog ------------------------------------------------------------------------

TFrmqkhk::TFrmqkhk(Kind k, TFrm_shopmanage *w) : QDialog(w), kind(k), m_w(w) {
  const bool supplier = k == Kind::Supplier;
  setObjectName(supplier ? QStringLiteral("TFrmGHSqkhk") : QStringLiteral("TFrmKHqkhk"));
  setWindowTitle(debtstats::caption(k));
  const QString partyWord = repayment::words(k).partyWord;

  auto *top = new QVBoxLayout(this);
  pgqkhk = new QTabWidget(this);
  pgqkhk->setObjectName(QStringLiteral("pgqkhk"));
  top->addWidget(pgqkhk);

  // 欠款统计
  auto *debtPage = new QWidget;
  auto *dv = new QVBoxLayout(debtPage);
  auto *dbar = new QHBoxLayout;
  dv->addLayout(dbar);
  dbar->addWidget(new QLabel(QStringLiteral("操作提示：点以下行开头的加号“+”可看到欠款明细记录"), debtPage));
  dbar->addStretch();
  QPushButton *btqbhyqk = button(debtPage, dbar, QStringLiteral("btqbhyqk"), QStringLiteral("全部欠款记录"));
  QPushButton *debtQuery = button(debtPage, dbar, QStringLiteral("spSkinButton10"), QStringLiteral("查询"));
  QPushButton *debtExcel = button(debtPage, dbar, QStringLiteral("spSkinButton6"), QStringLiteral("导出EXCEL"));
  QPushButton *debtPrint = button(debtPage, dbar, QStringLiteral("spSkinButton8"), QStringLiteral("打印"));
  QPushButton *debtClose = button(debtPage, dbar, QStringLiteral("spSkinButton9"), QStringLiteral("关闭(ESC)"));

  plqkcx = new QWidget(debtPage);
  plqkcx->setObjectName(QStringLiteral("plqkcx"));
  auto *pq = new QVBoxLayout(plqkcx);
  auto *partyRow = new QHBoxLayout;
  partyRow->addWidget(new QLabel(QStringLiteral("按客户查询"), plqkcx));
  auto *labqkdx = new QLabel(partyWord, plqkcx);
  labqkdx->setObjectName(QStringLiteral("labqkdx"));
  partyRow->addWidget(labqkdx);
  Com_Kh1 = editableCombo(plqkcx, QStringLiteral("Com_Kh1"));
  labqkdx->setBuddy(Com_Kh1);
  partyRow->addWidget(Com_Kh1, 1);
  pq->addLayout(partyRow);
  debtPeriod = new PeriodChoice(plqkcx);
  debtPeriod->setObjectName(QStringLiteral("RB_SeltimeType1"));
  // The month item offers the years of sales and purchases; the year item
  // those of the purchases, in both dialogs.
  debtPeriod->monthYears = [] { return querylists::monthKindYears(); };
  debtPeriod->yearYears = [] { return querylists::yearKindYears(Side::Purchase); };
  pq->addWidget(debtPeriod);
  auto *pqb = new QHBoxLayout;
  pqb->addStretch();
  QPushButton *But_find1 = button(plqkcx, pqb, QStringLiteral("But_find1"), QStringLiteral("查询"));
  QPushButton *allDebts = button(plqkcx, pqb, QStringLiteral("spSkinButton4"), QStringLiteral("全部欠款记录"));
  QPushButton *debtCancel = button(plqkcx, pqb, QStringLiteral("spSkinButton1"), QStringLiteral("取消"));
  pq->addLayout(pqb);
  plqkcx->hide();
  dv->addWidget(plqkcx);

  DBGridEh1 = makeGrid(debtPage, QStringLiteral("DBGridEh1"));
  DBGridEh1->setKeyField(repayment::words(k).partyCol);
  DBGridEh2 = makeGrid(debtPage, QStringLiteral("DBGridEh2"));
  dv->addWidget(DBGridEh1, 3);
  dv->addWidget(DBGridEh2, 2);
  pgqkhk->addTab(debtPage, QStringLiteral("欠款统计"));

  // 还款统计
  auto *historyPage = new QWidget;
  auto *hv = new QVBoxLayout(historyPage);
  auto *hbar = new QHBoxLayout;
  hv->addLayout(hbar);
  hbar->addStretch();
  QPushButton *BTNXFALL = button(historyPage, hbar, QStringLiteral("BTNXFALL"), QStringLiteral("全部还款记录"));
  QPushButton *historyQuery = button(historyPage, hbar, QStringLiteral("spSkinButton3"), QStringLiteral("查询"));
  QPushButton *btxfexcel = button(historyPage, hbar, QStringLiteral("btxfexcel"), QStringLiteral("导出EXCEL"));
  QPushButton *btxfprint = button(historyPage, hbar, QStringLiteral("btxfprint"), QStringLiteral("打印"));
  BTNSCHKJL = button(historyPage, hbar, QStringLiteral("BTNSCHKJL"), QStringLiteral("删除历史还款记录"));
  QPushButton *historyClose = button(historyPage, hbar, QStringLiteral("spSkinButton2"), QStringLiteral("关闭(ESC)"));

  plhkjl = new QWidget(historyPage);
  plhkjl->setObjectName(QStringLiteral("plhkjl"));
  auto *ph = new QVBoxLayout(plhkjl);
  historyPeriod = new PeriodChoice(plhkjl);
  historyPeriod->setObjectName(QStringLiteral("RB_SeltimeType"));
  historyPeriod->monthYears = [] { return debtstats::historyYears(); };
  historyPeriod->yearYears = [] { return debtstats::historyYears(); };
  ph->addWidget(historyPeriod);
  auto *fields = new QHBoxLayout;
  auto *lhkdx = new QLabel(QStringLiteral("    ") + partyWord, plhkjl);
  lhkdx->setObjectName(QStringLiteral("lhkdx"));
  fields->addWidget(lhkdx);
  Com_Kh = editableCombo(plhkjl, QStringLiteral("Com_Kh"));
  lhkdx->setBuddy(Com_Kh);
  fields->addWidget(Com_Kh, 1);
  EDDJH = new QLineEdit(plhkjl);
  EDDJH->setObjectName(QStringLiteral("EDDJH"));
  EDDJH->setMaxLength(10);
  fields->addWidget(fieldLabel(QStringLiteral("  单  据  号"), EDDJH, plhkjl));
  fields->addWidget(EDDJH);
  edbz = new QLineEdit(plhkjl);
  edbz->setObjectName(QStringLiteral("edbz"));
  fields->addWidget(fieldLabel(QStringLiteral("    备    注"), edbz, plhkjl));
  fields->addWidget(edbz);
  ph->addLayout(fields);
  auto *phb = new QHBoxLayout;
  phb->addStretch();
  QPushButton *btnczcx = button(plhkjl, phb, QStringLiteral("btnczcx"), QStringLiteral("查询"));
  QPushButton *allHistory = button(plhkjl, phb, QStringLiteral("BtnCZALLCX"), QStringLiteral("全部还款记录"));
  QPushButton *historyCancel = button(plhkjl, phb, QStringLiteral("blhkcxqx"), QStringLiteral("取消"));
  ph->addLayout(phb);
  plhkjl->hide();
  hv->addWidget(plhkjl);

  DBhkjl = makeGrid(historyPage, QStringLiteral("DBhkjl"));
  DBhkjl->setKeyField(QStringLiteral("id"));
  hv->addWidget(DBhkjl, 1);
  pgqkhk->addTab(historyPage, QStringLiteral("还款统计"));

  onClick(this, btqbhyqk, [this] { btqbhyqkClick(); });
  onClick(this, allDebts, [this] { btqbhyqkClick(); });
  onClick(this, debtQuery, [this] { btnqkcxClick(); });
  onClick(this, But_find1, [this] { But_find1Click(); });
  onClick(this, debtCancel, [this] { plqkcx->hide(); });
  onClick(this, debtExcel, [this] { bthkexcelClick(); });
  onClick(this, debtPrint, [this] { btqkprintClick(); });
  onClick(this, BTNXFALL, [this] { BTNXFALLClick(); });
  onClick(this, allHistory, [this] { BTNXFALLClick(); });
  onClick(this, historyQuery, [this] { spSkinButton3Click(); });
  onClick(this, btnczcx, [this] { btnczcxClick(); });
  onClick(this, historyCancel, [this] { plhkjl->hide(); });
  onClick(this, btxfexcel, [this] { btxfexcelClick(); });
  onClick(this, btxfprint, [this] { btxfprintClick(); });
  onClick(this, BTNSCHKJL, [this] { BTNSCHKJLClick(); });
  connect(debtClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(historyClose, &QPushButton::clicked, this, &QDialog::reject);

  connect(DBGridEh1, &DataGrid::rowClicked, this,
          [this](int row, const QString &) { msg::guarded(this, [this, row] { showDetail(row); }); });
  connect(DBhkjl, &DataGrid::rowClicked, this, [this](int row, const QString &) { id = DBhkjl->keyAt(row); });
  connect(pgqkhk, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1)
      msg::guarded(this, [this] { BTNXFALLClick(); });
  });
}

TFrmqkhk *TFrmqkhk::of(const TFrm_shopmanage *w, Kind kind) {
  if (!w)
    return nullptr;
  for (TFrmqkhk *d : w->findChildren<TFrmqkhk *>(QString(), Qt::FindDirectChildrenOnly))
    if (d->kind == kind)
      return d;
  return nullptr;
}

void TFrmqkhk::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  if (!e->spontaneous())
    msg::guarded(this, [this] {
      pgqkhk->setCurrentIndex(0);
      btqbhyqkClick();
    });
}

// --- debts -----------------------------------------------------------------------------

void TFrmqkhk::loadDebts(const debtstats::Filter &f) {
  m_debtFilter = f;
  DBGridEh2->clear();
  const debtstats::Statement s = debtstats::totals(kind, f);
  DBGridEh1->setQuery(s.sql, s.binds);
  DBGridEh1->fetchAll();
  if (DBGridEh1->model()->rowCount() > 0) {
    DBGridEh1->setFooterText(repayment::words(kind).partyCol, QStringLiteral("合计"));
    for (const QString &c : {QStringLiteral("合计"), QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
      DBGridEh1->setFooterSum(c);
  }
  if (DBGridEh1->isEnabled())
    DBGridEh1->setFocus();
}

void TFrmqkhk::btqbhyqkClick() { loadDebts({}); }

void TFrmqkhk::btnqkcxClick() {
  plqkcx->show();
  Com_Kh1->clear();
  Com_Kh1->addItems(debtstats::owingParties(kind));
}

void TFrmqkhk::But_find1Click() {
  debtstats::Filter f;
  debtPeriod->fill(&f);
  f.party = Com_Kh1->currentText();
  plqkcx->hide();
  loadDebts(f);
}

void TFrmqkhk::showDetail(int row) {
  const QString party = DBGridEh1->value(row, repayment::words(kind).partyCol).toString();
  const debtstats::Statement s = debtstats::lines(kind, m_debtFilter, party);
  DBGridEh2->setQuery(s.sql, s.binds);
  DBGridEh2->fetchAll();
  if (DBGridEh2->model()->rowCount() > 0) {
    DBGridEh2->setFooterText(repayment::words(kind).partyCol, QStringLiteral("合计"));
    for (const QString &c : {kind == Kind::Supplier ? QStringLiteral("进货数量") : QStringLiteral("出货数量"),
                             QStringLiteral("合计"), QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
      DBGridEh2->setFooterSum(c);
  }
}

// --- history ---------------------------------------------------------------------------

void TFrmqkhk::loadHistory(const debtstats::Filter &f) {
  const debtstats::Statement s = debtstats::history(kind, f);
  DBhkjl->setQuery(s.sql, s.binds);
  DBhkjl->fetchAll();
  DBhkjl->setColumnVisible(QStringLiteral("id"), false);
  if (DBhkjl->model()->rowCount() > 0) {
    DBhkjl->setFooterText(repayment::words(kind).partyCol, QStringLiteral("合计"));
    DBhkjl->setFooterSum(QStringLiteral("还款金额"));
  }
  id = QVariant();
}

void TFrmqkhk::BTNXFALLClick() {
  plhkjl->hide();
  loadHistory({});
  if (DBhkjl->isEnabled())
    DBhkjl->setFocus();
}

void TFrmqkhk::spSkinButton3Click() {
  plhkjl->show();
  Com_Kh->clear();
  Com_Kh->addItems(debtstats::historyParties(kind));
}

void TFrmqkhk::btnczcxClick() {
  debtstats::Filter f;
  historyPeriod->fill(&f);
  f.party = Com_Kh->currentText();
  f.number = EDDJH->text();
  f.note = edbz->text();
  loadHistory(f);
  plhkjl->hide();
}

void TFrmqkhk::BTNSCHKJLClick() {
  if (Noeditright) {
    BTNSCHKJL->setEnabled(false);
    msg::info(this, restrictedText());
    return;
  }
  if (id.isNull()) {
    msg::info(this, QStringLiteral("请指定要删除的记录。"));
    return;
  }
  QVariantList ids = DBhkjl->selectedKeys();
  if (ids.isEmpty())
    ids << id;
  const QString question = ids.size() > 1
                               ? QStringLiteral("您确定要删除选中的这%1条记录吗？！").arg(ids.size())
                               : QStringLiteral("您确定要删除这条记录吗？！");
  if (!msg::question(this, question))
    return;
  debtstats::deleteHistory(ids);
  DBhkjl->removeRowsByKey(ids);
  id = QVariant();
}

// --- export and print ------------------------------------------------------------------

namespace {

// The grid as shown, into a new workbook left open for the user.
void exportGrid(DataGrid *g, const QString &title) {
  QList<int> columns;
  for (const DataGrid::ColumnInfo &c : g->visibleColumns())
    columns << g->fields().indexOf(c.field);
  TOLEExcel x;
  x.CreateExcelApp();
  x.setVisible(true);
  x.Title = {title};
  x.ExportDBGridEh(g->model(), columns);
}

} // namespace

void TFrmqkhk::bthkexcelClick() { exportGrid(DBGridEh1, debtstats::debtTitle(kind)); }

void TFrmqkhk::btxfexcelClick() { exportGrid(DBhkjl, QStringLiteral("还款记录")); }

void TFrmqkhk::btqkprintClick() {
  Tfpreview *p = Tfpreview::of(m_w);
  // A statement is no document: no number, no partner narrowing.
  p->cgkind = 0;
  p->xskind = 0;
  p->djhtext.clear();
  p->loadTemplate(debtstats::templateName(kind) + QStringLiteral(".chm"));
  const QString party = repayment::words(kind).partyCol;
  ReportDataLink *totals = p->RMDBDataSet1();
  ReportDataLink *lines = p->RMDBDataSet2();
  totals->clearMaster();
  totals->clearFilter();
  totals->setModel(DBGridEh1->gridModel());
  const debtstats::Statement s = debtstats::lines(kind, m_debtFilter);
  lines->clearFilter();
  lines->setQuery(s.sql, s.binds);
  lines->setMaster(totals, party, party);
  // The detail link serves the document prints as their partner list:
  // hand it back unlinked however the preview ends.
  struct Unlink {
    ReportDataLink *l;
    ~Unlink() { l->clearMaster(); }
  } unlink{lines};
  printheader::write(*p->RMReport1(), m_w->sysini(), debtstats::debtTitle(kind), dqyhm);
  p->preview(this);
}

void TFrmqkhk::btxfprintClick() {
  GridPrintSettings s;
  s.title = debtstats::historyPrintTitle(kind);
  s.pageHeaderFontSize = 12;
  s.afterGridText = QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  GridPrinter(DataGridPrintSource(*DBhkjl), s).showPreview(this);
}

// --- openers ---------------------------------------------------------------------------

namespace {

void openDebtStats(TFrm_shopmanage *w, Kind kind, bool canDelete) {
  TFrmqkhk *d = TFrmqkhk::of(w, kind);
  if (!d)
    d = new TFrmqkhk(kind, w);
  d->dqyhm = w->dqyhm();
  d->Noeditright = w->rights().Noeditright;
  d->ggyhright = w->rights().ggyhright;
  d->pgqkhk->setCurrentIndex(0);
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
    void (*fn)(TFrm_shopmanage *) = h.second;
    w->registerHandler(h.first, [w, fn] { msg::guarded(w, [w, fn] { fn(w); }); });
  }
}
