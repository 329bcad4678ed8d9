#include "documents/xssheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/TFrmJMCSSZ.h"
#include "documents/addlinepanel.h"
#include "documents/amountpanel.h"
#include "documents/batchpanel.h"
#include "documents/modifypanel.h"
#include "documents/querypanel.h"
#include "documents/cgsheet.h"
#include "documents/rangemenu.h"
#include "documents/recordlists.h"
#include "documents/printpanel.h"
#include "documents/salesproductpanel.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "ui_XsSheet.h"
#include "platform/widgets/scrollcontent.h"

#include <QAction>
#include <QDateTime>
#include <QShowEvent>
#include <QTabWidget>

namespace {

const QString kSys = QStringLiteral("Sys");
const QString kSheet = QStringLiteral("spSkinTabSheet2");
const QString kRangeKey = QStringLiteral("XSCHJL");

} // namespace

XsSheet::XsSheet(TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::XsSheet>()), m_w(w) {
  ui->setupUi(scrollContent(this));
  setObjectName(kSheet);
  DataGrid *g = ui->DBGridEh2;
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);

  m_ranges = new RangeMenu(QStringLiteral("POPXSJL"),
                           {QStringLiteral("qbxsjl"), QStringLiteral("jrxsjl"), QStringLiteral("byxsjl"),
                            QStringLiteral("bnxsjl"), QStringLiteral("syxsjl"), QStringLiteral("qnxsjl"),
                            QStringLiteral("xsmrfw")},
                           QStringLiteral("设置销售界面默认显示记录范围"), ui->But_findall);
  ui->But_findall->setMenu(m_ranges);
  connect(m_ranges, &RangeMenu::itemChosen, this, [this](int i) { msg::guarded(this, [this, i] { runRange(i); }); });
  // The button itself (But_findallClick) belongs to the query panel.

  auto *columns = new QMenu(ui->btnsavexscolumn);
  columns->setObjectName(QStringLiteral("SPSAVECOLUMN"));
  QAction *save = columns->addAction(QStringLiteral("保存列宽"));
  save->setObjectName(QStringLiteral("MenuItem26"));
  QAction *restore = columns->addAction(QStringLiteral("恢复初始列宽"));
  restore->setObjectName(QStringLiteral("INITCOLUMN"));
  ui->btnsavexscolumn->setMenu(columns);
  connect(ui->btnsavexscolumn, &QToolButton::clicked, this, msg::guardedSlot(this, [this] { btnsavexscolumnClick(); }));
  connect(save, &QAction::triggered, this, msg::guardedSlot(this, [this] { MenuItem26Click(); }));
  connect(restore, &QAction::triggered, this, msg::guardedSlot(this, [this] { INITCOLUMNClick(); }));
  connect(ui->btkhgl, &QPushButton::clicked, this,
          msg::guardedSlot(this, [this] { m_w->runHandler(QStringLiteral("btkhglClick")); }));
  // The repayment dialog and the debt statistics belong to the accounts
  // layer; they register their openers by name.
  connect(ui->btnhyhk, &QToolButton::clicked, this,
          msg::guardedSlot(this, [this] { m_w->runHandler(QStringLiteral("btnhyhkClick")); }));
  ui->btnhyhk->setMenu(Navigation::handlerMenu(ui->btnhyhk, m_w, QStringLiteral("POPKHHK"),
                                   {{QStringLiteral("MenuItem8"), QStringLiteral("客户还款"), QStringLiteral("btnhyhkClick")},
                                    {QStringLiteral("MKHQK"), QStringLiteral("客户欠款还款统计"), QStringLiteral("MKHQKClick")}}));

  // Drop-downs whose items come with their features (batch entry, printing).
  auto *add = new QMenu(ui->BXSPL);
  add->setObjectName(QStringLiteral("XSAddPopmenu"));
  ui->BXSPL->setMenu(add);
  auto *print = new QMenu(ui->cButton_spint);
  print->setObjectName(QStringLiteral("MenuSpckPrint"));
  ui->cButton_spint->setMenu(print);
  // The Excel button of the tab has no function in this program.
  auto *excel = new QMenu(ui->Btn_ExcelcK);
  excel->setObjectName(QStringLiteral("PopExcelCK"));
  for (auto [name, caption] : {std::pair{"MenuDREXECEL", "导入EXCEL"}, std::pair{"Mdcexcel", "导出EXCEL"}}) {
    QAction *a = excel->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
  }
  ui->Btn_ExcelcK->setMenu(excel);

  const QDate today = QDate::currentDate();
  for (QDateEdit *d : {ui->com_selday, ui->DateEditFromCH, ui->DateEditToCH})
    d->setDate(today);
  ui->cEdit_Date->setDateTime(QDateTime::currentDateTime());

  registerHandlers();

  // Behaviour of the panels: one controller per feature, each in its own
  // file, made here with the sheet as parent (new XxxPanel(this);).
  new SalesProductPanel(this);
  new SalesAmountPanel(this);
  new SalesAddLinePanel(this);
  new SalesModifyPanel(this);
  new SalesQueryPanel(this);
  new PrintPanel(this);
  new BatchPanel(this);
}

