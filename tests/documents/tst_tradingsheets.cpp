// The purchase and sales tabs: the initialisation, the modes under the
// user's rights, the record lists on the real grids with their captions and
// footers, the range menus and the default-range dialog.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/TFrmJMCSSZ.h"
#include "documents/TFrmKCDD.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/rangemenu.h"
#include "documents/tradingsheet.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_TFrmJMCSSZ.h"
#include "ui_XsSheet.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// The refusal text a mode entry records when the user lacks that side's grant. In modes it is the
// only message a refused row expects.
const QString kNoRight = "对不起，您无此权限";
// The hint recorded when purchase mode is entered while yprk holds no lines. The "no products yet"
// row expects it as the single message.
const QString kEmptyProducts = "操作提示:请依次录入“商品大类”，“商品名称”，“规格”，“商品编码”，“进货数量”等项目后按\"增加\"按钮来增加商品信息！";

// Builds year, month and day with no zero padding, so single-digit months and days appear as one
// digit. This matches the caption prefix the "today" range gives on both tabs.
QString todayText() {
  const QDate t = QDate::currentDate();
  return QString("%1年%2月%3日").arg(t.year()).arg(t.month()).arg(t.day());
}

// Stored dates are text with a fixed time of day. A seeded line therefore falls on the chosen
// calendar day, whatever hour the test runs.
QString dateText(const QDate &d) { return d.toString("yyyy-MM-dd") + " 10:00:00"; }

// One purchase or sales line; note names it in the lists.
void line(bool purchase, const QString &note, double qty, const QDate &date, const QString &clerk = "店员",
          double owed = 0) {
  // The total is the quantity times the unit price 2.0 written below. A return of -1 gives a total
  // of -2, and with nothing owed a paid amount of -2. The footer sums in lists_data rest on this.
  const double total = qty * 2;
  // Purchases go to yprk with the 入库 columns and sales to ypck with the 出库 columns. The product,
  // amount and note columns are shared by both tables.
  seed::insertRow(purchase ? "yprk" : "ypck", {{"商品大类", "电器"},
                                               {"商品名称", "电视机"},
                                               {"商品规格", "39寸"},
                                               {"商品编码", "DSJ"},
                                               {purchase ? "入库数量" : "出库数量", qty},
                                               {purchase ? "入库单价" : "出库单价", 2.0},
                                               {"合计", total},
                                               {"已付金额", total - owed},
                                               {"欠款金额", owed},
                                               {purchase ? "入库日期" : "出库日期", dateText(date)},
                                               {purchase ? "入库人" : "出库人", clerk},
                                               {"备注", note}});
}

// Fetches every row first, so rows the grid has not yet fetched still count. Then reads 备注 row by
// row in the grid's order; lists compares that order joined by commas.
QStringList listedNotes(DataGrid *g) {
  g->fetchAll();
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r)
    out << g->value(r, "备注").toString();
  return out;
}

// The table's entries in declaration order.
QList<const QObject *> entries(const SheetWidgets &u) {
  // The order must match widgetTable_data name by name. A member added to SheetWidgets has to go
  // in here and into both name lists at the same index.
  QList<const QObject *> out{
      u.entryBox,      u.priceCaption,  u.quantityCaption, u.dateCaption,  u.clerkCaption,   u.queryClerkCaption,
      u.paidCaption,   u.owedCaption,   u.productClass,    u.product,      u.spec,           u.code,
      u.firstEntry,    u.date,          u.quantity,        u.price,        u.total,          u.paid,
      u.owed,          u.partner,       u.clerk,           u.note,         u.stock,          u.debt,
      u.offset,        u.quickAdd,      u.add,             u.edit,         u.del,            u.find,
      u.batch,         u.print,         u.design,          u.all,          u.allToo,         u.partners,
      u.repay,         u.excel,         u.grid,            u.listBox,      u.tradesOnly,     u.queryPanel};
  // Each period-kind radio button is appended in list order. The expected names hold five per
  // side, giving 67 entries in all.
  for (const QRadioButton *r : u.periodKinds)
    out << r;
  // The period pickers, the year and range panels, the query fields and buttons, and finally the
  // batch options.
  out << QList<const QObject *>{u.periodPick,   u.periodDay,   u.periodTime,   u.periodYearPanel, u.periodYear,
                                u.periodRangePanel, u.periodFrom, u.periodTo,  u.queryClass,      u.queryName,
                                u.querySpec,    u.queryCode,   u.queryNumber,  u.queryPartner,    u.queryClerk,
                                u.queryNote,    u.queryOwed,   u.queryFind,    u.queryCancel,     u.batchOptions};
  return out;
}

} // namespace

// Drives the purchase and sales tabs of a fully shown main window. It seeds the database and
// settings file first, then checks widgets, trading state, recorded messages and grid footers.
class TestTradingSheets : public QObject {
  Q_OBJECT
private slots:
  // Each test function gets a new program folder, message recorder and login, so settings and
  // seeded rows never leak between rows.
  void init();
  void cleanup();

  void initialisation_data();
  void initialisation();
  void initialisationErrorIsShown();
  void modes_data();
  void modes();
  void returnModeInitialisesOnceOrTwice();
  void lists_data();
  void lists();
  void rangeMarks_data();
  void rangeMarks();
  void defaultRangeDialog_data();
  void defaultRangeDialog();
  void widgetTable_data();
  void widgetTable();

private:
  // Opens a main window for a user holding the grants and restrictions
  // given ("all": the built-in account) and shows it, so the start page runs
  // its show handler.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights);
  // The object name of the page shown in the main tab control. The tests expect spSkinTabSheet1
  // for purchases and spSkinTabSheet2 for sales.
  QString current(TFrm_shopmanage *w) const { return w->pagecontrol_xz()->currentWidget()->objectName(); }

  // Temporary program folder; filename.ini and the layout files are read from it.
  std::unique_ptr<TempProgramFolder> m_folder;
  // Records every message box text and kind instead of showing it.
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  // Cleared in init, so a test that sets no driver only has its dialogs shown and hidden again.
  std::function<void(QDialog *)> m_drive; // what the modal runner does with a dialog
};

// Creation order: folder, recorder, login, then the document sheets and the modal runner.
void TestTradingSheets::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  // Must be reset before the runner is installed, since the lambda reads it on each dialog.
  m_drive = nullptr;
  // Replaces modal execution: the dialog is shown, handed to m_drive if set, then hidden. No
  // dialog blocks the test, and the driver can read and click a visible dialog.
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    if (m_drive)
      m_drive(d);
    d->hide();
  });
}

// Hooks are reset first, then the objects from init are released in reverse order of creation.
void TestTradingSheets::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

// Shown::Visible makes the window run the start tab's show handler, just as a real start would.
std::unique_ptr<TFrm_shopmanage> TestTradingSheets::open(const QStringList &rights) {
  return openMainWindow(m_login.get(), rights, Shown::Visible);
}

