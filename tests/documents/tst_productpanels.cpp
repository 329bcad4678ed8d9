// The product pickers of the purchase and sales entry panels on a real main
// window, driven by key presses and input-method commits: the purchase
// cascade with its typing filters, picks and drop-downs, the code check on
// leaving the code field, the sales code edit, the last price and the stock
// labels, and the finder buttons.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_TFrm_findcode.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

struct Line {
  const char *cls, *name, *spec, *code;
  double qty, price;
  const char *partner, *date;
};

// The shop: 电器/电视机 in two specifications under one code (39寸 bought from
// two suppliers and without one, then returned; 42寸 from Acme only), a
// product per other class, one sold out (ZZ) and one oversold (ABC).
const Line kPurchases[] = {
    {"电器", "电视机", "39寸", "DSJ", 5, 1000, "宏达", "2024-01-10"},
    {"电器", "电视机", "39寸", "DSJ", 2, 900, "", "2024-02-01"},
    {"电器", "电视机", "39寸", "DSJ", 1, 950, "Acme", "2024-03-01"},
    {"电器", "电视机", "39寸", "DSJ", -1, 800, "宏达", "2024-04-01"},
    {"电器", "电视机", "42寸", "DSJ", 1, 1500, "Acme", "2024-01-05"},
    {"电器", "冰箱", "大号", "BX", 2, 2000, "宏达", "2024-01-06"},
    {"电脑", "笔记本", "14寸", "BJB", 3, 5000, "", "2024-01-07"},
    {"家具", "桌子", "方", "ZZ", 1, 300, "", "2024-01-08"},
    {"Abc", "xyz", "s", "ABC", 1, 10, "", "2024-01-09"},
};
// DSJ/39寸 sold 2 to 老王 and 1 without customer, one returned (a newer price).
const Line kSales[] = {
    {"电器", "电视机", "39寸", "DSJ", 2, 1200, "老王", "2024-05-01"},
    {"电器", "电视机", "39寸", "DSJ", 1, 1100, "", "2024-05-02"},
    {"电器", "电视机", "39寸", "DSJ", -1, 1300, "老王", "2024-06-01"},
    {"家具", "桌子", "方", "ZZ", 1, 400, "", "2024-05-03"},
    {"Abc", "xyz", "s", "ABC", 3, 20, "", "2024-05-04"},
};
const QStringList kClasses{"电脑", "电器", "家具", "Abc"}; // Chinese (pinyin) order, Latin last

void insertLine(bool purchase, const Line &l) {
  seed::insertRow(purchase ? "yprk" : "ypck", {{"商品大类", l.cls},
                                               {"商品名称", l.name},
                                               {"商品规格", l.spec},
                                               {"商品编码", l.code},
                                               {purchase ? "入库数量" : "出库数量", l.qty},
                                               {purchase ? "入库单价" : "出库单价", l.price},
                                               {"合计", l.qty * l.price},
                                               {"已付金额", l.qty * l.price},
                                               {"欠款金额", 0.0},
                                               {purchase ? "供货商" : "客户", l.partner},
                                               {purchase ? "入库日期" : "出库日期", QString(l.date) + " 10:00:00"}});
}

void seedShop() {
  for (const Line &l : kPurchases)
    insertLine(true, l);
  for (const Line &l : kSales)
    insertLine(false, l);
}

// Types into an edit as a user would: Latin-1 text key by key, anything else
// as one input-method commit (as a Chinese input method sends a word); "\b"
// is Backspace.
void type(QWidget *edit, const QString &text) {
  if (text == "\b") {
    QTest::keyClick(edit, Qt::Key_Backspace);
    return;
  }
  bool latin = true;
  for (QChar c : text)
    latin = latin && c.unicode() < 256;
  if (latin) {
    QTest::keyClicks(edit, text);
    return;
  }
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(edit, &commit);
}

// Focus into a combo as the Tab key brings it, its text selected and removed.
void focusAndClear(ComboBox *c) {
  c->lineEdit()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(c->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(c->lineEdit(), Qt::Key_Backspace);
}

QColor textColour(const QLabel *l) { return l->palette().color(QPalette::WindowText); }

void paint(QLabel *l, const QColor &c) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
}

} // namespace