XsSheet::~XsSheet() = default;

XsSheet *XsSheet::of(const TFrm_shopmanage *w) { return w ? qobject_cast<XsSheet *>(w->sheet(kSheet)) : nullptr; }

TradingState *XsSheet::state() const { return TradingState::of(m_w); }

DataGrid *XsSheet::DBGridEh2() const { return ui->DBGridEh2; }

const QList<int> &XsSheet::defaultWidths() {
  static const QList<int> widths{88, 120, 90, 94, 73, 52, 52, 55, 55, 52, 80, 58, 100, 120};
  return widths;
}

void XsSheet::registerHandlers() {
  const std::vector<std::pair<const char *, void (XsSheet::*)()>> handlers{
      {"spSkinTabSheet2Show", &XsSheet::spSkinTabSheet2Show},
      {"xssheetinit", &XsSheet::xssheetinit},
      {"SBXschClick", &XsSheet::SBXschClick},
      {"MenuItem3Click", &XsSheet::MenuItem3Click},
      {"MenuItem4Click", &XsSheet::MenuItem4Click},
      {"qbxsjlClick", &XsSheet::qbxsjlClick},
      {"jrxsjlClick", &XsSheet::jrxsjlClick},
      {"byxsjlClick", &XsSheet::byxsjlClick},
      {"bnxsjlClick", &XsSheet::bnxsjlClick},
      {"syxsjlClick", &XsSheet::syxsjlClick},
      {"qnxsjlClick", &XsSheet::qnxsjlClick},
      {"xsmrfwClick", &XsSheet::xsmrfwClick},
      {"btnsavexscolumnClick", &XsSheet::btnsavexscolumnClick},
      {"MenuItem26Click", &XsSheet::MenuItem26Click},
      {"INITCOLUMNClick", &XsSheet::INITCOLUMNClick},
  };
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
}

bool XsSheet::isActivePage() const { return m_w->pagecontrol_xz()->currentWidget() == this; }

// --- modes and initialisation --------------------------------------------------------

void XsSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (!e->spontaneous())
    msg::guarded(this, [this] { spSkinTabSheet2Show(); });
}

void XsSheet::spSkinTabSheet2Show() {
  TradingState *st = state();
  st->cgmode = 0;
  st->xsmode = 1;
  xssheetinit();
}

void XsSheet::xssheetinit() {
  TradingState *st = state();
  Ui::XsSheet *f = ui.get();
  f->xsdkqk->hide();
  st->zddkqkflag = m_w->sysini().readBool(kSys, QStringLiteral("zddkqk"), false);
  st->fkcflag = sheetinit::fkcOption();

  if (m_w->rights().ggrqright) {
    f->lbxgxsrq->setText(QStringLiteral("用户: ") + m_w->dqyhm() + QStringLiteral(" 仅允许销售当天货物"));
    f->cEdit_Date->setEnabled(false);
    f->cEdit_Date->setDateTime(QDateTime::currentDateTime());
  } else {
    f->lbxgxsrq->clear();
    f->cEdit_Date->setEnabled(true);
  }

  f->Labkhqkje->clear();
  QPalette pal = f->Com_Kh->lineEdit()->palette();
  pal.setColor(QPalette::Text, Qt::black);
  f->Com_Kh->lineEdit()->setPalette(pal);

  f->Com_Kh->clear();
  f->Com_Kh->addItems(sheetinit::partnerNames(1));

  f->Com_chr->clear();
  f->Com_chr->addItems(sheetinit::clerkNames());
  f->Com_chr->setText(m_w->dqyhm());
  f->Com_chr->setEnabled(!m_w->rights().ggyhright);

  f->Edit_productClass->clear();
  f->Edit_product->clear();
  f->Edit_productNumber->clear();
  f->Edit_productmodul->setText(QString());
  f->CEdit_productmoney->clear();
  f->CEdit_productcount->setText(QStringLiteral("1"));
  f->cEdit_Date->setDateTime(QDateTime::currentDateTime());
  f->memo_ck->clear();
  f->CEdit_sum->clear();
  f->CEdit_sumHJ->clear();
  f->edqkje->setText(QStringLiteral("0"));
  f->cButton_del->setEnabled(false);
  f->lxsyf->setText(QStringLiteral("已付金额"));
  f->lxsqk->setText(QStringLiteral("欠款金额"));

  const int range = defaultRange(m_w->sysini().readInteger(kSys, kRangeKey, 0));
  m_ranges->setMark(range);
  runRange(range);

  f->cButton_del->setEnabled(false);
  f->Labkc->setText(QStringLiteral("输入商品编码自动显示库存数"));
  f->Labkhqkje->clear();
}

