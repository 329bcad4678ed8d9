// The button "增加(F2)" on the real purchase and sales tabs: the road of one
// line from the typed panel to the stored row, the refreshed list with its
// footers and the panel cleared for the next line; refusals that keep what
// was typed; return lines stored negated; the question about return
// captions left on the trade screen.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Drives the sales and purchase entry panels of the main window as a user would, by typing keys
// into their fields and pressing the add button or F2, then checks the stored table rows, the grid
// and its footers, the shared trading state and the recorded messages. Each test seeds rows before
// it opens the window. It then picks a tab through tab(), which returns a Panel of that tab's
// widgets and column names. product() and typeOver() fill the panel, press() adds the line, and
// rows() reads the table back in ID order so that the last element is the newest line.
QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

// A line of the television DSJ.
void line(bool purchase, const QString &partner, double qty, double price, double owed) {
  // Paid is derived as total minus owed: 10 at 8 with nothing owed stores 合计 80 and 已付金额 80, while
  // 0 at 0 owing -80 stores 已付金额 80 and 欠款金额 -80.
  const double total = qty * price;
  // The purchase flag picks the table and its column names together, so a purchase row lands in
  // yprk and a sale row in ypck.
  seed::insertRow(purchase ? "yprk" : "ypck", {{"商品大类", "电器"},
                                               {"商品名称", "电视机"},
                                               {"商品规格", "39寸"},
                                               {"商品编码", "DSJ"},
                                               {purchase ? "入库数量" : "出库数量", qty},
                                               {purchase ? "入库单价" : "出库单价", price},
                                               {"合计", total},
                                               {"已付金额", total - owed},
                                               {"欠款金额", owed},
                                               {purchase ? "入库日期" : "出库日期", today()},
                                               {purchase ? "供货商" : "客户", partner}});
}

// Each character goes out as its own key click carrying only the text and Qt::Key_unknown, so the
// widget sees typed characters rather than key codes.
void typeText(QWidget *w, const QString &text) {
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Focus into the field, its text selected, then the keys.
void typeOver(QWidget *w, const QString &text) {
  // A ComboBox is typed into through its line edit, so focus and selection land on the editable
  // part.
  if (auto *c = qobject_cast<ComboBox *>(w))
    w = c->lineEdit();
  // Focus comes first so that focus-driven handlers run as they would on a mouse click.
  // selectAll() makes the keys replace the old text instead of adding to it.
  w->setFocus(Qt::MouseFocusReason);
  if (auto *le = qobject_cast<QLineEdit *>(w))
    le->selectAll();
  typeText(w, text);
}

// Also true when focus sits inside w, for example in the line edit of a combo box.
bool hasFocus(QWidget *w) {
  QWidget *f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

// The entry panel of either tab by role.
struct Panel {
  // The brace lists in tab() fill these members in declaration order, so a new member must be
  // added to both lists at the same position.
  QWidget *sheet;
  DataGrid *grid;
  QLineEdit *quantity, *price, *total, *paid;
  QLabel *owed, *debt;
  ComboBox *partner, *clerk;
  QPushButton *add;
  // SQL column names that rows() puts straight into its query text.
  QString table, qtyCol, priceCol, partnerCol, clerkCol, dateCol;
};

// The product on the panel: the purchase cascade is set combo by combo
// (each write runs its look-ups, as a pick does); the sales code is typed.
void product(const Panel &p, bool purchase, const QString &code) {
  // The sales panel takes only the code; its class field is checked as cleared after an add.
  if (!purchase) {
    typeOver(p.sheet->findChild<QLineEdit *>("Edit_productNumber"), code);
    return;
  }
  const QStringList names{"Com_productClass", "Com_product", "Com_model", "Com_number"};
  const QStringList texts{"电器", "电视机", "39寸", code};
  // A combo that already shows its text is not written again, so only the levels that differ run
  // their look-ups.
  for (int i = 0; i < names.size(); ++i) {
    auto *c = p.sheet->findChild<ComboBox *>(names[i]);
    if (c->text() != texts[i])
      c->setText(texts[i]);
  }
}

// The fields follow the SELECT order in rows(), with partner, clerk and date before price and
// quantity.
struct Stored {
  QString cls, name, spec, code, partner, clerk, date;
  double price, qty, total, paid, owed;
};

QList<Stored> rows(const Panel &p) {
  QList<Stored> out;
  // The columns come from the panel, so a single query serves both yprk and ypck. ORDER BY ID
  // makes last() the line that was just added.
  QSqlQuery q = db::exec(QString("SELECT 商品大类, 商品名称, 商品规格, 商品编码, %1, %2, %3, %4, %5, 合计, 已付金额, 欠款金额 "
                                 "FROM %6 ORDER BY ID")
                             .arg(p.partnerCol, p.clerkCol, p.dateCol, p.priceCol, p.qtyCol, p.table));
  while (q.next())
    out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toDouble(),
                q.value(8).toDouble(), q.value(9).toDouble(), q.value(10).toDouble(), q.value(11).toDouble()});
  return out;
}

} // namespace

