// The product lookup dialog: its search over a seeded database (parts of any
// of the four texts, % and _ typed literally, the stock column with an open
// batch document), and the dialog on a real main window driven through its
// handlers and widgets: the pick lists, a grid pick confirmed into the sales
// panel, the confirm button before a pick, the stock box and its setting,
// Esc, and the purchase panel's finder button.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/productlookup.h"
#include "documents/xssheet.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_TFrm_findcode.h"
#include "ui_XsSheet.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace productlookup;

namespace {

struct Line {
  const char *table, *cls, *name, *spec, *code;
  double qty;
  const char *djh;
};

// 电器/电视机/39寸 has a stored line of the batch purchase D1 (2) and staged
// lines of D1 (4) and of another document (100); 家具/桌子 a stored line of
// the batch sale S1 (1) and a staged one (2). 电器2 shares name, spec and code
// with 电器 and counts apart. The bag has no code.
const Line kLines[] = {
    {"yprk", "电器", "电视机", "39寸", "DSJ", 5, ""},
    {"yprk", "电器", "电视机", "39寸", "DSJ", 2, "D1"},
    {"ypck", "电器", "电视机", "39寸", "DSJ", 1, ""},
    {"yprk", "电器", "电视机", "42寸", "DSJ", 1, ""},
    {"yprk", "电器2", "电视机", "39寸", "DSJ", 7, ""},
    {"yprk", "家具", "桌子", "100%棉", "Z_1", 3, ""},
    {"ypck", "家具", "桌子", "100%棉", "Z_1", 1, "S1"},
    {"yprk", "家具", "椅子", "a_b", "YZ", 2.0006, ""},
    {"yprk", "其他", "袋子", "", "", 1, ""},
    {"ypRktemp", "电器", "电视机", "39寸", "DSJ", 4, "D1"},
    {"ypRktemp", "电器", "电视机", "39寸", "DSJ", 100, "D9"},
    {"ypcktemp", "家具", "桌子", "100%棉", "Z_1", 2, "S1"},
};

void seedShop() {
  for (const Line &l : kLines) {
    const bool bought = QString(l.table).startsWith("yprk", Qt::CaseInsensitive);
    seed::insertRow(l.table, {{"商品大类", l.cls},
                              {"商品名称", l.name},
                              {"商品规格", l.spec},
                              {"商品编码", l.code},
                              {bought ? "入库数量" : "出库数量", l.qty},
                              {"单据号", l.djh},
                              {bought ? "入库日期" : "出库日期", "2024-01-10 10:00:00"}});
  }
}

// "class|name|spec|code|stock" per found product; no stock: "class|name|spec|code".
QStringList texts(const QList<FoundProduct> &rows) {
  QStringList out;
  for (const FoundProduct &p : rows) {
    QStringList t{p.cls, p.name, p.spec, p.code};
    if (p.stock)
      t << QString::number(*p.stock);
    out << t.join('|');
  }
  return out;
}

QStringList gridTexts(DataGrid *g) {
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r) {
    QStringList t;
    for (const QString &f : g->fields())
      t << g->value(r, f).toString();
    out << t.join('|');
  }
  return out;
}

const QString tv39 = "电器|电视机|39寸|DSJ", tv42 = "电器|电视机|42寸|DSJ", tvHome = "电器2|电视机|39寸|DSJ",
              table = "家具|桌子|100%棉|Z_1", chair = "家具|椅子|a_b|YZ", bag = "其他|袋子||";

} // namespace

class TestFindCode : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void search_data();
  void search();
  void pickLists();
  void gridPickConfirmed();
  void confirmBeforePick_data();
  void confirmBeforePick();
  void stockBox();
  void escape();
  void enterOnAFocusedButton_data();
  void enterOnAFocusedButton();
  void purchaseFinder();

private:
  // A main window with the seeded shop and its lookup dialog shown.
  void open();
  TFrm_findcode *dialog() const { return findCodeDialog(m_w.get()); }
  Ui::TFrm_findcode *f() const { return dialog()->form(); }
  QStringList combos() const {
    return {dialog()->productClass(), dialog()->productName(), dialog()->productSpec(), dialog()->productCode()};
  }

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<TFrm_shopmanage> m_w;
  std::function<void(QDialog *)> m_drive; // what the modal runner does with a dialog
};

