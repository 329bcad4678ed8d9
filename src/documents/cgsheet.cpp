/*
 * Builds the purchase sheet and keeps its purchase-specific behaviour, leaving the shared work to
 * TradingSheet. The constructor lays out the generated form and gives TradingSheet a table of the
 * form's widgets, along with the names of its range menu, handlers and popup menus. It then
 * registers its own handlers by name with the main window and makes the product panel and the
 * other panels. cgsheetinit refills the supplier, clerk and class lists and resets the entry
 * fields. SBCgjhClick and MenuItem2Click switch between purchase and return mode, both checked
 * against the rkright right. The overridden hooks supply this sheet's captions, footers, sort
 * marker and column widths to the shared code.
 */
#include "documents/cgsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/addline.h"
#include "documents/productcascade.h"
#include "documents/purchaseproductpanel.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/messages.h"
#include "platform/widgets/flowlayout.h"
#include "platform/widgets/scrollcontent.h"
#include "ui_CgSheet.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>

namespace {

// The object name under which the main window holds this sheet; setObjectName and of() both use
// it, so changing it breaks lookups by name.
const QString kSheet = QStringLiteral("spSkinTabSheet1");

// Maps each role the shared TradingSheet code works with to one widget of this form. The class
// combo fills both productClass and firstEntry, and periodKinds slots 0 to 4 take the five period
// radio buttons in order, so the slot number is the period kind.
SheetWidgets tableOf(Ui::CgSheet *f) {
  SheetWidgets u;
  u.entryBox = f->spSkinGroupBox12;
  u.priceCaption = f->spSkinLabel4;
  u.quantityCaption = f->spSkinLabel5;
  u.dateCaption = f->spSkinLabel3;
  u.clerkCaption = f->spSkinLabel50;
  u.queryClerkCaption = f->spSkinLabel51;
  u.paidCaption = f->lcgyf;
  u.owedCaption = f->lcgqk;
  u.productClass = f->Com_productClass;
  u.product = f->Com_product;
  u.spec = f->Com_model;
  u.code = f->Com_number;
  u.firstEntry = f->Com_productClass;
  u.date = f->Edit_Date;
  u.quantity = f->Edit_productcount;
  u.price = f->Edit_productmoney;
  u.total = f->Edit_sum;
  u.paid = f->Edit_sumYF;
  u.owed = f->cgqkje;
  u.partner = f->Com_Ghs;
  u.clerk = f->Com_jhr;
  u.note = f->memo_rk;
  u.stock = f->labkccg;
  u.debt = f->Labghsqkje;
  u.offset = f->cgdkqk;
  u.quickAdd = f->spSkinButton15;
  u.add = f->Button_in;
  u.edit = f->BtnEditRK;
  u.del = f->Button_del;
  u.find = f->Button_find;
  u.batch = f->BCGPL;
  u.print = f->sbcgdy;
  u.design = f->sbcgsjbb;
  u.all = f->But_findall1;
  u.allToo = f->sbcgall;
  u.partners = f->BTGHSGL;
  u.repay = f->btncghk;
  u.excel = f->Btn_ExcelRK;
  u.grid = f->DBGridEh1;
  u.listBox = f->GPCG;
  u.tradesOnly = f->RGJJH;
  u.queryPanel = f->Panel_find1;
  u.periodKinds[0] = f->RB_SeltimeType1_0;
  u.periodKinds[1] = f->RB_SeltimeType1_1;
  u.periodKinds[2] = f->RB_SeltimeType1_2;
  u.periodKinds[3] = f->RB_SeltimeType1_3;
  u.periodKinds[4] = f->RB_SeltimeType1_4;
  u.periodPick = f->spSkinLabel29;
  u.periodDay = f->com_selday1;
  u.periodTime = f->com_seltime1;
  u.periodYearPanel = f->cgpansely;
  u.periodYear = f->cgcbbcomyear;
  u.periodRangePanel = f->PnlAsjdCxJH;
  u.periodFrom = f->DateEditFromJH;
  u.periodTo = f->DateEditToJH;
  u.queryClass = f->Com_productClass1;
  u.queryName = f->Com_product1;
  u.querySpec = f->Com_model1;
  u.queryCode = f->Com_number1;
  u.queryNumber = f->edcgdjh;
  u.queryPartner = f->Com_Ghs1;
  u.queryClerk = f->Com_jhr1;
  u.queryNote = f->BZCG;
  u.queryOwed = f->RBCGQK;
  u.queryFind = f->But_find1;
  u.queryCancel = f->spSkinButton1;
  u.batchOptions = f->PLJHandTH;
  return u;
}

} // namespace