class TestAddLinePanel : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void roadOfOneLine_data();
  void roadOfOneLine();
  void refusedKeepsTyped_data();
  void refusedKeepsTyped();
  void returnStoredNegated_data();
  void returnStoredNegated();
  void returnOffsetAboveDebtCorrected();
  void returnCaptionsOnTradeScreen_data();
  void returnCaptionsOnTradeScreen();

private:
  std::unique_ptr<TFrm_shopmanage> open();
  Panel tab(TFrm_shopmanage *w, bool purchase, int mode, bool zddkqk = false);
  void press(const Panel &p, const QString &how);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

// Every test gets a new temporary program folder, message recorder and login.
void TestAddLinePanel::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  // The modal runner does nothing, so a modal dialog never blocks a test.
  Navigation::setModalRunner([](QDialog *) {});
}

void TestAddLinePanel::cleanup() {
  // Hooks are reset first, and the objects are then freed in the reverse of their creation order.
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestAddLinePanel::open() {
  return openMainWindow(m_login.get(), {"all"}, Shown::Active);
}

Panel TestAddLinePanel::tab(TFrm_shopmanage *w, bool purchase, int mode, bool zddkqk) {
  // The zddkqk flag is written before the handler runs, so the opened tab reads the value the test
  // wants.
  w->sysini().writeBool("Sys", "zddkqk", zddkqk);
  if (purchase) {
    // Mode 2 runs the handler the return tests use; any other mode runs the trade-screen handler.
    if (!w->runHandler(mode == 2 ? "MenuItem2Click" : "SBCgjhClick"))
      FAIL_SETUP(QStringLiteral("no handler ") + (mode == 2 ? "MenuItem2Click" : "SBCgjhClick"));
    CgSheet *s = CgSheet::of(w);
    Ui::CgSheet *f = s->form();
    // Clearing here keeps hints raised while the tab opens out of each test's message checks.
    m_messages->clear(); // the hint of a shop without products
    return {s,           s->DBGridEh1(), f->Edit_productcount, f->Edit_productmoney, f->Edit_sum, f->Edit_sumYF,
            f->cgqkje,   f->Labghsqkje,  f->Com_Ghs,           f->Com_jhr,           f->Button_in, "yprk",
            "入库数量", "入库单价",     "供货商",             "入库人",             "入库日期"};
  }
  if (!w->runHandler(mode == 2 ? "MenuItem4Click" : "SBXschClick"))
    FAIL_SETUP(QStringLiteral("no handler ") + (mode == 2 ? "MenuItem4Click" : "SBXschClick"));
  XsSheet *s = XsSheet::of(w);
  Ui::XsSheet *f = s->form();
  m_messages->clear();
  return {s,           s->DBGridEh2(), f->CEdit_productcount, f->CEdit_productmoney, f->CEdit_sumHJ, f->CEdit_sum,
          f->edqkje,   f->Labkhqkje,   f->Com_Kh,             f->Com_chr,            f->cButton_in, "ypck",
          "出库数量", "出库单价",     "客户",                "出库人",              "出库日期"};
}

// "button" clicks the add button. Every other value sends F2 to whichever widget typing left
// focused.
void TestAddLinePanel::press(const Panel &p, const QString &how) {
  if (how == "button") {
    QTest::mouseClick(p.add, Qt::LeftButton);
    return;
  }
  // F2 from wherever the typing left the focus; a disabled button still adds.
  if (how == "F2, button disabled")
    p.add->setEnabled(false);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
}

// --- the road of one line ----------------------------------------------------------------

void TestAddLinePanel::roadOfOneLine_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QString>("how");
  QTest::newRow("sale, button") << false << "button";
  QTest::newRow("sale, F2") << false << "F2";
  QTest::newRow("sale, F2 with the button disabled") << false << "F2, button disabled";
  QTest::newRow("purchase, button") << true << "button";
  QTest::newRow("purchase, F2") << true << "F2";
}