void TestFindCode::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_drive = nullptr;
  // A focused button takes Enter, as the program installs it.
  KeyFilter::installButtonEnter();
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    if (m_drive)
      m_drive(d);
    d->hide();
  });
}

void TestFindCode::cleanup() {
  m_w.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

void TestFindCode::open() {
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  seedShop();
  m_w = openMainWindow(m_login.get(), {"all"}, Shown::Visible);
  TFrm_findcode *d = dialog();
  d->findini = &m_w->sysini();
  d->findmode.clear();
  d->show(); // FormShow
}

// --- the search ----------------------------------------------------------------------

void TestFindCode::search_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("withStock");
  QTest::addColumn<QString>("findmode");
  QTest::addColumn<QString>("djh");
  QTest::addColumn<QStringList>("found");

  QTest::newRow("empty: every product") << "" << true << "" << ""
                                        << QStringList{bag + "|1", table + "|2", chair + "|2.001", tv39 + "|6",
                                                       tv42 + "|1", tvHome + "|7"};
  QTest::newRow("part of a name") << "电视" << false << "" << "" << QStringList{tv39, tv42, tvHome};
  QTest::newRow("part of a spec") << "42" << true << "" << "" << QStringList{tv42 + "|1"};
  QTest::newRow("part of a class") << "家" << false << "" << "" << QStringList{table, chair};
  QTest::newRow("code, other letter case") << "yz" << false << "" << "" << QStringList{chair};
  QTest::newRow("% literally") << "%" << false << "" << "" << QStringList{table};
  QTest::newRow("_ literally") << "_" << false << "" << "" << QStringList{table, chair};
  QTest::newRow("as typed, not trimmed") << " 42" << false << "" << "" << QStringList{};
  QTest::newRow("nothing") << "冰箱" << true << "" << "" << QStringList{};
  QTest::newRow("batch purchase: staged lines instead of stored")
      << "电视机" << true << "pljh" << "D1" << QStringList{tv39 + "|8", tv42 + "|1", tvHome + "|7"};
  QTest::newRow("batch sale: staged lines instead of stored")
      << "桌子" << true << "plch" << "S1" << QStringList{table + "|1"};
  QTest::newRow("batch sale of another document") << "桌子" << true << "plch" << "S2" << QStringList{table + "|2"};
}

void TestFindCode::search() {
  QFETCH(QString, typed);
  QFETCH(bool, withStock);
  QFETCH(QString, findmode);
  QFETCH(QString, djh);
  QFETCH(QStringList, found);

  seed::freshDatabase();
  seedShop();
  const auto stock = withStock ? std::optional(StockOptions::lookup(findmode, djh)) : std::nullopt;
  QCOMPARE(texts(searchProducts(typed, stock)), found);
}

// --- the dialog ----------------------------------------------------------------------

// Choosing a class fills every level with its first entry; choosing a
// specification picks the product.
void TestFindCode::pickLists() {
  open();
  QCOMPARE(f()->Com_productClass->items(), (QStringList{"电器", "电器2", "家具", "其他"}));
  QCOMPARE(combos(), (QStringList{"", "", "", ""}));

  f()->Com_productClass->setItemIndex(f()->Com_productClass->indexOf("电器"));
  QCOMPARE(combos(), (QStringList{"电器", "电视机", "39寸", "DSJ"}));
  QCOMPARE(f()->Com_model->items(), (QStringList{"39寸", "42寸"}));
  QCOMPARE(dialog()->xzflag, 1);

  dialog()->xzflag = 0;
  f()->Com_model->setItemIndex(1);
  QCOMPARE(combos(), (QStringList{"电器", "电视机", "42寸", "DSJ"}));
  QCOMPARE(dialog()->xzflag, 1);

  // Shown again: nothing picked, texts empty, the class list read again.
  dialog()->hide();
  seed::insertRow("yprk", {{"商品大类", "文具"}, {"商品名称", "笔"}, {"商品规格", ""}, {"商品编码", "B"}});
  dialog()->show();
  QCOMPARE(dialog()->xzflag, 0);
  QCOMPARE(combos(), (QStringList{"", "", "", ""}));
  QVERIFY(f()->Com_productClass->items().contains("文具"));
}