CgSheet::CgSheet(TFrm_shopmanage *w, QWidget *parent)
    : TradingSheet(Side::Purchase, w, parent), ui(std::make_unique<Ui::CgSheet>()) {
  // setupUi has to run before tableOf reads the form's widget pointers, which are unset until
  // then.
  ui->setupUi(scrollContent(this));
  // The buttons wrap onto a second row in a narrow window (1024 px).
  wrapRow(ui->buttonBar);
  setObjectName(kSheet);
  // Extended selection lets several purchase lines be selected at once.
  ui->DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The bundle gives the range menu's name, its seven item names, its title, and the seven handler
  // names in the same order as the items. It then gives the names of the other popup menus and the
  // return-mode caption.
  setWidgets(tableOf(ui.get()),
             {QStringLiteral("POPCGJL"),
              {QStringLiteral("qbcgjl"), QStringLiteral("jrcgjl"), QStringLiteral("bycgjl"), QStringLiteral("bncgjk"),
               QStringLiteral("sycgjl"), QStringLiteral("qncgjl"), QStringLiteral("cgmrfw")},
              QStringLiteral("设置采购界面默认显示记录范围"),
              {QStringLiteral("But_findall1Click"), QStringLiteral("JRCGJLClick"), QStringLiteral("bycgjlClick"),
               QStringLiteral("bncgjkClick"), QStringLiteral("sycgjlClick"), QStringLiteral("qncgjlClick"),
               QStringLiteral("cgmrfwClick")},
              QStringLiteral("CGJHJL"),
              QStringLiteral("CGAddPopmenu"),
              QStringLiteral("PopExcelRK"),
              QStringLiteral("采购退货")});

  connect(ui->btnsavecgcolumn, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { btnsavecgcolumnClick(); }));
  // The repay button gets a drop-down of two items; each item carries an object name, a caption
  // and the name of the main-window handler it runs.
  ui->btncghk->setMenu(Navigation::handlerMenu(ui->btncghk, mainWindow(), QStringLiteral("POPGHSHK"),
                                   {{QStringLiteral("MenuItem10"), QStringLiteral("还供货商款"), QStringLiteral("btncghkClick")},
                                    {QStringLiteral("MGHSQK"), QStringLiteral("供货商欠款还款统计"), QStringLiteral("MGHSQKClick")}}));
  registerHandlers();
  new PurchaseProductPanel(this);
  makePanels();
}

// Defined here rather than in the header because Ui::CgSheet is only forward-declared there, and
// unique_ptr needs the complete type to delete it.
CgSheet::~CgSheet() = default;

// Gives nullptr for a null window, and also when the sheet registered under kSheet is not a
// CgSheet, because qobject_cast fails then.
CgSheet *CgSheet::of(const TFrm_shopmanage *w) { return w ? qobject_cast<CgSheet *>(w->sheet(kSheet)) : nullptr; }

// Built once on first call and kept for the program's life, so callers may hold the reference. The
// list has 14 entries and differs from initialWidths only at positions 1, 8 and 9 (100, 55, 55
// against 120, 68, 65).
const QList<int> &CgSheet::defaultWidths() {
  static const QList<int> widths{100, 120, 110, 94, 75, 50, 50, 55, 55, 50, 60, 60, 100, 120};
  return widths;
}

const QList<int> &CgSheet::initialWidths() {
  static const QList<int> widths{120, 120, 110, 94, 75, 50, 50, 68, 65, 50, 60, 60, 100, 120};
  return widths;
}

// Each name is bound to a lambda that calls the member through its pointer. The init-capture
// copies fn because, before C++20, a structured binding cannot be captured.
void CgSheet::registerHandlers() {
  const std::vector<std::pair<const char *, void (CgSheet::*)()>> handlers{
      {"spSkinTabSheet1Show", &CgSheet::spSkinTabSheet1Show},
      {"cgsheetinit", &CgSheet::cgsheetinit},
      {"SBCgjhClick", &CgSheet::SBCgjhClick},
      {"MenuItem1Click", &CgSheet::MenuItem1Click},
      {"MenuItem2Click", &CgSheet::MenuItem2Click},
      {"btnsavecgcolumnClick", &CgSheet::btnsavecgcolumnClick},
  };
  for (const auto &[name, fn] : handlers)
    mainWindow()->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
}

// --- modes and initialisation --------------------------------------------------------

void CgSheet::spSkinTabSheet1Show() { showTab(); }

// beginInit runs first and refreshFigures last; everything in between resets the entry panel to
// purchase defaults.
void CgSheet::cgsheetinit() {
  Ui::CgSheet *f = ui.get();
  beginInit();

  // A specification pick refills the code list; until then each
  // initialisation adds the hint entry once more.
  f->Com_number->addItem(addline::codeHint());

  // The supplier and class lists are cleared before they are refilled, so repeating the
  // initialisation does not duplicate their entries the way it does the code hint.
  f->Com_Ghs->clear();
  f->Com_Ghs->addItems(sheetinit::partnerNames(2));
  fillClerks();
  f->Com_productClass->clear();
  f->Com_productClass->addItems(sheetinit::purchaseClasses());

  // The date edit starts at the current date and time.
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
  // The quantity defaults to 1, so a price alone already gives a total.
  f->Edit_productcount->setText(QStringLiteral("1"));
  // These are the same purchase-mode captions setModeCaptions(false) shows, so the panel starts in
  // purchase wording whatever mode came before.
  f->lcgyf->setText(QStringLiteral("已付金额"));
  f->lcgqk->setText(QStringLiteral("欠款金额"));

  showDefaultRange();

  // The stock and debt labels are cleared after the emptied combos' change handlers have run and
  // the range has been shown.
  f->labkccg->clear();
  f->Labghsqkje->clear();
  refreshFigures();
}