// --- initialisation ---------------------------------------------------------------------

void TestTradingSheets::initialisation_data() {
  // Which tab is checked: purchases when true, sales when false.
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QStringList>("rights");
  // Written to cjyhpwd; expected back in TradingState::fkcflag.
  QTest::addColumn<bool>("fkc");
  // Written to the Sys section of filename.ini; expected back in TradingState::zddkqkflag.
  QTest::addColumn<bool>("zddkqk");
  QTest::addColumn<bool>("clerkEnabled");
  QTest::addColumn<QString>("clerkText");
  QTest::addColumn<bool>("dateEnabled");
  QTest::addColumn<QString>("sameDayNotice");

  // The built-in account may pick any clerk, so the clerk combo is enabled and shows 超级用户.
  QTest::newRow("purchase, built-in user") << true << QStringList{"all"} << false << false << true << "超级用户" << true
                                           << "";
  // ggyhright fixes the clerk: the combo is disabled and shows the logged-in clerk.
  QTest::newRow("purchase, options set, clerk fixed")
      << true << QStringList{"rkright", "ggyhright"} << true << true << false << "店员" << true << "";
  QTest::newRow("sales, plain") << false << QStringList{"ckright"} << false << true << true << "店员" << true << "";
  // ggrqright locks the sales date and shows a notice naming the user. ggyhright again disables
  // the clerk combo.
  QTest::newRow("sales, today only, clerk fixed")
      << false << QStringList{"ckright", "ggrqright", "ggyhright"} << true << false << false << "店员" << false
      << "用户: 店员 仅允许销售当天货物";
}