class TestProductPanels : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void purchaseTyping_data();
  void purchaseTyping();
  void purchasePicks_data();
  void purchasePicks();
  void dropDowns();
  void codeCheck_data();
  void codeCheck();
  void salesCode_data();
  void salesCode();
  void salesSpecification();
  void stockLabels_data();
  void stockLabels();
  void salesFinder_data();
  void salesFinder();
  void purchaseFinder_data();
  void purchaseFinder();

private:
  // A shown and active main window of the built-in account on its start
  // page, the purchase tab.
  void open();
  Ui::CgSheet *cg() const { return CgSheet::of(m_w.get())->form(); }
  Ui::XsSheet *xs() const { return XsSheet::of(m_w.get())->form(); }
  TradingState *state() const { return TradingState::of(m_w.get()); }
  QStringList purchaseTexts() const {
    return {cg()->Com_productClass->text(), cg()->Com_product->text(), cg()->Com_model->text(),
            cg()->Com_number->text()};
  }
  // Picks an entry of a purchase combo by its text, as the program does.
  static void pick(ComboBox *c, const QString &text) {
    QVERIFY2(c->indexOf(text) >= 0, qPrintable(text));
    c->setItemIndex(c->indexOf(text));
  }

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<TFrm_shopmanage> m_w;
  QList<QDialog *> m_shown;                // dialogs the modal runner showed
  std::function<void(QDialog *)> m_drive;  // what it does with each
};

void TestProductPanels::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  m_shown.clear();
  m_drive = nullptr;
  Navigation::setModalRunner([this](QDialog *d) {
    m_shown << d;
    d->show();
    if (m_drive)
      m_drive(d);
    d->hide();
  });
}

