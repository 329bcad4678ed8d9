// The amount side of the purchase and sales entry panels on a real main
// window: totals, paid and owed amounts and debt texts as keys are typed, the
// numeric filter and the Enter chains, the partner combo with its filter,
// debt and last price, the offset button, the quick-add partner button, and
// the hooks the row loads use.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/amountpanel.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/quickaddpartner.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/inifile.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Gives the yyyy-MM-dd text of the current date, which line() writes into the date column of every
// seeded line.
QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

// A line of the television DSJ; the partner owes `owed` of it.
void line(bool purchase, const QString &partner, double qty, double price, double owed) {
  // Paid is written as total - owed, so the three amounts on a seeded line always agree. For
  // example, in typing a debt of 100 calls line(…, 10, 10, 100): the total is 100, paid is 0 and
  // owed is 100.
  const double total = qty * price;
  // The purchase flag picks the table, yprk or ypck, and the names of the quantity, price, date
  // and partner columns. The product columns are the same on both sides, so each test line is for
  // the product with code DSJ.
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

// Adds a partner row to KhGHS. This file passes type "2" for the purchase side and "1" for the
// sales side, as typing does with purchase ? "2" : "1".
void partner(const QString &name, const QString &type) { seed::insertRow("KhGHS", {{"Peocode", name}, {"Peotype", type}}); }

// Characters typed one key at a time (also those a Latin-1 key cannot type).
void typeText(QWidget *w, const QString &text) {
  // Each character is sent as its own click, with Qt::Key_unknown and the character as the event
  // text. Characters that have no key code, such as full-width punctuation or Chinese, therefore
  // still reach the widget as typed text.
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Keys and focus for a ComboBox go to its inner line edit. Any other widget is used as it is.
QWidget *editOf(QWidget *w) {
  if (auto *c = qobject_cast<ComboBox *>(w))
    return c->lineEdit();
  return w;
}

// Focus into the field, its text selected, then the keys.
void typeOver(QWidget *w, const QString &text) {
  // The focus reason is MouseFocusReason. Select-all runs before the keys, so the typed text
  // replaces what the field held instead of being added to it. A widget that is not a QLineEdit
  // gets the keys with nothing selected.
  QWidget *e = editOf(w);
  e->setFocus(Qt::MouseFocusReason);
  if (auto *le = qobject_cast<QLineEdit *>(e))
    le->selectAll();
  typeText(e, text);
}

// True when the focus widget is w itself or one of its descendants. A combo therefore counts as
// focused while its inner edit holds the focus.
bool hasFocus(QWidget *w) {
  QWidget *f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

// Walks up from the focus widget to the first ancestor with a non-empty objectName, so an unnamed
// inner widget reports the named widget around it.
QString focusName() {
  QWidget *f = QApplication::focusWidget();
  while (f && f->objectName().isEmpty())
    f = f->parentWidget();
  // The edit inside a combo or a date edit stands for its owner.
  if (f && (qobject_cast<ComboBox *>(f->parentWidget()) || f->objectName() == "qt_spinbox_lineedit"))
    f = f->parentWidget();
  // Gives an empty string when no widget has the focus. This lets a chain compare fail cleanly
  // instead of crashing.
  return f ? f->objectName() : QString();
}

// The panel's amount widgets by role, for either side.
struct Panel {
  // The tab's sheet widget. The tests look up named fields in it with findChild.
  QWidget *sheet;
  // The amount edits of one side. tab() fills them from the side's generated form, where the
  // purchase and sales names differ.
  QLineEdit *quantity, *price, *total, *paid;
  // owed shows this entry's unpaid amount. debt shows the multi-line debt text that the typing
  // tests compare.
  QLabel *owed, *debt;
  // offset is shown or hidden by the panel, and each click swaps its text between two labels.
  // quickAdd opens the partner dialog through the quickaddpartner opener or the modal runner.
  QPushButton *offset, *quickAdd;
  // The partner combo of the side. Its inner line edit carries the typed name and the red or black
  // text colour that the tests check.
  ComboBox *partner;
};

} // namespace

// Each test builds a new main window on a temporary program folder. init and cleanup rebuild the
// folder, the message recorder and the login for every test function and data row.
class TestAmountPanels : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void typing_data();
  void typing();
  void numericFilter_data();
  void numericFilter();
  void enterChain_data();
  void enterChain();
  void loneStop_data();
  void loneStop();
  void pastedNumberToldOnce_data();
  void pastedNumberToldOnce();
  void partnerTyping_data();
  void partnerTyping();
  void partnerLastPrice();
  void offsetButtonToggles();
  void quickAdd_data();
  void quickAdd();
  void quickAddShell();
  void rowLoadHooks();

private:
  // Opens the main window with the given rights, shown active. The focus and Enter tests depend on
  // keyboard focus landing in its widgets.
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights = {"all"});
  // Shows the tab of a side in a mode (1 trade, 2 return) and returns its panel.
  Panel tab(TFrm_shopmanage *w, bool purchase, int mode, bool zddkqk = false);

  // A temporary program folder created first in init and destroyed last in cleanup, so the other
  // objects never outlive it.
  std::unique_ptr<TempProgramFolder> m_folder;
  // Records the message boxes shown. Tests compare their texts and captions, and clear it to leave
  // out hints raised while a tab opens.
  std::unique_ptr<MessageRecorder> m_messages;
  // The login object handed to openMainWindow. It is created after the folder and reset before it.
  std::unique_ptr<Tfrmjxclogin> m_login;
  // An optional callback that the modal runner calls while a dialog is shown. It is reset to null
  // in each init, so a callback from an earlier test never drives a later dialog.
  std::function<void(QDialog *)> m_drive;
};