// Seeds users, partners and two products, sets the options, dirties every entry field and runs the
// tab's show handler again. Every field must come back to its initial state.
void TestTradingSheets::initialisation() {
  QFETCH(bool, purchase);
  QFETCH(QStringList, rights);
  QFETCH(bool, fkc);
  QFETCH(bool, zddkqk);
  QFETCH(bool, clerkEnabled);
  QFETCH(QString, clerkText);
  QFETCH(bool, dateEnabled);
  QFETCH(QString, sameDayNotice);

  // The flag row is read at start-up into fkcflag.
  seed::insertRow("cjyhpwd", {{"pwd", ""}, {"fkc", fkc ? 1 : 0}});
  // Two users follow the built-in name in both clerk combos.
  seed::insertRow("userinfo", {{"userId", "a"}, {"userName", "甲"}});
  seed::insertRow("userinfo", {{"userId", "b"}, {"userName", "乙"}});
  // Peotype sorts partners: type 2 rows fill the supplier combo, type 1 the customer combo, and
  // type 3 neither. The expected lists are not in insertion order.
  for (auto [name, type] : {std::pair{"老王", "1"}, std::pair{"Acme", "2"}, std::pair{"宏达", "2"},
                            std::pair{"阿里", "1"}, std::pair{"物业", "3"}})
    seed::insertRow("KhGHS", {{"Peocode", name}, {"Peotype", type}});
  // Two product classes, both dated today. The class combo lists two classes and the purchase grid
  // two rows.
  line(true, "p", 1, QDate::currentDate());
  seed::insertRow("yprk", {{"商品大类", "家具"}, {"入库数量", 1}, {"入库日期", dateText(QDate::currentDate())}});
  {
    // Scoped so the file object is gone before the window opens and reads the option.
    IniFile ini(m_folder->file("filename.ini"));
    ini.writeBool("Sys", "zddkqk", zddkqk);
  }

  auto w = open(rights);
  TradingState *st = TradingState::of(w.get());
  // The logged-in account is added to the clerk list only for users other than the built-in one.
  QStringList clerks{"超级用户", "甲", "乙"};
  if (clerkText == "店员")
    clerks << "店员";
  const QString expectedClerk = clerkText;

  if (purchase) {
    CgSheet *sheet = CgSheet::of(w.get());
    Ui::CgSheet *f = sheet->form();
    QCOMPARE(current(w.get()), QString("spSkinTabSheet1"));
    // What a previous entry left behind is reset by the next showing.
    f->Edit_productmoney->setText("9");
    f->Edit_sum->setText("18");
    f->Edit_sumYF->setText("8");
    f->cgqkje->setText("10");
    f->memo_rk->setPlainText("note");
    f->Edit_productcount->setText("9");
    f->lcgyf->setText("供货商退还金额");
    f->lcgqk->setText("抵扣欠款");
    f->Com_productClass1->setText("x");
    f->Com_Ghs->setText("x");
    f->labkccg->setText("库存数:   3");
    f->Labghsqkje->setText("x");
    f->cgdkqk->show();
    // The window already ran this handler when it was shown. Running it again gives two
    // initialisations, hence the doubled hint entry below.
    QVERIFY(w->runHandler("spSkinTabSheet1Show"));

    // Only the shown side has a mode: purchase mode 1, sales mode 0.
    QCOMPARE(st->cgmode, 1);
    QCOMPARE(st->xsmode, 0);
    QCOMPARE(st->fkcflag, fkc);
    QCOMPARE(st->zddkqkflag, zddkqk);
    // The debt-offset box stays hidden until a mode that uses it.
    QVERIFY(!f->cgdkqk->isVisibleTo(sheet));
    // Two showings, two hint entries: the list is never cleared here.
    QCOMPARE(f->Com_number->items(), QStringList({"直接输入已登记的商品编码", "直接输入已登记的商品编码"}));
    // Suppliers only (Peotype 2), in the order the combo gives them.
    QCOMPARE(f->Com_Ghs->items(), QStringList({"宏达", "Acme"}));
    QCOMPARE(f->Com_productClass->items(), QStringList({"电器", "家具"}));
    QCOMPARE(f->Com_jhr->items(), clerks);
    QCOMPARE(f->Com_jhr->text(), expectedClerk);
    QCOMPARE(f->Com_jhr->isEnabled(), clerkEnabled);
    QCOMPARE(f->Edit_Date->date(), QDate::currentDate());
    for (ComboBox *c : {f->Com_productClass, f->Com_product, f->Com_model, f->Com_number, f->Com_productClass1,
                        f->Com_Ghs})
      QVERIFY2(c->text().isEmpty(), qPrintable(c->objectName()));
    QCOMPARE(f->Edit_productmoney->text(), QString());
    QCOMPARE(f->Edit_sum->text(), QString());
    QCOMPARE(f->Edit_sumYF->text(), QString());
    QCOMPARE(f->cgqkje->text(), QString()); // empty here, "0" on the sales tab
    QCOMPARE(f->memo_rk->toPlainText(), QString());
    // The quantity resets to 1, not to empty.
    QCOMPARE(f->Edit_productcount->text(), QString("1"));
    QCOMPARE(f->lcgyf->text(), QString("已付金额"));
    QCOMPARE(f->lcgqk->text(), QString("欠款金额"));
    QCOMPARE(f->labkccg->text(), QString());
    QCOMPARE(f->Labghsqkje->text(), QString());
    QCOMPARE(f->GPCG->title(), QString("全部采购进货记录合计"));
    // The two lines seeded above, both dated today.
    QCOMPARE(sheet->DBGridEh1()->rowCount(), 2);
  } else {
    // Same approach on the sales tab, with its own fields and the same-day notice.
    XsSheet *sheet = XsSheet::of(w.get());
    Ui::XsSheet *f = sheet->form();
    QCOMPARE(current(w.get()), QString("spSkinTabSheet2"));
    f->Edit_productClass->setText("电器");
    f->Edit_product->setText("电视机");
    f->Edit_productNumber->setText("DSJ");
    // A one-item spec list with the item selected, so clearing its text is visible.
    f->Edit_productmodul->setItems({"39寸"});
    f->Edit_productmodul->setItemIndex(0);
    f->CEdit_productmoney->setText("5");
    f->CEdit_productcount->setText("3");
    f->CEdit_sum->setText("1");
    f->CEdit_sumHJ->setText("15");
    f->edqkje->setText("14");
    f->memo_ck->setPlainText("note");
    f->lxsyf->setText("退还客户金额");
    f->lxsqk->setText("抵扣欠款");
    f->cButton_del->setEnabled(true);
    f->Labkhqkje->setText("x");
    f->Labkc->setText("库存数:   3");
    f->xsdkqk->show();
    f->Com_productClass2->setText("kept");
    QVERIFY(w->runHandler("spSkinTabSheet2Show"));

    QCOMPARE(st->cgmode, 0);
    QCOMPARE(st->xsmode, 1);
    QCOMPARE(st->fkcflag, fkc);
    QCOMPARE(st->zddkqkflag, zddkqk);
    QVERIFY(!f->xsdkqk->isVisibleTo(sheet));
    // Empty unless the user holds ggrqright.
    QCOMPARE(f->lbxgxsrq->text(), sameDayNotice);
    QCOMPARE(f->cEdit_Date->isEnabled(), dateEnabled);
    QCOMPARE(f->cEdit_Date->date(), QDate::currentDate());
    QCOMPARE(f->Com_Kh->items(), QStringList({"阿里", "老王"}));
    // The customer combo's text colour is reset to black.
    QCOMPARE(f->Com_Kh->lineEdit()->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(f->Com_chr->items(), clerks);
    QCOMPARE(f->Com_chr->text(), expectedClerk);
    QCOMPARE(f->Com_chr->isEnabled(), clerkEnabled);
    for (const QString &t : {f->Edit_productClass->text(), f->Edit_product->text(), f->Edit_productNumber->text(),
                             f->Edit_productmodul->text(), f->CEdit_productmoney->text(), f->CEdit_sum->text(),
                             f->CEdit_sumHJ->text(), f->memo_ck->toPlainText(), f->Labkhqkje->text()})
      QCOMPARE(t, QString());
    QCOMPARE(f->CEdit_productcount->text(), QString("1"));
    // Unlike the purchase tab's cgqkje, the owed field resets to 0.
    QCOMPARE(f->edqkje->text(), QString("0"));
    QVERIFY(!f->cButton_del->isEnabled());
    QCOMPARE(f->lxsyf->text(), QString("已付金额"));
    QCOMPARE(f->lxsqk->text(), QString("欠款金额"));
    QCOMPARE(f->Labkc->text(), QString("输入商品编码自动显示库存数"));
    // The sales initialisation leaves the query panel alone.
    QCOMPARE(f->Com_productClass2->text(), QString("kept"));
    QCOMPARE(f->GPXS->title(), QString("全部销售出货记录合计"));
  }
  // Neither branch may record any message.
  QCOMPARE(m_messages->texts(), QStringList());
}

// Dropping yprk after start-up makes the purchase tab's next showing fail. Leaving for the sales
// tab and coming back fires its show handler again, which must record exactly one error.
void TestTradingSheets::initialisationErrorIsShown() {
  auto w = open({"all"});
  QCOMPARE(current(w.get()), QString("spSkinTabSheet1"));
  QVERIFY(m_messages->texts().isEmpty());
  // Removes the table the purchase initialisation reads.
  db::exec("DROP TABLE yprk");
  w->activateSheet("spSkinTabSheet2");
  w->activateSheet("spSkinTabSheet1");
  // One message only: the failure must not repeat or cascade into further boxes.
  QCOMPARE(m_messages->messages().size(), 1);
  QCOMPARE(m_messages->messages().first().kind, msg::Kind::Error);
  QCOMPARE(m_messages->last(), QString("数据库出错：数据库操作没有完成（错误代码 1）")); // the SQL goes to the log
}

// --- modes --------------------------------------------------------------------------------

void TestTradingSheets::modes_data() {
  // A third form, "drop:<tool button>:<item>", triggers that item of the button's drop-down menu.
  QTest::addColumn<QString>("entry"); // "menu:<action>" or "button:<tool button>"
  QTest::addColumn<QStringList>("rights");
  QTest::addColumn<bool>("products"); // yprk holds a line
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<int>("cgmode");
  QTest::addColumn<int>("xsmode");
  QTest::addColumn<QStringList>("captions"); // group box, price, quantity, date, clerk, query clerk, paid, owed
  QTest::addColumn<QString>("list");         // the list's caption
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("hint");

  // Captions after each mode is entered. cgStart and xsStart are the tab's untouched captions with
  // the required-field marks. A refused entry leaves them in place.
  const QStringList cg{"采购进货", "进货单价", "进货数量", "进货日期", "进货人", "进货人", "已付金额", "欠款金额"};
  const QStringList cgStart{"采购进货", "进货单价（必填）", "进货数量（必填）", "进货日期", "进货人", "进货人",
                            "已付金额", "欠款金额"};
  const QStringList cgth{"采购退货", "退货单价", "退货数量", "退货日期", "退货人", "退货人", "供货商退还金额", "抵扣欠款"};
  const QStringList xs{"销售出货", "销售单价", "出货数量", "出货日期", "出货人", "出货人", "已付金额", "欠款金额"};
  const QStringList xsStart{"销售出货", "出货单价（必填）", "出货数量（必填）", "出货日期", "出货人", "出货人",
                            "已付金额", "欠款金额"};
  const QStringList xsth{"客户退货", "退货单价", "退货数量", "退货日期", "退货人", "退货人", "退还客户金额", "抵扣欠款"};
  const QString cgHint = "界面导航--操作提示：依次录入商品大类，商品名称，商品规格，商品编码，进货数量(初次登记为此商品的库存"
                         "数量)，进货单价等，最后按\"增加\"按钮，即完成商品的采购登记";
  const QString cgthHint = "界面导航--操作提示：如需要退货给供货商，在此界面录入要退货的商品信息，退货数量和单价等，最后按\"增"
                           "加\"按钮";
  const QString xsHint = "界面导航--操作提示：点商品编码右边的“查找商品”按钮，选择要销售的商品后，录入出货数量，出货单价等，最"
                         "后按\"增加\"按钮即完成商品的销售登记";
  const QString xsthHint = "界面导航--操作提示：如客户需要退货，在此界面录入客户要退货的商品信息，退货数量和单价等，最后按\"增加"
                           "\"按钮";
  // With both grants the window starts on purchases.
  const QStringList both{"rkright", "ckright"};

  // The user starts on the sales tab (both grants start on purchases, so
  // the sales-only users show the purchase entries from elsewhere).
  QTest::newRow("采购进货 from the sales tab") << "button:SBCgjh" << both << true << "spSkinTabSheet1" << 1 << 0 << cg
                                              << "全部采购进货记录合计" << "" << cgHint;
  // products false leaves yprk empty, so this entry records kEmptyProducts as its only message.
  QTest::newRow("采购进货, no products yet") << "menu:MenuItem1" << both << false << "spSkinTabSheet1" << 1 << 0 << cg
                                            << "全部采购进货记录合计" << kEmptyProducts << cgHint;
  // A sales-only user starts on sales, so sales mode 1 stays set. An empty list caption skips that
  // comparison.
  QTest::newRow("采购进货 refused") << "menu:MenuItem1" << QStringList{"ckright"} << true << "spSkinTabSheet2" << 0
                                    << 1 << cgStart << "" << kNoRight << cgHint;
  QTest::newRow("采购退货") << "menu:MenuItem2" << both << true << "spSkinTabSheet1" << 2 << 0 << cgth
                            << "全部采购退货记录合计" << "" << cgthHint;
  // Item 1 of the purchase button's drop-down enters purchase return mode.
  QTest::newRow("采购退货 from the drop-down") << "drop:SBCgjh:1" << both << true << "spSkinTabSheet1" << 2 << 0
                                              << cgth << "全部采购退货记录合计" << "" << cgthHint;
  QTest::newRow("采购退货 refused") << "menu:MenuItem2" << QStringList{"ckright"} << true << "spSkinTabSheet2" << 0
                                    << 1 << cgStart << "" << kNoRight << cgthHint;
  QTest::newRow("销售出货") << "button:SBXsch" << both << true << "spSkinTabSheet2" << 0 << 1 << xs
                            << "全部销售出货记录合计" << "" << xsHint;
  QTest::newRow("销售出货 from the menu") << "menu:MenuItem3" << both << true << "spSkinTabSheet2" << 0 << 1 << xs
                                          << "全部销售出货记录合计" << "" << xsHint;
  QTest::newRow("销售出货 refused") << "menu:MenuItem3" << QStringList{"rkright"} << true << "spSkinTabSheet1" << 1
                                    << 0 << xsStart << "" << kNoRight << xsHint;
  // Item 1 of the sales button's drop-down enters customer return mode.
  QTest::newRow("客户退货") << "drop:SBXsch:1" << both << true << "spSkinTabSheet2" << 0 << 2 << xsth
                            << "全部销售退货记录合计" << "" << xsthHint;
  QTest::newRow("销售退货 from the menu") << "menu:MenuItem4" << both << true << "spSkinTabSheet2" << 0 << 2 << xsth
                                          << "全部销售退货记录合计" << "" << xsthHint;
  QTest::newRow("销售退货 refused") << "menu:MenuItem4" << QStringList{"rkright"} << true << "spSkinTabSheet1" << 1
                                    << 0 << xsStart << "" << kNoRight << xsthHint;
}

// Seeds lines, opens for the row's rights, moves away from the target tab, then fires the entry.
// It checks messages, tab, modes, hint, captions and the listed notes.
void TestTradingSheets::modes() {
  QFETCH(QString, entry);
  QFETCH(QStringList, rights);
  QFETCH(bool, products);
  QFETCH(QString, sheet);
  QFETCH(int, cgmode);
  QFETCH(int, xsmode);
  QFETCH(QStringList, captions);
  QFETCH(QString, list);
  QFETCH(QString, message);
  QFETCH(QString, hint);

  // One line per table and sign. A negative quantity marks a return, so each mode lists exactly
  // one note.
  if (products) {
    line(true, "p1", 2, QDate::currentDate());
    line(true, "r1", -1, QDate::currentDate());
    line(false, "s1", 2, QDate::currentDate());
    line(false, "t1", -1, QDate::currentDate());
  }
  auto w = open(rights);
  Navigation *nav = Navigation::of(w.get());
  // Start away from the tab the entry opens (the refused ones stay put).
  if (rights.contains("ckright"))
    w->activateSheet("spSkinTabSheet2");
  // Drops messages from opening and tab switching, so only the entry's own message is compared.
  m_messages->clear();

  const QStringList part = entry.split(':');
  // Splits into kind, then the action or tool-button name, then for "drop" the menu item index.
  if (part[0] == "menu")
    nav->action(part[1])->trigger();
  else if (part[0] == "button")
    nav->toolButton(part[1])->click();
  else
    nav->toolButton(part[1])->menu()->actions().at(part[2].toInt())->trigger();

  QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(current(w.get()), sheet);
  TradingState *st = TradingState::of(w.get());
  QCOMPARE(st->cgmode, cgmode);
  QCOMPARE(st->xsmode, xsmode);
  // Refused rows also expect the mode's hint, so the navigation hint is set whether or not the
  // mode is allowed.
  QCOMPARE(nav->hint(), hint);

  QStringList shown;
  QString listed;
  // SBCgjh, MenuItem1 and MenuItem2 are purchase entries and read the purchase form. Every other
  // entry reads the sales form.
  if (entry.contains("Cgjh") || entry.contains("MenuItem1") || entry.contains("MenuItem2")) {
    Ui::CgSheet *f = CgSheet::of(w.get())->form();
    // Read in the same order as the captions column: group box, price, quantity, date, clerk,
    // query clerk, paid, owed.
    shown << f->spSkinGroupBox12->title() << f->spSkinLabel4->text() << f->spSkinLabel5->text()
          << f->spSkinLabel3->text() << f->spSkinLabel50->text() << f->spSkinLabel51->text() << f->lcgyf->text()
          << f->lcgqk->text();
    listed = f->GPCG->title();
    // The list kind boxes and the owed-only box go with purchase mode.
    if (message.isEmpty()) {
      // Checked against the query panel rather than the screen, so the result does not depend on
      // the panel being shown.
      QCOMPARE(f->PLJHandTH->isVisibleTo(f->Panel_find1), cgmode == 1);
      QCOMPARE(f->RBCGQK->isVisibleTo(f->Panel_find1), cgmode == 1);
      // The sign splits the list: mode 2 shows only the return r1, mode 1 only p1, and nothing at
      // all without products.
      QCOMPARE(listedNotes(f->DBGridEh1), products ? (cgmode == 2 ? QStringList{"r1"} : QStringList{"p1"})
                                                   : QStringList());
    }
  } else {
    Ui::XsSheet *f = XsSheet::of(w.get())->form();
    shown << f->spSkinGroupBox13->title() << f->spSkinLabel11->text() << f->spSkinLabel12->text()
          << f->spSkinLabel10->text() << f->spSkinLabel49->text() << f->spSkinLabel52->text() << f->lxsyf->text()
          << f->lxsqk->text();
    listed = f->GPXS->title();
    if (message.isEmpty()) {
      QCOMPARE(f->PLCHandTH->isVisibleTo(f->Panel_find), xsmode == 1);
      QCOMPARE(f->RBQK->isVisibleTo(f->Panel_find), xsmode == 1);
      // Sales rows always seed products, so a list is always expected.
      QCOMPARE(listedNotes(f->DBGridEh2), xsmode == 2 ? QStringList{"t1"} : QStringList{"s1"});
    }
  }
  // Refused rows compare the captions too, proving the tab was not switched into the refused mode.
  QCOMPARE(shown, captions);
  if (!list.isEmpty())
    QCOMPARE(listed, list);
}

// Counts initialisations by the hint entry each one appends to Com_number, which is never cleared.
void TestTradingSheets::returnModeInitialisesOnceOrTwice() {
  line(true, "p1", 2, QDate::currentDate());
  line(true, "r1", -1, QDate::currentDate());
  auto w = open({"rkright", "ckright"});
  CgSheet *cg = CgSheet::of(w.get());
  ComboBox *code = cg->form()->Com_number;
  w->activateSheet("spSkinTabSheet2");
  // The baseline, taken after the window's own initialisations.
  const int before = code->count();

  // From another tab: the show handler and the return mode each initialise.
  QVERIFY(w->runHandler("MenuItem2Click"));
  // Two more: the tab's show handler and the return mode each add one.
  QCOMPARE(code->count(), before + 2);
  QCOMPARE(listedNotes(cg->DBGridEh1()), QStringList{"r1"});
  // Already showing: once.
  QVERIFY(w->runHandler("MenuItem2Click"));
  // Already on the purchase tab, so only the return mode initialises: one more.
  QCOMPARE(code->count(), before + 3);

  // Back to purchases on the showing tab: the return caption makes it
  // initialise again, and the list shows purchases.
  QVERIFY(w->runHandler("SBCgjhClick"));
  // Leaving return mode initialises once: four more than the baseline.
  QCOMPARE(code->count(), before + 4);
  QCOMPARE(listedNotes(cg->DBGridEh1()), QStringList{"p1"});
  QCOMPARE(cg->form()->GPCG->title(), QString("全部采购进货记录合计"));
  // Purchases again: only the captions are set.
  QVERIFY(w->runHandler("SBCgjhClick"));
  // Purchase mode again with purchase captions: no new entry.
  QCOMPARE(code->count(), before + 4);

  // A show handler alone leaves the return captions with the purchase mode.
  QVERIFY(w->runHandler("MenuItem2Click"));
  // Leaving and coming back runs only the show handler. It sets mode 1 and lists purchases, but
  // the captions stay at 采购退货.
  w->activateSheet("spSkinTabSheet2");
  w->activateSheet("spSkinTabSheet1");
  QCOMPARE(TradingState::of(w.get())->cgmode, 1);
  QCOMPARE(cg->form()->spSkinGroupBox12->title(), QString("采购退货"));
  QCOMPARE(listedNotes(cg->DBGridEh1()), QStringList{"p1"});
}

// --- record lists on the grids ----------------------------------------------------------------

void TestTradingSheets::lists_data() {
  // True for the purchase tab, false for the sales tab.
  QTest::addColumn<bool>("purchase");
  // 1 for purchases or sales, 2 for returns.
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("together"); // the second list-kind box ticked
  QTest::addColumn<bool>("own");      // the user sees only own lines
  // Items: 0 all, 1 today, 2 this month, 3 this year, 4 last month, 5 last year.
  QTest::addColumn<int>("range");     // item of the range menu
  QTest::addColumn<QString>("rows");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("footer");   // of the second column
  QTest::addColumn<QStringList>("sums"); // quantity, 合计, 已付金额, 欠款金额; empty: no sums

  const QString today = todayText();
  const QString lastYear = QString::number(QDate::currentDate().year() - 1);
  const QString thisYear = QString::number(QDate::currentDate().year());

  // Rows come newest insert first (e, c, a), not by date. Sums: quantity 1+3+2=6, totals 2+6+4=12,
  // paid 2+6+2=10, owed 2 from line a.
  QTest::newRow("purchases, all") << true << 1 << false << false << 0 << "e,c,a" << "全部采购进货记录合计"
                                  << "全部采购进货记录合计" << QStringList{"6", "12", "10", "2"};
  // Today with returns: e, b, a. Quantity 1-1+2=2, totals 2-2+4=4, paid 2-2+2=2, owed 2.
  QTest::newRow("purchases and returns, today") << true << 1 << true << false << 1 << "e,b,a"
                                                << today + "采购进货和退货记录合计" << today + "采购进货和退货记录合计"
                                                << QStringList{"2", "4", "2", "2"};
  QTest::newRow("purchases, this year: year footer") << true << 1 << false << false << 3 << "e,a"
                                                     << thisYear + "年采购进货记录合计"
                                                     << thisYear + "年采购进货记录合计" << QStringList{"3", "6", "4", "2"};
  // Only c is dated a year back: 3, totals 6, fully paid.
  QTest::newRow("purchases, last year") << true << 1 << false << false << 5 << "c" << lastYear + "年采购进货记录合计"
                                        << lastYear + "年采购进货记录合计" << QStringList{"3", "6", "6", "0"};
  // The return quantity sums as 1 while the amounts keep the minus sign: -2 and -2.
  QTest::newRow("purchase returns: amounts negative") << true << 2 << false << false << 0 << "b"
                                                      << "全部采购退货记录合计" << "全部采购退货记录合计"
                                                      << QStringList{"1", "-2", "-2", "0"};
  // Only lines by 店员 (a and b): quantity 2-1=1, totals 4-2=2, paid 2-2=0, owed 2.
  QTest::newRow("own purchases") << true << 1 << true << true << 1 << "b,a" << today + "采购进货和退货记录合计"
                                 << today + "采购进货和退货记录合计" << QStringList{"1", "2", "0", "2"};
  const QDate lm = QDate::currentDate().addMonths(-1);
  const QString lastMonth = QString("%1年%2月采购进货记录合计").arg(lm.year()).arg(lm.month());
  // No line is dated last month, so there are no sums and no quantity footer. Only the caption and
  // the second column's footer remain.
  QTest::newRow("purchases, last month: none") << true << 1 << false << false << 4 << "" << lastMonth << lastMonth
                                               << QStringList{};
  QTest::newRow("sales, all") << false << 1 << false << false << 0 << "e,c,a" << "全部销售出货记录合计"
                              << "全部销售出货记录合计" << QStringList{"6", "12", "10", "2"};
  QTest::newRow("sales and returns, this year") << false << 1 << true << false << 3 << "e,b,a"
                                                << thisYear + "年销售出货和退货记录合计"
                                                << thisYear + "年销售出货和退货记录合计"
                                                << QStringList{"2", "4", "2", "2"};
  // b belongs to 店员, the logged-in clerk, so the own-lines restriction keeps it.
  QTest::newRow("customer returns, own") << false << 2 << false << true << 0 << "b" << "全部销售退货记录合计"
                                         << "全部销售退货记录合计" << QStringList{"1", "-2", "-2", "0"};
  // c is by 别人, so an own-lines list for last year is empty.
  QTest::newRow("own sales, last year: none") << false << 1 << false << true << 5 << ""
                                              << lastYear + "年销售出货记录合计" << lastYear + "年销售出货记录合计"
                                              << QStringList{};
}

// Seeds the same four lines in both tables, enters the mode, picks the list kind and a range item.
// It checks rows, captions, footers and the saved statement.
void TestTradingSheets::lists() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(bool, together);
  QFETCH(bool, own);
  QFETCH(int, range);
  QFETCH(QString, rows);
  QFETCH(QString, caption);
  QFETCH(QString, footer);
  QFETCH(QStringList, sums);

  // a: quantity 2 with 2 owed; b: return of 1; c: 3 a year back by another clerk; e: 1 today by
  // another clerk.
  const QDate t = QDate::currentDate();
  for (bool p : {true, false}) {
    line(p, "a", 2, t, "店员", 2);
    line(p, "b", -1, t);
    line(p, "c", 3, t.addYears(-1), "别人");
    line(p, "e", 1, t, "别人");
  }

  // Nockqtyhright restricts the lists to the logged-in clerk's own lines.
  QStringList rights{"rkright", "ckright"};
  if (own)
    rights << "Nockqtyhright";
  auto w = open(rights);
  TradingState *st = TradingState::of(w.get());
  DataGrid *g;
  RangeMenu *menu;
  QGroupBox *box;
  if (purchase) {
    QVERIFY(w->runHandler(mode == 2 ? "MenuItem2Click" : "SBCgjhClick"));
    CgSheet *s = CgSheet::of(w.get());
    (together ? s->form()->RGJHandTH : s->form()->RGJJH)->setChecked(true);
    QCOMPARE(s->form()->RGJJH->isChecked(), !together); // the two boxes are linked
    g = s->DBGridEh1();
    menu = s->POPCGJL();
    box = s->form()->GPCG;
  } else {
    QVERIFY(w->runHandler(mode == 2 ? "MenuItem4Click" : "SBXschClick"));
    XsSheet *s = XsSheet::of(w.get());
    (together ? s->form()->RGCHandTH : s->form()->RGJCH)->setChecked(true);
    QCOMPARE(s->form()->RGJCH->isChecked(), !together);
    g = s->DBGridEh2();
    menu = s->POPXSJL();
    box = s->form()->GPXS;
  }
  // A clicked-line id set before loading. The sales loader must clear it and the purchase loader
  // keeps it.
  st->curid = "7";
  // The range item both loads the list and sets the caption.
  menu->item(range)->trigger();
  QVERIFY(m_messages->texts().isEmpty());

  QCOMPARE(listedNotes(g).join(','), rows);
  QCOMPARE(box->title(), caption);
  // The caption is also kept in the trading state for later reloads.
  QCOMPARE(purchase ? st->cghjtext : st->xshjtext, caption);
  const ListStatement &kept = purchase ? st->cgsql : st->xssql;
  // The grid's statement is the one kept in state, so a later reload or layout copy runs the same
  // query.
  QCOMPARE(g->statement(), kept.sql);
  // The second column's footer repeats the caption, whichever field sits there.
  QCOMPARE(g->footerText(g->fieldAt(1)), footer);
  QVERIFY(!g->isColumnVisible("id"));
  if (!purchase)
    QCOMPARE(st->curid, QString()); // the sales loader forgets the clicked line
  // In mode 2 both sides show the quantity as 退货数量.
  const QString qty = mode == 2 ? "退货数量" : (purchase ? "进货数量" : "出货数量");
  if (sums.isEmpty()) {
    // With no rows no quantity sum is set at all.
    QCOMPARE(g->footerKind(qty), DataGrid::Footer::None);
  } else {
    QCOMPARE(QStringList({g->footerText(qty), g->footerText("合计"), g->footerText("已付金额"),
                          g->footerText("欠款金额")}),
             sums);
    // The date (purchases) or the document number (sales) carries the down marker.
    QCOMPARE(g->sortMarker(purchase ? g->fieldAt(5) : QString("单据号")), DataGrid::Marker::Down);
    if (purchase)
      QCOMPARE(g->fieldAt(5), mode == 2 ? QString("退货日期") : QString("进货日期"));
    if (mode == 2) {
      // Return lists hide the raw stored quantity and 退货合计, showing the return quantity instead.
      QVERIFY(!g->isColumnVisible(purchase ? "入库数量" : "出库数量"));
      QVERIFY(!g->isColumnVisible("退货合计"));
    }
  }
}