// A clicked row is the product; Enter confirms it into the sales panel,
// with the row's specification chosen among the code's.
void TestFindCode::gridPickConfirmed() {
  open();
  m_w->activateSheet("spSkinTabSheet2");
  f()->Edbh->setText("42");
  DataGrid *g = f()->DBGridEhCX;
  QCOMPARE(gridTexts(g), QStringList{tv42 + "|1"});
  QCOMPARE(g->fields().last(), QString("库存数"));
  QCOMPARE(g->sortMarker("商品大类"), DataGrid::Marker::Down);

  // A row without a code picks nothing.
  f()->Edbh->setText("袋");
  dialog()->DBGridEhCXCellClick(0);
  QCOMPARE(dialog()->xzflag, 0);
  QCOMPARE(combos(), (QStringList{"", "", "", ""}));

  f()->Edbh->setText("42");
  dialog()->DBGridEhCXCellClick(0);
  QCOMPARE(dialog()->xzflag, 1);
  QCOMPARE(combos(), (QStringList{"电器", "电视机", "42寸", "DSJ"}));

  QTest::keyClick(f()->Edbh, Qt::Key_Return);
  QCOMPARE(dialog()->result(), int(QDialog::Accepted));
  QVERIFY(!dialog()->isVisible());
  Ui::XsSheet *xs = XsSheet::of(m_w.get())->form();
  QCOMPARE(xs->Edit_productNumber->text(), QString("DSJ"));
  QCOMPARE(xs->Edit_productClass->text(), QString("电器"));
  QCOMPARE(xs->Edit_productmodul->text(), QString("42寸"));
  QCOMPARE(m_messages->texts(), QStringList());
}

void TestFindCode::confirmBeforePick_data() {
  QTest::addColumn<QStringList>("typed");
  QTest::addColumn<QStringList>("found");
  QTest::addColumn<QString>("message");

  QTest::newRow("found") << QStringList{"电", "", "寸", ""} << QStringList{tv39, tv42, tvHome}
                         << "请从下表中双击选中要销售的商品！";
  QTest::newRow("every text must match") << QStringList{"电器", "", "", "Z"} << QStringList{}
                                         << "未找到商品，请重新输入！";
}

// Enter before a pick searches with the combo texts and empties them; the
// dialog stays open, and a second Enter after a row click confirms.
void TestFindCode::confirmBeforePick() {
  QFETCH(QStringList, typed);
  QFETCH(QStringList, found);
  QFETCH(QString, message);

  open();
  f()->Com_productClass->setText(typed[0]);
  f()->Com_product->setText(typed[1]);
  f()->Com_model->setText(typed[2]);
  f()->Com_number->setText(typed[3]);
  QTest::keyClick(f()->Com_model->lineEdit(), Qt::Key_Return);

  QCOMPARE(gridTexts(f()->DBGridEhCX), found);
  QVERIFY(!f()->DBGridEhCX->hasField("库存数"));
  QCOMPARE(combos(), (QStringList{"", "", "", ""}));
  QCOMPARE(m_messages->texts(), QStringList{message});
  QCOMPARE(m_messages->messages().first().caption, QString("提示"));
  QVERIFY(dialog()->isVisible());
  QCOMPARE(dialog()->xzflag, 0);

  if (!found.isEmpty()) {
    f()->DBGridEhCX->setCurrentRow(1);
    QTest::keyClick(f()->Edbh, Qt::Key_F6); // into the grid, picking its row
    QCOMPARE(combos(), found[1].split('|'));
    QTest::keyClick(f()->DBGridEhCX, Qt::Key_Return);
    QCOMPARE(dialog()->result(), int(QDialog::Accepted));
  }
}