// Two lines to a new partner: the first stores the partner and lists the
// line with its footers; the second shows the debt the first left and adds
// itself to the footers.
void TestAddLinePanel::roadOfOneLine() {
  // For a purchase the seeded product line is already in yprk. For a sale ypck starts empty, which
  // is why seeded is 0.
  QFETCH(bool, purchase);
  QFETCH(QString, how);
  line(true, "", 10, 8, 0); // the product to sell
  const int seeded = purchase ? 1 : 0;
  auto w = open();
  TradingState *st = TradingState::of(w.get());
  Panel p = tab(w.get(), purchase, 1);
  const QString partner = purchase ? "宏达" : "老王";
  const QString who = purchase ? "该供货商" : "该客户";
  const QString done = purchase ? "进货登记成功！" : "出货登记成功！";
  const QString qtyTitle = purchase ? "进货数量" : "出货数量";

  // The partner first: a partner change puts the partner's last price in.
  product(p, purchase, "DSJ");
  // The partner is typed before the price, because a partner change fills in its last price and
  // that would otherwise overwrite the typed 15.
  typeOver(p.partner, partner);
  typeOver(p.quantity, "2");
  typeOver(p.price, "15");
  typeOver(p.paid, "10");
  // 2 at 15 makes 30, and 10 paid leaves 20 owed. A new partner has no earlier debt, hence the 0.
  QCOMPARE(p.total->text(), QString("30"));
  QCOMPARE(p.owed->text(), QString("20"));
  QCOMPARE(p.debt->text(), "本单欠款:20\n" + who + "原有欠款:0");
  QCOMPARE(m_messages->texts(), QStringList());
  press(p, how);

  // Only the success message may appear; a warning or question would also show up here.
  QCOMPARE(m_messages->texts(), QStringList{done});
  QList<Stored> r = rows(p);
  QCOMPARE(r.size(), seeded + 1);
  const Stored &s = r.last();
  QCOMPARE(QStringList({s.cls, s.name, s.spec, s.code, s.partner, s.clerk, s.date.left(10)}),
           QStringList({"电器", "电视机", "39寸", "DSJ", partner, "超级用户", today()}));
  QCOMPARE(QList<double>({s.price, s.qty, s.total, s.paid, s.owed}), QList<double>({15, 2, 30, 10, 20}));
  // The new partner is registered in KhGHS with Peotype "2" from the purchase tab and "1" from the
  // sales tab.
  QCOMPARE(db::scalar("SELECT Peotype FROM KhGHS WHERE Peocode = ?", {partner}).toString(),
           QString(purchase ? "2" : "1"));
  QCOMPARE(st->yyqk, 20.0);
  QCOMPARE(st->ljqk, 20.0);

  // The list again with its footers.
  DataGrid *g = p.grid;
  QCOMPARE(g->rowCount(), seeded + 1);
  QCOMPARE(g->footerText(g->fieldAt(1)), purchase ? st->cghjtext : st->xshjtext);
  // For a purchase the footer adds the seeded 80 to the new 30, giving 110. For a sale only the
  // new 30 is listed.
  QCOMPARE(g->footerText("合计"), purchase ? QString("110") : QString("30"));
  QCOMPARE(g->footerText("欠款金额"), QString("20"));

  // The panel is empty again but for partner and clerk.
  QCOMPARE(p.quantity->text(), QString("1"));
  for (QLineEdit *e : {p.price, p.total, p.paid})
    QCOMPARE(e->text(), QString());
  // After the reset the owed label is empty on the purchase panel but shows 0 on the sales panel.
  QCOMPARE(p.owed->text(), purchase ? QString() : QString("0"));
  QCOMPARE(p.debt->text(), QString());
  QCOMPARE(p.partner->text(), partner);
  QCOMPARE(p.clerk->text(), QString("超级用户"));
  if (purchase) {
    auto *f = CgSheet::of(w.get())->form();
    for (ComboBox *c : {f->Com_productClass, f->Com_product, f->Com_model, f->Com_number})
      QCOMPARE(c->text(), QString());
    // Focus returns to the first product field, so the next line can be typed straight away.
    QVERIFY(hasFocus(f->Com_productClass));
  } else {
    auto *f = XsSheet::of(w.get())->form();
    QCOMPARE(f->Edit_productNumber->text(), QString());
    QCOMPARE(f->Edit_productClass->text(), QString());
    QVERIFY(hasFocus(f->Edit_productNumber));
  }

  // The next line to the same partner, paid in full.
  m_messages->clear();
  // The disabled-button row left the button off; turning it back on keeps the second line under
  // the same conditions.
  p.add->setEnabled(true);
  product(p, purchase, "DSJ");
  typeOver(p.quantity, "1");
  typeOver(p.price, "15");
  // Paid was not typed, and it equals the 15 total, so the line is paid in full and adds no debt.
  QCOMPARE(p.paid->text(), QString("15"));
  // The label now shows the 20 the first line left.
  QCOMPARE(p.debt->text(), who + "原有欠款:20");
  press(p, how);
  QCOMPARE(m_messages->texts(), QStringList{done});
  QCOMPARE(rows(p).size(), seeded + 2);
  QCOMPARE(g->rowCount(), seeded + 2);
  // Purchase footers include the seeded line: quantity 10+2+1=13, total 80+30+15=125, paid
  // 80+10+15=105. Sales footers are 3, 45 and 25, and the debt footer stays 20 in both.
  QCOMPARE(g->footerText(qtyTitle), purchase ? QString("13") : QString("3"));
  QCOMPARE(g->footerText("合计"), purchase ? QString("125") : QString("45"));
  QCOMPARE(g->footerText("已付金额"), purchase ? QString("105") : QString("25"));
  QCOMPARE(g->footerText("欠款金额"), QString("20"));
  QCOMPARE(st->ljqk, 20.0);
}