// --- range menus and the default range ------------------------------------------------------

void TestTradingSheets::rangeMarks_data() {
  QTest::addColumn<bool>("purchase");
  // The stored CGJHJL or XSCHJL value.
  QTest::addColumn<int>("stored"); // -1: no key
  // The item expected to carry the check mark.
  QTest::addColumn<int>("mark");
  QTest::newRow("purchase default") << true << -1 << 0;
  QTest::newRow("purchase this year") << true << 3 << 3;
  // Only 0 to 3 mark themselves in these rows. Last month (4), negative values and the dialog item
  // (6) fall back to item 0.
  QTest::newRow("purchase, last month stored: all") << true << 4 << 0;
  QTest::newRow("sales today") << false << 1 << 1;
  QTest::newRow("sales, negative: all") << false << -2 << 0;
  QTest::newRow("sales, dialog item: all") << false << 6 << 0;
}

// Stores a default range, makes the list long, opens the tab and checks the range items and their
// mark. It then checks that another range leaves the mark and the wait box alone.
void TestTradingSheets::rangeMarks() {
  QFETCH(bool, purchase);
  QFETCH(int, stored);
  QFETCH(int, mark);
  if (stored != -1) {
    IniFile ini(m_folder->file("filename.ini"));
    ini.writeInteger("Sys", purchase ? "CGJHJL" : "XSCHJL", stored);
  }
  // A long list (ids run to 100000) loads under the wait box.
  line(purchase, "远", 1, QDate::currentDate());
  const QString table = purchase ? "yprk" : "ypck";
  // Only the row just inserted changes, since it holds the largest id.
  db::exec("UPDATE " + table + " SET id = 100000 WHERE id = (SELECT max(id) FROM " + table + ")");
  auto w = open({"all"});
  QVERIFY(w->runHandler(purchase ? "SBCgjhClick" : "SBXschClick"));
  RangeMenu *menu = purchase ? CgSheet::of(w.get())->POPCGJL() : XsSheet::of(w.get())->POPXSJL();
  QGroupBox *box = purchase ? CgSheet::of(w.get())->form()->GPCG : XsSheet::of(w.get())->form()->GPXS;
  const QString kind = purchase ? "采购进货记录合计" : "销售出货记录合计";
  const QString year = QString::number(QDate::currentDate().year());
  // Indexed by mark. Slot 2 is blank because no row marks this month, and the caption check below
  // skips it.
  const QStringList captions{"全部" + kind, todayText() + kind, "", year + "年" + kind};

  QStringList names, items;
  // The seven items: six ranges and the default-range dialog.
  for (int i = 0; i < 7; ++i) {
    names << menu->item(i)->objectName();
    items << menu->item(i)->text();
    QCOMPARE(menu->item(i)->isChecked(), i == mark);
  }
  QCOMPARE(menu->objectName(), purchase ? QString("POPCGJL") : QString("POPXSJL"));
  QCOMPARE(names, purchase ? QStringList({"qbcgjl", "jrcgjl", "bycgjl", "bncgjk", "sycgjl", "qncgjl", "cgmrfw"})
                           : QStringList({"qbxsjl", "jrxsjl", "byxsjl", "bnxsjl", "syxsjl", "qnxsjl", "xsmrfw"}));
  QCOMPARE(items, QStringList({"全部记录", "今日记录", "本月记录", "本年记录", "上月记录", "去年记录",
                               purchase ? "设置采购界面默认显示记录范围" : "设置销售界面默认显示记录范围"}));
  if (mark != 2)
    QCOMPARE(box->title(), captions[mark]);
  // Every record of a long list runs under the wait box once the window is
  // on the screen; the box is gone once the list and its footers are there,
  // and another range leaves it alone.
  auto *wait = w->findChild<TFrmKCDD *>(QString(), Qt::FindDirectChildrenOnly);
  if (wait) {
    QVERIFY(!wait->isVisible());
    // Sets the progress to 0 of 2, so a later load that drives the box would change it.
    wait->setProgress(0, 2);
  }

  // Another range lists its lines but leaves the mark where it is.
  const int other = mark == 3 ? 5 : 3;
  menu->item(other)->trigger();
  // The last-year caption is the current year minus one.
  QCOMPARE(box->title(), other == 3 ? year + "年" + kind : QString::number(year.toInt() - 1) + "年" + kind);
  // Before the window is exposed this load did not drive the wait box.
  if (wait)
    QCOMPARE(wait->progress(), 0);
  for (int i = 0; i < 7; ++i)
    QCOMPARE(menu->item(i)->isChecked(), i == mark);
  // Once exposed, loading all records goes through the wait box. It ends hidden with progress 2.
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  menu->item(0)->trigger();
  wait = w->findChild<TFrmKCDD *>(QString(), Qt::FindDirectChildrenOnly);
  QVERIFY(wait);
  QVERIFY(!wait->isVisible());
  QCOMPARE(wait->progress(), 2);
}