// The box hides the stock column at once and is kept in the settings.
void TestFindCode::stockBox() {
  open();
  QVERIFY(f()->RBkcs->isChecked());
  QVERIFY(f()->DBGridEhCX->hasField("库存数"));
  QCOMPARE(f()->DBGridEhCX->rowCount(), 6);

  f()->Edbh->setText("桌");
  QTest::mouseClick(f()->RBkcs, Qt::LeftButton);
  QCOMPARE(gridTexts(f()->DBGridEhCX), QStringList{table});
  QCOMPARE(m_w->sysini().readBool("Sys", "xskcs", true), false);

  dialog()->hide();
  dialog()->show();
  QVERIFY(!f()->RBkcs->isChecked());
  QCOMPARE(f()->Edbh->text(), QString());
  QCOMPARE(f()->DBGridEhCX->rowCount(), 6);
  QVERIFY(!f()->DBGridEhCX->hasField("库存数"));
}

// Esc closes with Cancel and the sales panel stays as it was.
void TestFindCode::escape() {
  open();
  f()->Edbh->setText("42");
  dialog()->DBGridEhCXCellClick(0);
  QTest::keyClick(f()->Com_productClass->lineEdit(), Qt::Key_Escape);
  QCOMPARE(dialog()->result(), int(QDialog::Rejected));
  QVERIFY(!dialog()->isVisible());
  QCOMPARE(XsSheet::of(m_w.get())->form()->Edit_productNumber->text(), QString());
}

// Enter on a focused button presses that button: 确定 confirms the picked
// row, 关闭 closes without it.
void TestFindCode::enterOnAFocusedButton_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("result");
  QTest::newRow("确定") << "But_sure" << int(QDialog::Accepted);
  QTest::newRow("the second 确定") << "spSkinButton1" << int(QDialog::Accepted);
  QTest::newRow("关闭") << "sbcancel" << int(QDialog::Rejected);
}

void TestFindCode::enterOnAFocusedButton() {
  QFETCH(QString, button);
  QFETCH(int, result);
  open();
  m_w->activateSheet("spSkinTabSheet2");
  f()->Edbh->setText("42");
  dialog()->DBGridEhCXCellClick(0);
  auto *b = dialog()->findChild<QPushButton *>(button);
  QVERIFY(b);
  b->setFocus(Qt::TabFocusReason);
  QTest::keyClick(b, Qt::Key_Return);
  QCOMPARE(dialog()->result(), result);
  QVERIFY(!dialog()->isVisible());
  QCOMPARE(XsSheet::of(m_w.get())->form()->Edit_productNumber->text(),
           result == int(QDialog::Accepted) ? QString("DSJ") : QString());
}

// The purchase panel's finder: a double click on a found row confirms it and
// the panel takes the product.
void TestFindCode::purchaseFinder() {
  open();
  dialog()->hide();
  dialog()->findmode = "pljh";
  m_drive = [](QDialog *dialog) {
    auto *d = qobject_cast<TFrm_findcode *>(dialog);
    QVERIFY(d);
    QCOMPARE(d->findmode, QString());
    d->form()->Edbh->setText("a_b");
    DataGrid *g = d->form()->DBGridEhCX;
    QCOMPARE(g->rowCount(), 1);
    const QRect cell = g->visualRect(g->model()->index(0, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(d->xzflag, 1);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
  };
  QTest::mouseClick(CgSheet::of(m_w.get())->form()->spSkinSpeedButton1, Qt::LeftButton);
  QCOMPARE(dialog()->result(), int(QDialog::Accepted));
  Ui::CgSheet *cg = CgSheet::of(m_w.get())->form();
  QCOMPARE((QStringList{cg->Com_productClass->text(), cg->Com_product->text(), cg->Com_model->text(),
                        cg->Com_number->text()}),
           (QStringList{"家具", "椅子", "a_b", "YZ"}));
  QCOMPARE(m_messages->texts(), QStringList());
}

QTEST_MAIN(TestFindCode)
#include "tst_findcode.moc"
