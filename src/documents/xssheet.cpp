/*
 * Builds the sales sheet from its generated form and hands its widgets, range menu names and
 * return caption to TradingSheet, which runs the record lists and modes shared with the purchase
 * sheet. The constructor must create the form before it fills the widget table. It registers the
 * sheet's handlers by name with the main window, then adds the product panel and the other panels.
 * xssheetinit resets the entry panel and reloads customers, clerks and the default record range.
 * The column menu acts on whichever of the sales or purchase tabs is in a working mode.
 */
#include "documents/xssheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/cgsheet.h"
#include "documents/salesproductpanel.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/messages.h"
#include "platform/widgets/flowlayout.h"
#include "platform/widgets/scrollcontent.h"
#include "ui_XsSheet.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>

namespace {

// The object name is also the key that of() passes to the main window's sheet() to find this
// sheet.
const QString kSheet = QStringLiteral("spSkinTabSheet2");

// Fills the table that TradingSheet and the panels use to reach this form's controls. The product
// code field serves as both code and firstEntry. periodKinds takes the five period radio buttons
// in order 0 to 4.
SheetWidgets tableOf(Ui::XsSheet *f) {
  SheetWidgets u;
  u.entryBox = f->spSkinGroupBox13;
  u.priceCaption = f->spSkinLabel11;
  u.quantityCaption = f->spSkinLabel12;
  u.dateCaption = f->spSkinLabel10;
  u.clerkCaption = f->spSkinLabel49;
  u.queryClerkCaption = f->spSkinLabel52;
  u.paidCaption = f->lxsyf;
  u.owedCaption = f->lxsqk;
  u.productClass = f->Edit_productClass;
  u.product = f->Edit_product;
  u.spec = f->Edit_productmodul;
  u.code = f->Edit_productNumber;
  u.firstEntry = f->Edit_productNumber;
  u.date = f->cEdit_Date;
  u.quantity = f->CEdit_productcount;
  u.price = f->CEdit_productmoney;
  u.total = f->CEdit_sumHJ;
  u.paid = f->CEdit_sum;
  u.owed = f->edqkje;
  u.partner = f->Com_Kh;
  u.clerk = f->Com_chr;
  u.note = f->memo_ck;
  u.stock = f->Labkc;
  u.debt = f->Labkhqkje;
  u.offset = f->xsdkqk;
  u.quickAdd = f->spSkinButton13;
  u.add = f->cButton_in;
  u.edit = f->BtnEditCK;
  u.del = f->cButton_del;
  u.find = f->cButton_find;
  u.batch = f->BXSPL;
  u.print = f->cButton_spint;
  u.design = f->sbxschsjbb;
  u.all = f->But_findall;
  u.allToo = f->spSkinButton5;
  u.partners = f->btkhgl;
  u.repay = f->btnhyhk;
  u.excel = f->Btn_ExcelcK;
  u.grid = f->DBGridEh2;
  u.listBox = f->GPXS;
  u.tradesOnly = f->RGJCH;
  u.queryPanel = f->Panel_find;
  u.periodKinds[0] = f->RB_SeltimeType_0;
  u.periodKinds[1] = f->RB_SeltimeType_1;
  u.periodKinds[2] = f->RB_SeltimeType_2;
  u.periodKinds[3] = f->RB_SeltimeType_3;
  u.periodKinds[4] = f->RB_SeltimeType_4;
  u.periodPick = f->spSkinLabel24;
  u.periodDay = f->com_selday;
  u.periodTime = f->com_seltime;
  u.periodYearPanel = f->xspansely;
  u.periodYear = f->xscbbcomyear;
  u.periodRangePanel = f->PnlAsjdCxCH;
  u.periodFrom = f->DateEditFromCH;
  u.periodTo = f->DateEditToCH;
  u.queryClass = f->Com_productClass2;
  u.queryName = f->Com_product2;
  u.querySpec = f->Com_model2;
  u.queryCode = f->Com_number2;
  u.queryNumber = f->eddjh;
  u.queryPartner = f->Com_Kh1;
  u.queryClerk = f->Com_chr1;
  u.queryNote = f->BZXS;
  u.queryOwed = f->RBQK;
  u.queryFind = f->But_find;
  u.queryCancel = f->But_findcancel;
  u.batchOptions = f->PLCHandTH;
  return u;
}

} // namespace