void TestTradingSheets::defaultRangeDialog_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("stored");
  // The radio item selected when the dialog shows.
  QTest::addColumn<int>("shown"); // the item selected when the dialog shows
  // The radio clicked in the dialog.
  QTest::addColumn<int>("choose");
  // OK when true, cancel when false.
  QTest::addColumn<bool>("ok");
  QTest::newRow("purchase: this month") << true << 1 << 1 << 2 << true;
  QTest::newRow("purchase: cancelled") << true << 3 << 3 << 0 << false;
  QTest::newRow("sales: this year") << false << 0 << 0 << 3 << true;
  // A stored value outside the items opens the dialog on item 0.
  QTest::newRow("sales: unknown stored value shows all") << false << 9 << 0 << 1 << true;
  QTest::newRow("sales: cancelled") << false << 2 << 2 << 1 << false;
}

// Stores a default, opens the dialog from item 6 and drives it through m_drive. It then checks the
// settings file, the menu marks and the list caption.
void TestTradingSheets::defaultRangeDialog() {
  QFETCH(bool, purchase);
  QFETCH(int, stored);
  QFETCH(int, shown);
  QFETCH(int, choose);
  QFETCH(bool, ok);
  const QString key = purchase ? "CGJHJL" : "XSCHJL";
  // Only the side's own key may be written; the other must stay absent.
  const QString otherKey = purchase ? "XSCHJL" : "CGJHJL";
  {
    IniFile ini(m_folder->file("filename.ini"));
    ini.writeInteger("Sys", key, stored);
  }
  auto w = open({"all"});
  QVERIFY(w->runHandler(purchase ? "SBCgjhClick" : "SBXschClick"));
  RangeMenu *menu = purchase ? CgSheet::of(w.get())->POPCGJL() : XsSheet::of(w.get())->POPXSJL();
  QGroupBox *box = purchase ? CgSheet::of(w.get())->form()->GPCG : XsSheet::of(w.get())->form()->GPXS;
  // Kept so a cancelled dialog can be shown to leave the list as it was.
  const QString titleBefore = box->title();
  // Clears the empty-product hint, so only messages from the dialog are checked.
  m_messages->clear(); // the hint on an empty product list

  // -2 matches no item and not -1, so a dialog that never ran fails the comparison below.
  int seen = -2;
  QString caption, group;
  // Captures locals by reference and runs inside the modal runner while the dialog is shown.
  m_drive = [&](QDialog *d) {
    auto *dlg = qobject_cast<TFrmJMCSSZ *>(d);
    QVERIFY(dlg);
    caption = dlg->windowTitle();
    group = dlg->form()->GPCSJL->title();
    seen = dlg->ItemIndex();
    // The mark is gone while the dialog is open.
    for (int i = 0; i < 7; ++i)
      QVERIFY(!menu->item(i)->isChecked());
    // The radio buttons are named GPCSJL plus the item index.
    dlg->findChild<QRadioButton *>(QString("GPCSJL%1").arg(choose))->click();
    // spSkinButton5 confirms and spSkinButton11 cancels.
    dlg->findChild<QPushButton *>(ok ? "spSkinButton5" : "spSkinButton11")->click();
  };
  // Item 6 is the dialog entry, not a range.
  menu->item(6)->trigger();

  QCOMPARE(caption, QString("界面默认显示记录设置"));
  QCOMPARE(group, QString("请选择界面默认打开时显示的记录范围"));
  QCOMPARE(seen, shown);
  // The window's copy is reloaded, and a separate reader checks what reached the file.
  w->sysini().reload();
  IniFile ini(m_folder->file("filename.ini"));
  QCOMPARE(ini.readInteger("Sys", key, -1), ok ? choose : stored);
  QVERIFY(!ini.contains("Sys", otherKey));
  // After OK only the chosen item is marked. After cancel none is, since opening the dialog
  // cleared the mark.
  for (int i = 0; i < 7; ++i)
    QCOMPARE(menu->item(i)->isChecked(), ok && i == choose);
  if (ok) {
    const QString kind = purchase ? "采购进货记录合计" : "销售出货记录合计";
    const QDate t = QDate::currentDate();
    // Indexed by choice, items 0 to 3, which are the only choices the rows make.
    const QStringList captions{"全部" + kind, todayText() + kind, QString("%1年%2月").arg(t.year()).arg(t.month()) + kind,
                               QString("%1年").arg(t.year()) + kind};
    QCOMPARE(box->title(), captions[choose]);
  } else {
    QCOMPARE(box->title(), titleBefore);
  }
  // Neither the dialog nor the reload may record a message; the joined texts show what appeared.
  QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('|')));
}

