#include "documents/cgsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/TFrmJMCSSZ.h"
#include "documents/addlinepanel.h"
#include "documents/amountpanel.h"
#include "documents/batchpanel.h"
#include "documents/modifypanel.h"
#include "documents/printpanel.h"
#include "documents/purchaseproductpanel.h"
#include "documents/querypanel.h"
#include "documents/rangemenu.h"
#include "documents/recordlists.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "ui_CgSheet.h"
#include "platform/widgets/scrollcontent.h"

#include <QAction>
#include <QDateTime>
#include <QShowEvent>
#include <QTabWidget>

namespace {

const QString kSys = QStringLiteral("Sys");
const QString kSheet = QStringLiteral("spSkinTabSheet1");
const QString kRangeKey = QStringLiteral("CGJHJL");

} // namespace

CgSheet::CgSheet(TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::CgSheet>()), m_w(w) {
  ui->setupUi(scrollContent(this));
  setObjectName(kSheet);
  DataGrid *g = ui->DBGridEh1;
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);

  m_ranges = new RangeMenu(QStringLiteral("POPCGJL"),
                           {QStringLiteral("qbcgjl"), QStringLiteral("jrcgjl"), QStringLiteral("bycgjl"),
                            QStringLiteral("bncgjk"), QStringLiteral("sycgjl"), QStringLiteral("qncgjl"),
                            QStringLiteral("cgmrfw")},
                           QStringLiteral("设置采购界面默认显示记录范围"), ui->But_findall1);
  ui->But_findall1->setMenu(m_ranges);
  connect(m_ranges, &RangeMenu::itemChosen, this, [this](int i) { msg::guarded(this, [this, i] { runRange(i); }); });
  connect(ui->But_findall1, &QToolButton::clicked, this, msg::guardedSlot(this, [this] { But_findall1Click(); }));
  connect(ui->sbcgall, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { But_findall1Click(); }));
  connect(ui->btnsavecgcolumn, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { btnsavecgcolumnClick(); }));
  connect(ui->BTGHSGL, &QPushButton::clicked, this,
          msg::guardedSlot(this, [this] { m_w->runHandler(QStringLiteral("BTGHSGLClick")); }));
  // The repayment dialog and the debt statistics belong to the accounts
  // layer; they register their openers by name.
  connect(ui->btncghk, &QToolButton::clicked, this,
          msg::guardedSlot(this, [this] { m_w->runHandler(QStringLiteral("btncghkClick")); }));
  ui->btncghk->setMenu(Navigation::handlerMenu(ui->btncghk, m_w, QStringLiteral("POPGHSHK"),
                                   {{QStringLiteral("MenuItem10"), QStringLiteral("还供货商款"), QStringLiteral("btncghkClick")},
                                    {QStringLiteral("MGHSQK"), QStringLiteral("供货商欠款还款统计"), QStringLiteral("MGHSQKClick")}}));

  // Drop-downs whose items come with their features (batch entry, printing).
  auto *add = new QMenu(ui->BCGPL);
  add->setObjectName(QStringLiteral("CGAddPopmenu"));
  ui->BCGPL->setMenu(add);
  auto *print = new QMenu(ui->sbcgdy);
  print->setObjectName(QStringLiteral("MenuSpckPrint"));
  ui->sbcgdy->setMenu(print);
  // The Excel button of the tab has no function in this program.
  auto *excel = new QMenu(ui->Btn_ExcelRK);
  excel->setObjectName(QStringLiteral("PopExcelRK"));
  for (auto [name, caption] : {std::pair{"MenuDREXECEL", "导入EXCEL"}, std::pair{"Mdcexcel", "导出EXCEL"}}) {
    QAction *a = excel->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
  }
  ui->Btn_ExcelRK->setMenu(excel);

  // The query panel's date edits show the day the window was made.
  const QDate today = QDate::currentDate();
  for (QDateEdit *d : {ui->com_selday1, ui->DateEditFromJH, ui->DateEditToJH})
    d->setDate(today);
  ui->Edit_Date->setDateTime(QDateTime::currentDateTime());

  registerHandlers();

  // Behaviour of the panels: one controller per feature, each in its own
  // file, made here with the sheet as parent (new XxxPanel(this);).
  new PurchaseProductPanel(this);
  new PurchaseAmountPanel(this);
  new PurchaseAddLinePanel(this);
  new PurchaseModifyPanel(this);
  new PurchaseQueryPanel(this);
  new PrintPanel(this);
  new BatchPanel(this);
}