// returns picks the return wording for the panel caption, the paid caption and the owed caption;
// false gives the purchase wording.
void CgSheet::setModeCaptions(bool returns) {
  // The panel's caption names the mode (the caption of its menu item).
  showModeCaptions(returns, returns ? QStringLiteral("采购退货") : QStringLiteral("采购进货"),
                   returns ? QStringLiteral("供货商退还金额") : QStringLiteral("已付金额"),
                   returns ? QStringLiteral("抵扣欠款") : QStringLiteral("欠款金额"));
}

// Stops when enterTradeMode refuses, for instance for lack of the rkright right. Otherwise, if no
// purchase class exists yet, it tells the user the order in which to enter a first product.
void CgSheet::SBCgjhClick() {
  TFrm_shopmanage *w = mainWindow();
  if (!enterTradeMode(QStringLiteral("界面导航--操作提示：依次录入商品大类，商品名称，商品规格，商品编码，进货数量(初次登记为此商品"
      "的库存数量)，进货单价等，最后按\"增加\"按钮，即完成商品的采购登记"), w->rights().rkright))
    return;
  if (sheetinit::purchaseClasses().isEmpty())
    msg::info(w, QStringLiteral("操作提示:请依次录入“商品大类”，“商品名称”，“规格”，“商品编码”，“进货数量”等项目后按\"增加\"按"
                                "钮来增加商品信息！"));
}

// Makes the batch options and the owed-only query option visible before the sheet switches to
// purchase mode.
void CgSheet::MenuItem1Click() {
  ui->PLJHandTH->show();
  ui->RBCGQK->show();
  SBCgjhClick();
}

// Return mode is guarded by the same rkright right as purchase mode; returnModeClick also ends up
// here.
void CgSheet::MenuItem2Click() {
  enterReturnMode(QStringLiteral("界面导航--操作提示：如需要退货给供货商，在此界面录入要退货的商品信息，退货数量和单价等，最后按\""
      "增加\"按钮"), mainWindow()->rights().rkright);
}

// --- the entry panel --------------------------------------------------------------------

void CgSheet::loadProduct(const QString &cls, const QString &name, const QString &spec, const QString &code) {
  // Each level followed by its pick, so the cascade fills the next list.
  ProductCascade *products = findChild<ProductCascade *>();
  ui->Com_productClass->setText(cls);
  // Without a ProductCascade child, the four texts are still set but no list is refilled.
  if (products)
    products->Com_productClassClick();
  ui->Com_product->setText(name);
  if (products)
    products->Com_productClick();
  ui->Com_model->setText(spec);
  if (products)
    products->Com_modelClick();
  ui->Com_number->setText(code);
}

// Empties the name, specification and code combos of the entry panel and the query panel's class,
// name and specification.
void CgSheet::clearProduct() {
  Ui::CgSheet *f = ui.get();
  for (ComboBox *c : {f->Com_product, f->Com_model, f->Com_number, f->Com_productClass1, f->Com_product1,
                      f->Com_model1})
    c->setText(QString());
  // Emptying the class and a later change of the supplier reload their lists.
  TradingState *st = state();
  // Both flags are set before the class combo is emptied, so the change handler that emptying runs
  // already sees them.
  st->dlinputflag = true;
  st->ghsinputflag = true;
  f->Com_productClass->setText(QString());
}

// --- the list -------------------------------------------------------------------------

void CgSheet::showFooters(int mode) {
  DataGrid *g = ui->DBGridEh1;
  // With an empty grid nothing changes, not even the group box title.
  if (g->isEmpty())
    return;
  // The same caption titles the list box and labels the footer of the field at position 1.
  const QString &caption = state()->cghjtext;
  ui->GPCG->setTitle(caption);
  g->setFooterText(g->fieldAt(1), caption);
  // Mode 2 is the return list. It sums the return quantity and hides the stock-in quantity and
  // return total columns; any other mode sums the purchase quantity.
  g->setFooterSum(mode == 2 ? QStringLiteral("退货数量") : QStringLiteral("进货数量"));
  for (const char *f : {"合计", "已付金额", "欠款金额"})
    g->setFooterSum(QString::fromUtf8(f), QStringLiteral("#0.##"));
  if (mode == 2) {
    g->setColumnVisible(QStringLiteral("入库数量"), false);
    g->setColumnVisible(QStringLiteral("退货合计"), false);
  }
  markSort();
}

// Marks the field at position 5 as sorted descending; showFooters calls it last.
void CgSheet::markSort() { ui->DBGridEh1->setSortMarker(ui->DBGridEh1->fieldAt(5), DataGrid::Marker::Down); }

// Writes initialWidths, not the defaultWidths that listWidths gives, into the grid and its layout
// file.
void CgSheet::restoreInitialWidths() { gridlayouts::restoreWidths(ui->DBGridEh1, layoutFile(), initialWidths()); }