// The order matters: the folder exists before the login and the document sheets are installed, and
// the modal runner is replaced before any window opens.
void TestAmountPanels::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  m_drive = nullptr;
  // Dialogs never block here. Each one is shown, handed to m_drive if a test set it, and hidden
  // again, so an undriven dialog closes with whatever state it had.
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    if (m_drive)
      m_drive(d);
    d->hide();
  });
}

// Hooks are reset first, then the objects are destroyed in the reverse of their creation order,
// with the folder last.
void TestAmountPanels::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestAmountPanels::open(const QStringList &rights) {
  return openMainWindow(m_login.get(), rights, Shown::Active);
}

// The zddkqk option is written to the sys ini before the side's handler runs, so the setting is in
// place when the tab is shown.
Panel TestAmountPanels::tab(TFrm_shopmanage *w, bool purchase, int mode, bool zddkqk) {
  w->sysini().writeBool("Sys", "zddkqk", zddkqk);
  if (purchase) {
    // Mode 2 opens the return tab through MenuItem2Click, and any other mode opens the purchase
    // tab through SBCgjhClick. A missing handler stops the test with FAIL_SETUP.
    if (!w->runHandler(mode == 2 ? "MenuItem2Click" : "SBCgjhClick"))
      FAIL_SETUP(QStringLiteral("no handler ") + (mode == 2 ? "MenuItem2Click" : "SBCgjhClick"));
    m_messages->clear(); // the hint of a shop without products
    // The braced list below must keep the order of Panel's fields: sheet, quantity, price, total,
    // paid, owed, debt, offset, quickAdd, partner.
    CgSheet *s = CgSheet::of(w);
    Ui::CgSheet *f = s->form();
    return {s,         f->Edit_productcount, f->Edit_productmoney, f->Edit_sum,      f->Edit_sumYF,
            f->cgqkje, f->Labghsqkje,        f->cgdkqk,           f->spSkinButton15, f->Com_Ghs};
  }
  // The sales side uses MenuItem4Click for returns and SBXschClick for trade. Unlike the purchase
  // side, no messages are cleared here.
  if (!w->runHandler(mode == 2 ? "MenuItem4Click" : "SBXschClick"))
    FAIL_SETUP(QStringLiteral("no handler ") + (mode == 2 ? "MenuItem4Click" : "SBXschClick"));
  XsSheet *s = XsSheet::of(w);
  Ui::XsSheet *f = s->form();
  return {s,         f->CEdit_productcount, f->CEdit_productmoney, f->CEdit_sumHJ,   f->CEdit_sum,
          f->edqkje, f->Labkhqkje,          f->xsdkqk,             f->spSkinButton13, f->Com_Kh};
}