CgSheet::~CgSheet() = default;

CgSheet *CgSheet::of(const TFrm_shopmanage *w) { return w ? qobject_cast<CgSheet *>(w->sheet(kSheet)) : nullptr; }

TradingState *CgSheet::state() const { return TradingState::of(m_w); }

DataGrid *CgSheet::DBGridEh1() const { return ui->DBGridEh1; }

const QList<int> &CgSheet::defaultWidths() {
  static const QList<int> widths{100, 120, 110, 94, 75, 50, 50, 55, 55, 50, 60, 60, 100, 120};
  return widths;
}

const QList<int> &CgSheet::initialWidths() {
  static const QList<int> widths{120, 120, 110, 94, 75, 50, 50, 68, 65, 50, 60, 60, 100, 120};
  return widths;
}

void CgSheet::registerHandlers() {
  const std::vector<std::pair<const char *, void (CgSheet::*)()>> handlers{
      {"spSkinTabSheet1Show", &CgSheet::spSkinTabSheet1Show},
      {"cgsheetinit", &CgSheet::cgsheetinit},
      {"SBCgjhClick", &CgSheet::SBCgjhClick},
      {"MenuItem1Click", &CgSheet::MenuItem1Click},
      {"MenuItem2Click", &CgSheet::MenuItem2Click},
      {"But_findall1Click", &CgSheet::But_findall1Click},
      {"JRCGJLClick", &CgSheet::JRCGJLClick},
      {"bycgjlClick", &CgSheet::bycgjlClick},
      {"bncgjkClick", &CgSheet::bncgjkClick},
      {"sycgjlClick", &CgSheet::sycgjlClick},
      {"qncgjlClick", &CgSheet::qncgjlClick},
      {"cgmrfwClick", &CgSheet::cgmrfwClick},
      {"btnsavecgcolumnClick", &CgSheet::btnsavecgcolumnClick},
  };
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
}

bool CgSheet::isActivePage() const { return m_w->pagecontrol_xz()->currentWidget() == this; }

// --- modes and initialisation --------------------------------------------------------

void CgSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // A window coming back from the task bar is no new showing of the tab.
  if (!e->spontaneous())
    msg::guarded(this, [this] { spSkinTabSheet1Show(); });
}

void CgSheet::spSkinTabSheet1Show() {
  TradingState *st = state();
  st->xsmode = 0;
  st->cgmode = 1;
  cgsheetinit();
}

void CgSheet::cgsheetinit() {
  TradingState *st = state();
  Ui::CgSheet *f = ui.get();
  f->cgdkqk->hide();
  st->zddkqkflag = m_w->sysini().readBool(kSys, QStringLiteral("zddkqk"), false);
  st->fkcflag = sheetinit::fkcOption();

  // A specification pick refills the code list; until then each
  // initialisation adds the hint entry once more.
  f->Com_number->addItem(QStringLiteral("直接输入已登记的商品编码"));

  f->Com_Ghs->clear();
  f->Com_Ghs->addItems(sheetinit::partnerNames(2));

  f->Com_jhr->clear();
  f->Com_jhr->addItems(sheetinit::clerkNames());
  f->Com_jhr->setText(m_w->dqyhm());
  f->Com_jhr->setEnabled(!m_w->rights().ggyhright);

  f->Com_productClass->clear();
  f->Com_productClass->addItems(sheetinit::purchaseClasses());

  f->Edit_Date->setDateTime(QDateTime::currentDateTime());

  // Emptying the combos runs their change handlers.
  for (ComboBox *c : {f->Com_productClass, f->Com_product, f->Com_model, f->Com_number, f->Com_productClass1,
                      f->Com_product1, f->Com_model1, f->Com_Ghs})
    c->setText(QString());
  f->Edit_productmoney->clear();
  f->Edit_sum->clear();
  f->Edit_sumYF->clear();
  f->cgqkje->clear();
  f->memo_rk->clear();
  f->Edit_productcount->setText(QStringLiteral("1"));
  f->lcgyf->setText(QStringLiteral("已付金额"));
  f->lcgqk->setText(QStringLiteral("欠款金额"));

  const int range = defaultRange(m_w->sysini().readInteger(kSys, kRangeKey, 0));
  m_ranges->setMark(range);
  runRange(range);

  f->labkccg->clear();
  f->Labghsqkje->clear();
}