// --- refusals --------------------------------------------------------------------------

void TestAddLinePanel::refusedKeepsTyped_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("quantity");
  // An empty paid leaves the panel's own figure in place.
  QTest::addColumn<QString>("paid"); // typed after the price 15 unless empty
  QTest::addColumn<bool>("fkc");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::newRow("unknown code") << "XYZ" << "2" << "" << false << "您输入的商品编码不存在，请重新输入" << "";
  QTest::newRow("paid above the total") << "DSJ" << "2" << "40" << false << "已付金额大于合计，请重新输入"
                                        << "CEdit_sum";
  // The seeded purchase holds 10 in stock. Asking for 11 is refused only when the fkc flag is on.
  QTest::newRow("more than the stock") << "DSJ" << "11" << "" << true
                                       << "您录入的出货数量11大于该商品现有库存数10，不能销售出货" << "";
}

void TestAddLinePanel::refusedKeepsTyped() {
  QFETCH(QString, code);
  QFETCH(QString, quantity);
  QFETCH(QString, paid);
  QFETCH(bool, fkc);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  // The cjyhpwd row sets the fkc flag that the stock check depends on.
  seed::insertRow("cjyhpwd", {{"pwd", ""}, {"fkc", fkc ? 1 : 0}});
  line(true, "", 10, 8, 0);
  auto w = open();
  Panel p = tab(w.get(), false, 1);
  product(p, false, code);
  typeOver(p.quantity, quantity);
  typeOver(p.price, "15");
  // Typing a new partner here checks that a refusal stores no partner in KhGHS.
  typeOver(p.partner, "Acme");
  if (!paid.isEmpty())
    typeOver(p.paid, paid);
  // Snapshot of every field before the press, so the test can show that the refusal changes none
  // of them.
  const QStringList before{p.quantity->text(), p.price->text(), p.total->text(), p.paid->text(), p.owed->text(),
                           p.partner->text()};
  press(p, "F2");
  QCOMPARE(m_messages->texts(), QStringList{message});
  QCOMPARE(seed::count("ypck"), 0);
  QCOMPARE(seed::count("KhGHS"), 0);
  const QStringList after{p.quantity->text(), p.price->text(), p.total->text(), p.paid->text(), p.owed->text(),
                          p.partner->text()};
  QCOMPARE(after, before);
  QCOMPARE(p.sheet->findChild<QLineEdit *>("Edit_productNumber")->text(), code);
  // Only the overpaid row names a field that must hold focus; the other rows check no focus.
  if (!focus.isEmpty())
    QVERIFY(hasFocus(p.sheet->findChild<QWidget *>(focus)));
}