// --- amounts as they are typed --------------------------------------------------------

void TestAmountPanels::typing_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("zddkqk");
  // typing seeds one line that leaves the partner owing exactly this amount. A row with 0 seeds no
  // line.
  QTest::addColumn<double>("debt"); // what partner Acme owes on that side
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("paid"); // typed last, unless empty
  // Five strings: the total, paid, owed and debt texts, then the offset button's text. An empty
  // fifth string means the button must be hidden.
  QTest::addColumn<QStringList>("out"); // total, paid, owed, debt text, offset button ("" hidden)

  // 3 × 2.5 gives a total of 7.5. Paid follows the total and owed is 0. With no partner there is
  // no debt text and the button stays hidden.
  QTest::newRow("purchase, no partner") << true << 1 << false << 0.0 << "" << "3" << "2.5" << ""
                                        << QStringList{"7.5", "7.5", "0", "", ""};
  // Paid typed above the total keeps its 12, and owed is 0 rather than -2.
  QTest::newRow("purchase, paid above the total") << true << 1 << false << 0.0 << "" << "2" << "5" << "12"
                                                  << QStringList{"10", "12", "0", "", ""};
  // 2 × 10 = 20 with 5 paid leaves 15 owed. The debt text gives this entry's 15 and the customer's
  // earlier 100.
  QTest::newRow("sale, part paid, customer owing")
      << false << 1 << false << 100.0 << "Acme" << "2" << "10" << "5"
      << QStringList{"20", "5", "15", "本单欠款:15\n该客户原有欠款:100", ""};
  // The option is on, so the whole return of 30 is set against the debt of 100. Paid becomes 0 and
  // owed becomes 30, and the button offers the other label.
  QTest::newRow("sale return of 30 against a debt of 100")
      << false << 2 << true << 100.0 << "Acme" << "3" << "10" << ""
      << QStringList{"30", "0", "30", "本单退货抵扣欠款：30\n该客户原有欠款：100", "不抵扣欠款"};
  // 13 × 10 = 130 against a debt of 100. The offset is capped at 100, so owed is 100 and the
  // remaining 30 is paid.
  QTest::newRow("purchase return of 130 against a debt of 100")
      << true << 2 << true << 100.0 << "Acme" << "13" << "10" << ""
      << QStringList{"130", "30", "100", "本单退货抵扣欠款:100\n该供货商原有欠款：100", "不抵扣欠款"};
  // With the option off, nothing is offset: paid is 30 and owed is 0. The button offers to apply
  // the offset.
  QTest::newRow("sale return, no automatic offset")
      << false << 2 << false << 100.0 << "Acme" << "3" << "10" << ""
      << QStringList{"30", "30", "0", "该客户原有欠款：100", "抵扣欠款"};
}