void CgSheet::setModeCaptions(bool returns) {
  Ui::CgSheet *f = ui.get();
  // The panel's caption names the mode (the caption of its menu item).
  f->spSkinGroupBox12->setTitle(returns ? QStringLiteral("采购退货") : QStringLiteral("采购进货"));
  const QString word = returns ? QStringLiteral("退货") : QStringLiteral("进货");
  f->spSkinLabel4->setText(word + QStringLiteral("单价"));
  f->spSkinLabel5->setText(word + QStringLiteral("数量"));
  f->spSkinLabel3->setText(word + QStringLiteral("日期"));
  f->spSkinLabel50->setText(word + QStringLiteral("人"));
  f->spSkinLabel51->setText(word + QStringLiteral("人"));
  f->lcgyf->setText(returns ? QStringLiteral("供货商退还金额") : QStringLiteral("已付金额"));
  f->lcgqk->setText(returns ? QStringLiteral("抵扣欠款") : QStringLiteral("欠款金额"));
}

void CgSheet::SBCgjhClick() {
  // Without the grant neither the mode nor the captions change.
  if (!Navigation::enterFeature(m_w, QStringLiteral("界面导航--操作提示：依次录入商品大类，商品名称，商品规格，商品编码，进货数量(初次登记为此商品"
      "的库存数量)，进货单价等，最后按\"增加\"按钮，即完成商品的采购登记"), m_w->rights().rkright, true))
    return;
  ui->PLJHandTH->show();
  ui->RBCGQK->show();
  TradingState *st = state();
  st->cgmode = 1;
  if (isActivePage() && ui->spSkinGroupBox12->title() == QStringLiteral("采购退货"))
    cgsheetinit();
  setModeCaptions(false);
  m_w->activateSheet(kSheet);
  if (sheetinit::purchaseClasses().isEmpty())
    msg::info(m_w, QStringLiteral("操作提示:请依次录入“商品大类”，“商品名称”，“规格”，“商品编码”，“进货数量”等项目后按\"增加\"按"
                                  "钮来增加商品信息！"));
}

void CgSheet::MenuItem1Click() {
  ui->PLJHandTH->show();
  ui->RBCGQK->show();
  SBCgjhClick();
}

void CgSheet::MenuItem2Click() {
  if (!Navigation::enterFeature(m_w, QStringLiteral("界面导航--操作提示：如需要退货给供货商，在此界面录入要退货的商品信息，退货数量和单价等，最后按\""
      "增加\"按钮"), m_w->rights().rkright, true))
    return;
  ui->RBCGQK->hide();
  ui->PLJHandTH->hide();
  m_w->activateSheet(kSheet);
  state()->cgmode = 2;
  cgsheetinit();
  setModeCaptions(true);
}

// --- record lists ------------------------------------------------------------------

void CgSheet::loadcgrecords(const QString &year, const QString &monthday) {
  TradingState *st = state();
  ListOptions o;
  o.side = Side::Purchase;
  o.mode = st->cgmode == 2 ? 2 : 1;
  o.tradesOnly = ui->RGJJH->isChecked();
  o.ownOnly = m_w->rights().Nockqtyhright;
  o.dqyhm = m_w->dqyhm();
  o.period = {year, monthday};

  showList(listStatement(o), listCaption(o), listFooterCaption(o));
}