void TestProductPanels::cleanup() {
  m_w.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

void TestProductPanels::open() {
  m_w = openMainWindow(m_login.get(), {"all"}, Shown::Active);
  QCOMPARE(m_w->pagecontrol_xz()->currentWidget()->objectName(), QString("spSkinTabSheet1"));
}

// --- purchase cascade ---------------------------------------------------------------------

void TestProductPanels::purchaseTyping_data() {
  QTest::addColumn<QStringList>("picks");  // class, then name, picked before typing
  QTest::addColumn<int>("field");          // 0 class, 1 name, 2 specification
  QTest::addColumn<QStringList>("typed");
  QTest::addColumn<QStringList>("list");   // the typed combo's list afterwards
  QTest::addColumn<bool>("open");
  QTest::addColumn<QStringList>("texts");  // class, name, specification, code
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("stock");

  QTest::newRow("class: part lists the matches") << QStringList{} << 0 << QStringList{"电"} << QStringList{"电脑", "电器"}
                                                 << true << QStringList{"电", "", "", ""} << "" << "";
  // The exact class fills the names and selects down to the code.
  QTest::newRow("class: whole") << QStringList{} << 0 << QStringList{"电", "器"} << QStringList{"电器"} << false
                                << QStringList{"电器", "冰箱", "大号", "BX"} << "2000" << "库存数:   2";
  QTest::newRow("class: other letter case is no match")
      << QStringList{} << 0 << QStringList{"abc"} << QStringList{"Abc"} << true << QStringList{"abc", "", "", ""}
      << "" << "";
  QTest::newRow("class: same letter case") << QStringList{} << 0 << QStringList{"Abc"} << QStringList{"Abc"} << false
                                           << QStringList{"Abc", "xyz", "s", "ABC"} << "10" << "库存数:   -2";
  QTest::newRow("class: typed away again")
      << QStringList{} << 0 << QStringList{"电", "\b"} << kClasses << false << QStringList{"", "", "", ""} << "" << "";
  QTest::newRow("class: nothing matches") << QStringList{} << 0 << QStringList{"无"} << kClasses << false
                                          << QStringList{"无", "", "", ""} << "" << "";
  // Typing a name keeps the specification and code texts of the earlier pick.
  QTest::newRow("name: part") << QStringList{"电器"} << 1 << QStringList{"视"} << QStringList{"电视机"} << true
                              << QStringList{"电器", "视", "大号", "BX"} << "2000" << "库存数:   2";
  QTest::newRow("name: whole") << QStringList{"电器"} << 1 << QStringList{"电视机"} << QStringList{"电视机"} << false
                               << QStringList{"电器", "电视机", "39寸", "DSJ"} << "900" << "库存数:   5";
  // The specification filters only once code and specification have stock.
  QTest::newRow("specification: without stock yet")
      << QStringList{"电器", "电视机"} << 2 << QStringList{"4"} << QStringList{"39寸", "42寸"} << false
      << QStringList{"电器", "电视机", "4", "DSJ"} << "900" << "";
  QTest::newRow("specification: whole") << QStringList{"电器", "电视机"} << 2 << QStringList{"42", "寸"}
                                        << QStringList{"42寸"} << false
                                        << QStringList{"电器", "电视机", "42寸", "DSJ"} << "1500" << "库存数:   1";
}

void TestProductPanels::purchaseTyping() {
  QFETCH(QStringList, picks);
  QFETCH(int, field);
  QFETCH(QStringList, typed);
  QFETCH(QStringList, list);
  QFETCH(bool, open);
  QFETCH(QStringList, texts);
  QFETCH(QString, price);
  QFETCH(QString, stock);

  seedShop();
  this->open();
  Ui::CgSheet *f = cg();
  const QList<ComboBox *> combos{f->Com_productClass, f->Com_product, f->Com_model};
  QCOMPARE(f->Com_productClass->items(), kClasses);
  for (int i = 0; i < picks.size(); ++i)
    pick(combos[i], picks[i]);

  ComboBox *box = combos[field];
  focusAndClear(box);
  for (const QString &t : typed)
    type(box->lineEdit(), t);

  QCOMPARE(box->items(), list);
  QCOMPARE(box->isDroppedDown(), open);
  QCOMPARE(purchaseTexts(), texts);
  QCOMPARE(f->Edit_productmoney->text(), price);
  QCOMPARE(f->labkccg->text(), stock);
  QCOMPARE(QApplication::focusWidget(), box->lineEdit());
  QCOMPARE(m_messages->texts(), QStringList());
}

void TestProductPanels::purchasePicks_data() {
  QTest::addColumn<QString>("supplier");
  QTest::addColumn<QString>("price");

  QTest::newRow("bought from the supplier") << "宏达" << "1000"; // its newer return offers no price
  QTest::newRow("bought from another") << "Acme" << "950";
  QTest::newRow("no supplier") << "" << "900";
  QTest::newRow("never bought from this one") << "新店" << "900";
}

// Picking from the open lists with the keyboard: the class pick selects the
// class's first product down to its code, the name pick the name's first
// specification and code, each with the last price and the stock.
void TestProductPanels::purchasePicks() {
  QFETCH(QString, supplier);
  QFETCH(QString, price);

  seedShop();
  open();
  Ui::CgSheet *f = cg();
  f->Com_Ghs->setText(supplier);

  QLineEdit *cls = f->Com_productClass->lineEdit();
  cls->setFocus(Qt::TabFocusReason);
  QTest::keyClick(cls, Qt::Key_Down, Qt::AltModifier);
  QVERIFY(f->Com_productClass->isDroppedDown());
  for (int i = 0; i < 2; ++i) // 电器 is the second class in pinyin order
    QTest::keyClick(cls, Qt::Key_Down);
  QTest::keyClick(cls, Qt::Key_Return);
  QCOMPARE(purchaseTexts(), (QStringList{"电器", "冰箱", "大号", "BX"}));
  QCOMPARE(f->Com_product->items(), (QStringList{"冰箱", "电视机"}));
  QCOMPARE(f->labkccg->text(), QString("库存数:   2"));

  QLineEdit *name = f->Com_product->lineEdit();
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClick(name, Qt::Key_Down, Qt::AltModifier);
  QCOMPARE(f->Com_product->items(), (QStringList{"冰箱", "电视机"})); // reloaded after the class pick
  QTest::keyClick(name, Qt::Key_Down);
  QTest::keyClick(name, Qt::Key_Down);
  QTest::keyClick(name, Qt::Key_Return);

  QCOMPARE(purchaseTexts(), (QStringList{"电器", "电视机", "39寸", "DSJ"}));
  QCOMPARE(f->Com_model->items(), (QStringList{"39寸", "42寸"}));
  QCOMPARE(f->Com_number->items(), QStringList{"DSJ"});
  QCOMPARE(f->Edit_productmoney->text(), price);
  QCOMPARE(f->labkccg->text(), QString("库存数:   5"));
  QCOMPARE(state()->cgkc, QString("5"));
  QVERIFY(state()->dlfillflag && state()->mcfillflag && state()->ggfillflag);
  QCOMPARE(m_messages->texts(), QStringList());
}

// Opening a list refills it only after a pick or a shown filter; an empty
// list does not open at all.
void TestProductPanels::dropDowns() {
  seedShop();
  open();
  Ui::CgSheet *f = cg();
  QLineEdit *cls = f->Com_productClass->lineEdit();
  QLineEdit *name = f->Com_product->lineEdit();

  // Nothing picked yet: the name list is empty and stays shut.
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClick(name, Qt::Key_Down, Qt::AltModifier);
  QVERIFY(!f->Com_product->isDroppedDown());
  QVERIFY(!state()->mcfillflag);

  // The filter's own matches, then the whole list once it was closed.
  cls->setFocus(Qt::TabFocusReason);
  type(cls, "电");
  QVERIFY(f->Com_productClass->isDroppedDown());
  QTest::keyClick(cls, Qt::Key_Escape);
  QVERIFY(!f->Com_productClass->isDroppedDown());
  QCOMPARE(f->Com_productClass->text(), QString("电"));
  QTest::keyClick(cls, Qt::Key_Down, Qt::AltModifier);
  QVERIFY(f->Com_productClass->isDroppedDown());
  QCOMPARE(f->Com_productClass->items(), kClasses);
  QTest::keyClick(cls, Qt::Key_Escape);

  // A class without purchases: its pick leaves an empty name list, which
  // does not open even though it is reloaded.
  f->Com_productClass->setItems({"旧类"});
  f->Com_productClass->setItemIndex(0);
  QVERIFY(state()->mcfillflag);
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClick(name, Qt::Key_Down, Qt::AltModifier);
  QVERIFY(!f->Com_product->isDroppedDown());
  QCOMPARE(f->Com_product->items(), QStringList());
  QCOMPARE(m_messages->texts(), QStringList());
}

// --- code check ---------------------------------------------------------------------------

void TestProductPanels::codeCheck_data() {
  QTest::addColumn<QString>("cls");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("refused");

  QTest::newRow("several lines of another product") << "家具" << "椅子" << "DSJ" << true;
  QTest::newRow("several lines of another name") << "电器" << "冰箱" << "DSJ" << true;
  QTest::newRow("several lines of this product") << "电器" << "电视机" << "DSJ" << false;
  QTest::newRow("blanks around this product") << " 电器" << "电视机 " << "DSJ" << false;
  QTest::newRow("one line of another product") << "电器" << "电视机" << "ZZ" << false;
  QTest::newRow("a new code") << "家具" << "椅子" << "NEW" << false;
}

void TestProductPanels::codeCheck() {
  QFETCH(QString, cls);
  QFETCH(QString, name);
  QFETCH(QString, code);
  QFETCH(bool, refused);

  seedShop();
  open();
  Ui::CgSheet *f = cg();
  QLineEdit *edit = f->Com_number->lineEdit();
  // Passed through class and name: neither filters what is set afterwards.
  f->Com_productClass->lineEdit()->setFocus(Qt::TabFocusReason);
  f->Com_product->lineEdit()->setFocus(Qt::TabFocusReason);
  edit->setFocus(Qt::TabFocusReason);
  f->Com_productClass->setText(cls);
  f->Com_product->setText(name);
  type(edit, code);
  QTest::keyClick(edit, Qt::Key_Tab);

  if (refused) {
    QCOMPARE(m_messages->messages().size(), 1);
    QCOMPARE(m_messages->messages().first().kind, msg::Kind::Plain);
    QCOMPARE(m_messages->last(), QString("该商品编码已被其他商品使用,请重新输入新的商品编码"));
    QCOMPARE(f->Com_number->text(), QString());
    QCOMPARE(QApplication::focusWidget(), edit);
  } else {
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(f->Com_number->text(), code);
    QVERIFY(QApplication::focusWidget() != edit);
  }
}

// --- sales code ----------------------------------------------------------------------------

void TestProductPanels::salesCode_data() {
  QTest::addColumn<QStringList>("codes"); // typed one after the other, each over the last
  QTest::addColumn<QString>("customer");
  QTest::addColumn<QStringList>("product"); // class, name, specification
  QTest::addColumn<QStringList>("specs");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("stock");
  QTest::addColumn<QString>("xskc");

  const QStringList tv{"电器", "电视机", "39寸"};
  const QStringList tvSpecs{"39寸", "42寸"};
  QTest::newRow("sold to the customer") << QStringList{"DSJ"} << "老王" << tv << tvSpecs << "1200" << "库存数:   5"
                                        << "5";
  QTest::newRow("sold to others, one without customer")
      << QStringList{"DSJ"} << "张三" << tv << tvSpecs << "1100" << "库存数:   5" << "5";
  QTest::newRow("never sold") << QStringList{"BX"} << "" << QStringList{"电器", "冰箱", "大号"} << QStringList{"大号"}
                              << "" << "库存数:   2" << "2";
  // An unknown code empties the product but keeps the list and the stock text.
  QTest::newRow("unknown code after a known one")
      << QStringList{"DSJ", "NOPE"} << "老王" << QStringList{"", "", "39寸"} << tvSpecs << ""
      << "输入商品编码自动显示库存数" << "5";
  QTest::newRow("known code after an unknown one")
      << QStringList{"NOPE", "BX"} << "" << QStringList{"电器", "冰箱", "大号"} << QStringList{"大号"} << ""
      << "库存数:   2" << "2";
}

void TestProductPanels::salesCode() {
  QFETCH(QStringList, codes);
  QFETCH(QString, customer);
  QFETCH(QStringList, product);
  QFETCH(QStringList, specs);
  QFETCH(QString, price);
  QFETCH(QString, stock);
  QFETCH(QString, xskc);

  seedShop();
  open();
  m_w->activateSheet("spSkinTabSheet2");
  Ui::XsSheet *f = xs();
  f->Com_Kh->setText(customer);
  f->Edit_productNumber->setFocus(Qt::TabFocusReason);
  for (const QString &code : codes) {
    f->Edit_productNumber->selectAll();
    type(f->Edit_productNumber, code);
  }

  QCOMPARE((QStringList{f->Edit_productClass->text(), f->Edit_product->text(), f->Edit_productmodul->text()}),
           product);
  QCOMPARE(f->Edit_productmodul->items(), specs);
  QCOMPARE(f->CEdit_productmoney->text(), price);
  QCOMPARE(f->Labkc->text(), stock);
  QCOMPARE(state()->xskc, xskc);
  QCOMPARE(m_messages->texts(), QStringList());
}

// Another specification of the code brings its own price and stock.
void TestProductPanels::salesSpecification() {
  seedShop();
  open();
  m_w->activateSheet("spSkinTabSheet2");
  Ui::XsSheet *f = xs();
  f->Com_Kh->setText("老王");
  f->Edit_productNumber->setFocus(Qt::TabFocusReason);
  type(f->Edit_productNumber, "DSJ");
  QCOMPARE(f->CEdit_productmoney->text(), QString("1200"));

  f->Edit_productmodul->lineEdit()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(f->Edit_productmodul->lineEdit(), Qt::Key_Down);
  QCOMPARE(f->Edit_productmodul->text(), QString("42寸"));
  QCOMPARE(f->CEdit_productmoney->text(), QString()); // never sold
  QCOMPARE(f->Labkc->text(), QString("库存数:   1"));
  QCOMPARE(state()->xskc, QString("1"));

  QTest::keyClick(f->Edit_productmodul->lineEdit(), Qt::Key_Up);
  QCOMPARE(f->CEdit_productmoney->text(), QString("1200"));
  QCOMPARE(f->Labkc->text(), QString("库存数:   5"));
}

// --- stock labels ---------------------------------------------------------------------------

void TestProductPanels::stockLabels_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<QString>("typed"); // the class on the purchase panel, the code on the sales panel
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("red");

  for (bool purchase : {true, false}) {
    const char *panel = purchase ? "purchase" : "sales";
    QTest::addRow("%s, in stock", panel) << purchase << (purchase ? "电脑" : "BJB") << "库存数:   3" << false;
    QTest::addRow("%s, sold out", panel) << purchase << (purchase ? "家具" : "ZZ") << "库存数:   0" << true;
    QTest::addRow("%s, oversold", panel) << purchase << (purchase ? "Abc" : "ABC") << "库存数:   -2" << true;
  }
}