void TestAmountPanels::typing() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(bool, zddkqk);
  QFETCH(double, debt);
  QFETCH(QString, partner);
  QFETCH(QString, quantity);
  QFETCH(QString, price);
  QFETCH(QString, paid);
  QFETCH(QStringList, out);

  ::partner("Acme", purchase ? "2" : "1");
  if (debt != 0)
    line(purchase, "Acme", 10, debt / 10, debt);
  auto w = open();
  Panel p = tab(w.get(), purchase, mode, zddkqk);
  // The partner goes in first, so its debt is known when the amounts are typed. The price is typed
  // after the quantity, and paid comes last so it overrides the value that followed the total.
  if (!partner.isEmpty())
    typeOver(p.partner, partner);
  typeOver(p.quantity, quantity);
  typeOver(p.price, price);
  if (!paid.isEmpty())
    typeOver(p.paid, paid);

  // No message box may appear for well-formed keys.
  QCOMPARE(m_messages->texts(), QStringList());
  QCOMPARE(p.total->text(), out[0]);
  QCOMPARE(p.paid->text(), out[1]);
  QCOMPARE(p.owed->text(), out[2]);
  QCOMPARE(p.debt->text(), out[3]);
  // isHidden is compared rather than isVisible, which keeps the check true to the button's own
  // state.
  QCOMPARE(!p.offset->isHidden(), !out[4].isEmpty());
  if (!out[4].isEmpty())
    QCOMPARE(p.offset->text(), out[4]);
  // A partner with a debt text shows in red.
  const QColor colour = p.partner->lineEdit()->palette().color(QPalette::Text);
  // Black and other colours count alike as not red, so only the presence of a debt text decides.
  QCOMPARE(colour == QColor(Qt::red), !out[3].isEmpty());
}

// --- keys ----------------------------------------------------------------------------

void TestAmountPanels::numericFilter_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("text");
  QTest::newRow("paid, letter dropped") << true << "Edit_sumYF" << "12a.5" << "12.5";
  // The minus sign and the blank are both dropped, so "3-4 5" reads "345".
  QTest::newRow("total, sign and blank dropped") << false << "CEdit_sumHJ" << "3-4 5" << "345";
  QTest::newRow("price, full-width stop") << false << "CEdit_productmoney" << "7。5" << "7.5";
  // The letter and the full-width comma are dropped, leaving only the 2.
  QTest::newRow("quantity") << true << "Edit_productcount" << "x2，" << "2";
}

void TestAmountPanels::numericFilter() {
  QFETCH(bool, purchase);
  QFETCH(QString, field);
  QFETCH(QString, keys);
  QFETCH(QString, text);
  auto w = open();
  Panel p = tab(w.get(), purchase, 1);
  // Fields are found by objectName. QVERIFY makes a renamed widget fail clearly instead of
  // crashing on a null pointer.
  auto *e = p.sheet->findChild<QLineEdit *>(field);
  QVERIFY(e);
  typeOver(e, keys);
  QCOMPARE(e->text(), text);
}

void TestAmountPanels::enterChain_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QStringList>("rights");
  QTest::addColumn<QString>("start");
  // Each string is the objectName that focusName() reports after one more Enter, so the list
  // length is the number of Enter presses.
  QTest::addColumn<QStringList>("chain"); // where each Enter leaves the focus

  QTest::newRow("purchase panel") << true << QStringList{"all"} << "Com_productClass"
                                  << QStringList{"Com_product", "Com_model", "Com_number", "Edit_productcount",
                                                 "Edit_productmoney", "Edit_sum", "Edit_sumYF", "Com_Ghs",
                                                 "Edit_Date", "Com_jhr", "memo_rk"};
  QTest::newRow("sales panel from the code")
      << false << QStringList{"all"} << "Edit_productNumber"
      << QStringList{"CEdit_productmoney", "CEdit_sumHJ", "CEdit_sum", "Com_Kh", "cEdit_Date", "Com_chr", "memo_ck"};
  // Starting from the specification field, the chain skips the code and goes straight to the
  // quantity.
  QTest::newRow("sales panel from the specification")
      << false << QStringList{"all"} << "Edit_productmodul" << QStringList{"CEdit_productcount", "CEdit_productmoney"};
  // With only these two rights, Enter from the paid field reaches the customer combo, and a second
  // Enter leaves the focus there.
  QTest::newRow("sales date fixed: Enter stays in the customer")
      << false << QStringList{"ckright", "ggrqright"} << "CEdit_sum" << QStringList{"Com_Kh", "Com_Kh"};
}