void CgSheet::showList(const ListStatement &s, const QString &caption, const QString &footerCaption) {
  TradingState *st = state();
  // A new list: no line of the old one stays loaded.
  st->curid.clear();
  const int mode = st->cgmode == 2 ? 2 : 1;
  DataGrid *g = ui->DBGridEh1;
  // The statement is kept before it runs, so a failing one is what a
  // refresh runs again.
  st->cgsql = s;
  openList(mode);

  ui->GPCG->setTitle(caption);
  g->setFooterText(g->fieldAt(1), footerCaption);
  st->cghjtext = caption;
  showFooters(mode);

  ui->Button_del->setEnabled(false);
  ui->BtnEditRK->setEnabled(false);
  ui->Panel_find1->hide();
  if (isVisible() && isEnabled())
    ui->Com_productClass->setFocus();
}

void CgSheet::refreshcgrecords(const QVariantList &added) {
  TradingState *st = state();
  st->curid.clear();
  DataGrid *g = ui->DBGridEh1;
  const int mode = st->cgmode == 2 ? 2 : 1;
  if (g->statement() != st->cgsql.sql) {
    // Not the list on screen (its load failed): open it afresh.
    openList(mode);
    g->setFooterText(g->fieldAt(1), st->cghjtext);
    showFooters(mode);
    return;
  }
  if (gridlayouts::rerun(g, st->cgsql.sql, st->cgsql.binds, added))
    g->setSortMarker(g->fieldAt(5), DataGrid::Marker::Down);
  else
    showFooters(mode);
}

void CgSheet::openList(int mode) {
  DataGrid *g = ui->DBGridEh1;
  const ListStatement &s = state()->cgsql;
  gridlayouts::openList(m_w, g, s.sql, s.binds);
  g->setColumnVisibleAt(0, false);
  gridlayouts::loadOrCreate(g, listLayoutFile(Side::Purchase, mode), defaultWidths());
}

void CgSheet::showFooters(int mode) {
  DataGrid *g = ui->DBGridEh1;
  if (g->isEmpty())
    return;
  const QString &caption = state()->cghjtext;
  ui->GPCG->setTitle(caption);
  g->setFooterText(g->fieldAt(1), caption);
  g->setFooterSum(mode == 2 ? QStringLiteral("退货数量") : QStringLiteral("进货数量"));
  for (const char *f : {"合计", "已付金额", "欠款金额"})
    g->setFooterSum(QString::fromUtf8(f), QStringLiteral("#0.##"));
  if (mode == 2) {
    g->setColumnVisible(QStringLiteral("入库数量"), false);
    g->setColumnVisible(QStringLiteral("退货合计"), false);
  }
  g->setSortMarker(g->fieldAt(5), DataGrid::Marker::Down);
}

void CgSheet::runRange(int index) {
  if (index == 6) {
    cgmrfwClick();
    return;
  }
  const Period p = rangePeriod(index, QDate::currentDate());
  loadcgrecords(p.year, p.monthday);
}

void CgSheet::But_findall1Click() { runRange(0); }
void CgSheet::JRCGJLClick() { runRange(1); }
void CgSheet::bycgjlClick() { runRange(2); }
void CgSheet::bncgjkClick() { runRange(3); }
void CgSheet::sycgjlClick() { runRange(4); }
void CgSheet::qncgjlClick() { runRange(5); }

void CgSheet::cgmrfwClick() {
  TFrmJMCSSZ *d = defaultRangeDialog(m_w);
  m_ranges->setMark(-1);
  d->iscgjh = true;
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  if (d->result() != QDialog::Accepted)
    return;
  const int range = defaultRange(m_w->sysini().readInteger(kSys, kRangeKey, 0));
  m_ranges->setMark(range);
  runRange(range);
}

// --- column layouts ----------------------------------------------------------------

QString CgSheet::layoutFile() const { return listLayoutFile(Side::Purchase, state()->cgmode == 2 ? 2 : 1); }

void CgSheet::btnsavecgcolumnClick() { gridlayouts::save(ui->DBGridEh1, layoutFile()); }

void CgSheet::restoreInitialWidths() { gridlayouts::restoreWidths(ui->DBGridEh1, layoutFile(), initialWidths()); }