void XsSheet::setModeCaptions(bool returns) {
  Ui::XsSheet *f = ui.get();
  // The panel's caption names the mode (the caption of its menu item).
  f->spSkinGroupBox13->setTitle(returns ? QStringLiteral("客户退货") : QStringLiteral("销售出货"));
  f->spSkinLabel11->setText(returns ? QStringLiteral("退货单价") : QStringLiteral("销售单价"));
  const QString word = returns ? QStringLiteral("退货") : QStringLiteral("出货");
  f->spSkinLabel12->setText(word + QStringLiteral("数量"));
  f->spSkinLabel10->setText(word + QStringLiteral("日期"));
  f->spSkinLabel49->setText(word + QStringLiteral("人"));
  f->spSkinLabel52->setText(word + QStringLiteral("人"));
  // Sale mode leaves the paid and owed labels to the initialisation.
  if (returns) {
    f->lxsyf->setText(QStringLiteral("退还客户金额"));
    f->lxsqk->setText(QStringLiteral("抵扣欠款"));
  }
}

void XsSheet::SBXschClick() {
  // Without the grant neither the mode nor the captions change.
  if (!Navigation::enterFeature(m_w, QStringLiteral("界面导航--操作提示：点商品编码右边的“查找商品”按钮，选择要销售的商品后，录入出货数量，出货单价等，"
      "最后按\"增加\"按钮即完成商品的销售登记"), m_w->rights().ckright, true))
    return;
  ui->RBQK->show();
  ui->PLCHandTH->show();
  state()->xsmode = 1;
  if (isActivePage() && ui->spSkinGroupBox13->title() == QStringLiteral("客户退货"))
    xssheetinit();
  setModeCaptions(false);
  m_w->activateSheet(kSheet);
}

void XsSheet::MenuItem3Click() {
  ui->RBQK->show();
  ui->PLCHandTH->show();
  SBXschClick();
}

void XsSheet::MenuItem4Click() {
  if (!Navigation::enterFeature(m_w, QStringLiteral("界面导航--操作提示：如客户需要退货，在此界面录入客户要退货的商品信息，退货数量和单价等，最后按\""
      "增加\"按钮"), m_w->rights().ckright, true))
    return;
  ui->RBQK->hide();
  ui->PLCHandTH->hide();
  m_w->activateSheet(kSheet);
  state()->xsmode = 2;
  xssheetinit();
  setModeCaptions(true);
}

// --- record lists ------------------------------------------------------------------

void XsSheet::loadxsrecords(const QString &year, const QString &monthday) {
  TradingState *st = state();
  ListOptions o;
  o.side = Side::Sales;
  o.mode = st->xsmode == 2 ? 2 : 1;
  o.tradesOnly = ui->RGJCH->isChecked();
  o.ownOnly = m_w->rights().Nockqtyhright;
  o.dqyhm = m_w->dqyhm();
  o.period = {year, monthday};

  showList(listStatement(o), listCaption(o), listFooterCaption(o));
}

void XsSheet::showList(const ListStatement &s, const QString &caption, const QString &footerCaption) {
  TradingState *st = state();
  // A new list: no line of the old one stays loaded.
  st->curid.clear();
  const int mode = st->xsmode == 2 ? 2 : 1;
  DataGrid *g = ui->DBGridEh2;
  st->xssql = s;
  openList(mode);

  ui->GPXS->setTitle(caption);
  g->setFooterText(g->fieldAt(1), footerCaption);
  st->xshjtext = caption;
  showFooters(mode);

  ui->BtnEditCK->setEnabled(false);
  ui->cButton_del->setEnabled(false);
  ui->Panel_find->hide();
  if (isVisible() && isEnabled())
    ui->Edit_productNumber->setFocus();
}