void TestAmountPanels::enterChain() {
  QFETCH(bool, purchase);
  QFETCH(QStringList, rights);
  QFETCH(QString, start);
  QFETCH(QStringList, chain);
  auto w = open(rights);
  Panel p = tab(w.get(), purchase, 1);
  QWidget *first = p.sheet->findChild<QWidget *>(start);
  QVERIFY(first);
  // The focus goes into the start field's inner edit when it is a combo. hasFocus then confirms it
  // landed before any Enter is sent.
  editOf(first)->setFocus(Qt::MouseFocusReason);
  QVERIFY(hasFocus(first));
  QStringList visited;
  for (int i = 0; i < chain.size(); ++i) {
    // Each Enter goes to whatever widget holds the focus at that moment, so the chain follows the
    // panel's own moves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    visited << focusName();
  }
  QCOMPARE(visited, chain);
  QCOMPARE(m_messages->texts(), QStringList());
}

// A lone "." is no number: the change says so at once and the focus stays;
// leaving the purchase quantity or either price says it again.
void TestAmountPanels::loneStop_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("message");
  // The count of the same message after Enter: 2 when leaving the field checks again, 1 when it
  // does not.
  QTest::addColumn<int>("times");   // after Enter
  QTest::addColumn<QString>("focus"); // after Enter
  QTest::newRow("purchase quantity") << true << 1 << "Edit_productcount" << "进货数量输入有误,应为合法的数字值" << 2
                                     << "Edit_productcount";
  QTest::newRow("purchase return price") << true << 2 << "Edit_productmoney" << "退货单价输入有误,应为合法的数字值"
                                         << 2 << "Edit_productmoney";
  QTest::newRow("sales price") << false << 1 << "CEdit_productmoney" << "出货单价输入有误,应为合法的数字值" << 2
                               << "CEdit_productmoney";
  QTest::newRow("sales quantity: no check on leaving")
      << false << 1 << "CEdit_productcount" << "出货数量输入有误,应为合法的数字值" << 1 << "CEdit_productmoney";
}

void TestAmountPanels::loneStop() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(QString, field);
  QFETCH(QString, message);
  QFETCH(int, times);
  QFETCH(QString, focus);
  auto w = open();
  Panel p = tab(w.get(), purchase, mode);
  // The price 4 is typed first so a total exists. Clearing the messages then keeps only those
  // caused by the lone ".".
  typeOver(p.price, "4");
  m_messages->clear();
  auto *e = p.sheet->findChild<QLineEdit *>(field);
  typeOver(e, ".");
  QCOMPARE(m_messages->texts(), QStringList{message});
  QCOMPARE(m_messages->messages().first().caption, QString("提示"));
  QVERIFY(hasFocus(e));
  // The total still reads the 4 from before, since the "." computed nothing.
  QCOMPARE(p.total->text(), QString("4")); // nothing computed from "."
  QTest::keyClick(e, Qt::Key_Return);
  // QStringList(times, message) builds a list of times copies of the message.
  QCOMPARE(m_messages->texts(), QStringList(times, message));
  QCOMPARE(focusName(), focus);
}

// A text that is no number pasted into a field is told once, naming that
// field; typing on in the other fields says nothing more (the quantity of
// "1,000" is not read again at every key of the price). A total or paid
// amount of no number is told under the program's title.
void TestAmountPanels::pastedNumberToldOnce_data() {
  QTest::addColumn<QString>("pastedInto");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("typedInto");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("caption");
  // The pasted "1,000" holds a comma, so it is no number. The price typed afterwards must not
  // trigger a second message about the quantity.
  QTest::newRow("quantity, then the price") << "CEdit_productcount" << "1,000" << "CEdit_productmoney" << "12.5"
                                            << "出货数量输入有误,应为合法的数字值" << "提示";
  QTest::newRow("total, then the paid amount") << "CEdit_sumHJ" << "1,000" << "CEdit_sum" << "300"
                                               << "合计输入有误,应为数字！" << msg::applicationTitle();
  // The pasted text uses a minus sign that the number check rejects. Typing Acme into the combo
  // afterwards adds no message.
  QTest::newRow("paid amount, then the partner") << "CEdit_sum" << "−2" << "Com_Kh" << "Acme"
                                                 << "已付金额输入有误,应为数字！" << msg::applicationTitle();
}