// --- the widget table -------------------------------------------------------------------

// Every entry of each side's table is the tab's own widget of the expected
// object name, so no panel works on a widget of another field or tab.
void TestTradingSheets::widgetTable_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QStringList>("names");
  // The first entry and the class field are the same widget here, Com_productClass, so the name
  // appears twice.
  QTest::newRow("purchase") << true
                            << QStringList{"spSkinGroupBox12", "spSkinLabel4",      "spSkinLabel5",     "spSkinLabel3",
                                           "spSkinLabel50",    "spSkinLabel51",     "lcgyf",            "lcgqk",
                                           "Com_productClass", "Com_product",       "Com_model",        "Com_number",
                                           "Com_productClass", "Edit_Date",         "Edit_productcount", "Edit_productmoney",
                                           "Edit_sum",         "Edit_sumYF",        "cgqkje",           "Com_Ghs",
                                           "Com_jhr",          "memo_rk",           "labkccg",          "Labghsqkje",
                                           "cgdkqk",           "spSkinButton15",    "Button_in",        "BtnEditRK",
                                           "Button_del",       "Button_find",       "BCGPL",            "sbcgdy",
                                           "sbcgsjbb",         "But_findall1",      "sbcgall",          "BTGHSGL",
                                           "btncghk",          "Btn_ExcelRK",       "DBGridEh1",        "GPCG",
                                           "RGJJH",            "Panel_find1",       "RB_SeltimeType1_0", "RB_SeltimeType1_1",
                                           "RB_SeltimeType1_2", "RB_SeltimeType1_3", "RB_SeltimeType1_4", "spSkinLabel29",
                                           "com_selday1",      "com_seltime1",      "cgpansely",        "cgcbbcomyear",
                                           "PnlAsjdCxJH",      "DateEditFromJH",    "DateEditToJH",     "Com_productClass1",
                                           "Com_product1",     "Com_model1",        "Com_number1",      "edcgdjh",
                                           "Com_Ghs1",         "Com_jhr1",          "BZCG",             "RBCGQK",
                                           "But_find1",        "spSkinButton1",     "PLJHandTH"};
  // On sales the first entry is the code field, so Edit_productNumber appears twice.
  QTest::newRow("sales") << false
                         << QStringList{"spSkinGroupBox13",   "spSkinLabel11",    "spSkinLabel12",      "spSkinLabel10",
                                        "spSkinLabel49",      "spSkinLabel52",    "lxsyf",              "lxsqk",
                                        "Edit_productClass",  "Edit_product",     "Edit_productmodul",  "Edit_productNumber",
                                        "Edit_productNumber", "cEdit_Date",       "CEdit_productcount", "CEdit_productmoney",
                                        "CEdit_sumHJ",        "CEdit_sum",        "edqkje",             "Com_Kh",
                                        "Com_chr",            "memo_ck",          "Labkc",              "Labkhqkje",
                                        "xsdkqk",             "spSkinButton13",   "cButton_in",         "BtnEditCK",
                                        "cButton_del",        "cButton_find",     "BXSPL",              "cButton_spint",
                                        "sbxschsjbb",         "But_findall",      "spSkinButton5",      "btkhgl",
                                        "btnhyhk",            "Btn_ExcelcK",      "DBGridEh2",          "GPXS",
                                        "RGJCH",              "Panel_find",       "RB_SeltimeType_0",   "RB_SeltimeType_1",
                                        "RB_SeltimeType_2",   "RB_SeltimeType_3", "RB_SeltimeType_4",   "spSkinLabel24",
                                        "com_selday",         "com_seltime",      "xspansely",          "xscbbcomyear",
                                        "PnlAsjdCxCH",        "DateEditFromCH",   "DateEditToCH",       "Com_productClass2",
                                        "Com_product2",       "Com_model2",       "Com_number2",        "eddjh",
                                        "Com_Kh1",            "Com_chr1",         "BZXS",               "RBQK",
                                        "But_find",           "But_findcancel",   "PLCHandTH"};
}