// --- returns ---------------------------------------------------------------------------

void TestAddLinePanel::returnStoredNegated_data() {
  QTest::addColumn<bool>("purchase");
  QTest::newRow("customer return") << false;
  QTest::newRow("return to the supplier") << true;
}

// A return of 30 to a partner owing 100: set off in full, stored negated
// with the price positive, and the debt lowered to 70.
void TestAddLinePanel::returnStoredNegated() {
  QFETCH(bool, purchase);
  // For a supplier return the purchase line itself carries the 100 owed. For a customer return the
  // product is stocked by an untouched purchase and the debt comes from a sale line.
  line(true, purchase ? "Acme" : "", 10, 10, purchase ? 100 : 0);
  if (!purchase)
    line(false, "Acme", 10, 10, 100);
  // The partner is already in KhGHS, so the count of 1 later shows that no duplicate was added.
  seed::insertRow("KhGHS", {{"Peocode", "Acme"}, {"Peotype", purchase ? "2" : "1"}});
  auto w = open();
  // Mode 2 with zddkqk on, the setting under which the return is set off against the debt.
  Panel p = tab(w.get(), purchase, 2, true);
  product(p, purchase, "DSJ");
  typeOver(p.quantity, "3");
  typeOver(p.price, "10");
  typeOver(p.partner, "Acme");
  // 3 at 10 makes 30, and all of it is set off against the debt, so paid shows 0 and owed shows
  // 30.
  QCOMPARE(p.paid->text(), QString("0"));
  QCOMPARE(p.owed->text(), QString("30"));
  press(p, "F2");
  QCOMPARE(m_messages->texts(), QStringList{"退货登记成功！"});
  const Stored s = rows(p).last();
  // Quantity, total and owed are stored negated while the price stays positive, and the partner's
  // debt drops from 100 to 70.
  QCOMPARE(QList<double>({s.price, s.qty, s.total, s.paid, s.owed}), QList<double>({10, -3, -30, 0, -30}));
  // QCOMPARE treats -0 and 0 as equal; signbit makes sure the stored paid is a plain zero.
  QVERIFY(!std::signbit(s.paid));
  TradingState *st = TradingState::of(w.get());
  QCOMPARE(st->ljqk, 70.0);
  QCOMPARE(st->yyqk, 70.0);
  QCOMPARE(seed::count("KhGHS"), 1);
  // The return list shows the line.
  QCOMPARE(p.grid->rowCount(), 1);
  QCOMPARE(p.partner->text(), QString("Acme"));
}