void TestAmountPanels::pastedNumberToldOnce() {
  QFETCH(QString, pastedInto);
  QFETCH(QString, pasted);
  QFETCH(QString, typedInto);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(QString, caption);
  ::partner("Acme", "1");
  auto w = open();
  Panel p = tab(w.get(), false, 1);
  // The quantity 2 and price 5 give every field a number first. The messages are then cleared, so
  // only the pasted text can raise one.
  typeOver(p.quantity, "2");
  typeOver(p.price, "5");
  m_messages->clear();
  auto *into = p.sheet->findChild<QLineEdit *>(pastedInto);
  into->setFocus(Qt::MouseFocusReason);
  into->selectAll();
  // insert() places the text without key events, so the numeric key filter never removes the bad
  // characters.
  into->insert(pasted); // as the context menu's paste does
  typeOver(p.sheet->findChild<QWidget *>(typedInto), typed);
  // Exactly one message for the whole sequence, with the caption that depends on the field.
  QCOMPARE(m_messages->texts(), QStringList{message});
  QCOMPARE(m_messages->messages().first().caption, caption);
}

// --- the partner combo ------------------------------------------------------------------

void TestAmountPanels::partnerTyping_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<bool>("dropped");
  QTest::addColumn<QString>("debt");
  // The first key opens the list with the matches, not with every customer.
  QTest::newRow("part of two names") << false << "c" << QStringList{"Acme", "Acorn"} << true << "";
  // An exact name narrows the list to that name and closes it. The text gives the 100 owed on
  // Acme's sales line.
  QTest::newRow("a customer owing") << false << "Acme" << QStringList{"Acme"} << false << "该客户欠款:100";
  // On the purchase side, Acme's purchase line owes 40.
  QTest::newRow("a supplier owed") << true << "Acme" << QStringList{"Acme"} << false << "该供货商欠款:40";
  // The debt of the last match does not stay with an unknown name.
  QTest::newRow("no such customer") << false << "Acmex" << QStringList{"Acme"} << false << "";
}

void TestAmountPanels::partnerTyping() {
  QFETCH(bool, purchase);
  QFETCH(QString, typed);
  QFETCH(QStringList, items);
  QFETCH(bool, dropped);
  QFETCH(QString, debt);
  // Acme and Acorn exist as both partner types, while Zeta is only a customer. The customer list
  // therefore has three names and the supplier list two.
  for (const char *t : {"1", "2"}) {
    partner("Acme", t);
    partner("Acorn", t);
  }
  partner("Zeta", "1");
  // Acme owes 100 on the sales side and 40 on the purchase side, so each side must read only its
  // own table.
  line(false, "Acme", 10, 10, 100);
  line(true, "Acme", 10, 4, 40);
  auto w = open();
  Panel p = tab(w.get(), purchase, 1);
  typeOver(p.partner, typed);
  QCOMPARE(p.partner->text(), typed);
  QCOMPARE(p.partner->items(), items);
  QCOMPARE(p.partner->isDroppedDown(), dropped);
  QCOMPARE(p.debt->text(), debt);
  // The plain partner debt text leaves the name black. In typing, red comes with the texts that
  // include this entry's amounts.
  QCOMPARE(p.partner->lineEdit()->palette().color(QPalette::Text), QColor(Qt::black));
  // ljqk must equal the number after the colon of the debt text, for example 100 from "…:100", and
  // 0 when there is no text.
  QCOMPARE(TradingState::of(w.get())->ljqk, debt.isEmpty() ? 0.0 : debt.section(':', 1).toDouble());
  // Opening the list after a match brings every partner of the side back.
  p.partner->setDroppedDown(false);
  p.partner->setDroppedDown(true);
  // The full lists as seeded for each side, in the order the combo lists them.
  const QStringList all = purchase ? QStringList{"Acme", "Acorn"} : QStringList{"Acme", "Acorn", "Zeta"};
  QCOMPARE(p.partner->items(), all);
}