void XsSheet::refreshxsrecords(const QVariantList &added) {
  TradingState *st = state();
  st->curid.clear();
  DataGrid *g = ui->DBGridEh2;
  const int mode = st->xsmode == 2 ? 2 : 1;
  if (g->statement() != st->xssql.sql) {
    // Not the list on screen (its load failed): open it afresh.
    openList(mode);
    g->setFooterText(g->fieldAt(1), st->xshjtext);
    showFooters(mode);
    return;
  }
  if (gridlayouts::rerun(g, st->xssql.sql, st->xssql.binds, added))
    g->setSortMarker(QStringLiteral("单据号"), DataGrid::Marker::Down);
  else
    showFooters(mode);
}

void XsSheet::openList(int mode) {
  DataGrid *g = ui->DBGridEh2;
  const ListStatement &s = state()->xssql;
  gridlayouts::openList(m_w, g, s.sql, s.binds);
  g->setColumnVisible(QStringLiteral("id"), false);
  gridlayouts::loadOrCreate(g, listLayoutFile(Side::Sales, mode), defaultWidths());
}

void XsSheet::showFooters(int mode) {
  DataGrid *g = ui->DBGridEh2;
  if (g->isEmpty())
    return;
  // The caption stands in the second column unless a sum does; the class
  // column, moved elsewhere, keeps no caption of an earlier layout.
  const QString first = g->fieldAt(1);
  const QString cls = QStringLiteral("商品大类");
  if (first.compare(cls, Qt::CaseInsensitive) != 0 && g->footerKind(first) != DataGrid::Footer::Sum) {
    g->clearFooter(cls);
    g->setFooterText(first, state()->xshjtext);
  }
  g->setFooterSum(mode == 2 ? QStringLiteral("退货数量") : QStringLiteral("出货数量"));
  for (const char *f : {"合计", "已付金额", "欠款金额"})
    g->setFooterSum(QString::fromUtf8(f), QStringLiteral("#0.##"));
  if (mode == 2) {
    g->setColumnVisible(QStringLiteral("出库数量"), false);
    g->setColumnVisible(QStringLiteral("退货合计"), false);
  }
  g->setSortMarker(QStringLiteral("单据号"), DataGrid::Marker::Down);
}

void XsSheet::runRange(int index) {
  if (index == 6) {
    xsmrfwClick();
    return;
  }
  const Period p = rangePeriod(index, QDate::currentDate());
  loadxsrecords(p.year, p.monthday);
}

void XsSheet::qbxsjlClick() { runRange(0); }
void XsSheet::jrxsjlClick() { runRange(1); }
void XsSheet::byxsjlClick() { runRange(2); }
void XsSheet::bnxsjlClick() { runRange(3); }
void XsSheet::syxsjlClick() { runRange(4); }
void XsSheet::qnxsjlClick() { runRange(5); }

void XsSheet::xsmrfwClick() {
  TFrmJMCSSZ *d = defaultRangeDialog(m_w);
  m_ranges->setMark(-1);
  d->iscgjh = false;
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  if (d->result() != QDialog::Accepted)
    return;
  const int range = defaultRange(m_w->sysini().readInteger(kSys, kRangeKey, 0));
  m_ranges->setMark(range);
  runRange(range);
}

// --- column layouts ----------------------------------------------------------------

QString XsSheet::layoutFile() const { return listLayoutFile(Side::Sales, state()->xsmode == 2 ? 2 : 1); }

void XsSheet::btnsavexscolumnClick() { gridlayouts::save(ui->DBGridEh2, layoutFile()); }

void XsSheet::MenuItem26Click() {
  const TradingState *st = state();
  if (st->xsmode == 1 || st->xsmode == 2)
    btnsavexscolumnClick();
  else if (st->cgmode == 1 || st->cgmode == 2) {
    if (CgSheet *cg = CgSheet::of(m_w))
      cg->btnsavecgcolumnClick();
  }
}

void XsSheet::INITCOLUMNClick() {
  const TradingState *st = state();
  if (st->xsmode == 1 || st->xsmode == 2)
    gridlayouts::restoreWidths(ui->DBGridEh2, layoutFile(), defaultWidths());
  else if (st->cgmode == 1 || st->cgmode == 2) {
    if (CgSheet *cg = CgSheet::of(m_w))
      cg->restoreInitialWidths();
  }
}