// Gets each side's table through TradingSheet and checks the size, that no entry is null, the
// names and ownership.
void TestTradingSheets::widgetTable() {
  QFETCH(bool, purchase);
  QFETCH(QStringList, names);
  auto w = open({"all"});
  // Looked up by side; it must be the same widget as the tab CgSheet or XsSheet returns.
  TradingSheet *sheet = TradingSheet::of(w.get(), purchase ? Side::Purchase : Side::Sales);
  QVERIFY(sheet);
  QCOMPARE(sheet->side(), purchase ? Side::Purchase : Side::Sales);
  QWidget *tab = purchase ? static_cast<QWidget *>(CgSheet::of(w.get())) : XsSheet::of(w.get());
  QCOMPARE(static_cast<QWidget *>(sheet), tab);
  const QList<const QObject *> got = entries(sheet->widgets());
  // Compared first, so names[i] below never runs past the end.
  QCOMPARE(got.size(), names.size());
  for (int i = 0; i < got.size(); ++i) {
    // Checked before objectName is called, naming the entry that is null.
    QVERIFY2(got[i], qPrintable(QString("entry %1 (%2) is empty").arg(i).arg(names[i])));
    QCOMPARE(got[i]->objectName(), names[i]);
    // The widget is the tab's own, found by its name on that tab.
    QCOMPARE(sheet->findChild<QObject *>(names[i]), got[i]);
  }
}

QTEST_MAIN(TestTradingSheets)
#include "tst_tradingsheets.moc"