// The price follows the partner: the last price the partner paid, else that
// of lines without a partner.
void TestAmountPanels::partnerLastPrice() {
  // A purchase line at 8 and a sales line at 10 without a partner, plus a sale to Acme at 12. Only
  // sales lines may feed the sales price.
  line(true, "", 10, 8, 0);
  line(false, "", 1, 10, 0);
  line(false, "Acme", 1, 12, 0);
  partner("Acme", "1");
  auto w = open();
  Panel p = tab(w.get(), false, 1);
  // Entering the product code alone takes the price of the partner-less sales line, 10, not the
  // purchase line's 8.
  typeOver(w->findChild<QLineEdit *>("Edit_productNumber"), "DSJ");
  QCOMPARE(p.price->text(), QString("10"));
  // Choosing Acme replaces the price with 12, and the total and paid follow it with no message.
  typeOver(p.partner, "Acme");
  QCOMPARE(p.price->text(), QString("12"));
  QCOMPARE(p.total->text(), QString("12"));
  QCOMPARE(p.paid->text(), QString("12"));
  QCOMPARE(m_messages->texts(), QStringList());
}

void TestAmountPanels::offsetButtonToggles() {
  // Acme owes 100. The return tab opens with the option off, so no offset applies until the button
  // is pressed.
  partner("Acme", "1");
  line(false, "Acme", 10, 10, 100);
  auto w = open();
  Panel p = tab(w.get(), false, 2);
  typeOver(p.partner, "Acme");
  // 3 × 10 = 30. With no offset, the whole 30 is paid.
  typeOver(p.quantity, "3");
  typeOver(p.price, "10");
  QVERIFY(!p.offset->isHidden());
  QCOMPARE(p.offset->text(), QString("抵扣欠款"));
  QCOMPARE(p.paid->text(), QString("30"));
  // The first click moves all 30 into owed, since 30 is within the debt of 100, and the button
  // text swaps.
  QTest::mouseClick(p.offset, Qt::LeftButton);
  QCOMPARE(p.paid->text(), QString("0"));
  QCOMPARE(p.owed->text(), QString("30"));
  QCOMPARE(p.offset->text(), QString("不抵扣欠款"));
  QCOMPARE(p.debt->text(), QString("本单退货抵扣欠款：30\n该客户原有欠款：100"));
  // The second click undoes it: paid 30 again, owed 0 and the first label back.
  QTest::mouseClick(p.offset, Qt::LeftButton);
  QCOMPARE(p.paid->text(), QString("30"));
  QCOMPARE(p.owed->text(), QString("0"));
  QCOMPARE(p.offset->text(), QString("抵扣欠款"));
}

// --- quick-add partner -------------------------------------------------------------------

void TestAmountPanels::quickAdd_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<bool>("byKey"); // F12 rather than the button
  QTest::addColumn<QString>("caption");
  // The partner type handed to the opener: 2 for the supplier row, 1 for the customer row,
  // matching the types used for KhGHS.
  QTest::addColumn<int>("dwlx");
  QTest::addColumn<QString>("dwlxmc");
  QTest::newRow("supplier, button") << true << false << "新添供货商" << 2 << "供货商";
  QTest::newRow("customer, F12") << false << true << "新添客户" << 1 << "客户";
}