void TestProductPanels::stockLabels() {
  QFETCH(bool, purchase);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  QFETCH(bool, red);

  seedShop();
  open();
  QLabel *label = nullptr;
  if (purchase) {
    label = cg()->labkccg;
    cg()->Com_productClass->lineEdit()->setFocus(Qt::TabFocusReason);
    paint(label, Qt::blue);
    type(cg()->Com_productClass->lineEdit(), typed);
    QCOMPARE(state()->cgkc, text.mid(text.lastIndexOf(' ') + 1));
  } else {
    m_w->activateSheet("spSkinTabSheet2");
    label = xs()->Labkc;
    xs()->Edit_productNumber->setFocus(Qt::TabFocusReason);
    paint(label, Qt::blue);
    type(xs()->Edit_productNumber, typed);
    QCOMPARE(state()->xskc, text.mid(text.lastIndexOf(' ') + 1));
  }
  QCOMPARE(label->text(), text);
  QCOMPARE(textColour(label), QColor(red ? Qt::red : Qt::black));
}

// --- finder buttons -------------------------------------------------------------------------

void TestProductPanels::salesFinder_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("products");

  QTest::newRow("button") << "button" << true;
  QTest::newRow("double click on the code") << "double click" << true;
  QTest::newRow("handler by name") << "handler" << true;
  QTest::newRow("button, nothing purchased yet") << "button" << false;
}