// The debt shrank after the offset was typed (a payment elsewhere): the
// press corrects the amount paid back, the panel shows the debt as it is
// now, and the next press stores the line.
void TestAddLinePanel::returnOffsetAboveDebtCorrected() {
  line(true, "", 10, 10, 0);
  line(false, "Acme", 10, 10, 100);
  seed::insertRow("KhGHS", {{"Peocode", "Acme"}, {"Peotype", "1"}});
  auto w = open();
  Panel p = tab(w.get(), false, 2, true);
  product(p, false, "DSJ");
  typeOver(p.partner, "Acme");
  typeOver(p.quantity, "3");
  typeOver(p.price, "10");
  QCOMPARE(p.owed->text(), QString("30"));
  // A row owing -80 after the typing brings the customer's debt from 100 down to 20, below the 30
  // already on the panel.
  line(false, "Acme", 0, 0, -80);
  press(p, "F2");
  QCOMPARE(m_messages->texts(),
           QStringList{"此记录的欠款金额(抵扣欠款)30大于该客户的累计欠款金额20，系统将自动产生正确的欠款金额"});
  // Nothing was stored: ypck still holds only the two seeded sale lines.
  QCOMPARE(seed::count("ypck"), 2);
  // The press corrects the panel: the offset falls to the debt of 20 and the other 10 of the 30
  // total becomes paid.
  QCOMPARE(p.paid->text(), QString("10"));
  QCOMPARE(p.owed->text(), QString("20"));
  QCOMPARE(p.debt->text(), QString("本单退货抵扣欠款：20\n该客户原有欠款：20"));

  m_messages->clear();
  press(p, "F2");
  QCOMPARE(m_messages->texts(), QStringList{"退货登记成功！"});
  const Stored s = rows(p).last();
  // The second press stores the corrected figures negated, which clears the debt from 20 to 0.
  QCOMPARE(QList<double>({s.qty, s.total, s.paid, s.owed}), QList<double>({-3, -30, -10, -20}));
  QCOMPARE(TradingState::of(w.get())->ljqk, 0.0);
}

void TestAddLinePanel::returnCaptionsOnTradeScreen_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<bool>("yes");
  QTest::newRow("sale, yes") << false << true;
  QTest::newRow("sale, no") << false << false;
  QTest::newRow("purchase, yes") << true << true;
  QTest::newRow("purchase, no") << true << false;
}

// Return captions on the trade screen: the user is asked whether a return
// is meant. Yes opens the return mode; No resets the panel (the purchase
// panel's supplier too). Nothing is stored either way.
void TestAddLinePanel::returnCaptionsOnTradeScreen() {
  QFETCH(bool, purchase);
  QFETCH(bool, yes);
  line(true, "", 10, 8, 0);
  auto w = open();
  Panel p = tab(w.get(), purchase, 1);
  // The quantity caption of the tab, which the test rewrites to a return caption before the click.
  QLabel *qtyCaption = p.sheet->findChild<QLabel *>(purchase ? "spSkinLabel5" : "spSkinLabel12");
  product(p, purchase, "DSJ");
  typeOver(p.quantity, "2");
  typeOver(p.price, "15");
  typeOver(p.partner, "Acme");
  qtyCaption->setText("退货数量");
  // The answer is set before the click, so the question gets it as soon as it is asked.
  m_messages->answer(yes ? msg::Answer::Yes : msg::Answer::No);
  QTest::mouseClick(p.add, Qt::LeftButton);

  const QString question = purchase
                               ? "增加采购退货记录需在\"采购退货\"界面操作,是否进入\"采购退货\"界面？！"
                               : "增加销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！";
  QCOMPARE(m_messages->messages().first().kind, msg::Kind::Question);
  QCOMPARE(m_messages->messages().first().text, question);
  // The purchase table keeps only the seeded line, and the sales table stays empty.
  QCOMPARE(rows(p).size(), purchase ? 1 : 0);
  TradingState *st = TradingState::of(w.get());
  QCOMPARE(purchase ? st->cgmode : st->xsmode, yes ? 2 : 1);
  QCOMPARE(p.sheet->findChild<QGroupBox *>(purchase ? "spSkinGroupBox12" : "spSkinGroupBox13")->title(),
           yes ? (purchase ? QString("采购退货") : QString("客户退货"))
               : (purchase ? QString("采购进货") : QString("销售出货")));
  // After Yes the panel belongs to the return mode, so its reset fields are not checked.
  if (yes)
    return;
  QCOMPARE(qtyCaption->text(), purchase ? QString("进货数量") : QString("出货数量"));
  QCOMPARE(p.quantity->text(), QString("1"));
  QCOMPARE(p.price->text(), QString());
  QCOMPARE(p.total->text(), QString());
  // No clears the supplier on the purchase panel but keeps the customer on the sales panel.
  QCOMPARE(p.partner->text(), purchase ? QString() : QString("Acme"));
  QCOMPARE(p.sheet->findChild<QLabel *>(purchase ? "labkccg" : "Labkc")->text(), QString("0"));
}

QTEST_MAIN(TestAddLinePanel)
#include "tst_addlinepanel.moc"