XsSheet::XsSheet(TFrm_shopmanage *w, QWidget *parent)
    : TradingSheet(Side::Sales, w, parent), ui(std::make_unique<Ui::XsSheet>()) {
  ui->setupUi(scrollContent(this));
  // The buttons wrap onto a second row in a narrow window (1024 px).
  wrapRow(ui->buttonBar);
  // Set before any look-up through of(), which finds the sheet by this name.
  setObjectName(kSheet);
  ui->DBGridEh2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Range menu name, the seven range item names, the menu's caption, the seven handler names in
  // the same order as the items, then the names of the further menus and the return mode caption.
  setWidgets(tableOf(ui.get()),
             {QStringLiteral("POPXSJL"),
              {QStringLiteral("qbxsjl"), QStringLiteral("jrxsjl"), QStringLiteral("byxsjl"), QStringLiteral("bnxsjl"),
               QStringLiteral("syxsjl"), QStringLiteral("qnxsjl"), QStringLiteral("xsmrfw")},
              QStringLiteral("设置销售界面默认显示记录范围"),
              {QStringLiteral("qbxsjlClick"), QStringLiteral("jrxsjlClick"), QStringLiteral("byxsjlClick"),
               QStringLiteral("bnxsjlClick"), QStringLiteral("syxsjlClick"), QStringLiteral("qnxsjlClick"),
               QStringLiteral("xsmrfwClick")},
              QStringLiteral("XSCHJL"),
              QStringLiteral("XSAddPopmenu"),
              QStringLiteral("PopExcelCK"),
              QStringLiteral("客户退货")});

  // The drop-down holds two actions. The button itself also saves, the same as "保存列宽".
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
  // The repay button gets a menu of two entries, each reached through the main window's handler
  // name.
  ui->btnhyhk->setMenu(Navigation::handlerMenu(ui->btnhyhk, mainWindow(), QStringLiteral("POPKHHK"),
                                   {{QStringLiteral("MenuItem8"), QStringLiteral("客户还款"), QStringLiteral("btnhyhkClick")},
                                    {QStringLiteral("MKHQK"), QStringLiteral("客户欠款还款统计"), QStringLiteral("MKHQKClick")}}));
  // Registers the handlers before the product panel and the other panels are created.
  registerHandlers();
  new SalesProductPanel(this);
  makePanels();
}

XsSheet::~XsSheet() = default;

// Gives nullptr for a null window, and also when the sheet found under kSheet is not an XsSheet.
XsSheet *XsSheet::of(const TFrm_shopmanage *w) { return w ? qobject_cast<XsSheet *>(w->sheet(kSheet)) : nullptr; }

const QList<int> &XsSheet::defaultWidths() {
  // Fourteen widths, one for each column from position 1 to 14. The list is built once, at its
  // first use.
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
      {"btnsavexscolumnClick", &XsSheet::btnsavexscolumnClick},
      {"MenuItem26Click", &XsSheet::MenuItem26Click},
      {"INITCOLUMNClick", &XsSheet::INITCOLUMNClick},
  };
  // Each lambda copies fn because a C++17 lambda cannot capture a structured binding directly.
  for (const auto &[name, fn] : handlers)
    mainWindow()->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
  // 全部记录 of the query panel's row lists every record too.
  mainWindow()->registerHandler(QStringLiteral("But_findallClick"), [this] { runRange(0); });
}

// --- modes and initialisation --------------------------------------------------------

void XsSheet::spSkinTabSheet2Show() { showTab(); }

// Resets the entry panel and reloads the customer list, the clerks and the default record range.
void XsSheet::xssheetinit() {
  TFrm_shopmanage *w = mainWindow();
  Ui::XsSheet *f = ui.get();
  beginInit();

  // A user with this right may only sell on the current day: the date is fixed to now and locked.
  if (w->rights().ggrqright) {
    f->lbxgxsrq->setText(QStringLiteral("用户: ") + w->dqyhm() + QStringLiteral(" 仅允许销售当天货物"));
    f->cEdit_Date->setEnabled(false);
    f->cEdit_Date->setDateTime(QDateTime::currentDateTime());
  } else {
    f->lbxgxsrq->clear();
    f->cEdit_Date->setEnabled(true);
  }

  f->Labkhqkje->clear();
  // Sets the customer text back to black, since other code may have set a different colour on it.
  QPalette pal = f->Com_Kh->lineEdit()->palette();
  pal.setColor(QPalette::Text, Qt::black);
  f->Com_Kh->lineEdit()->setPalette(pal);

  f->Com_Kh->clear();
  // Argument 1 selects the customer list for sales.
  f->Com_Kh->addItems(sheetinit::partnerNames(1));

  fillClerks();

  f->Edit_productClass->clear();
  f->Edit_product->clear();
  f->Edit_productNumber->clear();
  f->Edit_productmodul->setText(QString());
  f->CEdit_productmoney->clear();
  // The quantity starts at 1 and the owed amount at 0, so an entry with no edits is already
  // complete.
  f->CEdit_productcount->setText(QStringLiteral("1"));
  f->cEdit_Date->setDateTime(QDateTime::currentDateTime());
  f->memo_ck->clear();
  f->CEdit_sum->clear();
  f->CEdit_sumHJ->clear();
  f->edqkje->setText(QStringLiteral("0"));
  f->cButton_del->setEnabled(false);
  f->lxsyf->setText(QStringLiteral("已付金额"));
  f->lxsqk->setText(QStringLiteral("欠款金额"));

  showDefaultRange();

  // Sets the delete button and stock hint again after showDefaultRange, so they hold whatever the
  // list load did to them.
  f->cButton_del->setEnabled(false);
  f->Labkc->setText(QStringLiteral("输入商品编码自动显示库存数"));
  f->Labkhqkje->clear();
  // The customer stays in its combo (clearing the list keeps the text): its
  // debt is read again, so the next line shows what it owes after a
  // repayment or any other change.
  refreshFigures();
}