void TestProductPanels::salesFinder() {
  QFETCH(QString, how);
  QFETCH(bool, products);

  if (products)
    seedShop();
  open();
  m_w->activateSheet("spSkinTabSheet2");
  TFrm_findcode *d = findCodeDialog(m_w.get());
  d->findmode = "pljh";
  Ui::XsSheet *f = xs();
  if (how == "button")
    QTest::mouseClick(f->But_FCode, Qt::LeftButton);
  else if (how == "double click")
    QTest::mouseDClick(f->Edit_productNumber, Qt::LeftButton);
  else
    QVERIFY(m_w->runHandler("But_FCodeClick"));

  if (products) {
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first(), static_cast<QDialog *>(d));
    QCOMPARE(d->windowTitle(), QString("商品编码查询"));
    QCOMPARE(d->findmode, QString());
    QCOMPARE(d->findini, &m_w->sysini());
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(m_w->pagecontrol_xz()->currentWidget()->objectName(), QString("spSkinTabSheet2"));
  } else {
    // Offered the purchase tab instead, which then gives its own hint.
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(m_messages->messages().first().caption, QString("提示"));
    QCOMPARE(m_messages->texts(),
             (QStringList{"您尚未登记商品，请先打开“采购进货”界面增加商品信息！",
                          "操作提示:请依次录入“商品大类”，“商品名称”，“规格”，“商品编码”，“进货数量”等项目后按\"增加\"按"
                          "钮来增加商品信息！"}));
    QCOMPARE(m_w->pagecontrol_xz()->currentWidget()->objectName(), QString("spSkinTabSheet1"));
  }
}