void TestAmountPanels::quickAdd() {
  QFETCH(bool, purchase);
  QFETCH(bool, byKey);
  QFETCH(QString, caption);
  QFETCH(int, dwlx);
  QFETCH(QString, dwlxmc);
  const QString type = purchase ? "2" : "1";
  // Zeta owes 50 on this side, so a debt text is showing before the new partner is added and must
  // be cleared.
  partner("Zeta", type);
  line(purchase, "Zeta", 1, 50, 50);
  std::optional<quickaddpartner::Setup> seen;
  // The test opener records the Setup it receives, inserts the new partner with the requested
  // type, and returns the name padded with blanks. The combo must show it trimmed.
  quickaddpartner::setOpener([&](TFrm_shopmanage *, const quickaddpartner::Setup &s) -> std::optional<QString> {
    seen = s;
    partner("新伙伴", QString::number(s.dwlx));
    return QString(" 新伙伴 ");
  });
  auto w = open();
  Panel p = tab(w.get(), purchase, 1);
  typeOver(p.partner, "Zeta");
  QVERIFY(!p.debt->text().isEmpty());
  if (byKey)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  else
    QTest::mouseClick(p.quickAdd, Qt::LeftButton);
  QVERIFY(seen);
  QCOMPARE(seen->caption, caption);
  QCOMPARE(seen->dwlx, dwlx);
  QCOMPARE(seen->dwlxmc, dwlxmc);
  QCOMPARE(seen->dqyhm, QString("超级用户"));
  QCOMPARE(p.partner->text(), QString("新伙伴"));
  QCOMPARE(p.partner->items(), QStringList({"新伙伴", "Zeta"})); // Chinese names first
  QCOMPARE(p.debt->text(), QString()); // the new partner owes nothing
  // The new partner has no lines, so the partner debt in the trading state drops to 0.
  QCOMPARE(TradingState::of(w.get())->ljqk, 0.0);
}

// Until the partner features install the real dialog, a shell with the
// caption opens and nothing changes.
void TestAmountPanels::quickAddShell() {
  auto w = open();
  Panel p = tab(w.get(), false, 1);
  typeOver(p.partner, "Acme");
  QString name, title;
  // m_drive is set only after the partner is typed, so it drives just the dialog opened by the
  // click. It reads the dialog's name and title and accepts it.
  m_drive = [&](QDialog *d) {
    name = d->objectName();
    title = d->windowTitle();
    d->accept();
  };
  QTest::mouseClick(p.quickAdd, Qt::LeftButton);
  QCOMPARE(name, QString("TFrmWLDW"));
  QCOMPARE(title, QString("新添客户"));
  // Accepting the shell changes nothing: the partner text is still Acme.
  QCOMPARE(p.partner->text(), QString("Acme"));
}

// While a row is loaded the change handlers wait; the debt text of the
// loaded row comes afterwards from the controller.
void TestAmountPanels::rowLoadHooks() {
  partner("Acme", "2");
  // Acme owes 40 on the purchase side. The loaded row's 20 then brings the running debt to 60.
  line(true, "Acme", 10, 4, 40);
  auto w = open();
  Panel p = tab(w.get(), true, 1);
  TradingState *st = TradingState::of(w.get());
  // With loadflag set, setText on quantity, price and partner starts no computation, so the total
  // and debt stay empty.
  st->loadflag = true;
  p.quantity->setText("4");
  p.price->setText("5");
  p.partner->setText("Acme");
  QCOMPARE(p.total->text(), QString());
  QCOMPARE(p.debt->text(), QString());
  // The stored amounts are written by hand, as a row load would write them, while the handlers are
  // still held back.
  p.total->setText("20");
  p.paid->setText("0");
  p.owed->setText("20");
  // loadflag is cleared and ljqk is set to the other lines' 40 before showDebtAfterLoad, which
  // adds the row's owed amount: 40 + 20 = 60.
  st->loadflag = false;
  st->ljqk = 40;
  AmountPanel *panel = AmountPanel::of(p.sheet);
  QVERIFY(panel);
  QCOMPARE(panel->side(), Side::Purchase);
  panel->showDebtAfterLoad(20);
  QCOMPARE(p.debt->text(), QString("本单欠款:20\n该供货商累计欠款:60"));
  QCOMPARE(st->yyqk, 60.0);
  QCOMPARE(p.partner->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
  // The offset button stays hidden in trade mode even after the load.
  QVERIFY(p.offset->isHidden());
  QCOMPARE(m_messages->texts(), QStringList());
}

// QTEST_MAIN creates a QApplication, which the widgets, focus and key events here need.
QTEST_MAIN(TestAmountPanels)
#include "tst_amountpanels.moc"