// In return mode the paid and owed labels become "退还客户金额" and "抵扣欠款". Sale mode passes empty texts
// and keeps the labels set by xssheetinit.
void XsSheet::setModeCaptions(bool returns) {
  // The panel's caption names the mode (the caption of its menu item). Sale
  // mode leaves the paid and owed labels to the initialisation.
  showModeCaptions(returns, returns ? QStringLiteral("客户退货") : QStringLiteral("销售出货"),
                   returns ? QStringLiteral("退还客户金额") : QString(), returns ? QStringLiteral("抵扣欠款") : QString());
}

void XsSheet::SBXschClick() {
  enterTradeMode(QStringLiteral("界面导航--操作提示：点商品编码右边的“查找商品”按钮，选择要销售的商品后，录入出货数量，出货单价等，"
      "最后按\"增加\"按钮即完成商品的销售登记"), mainWindow()->rights().ckright);
}

// Shows the owed filter and the batch options, then enters trade mode the same way as SBXschClick.
void XsSheet::MenuItem3Click() {
  ui->RBQK->show();
  ui->PLCHandTH->show();
  SBXschClick();
}

void XsSheet::MenuItem4Click() {
  enterReturnMode(QStringLiteral("界面导航--操作提示：如客户需要退货，在此界面录入客户要退货的商品信息，退货数量和单价等，最后按\""
      "增加\"按钮"), mainWindow()->rights().ckright);
}

// --- the entry panel --------------------------------------------------------------------

void XsSheet::loadProduct(const QString &cls, const QString &name, const QString &spec, const QString &code) {
  // The code look-up fills class, name, specifications, stock and price.
  Ui::XsSheet *f = ui.get();
  f->Edit_productNumber->setText(code);
  f->Edit_productClass->setText(cls);
  f->Edit_product->setText(name);
  // With an empty spec the first item is chosen. Otherwise the item whose text equals spec is
  // chosen.
  f->Edit_productmodul->setItemIndex(spec.isEmpty() ? 0 : f->Edit_productmodul->indexOf(spec));
}

// Clears class, name, code and spec. Price, quantity and the figures stay as they are.
void XsSheet::clearProduct() {
  Ui::XsSheet *f = ui.get();
  f->Edit_productClass->clear();
  f->Edit_product->clear();
  f->Edit_productNumber->clear();
  f->Edit_productmodul->setText(QString());
}

// --- the list -------------------------------------------------------------------------

void XsSheet::showFooters(int mode) {
  // An empty grid gets no footers.
  DataGrid *g = ui->DBGridEh2;
  if (g->isEmpty())
    return;
  // The caption stands in the second column unless a sum does; the class
  // column, moved elsewhere, keeps no caption of an earlier layout.
  const QString first = g->fieldAt(1);
  const QString cls = QStringLiteral("商品大类");
  // Example: if the field at position 1 is 商品名称 and it has no sum footer, the class footer is
  // cleared and 商品名称 shows the total caption.
  if (first.compare(cls, Qt::CaseInsensitive) != 0 && g->footerKind(first) != DataGrid::Footer::Sum) {
    g->clearFooter(cls);
    g->setFooterText(first, state()->xshjtext);
  }
  // Mode 2 is returns. It sums the returned quantity column, and every other mode sums the shipped
  // quantity column.
  g->setFooterSum(mode == 2 ? QStringLiteral("退货数量") : QStringLiteral("出货数量"));
  for (const char *f : {"合计", "已付金额", "欠款金额"})
    g->setFooterSum(QString::fromUtf8(f), QStringLiteral("#0.##"));
  // In return mode the columns for shipped quantity and return total are hidden.
  if (mode == 2) {
    g->setColumnVisible(QStringLiteral("出库数量"), false);
    g->setColumnVisible(QStringLiteral("退货合计"), false);
  }
  markSort();
}

void XsSheet::markSort() { ui->DBGridEh2->setSortMarker(QStringLiteral("单据号"), DataGrid::Marker::Down); }

// --- column layouts ----------------------------------------------------------------

void XsSheet::MenuItem26Click() {
  const TradingState *st = state();
  // Modes 1 and 2 mean the tab is in a working mode. When neither tab is in one, the click does
  // nothing.
  if (st->xsmode == 1 || st->xsmode == 2)
    btnsavexscolumnClick();
  else if (st->cgmode == 1 || st->cgmode == 2) {
    // A window without a purchase sheet gets no action.
    if (CgSheet *cg = CgSheet::of(mainWindow()))
      cg->btnsavecgcolumnClick();
  }
}

void XsSheet::INITCOLUMNClick() {
  const TradingState *st = state();
  if (st->xsmode == 1 || st->xsmode == 2)
    gridlayouts::restoreWidths(ui->DBGridEh2, layoutFile(), defaultWidths());
  else if (st->cgmode == 1 || st->cgmode == 2) {
    if (CgSheet *cg = CgSheet::of(mainWindow()))
      cg->restoreInitialWidths();
  }
}