void TestProductPanels::purchaseFinder_data() {
  QTest::addColumn<bool>("confirmed");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("stock");

  QTest::newRow("confirmed") << true << QStringList{"电器", "电视机", "39寸", "DSJ"} << "900" << "库存数:   5";
  QTest::newRow("closed") << false << QStringList{"", "", "", ""} << "" << "";
}

// A confirmed product is copied level by level, and the code brings its
// price and stock.
void TestProductPanels::purchaseFinder() {
  QFETCH(bool, confirmed);
  QFETCH(QStringList, texts);
  QFETCH(QString, price);
  QFETCH(QString, stock);

  seedShop();
  open();
  m_drive = [confirmed](QDialog *dialog) {
    auto *d = qobject_cast<TFrm_findcode *>(dialog);
    QVERIFY(d);
    d->form()->Com_productClass->setText("电器");
    d->form()->Com_product->setText("电视机");
    d->form()->Com_model->setText("39寸");
    d->form()->Com_number->setText("DSJ");
    if (confirmed)
      d->accept();
    else
      d->form()->sbcancel->click();
  };
  QTest::mouseClick(cg()->spSkinSpeedButton1, Qt::LeftButton);
  QCOMPARE(m_shown.size(), 1);
  QCOMPARE(purchaseTexts(), texts);
  QCOMPARE(cg()->Edit_productmoney->text(), price);
  QCOMPARE(cg()->labkccg->text(), stock);

  // The same dialog again, by the handler the function key runs.
  QVERIFY(m_w->runHandler("spSkinSpeedButton1Click"));
  QCOMPARE(m_shown.size(), 2);
  QCOMPARE(m_shown.at(1), m_shown.at(0));
  QCOMPARE(m_messages->texts(), QStringList());
}

QTEST_MAIN(TestProductPanels)
#include "tst_productpanels.moc"
