// Every grid of the program, as main() builds it, on a shop with large
// figures (totals of 1e6 to 1e9, negative totals), 16-character partner
// names, 13-character notes and long product names: at 1280x720 and at
// 1024x768 each column fits its title, footer and values (texts up to the
// cap, longer ones sharing the room left), a cut cell tells its whole text
// as its tooltip, and no computed figure shows a binary tail. The trading
// and partner lists are checked on a first start and on a later start that
// loads the column layouts the first start saved from empty lists. A screen
// reader finds each grid's footer row and titles (gridcheck::unreadable).
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/numtext.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QAbstractButton>
#include <QDate>
#include <QDialog>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

namespace {

const QString kCustomer = QStringLiteral("海淀区中关村大街电子商城有限公司"); // 16 characters
const QString kSupplier = QStringLiteral("深圳市华强北电子元件批发有限公司"); // 16 characters
const QString kParty = QStringLiteral("北京朝阳区物业管理服务有限公司");
const QString kNote = QStringLiteral("客户要求下周三前送货到门口"); // 13 characters
const QString kProduct = QStringLiteral("全自动滚筒洗衣机XQG100-HBD14126L");

QString today() { return numtext::dateText(QDate::currentDate()); }

void purchase(const QString &name, double qty, double price, double paid, const QString &number,
              double total = 0) {
  if (total == 0)
    total = qty * price;
  seed::insertRow("yprk", {{"商品大类", "大型家用电器"}, {"商品名称", name}, {"商品规格", "10公斤变频滚筒"},
                           {"商品编码", name == kProduct ? "QZDGTXYJ" : "BX"}, {"入库数量", qty},
                           {"入库单价", price}, {"合计", total}, {"已付金额", paid}, {"欠款金额", total - paid},
                           {"供货商", kSupplier}, {"入库人", "超级用户"}, {"入库日期", today()},
                           {"单据号", number}, {"备注", kNote}});
}

void sale(const QString &name, double qty, double price, double paid) {
  const double total = qty * price;
  seed::insertRow("ypck", {{"商品大类", "大型家用电器"}, {"商品名称", name}, {"商品规格", "10公斤变频滚筒"},
                           {"商品编码", name == kProduct ? "QZDGTXYJ" : "BX"}, {"出库数量", qty},
                           {"出库单价", price}, {"合计", total}, {"已付金额", paid}, {"欠款金额", total - paid},
                           {"客户", kCustomer}, {"出库人", "超级用户"}, {"出库日期", today()},
                           {"单据号", "202401010001A"}, {"备注", kNote}});
}

// The shop: every list of the program gets rows, dated today (the month
// views show the current month).
void seedShop() {
  db::Transaction t;
  purchase(kProduct, 3, 12345.6789, 3 * 12345.6789, "202401010002B");
  purchase(kProduct, 1000, 999999.99, 500000000, "202401010003C");
  purchase(kProduct, -2, 12345.6789, -2 * 12345.6789, "202401010004D");
  // Three for 11: the unit cost repeats, and profits on it have no end.
  purchase(QStringLiteral("双门冰箱"), 3, 3.6667, 11, "202401010005E", 11);
  sale(kProduct, 100, 15000.5, 1000000);
  sale(kProduct, -1, 15000.5, -15000.5);
  sale(QStringLiteral("双门冰箱"), 7000000, 0.0001, 700);
  for (const auto &[type, name] : {std::pair{"1", kCustomer}, std::pair{"2", kSupplier}, std::pair{"3", kParty}})
    seed::insertRow("KhGHS", {{"Peocode", name}, {"Peotype", type}, {"PeoContPeoname", "王大明"},
                              {"PeoCompanyname", name + "分公司"}, {"PeoTel", "010-88886666"},
                              {"Peomobil", "13800138000"}, {"PeoAddr", "北京市海淀区中关村大街一号电子大厦"},
                              {"PeoMemo", kNote}});
  seed::insertRow("zjsz", {{"日期", today()}, {"活动名称", "员工工资(经营支出)"}, {"往来单位", kParty},
                           {"金额", -1800819643.5}, {"经手人", "超级用户"}, {"备注", kNote}});
  seed::insertRow("zjsz", {{"日期", today()}, {"活动名称", "服务收入(经营收入)"}, {"往来单位", kParty},
                           {"金额", 1500003000.25}, {"经手人", "超级用户"}, {"备注", kNote}});
  seed::insertRow("hkjl", {{"PeoHYcode", kCustomer}, {"spmc", kProduct}, {"HKJE", 123456789.5},
                           {"HDLX", "客户还款"}, {"HKRQ", today()}, {"JSR", "超级用户"}, {"bz", kNote}});
  seed::insertRow("hdmc", {{"活动类型", "经营支出"}, {"活动名称", "员工工资"}, {"备注", kNote}});
  seed::insertRow("userinfo", {{"userId", "cashier01"}, {"userName", "收银员张晓明"}, {"ckright", 1}});
  // As long as the text box takes.
  seed::insertRow("cydx", {{"短信内容", QString(500, QChar(0x8D3A))}});
  t.commit();
}

// A number shown with more than five decimals: the tail of a computed real.
QStringList tails(DataGrid *g) {
  static const QRegularExpression tail(QStringLiteral("^-?\\d+\\.\\d{6,}$"));
  QStringList out;
  for (int r = 0; r < std::min(g->rowCount(), 50); ++r)
    for (const DataGrid::ColumnInfo &c : g->visibleColumns())
      if (const QString t = g->text(r, c.field); tail.match(t).hasMatch())
        out << QStringLiteral("%1 row %2: %3").arg(c.field).arg(r).arg(t);
  return out;
}

} // namespace

class TestGridWidths : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void everyGridFits_data();
  void everyGridFits();

private:
  // Starts the program as main() does; seeded, the shop gets its lines
  // before the login.
  TFrm_shopmanage *start(bool seeded);
  // Runs the steps; dialogs opened on the way are checked when they are the
  // one named, else driven by the steps meant for them.
  void check(QWidget *root, const QStringList &grids, const QString &where);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

void TestGridWidths::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
}

void TestGridWidths::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

TFrm_shopmanage *TestGridWidths::start(bool seeded) {
  m_login.reset();
  m_login = startProgram();
  if (seeded)
    seedShop();
  TFrm_shopmanage *w = logIn(m_login.get());
  if (!w)
    FAIL_SETUP("no login");
  w->show();
  if (!QTest::qWaitForWindowExposed(w))
    FAIL_SETUP("main window not shown");
  // Not maximised: as large as a 1280x720 screen.
  w->setWindowState(Qt::WindowNoState);
  w->resize(1280, 720);
  if (!QTest::qWaitFor([w] { return w->size() == QSize(1280, 720); }))
    FAIL_SETUP("main window not at 1280x720");
  return w;
}

void TestGridWidths::check(QWidget *root, const QStringList &grids, const QString &where) {
  QApplication::processEvents();
  for (QString name : grids) {
    // "<grid>!<field>": that column shows whole without a sideways scroll.
    const QString inView = name.section('!', 1);
    name = name.section('!', 0, 0);
    // A sheet's grid: the one on the sheet shown (the statistics sheets
    // share names of their parts).
    DataGrid *g = root->findChild<DataGrid *>(name);
    QVERIFY2(g, qPrintable(where + ": no grid " + name));
    QVERIFY2(g->isVisible(), qPrintable(where + ": " + name + " not shown"));
    QVERIFY2(g->rowCount() > 0, qPrintable(where + ": " + name + " lists nothing"));
    const QString at = QStringLiteral("%1 %2 at %3 px").arg(where, name).arg(g->window()->width());
    const QStringList cut = gridcheck::cutColumns(g);
    QVERIFY2(cut.isEmpty(), qPrintable(at + ": " + cut.join("; ")));
    if (!inView.isEmpty()) {
      int end = 0;
      for (const DataGrid::ColumnInfo &c : g->visibleColumns()) {
        end += c.width;
        if (c.field == inView)
          break;
      }
      QVERIFY2(end <= g->viewport()->width(), qPrintable(QStringLiteral("%1: %2 ends at %3 px of %4")
                                                             .arg(at, inView)
                                                             .arg(end)
                                                             .arg(g->viewport()->width())));
    }
    const QStringList hidden = gridcheck::hiddenRows(g);
    QVERIFY2(hidden.isEmpty(), qPrintable(at + ": " + hidden.join("; ")));
    const QStringList tips = gridcheck::wrongTips(g);
    QVERIFY2(tips.isEmpty(), qPrintable(at + ": " + tips.join("; ")));
    const QStringList tailed = tails(g);
    QVERIFY2(tailed.isEmpty(), qPrintable(at + ": " + tailed.join("; ")));
    const QStringList unread = gridcheck::unreadable(g);
    QVERIFY2(unread.isEmpty(), qPrintable(at + ": " + unread.join("; ")));
  }
}

void TestGridWidths::everyGridFits_data() {
  QTest::addColumn<QStringList>("steps"); // handlers; "row:<grid>" picks a grid's first row
  QTest::addColumn<QString>("dialog");    // the dialog checked ("" the main window)
  QTest::addColumn<QStringList>("drive"); // "<dialog>:<button>" clicked, "<dialog>:<combo>=<text>" typed
  QTest::addColumn<QStringList>("grids");
  QTest::addColumn<bool>("layouts"); // a first start on the empty shop saved the layouts
  const QStringList none;
  for (bool layouts : {false, true}) {
    const QByteArray l = layouts ? ", saved layout" : "";
    QTest::newRow("采购进货" + l) << QStringList{"SBCgjhClick"} << "" << none << QStringList{"DBGridEh1"} << layouts;
    QTest::newRow("采购退货" + l) << QStringList{"MenuItem2Click"} << "" << none << QStringList{"DBGridEh1"} << layouts;
    QTest::newRow("销售出货" + l) << QStringList{"SBXschClick"} << "" << none << QStringList{"DBGridEh2"} << layouts;
    QTest::newRow("客户退货" + l) << QStringList{"MenuItem4Click"} << "" << none << QStringList{"DBGridEh2"} << layouts;
    QTest::newRow("客户管理" + l) << QStringList{"SBKhglClick"} << "" << none << QStringList{"DBGridEh5"} << layouts;
    QTest::newRow("供货商管理" + l) << QStringList{"MenuItem6Click"} << "" << none << QStringList{"DBGridEh5"} << layouts;
    QTest::newRow("往来单位管理" + l) << QStringList{"MenuwldwClick"} << "" << none << QStringList{"DBGridEh5"} << layouts;
  }
  QTest::newRow("库存查看") << QStringList{"SBKCCKClick"} << "" << none << QStringList{"DBGridEh3"} << false;
  QTest::newRow("商品利润") << QStringList{"SBKCLRClick"} << "" << none << QStringList{"DBGridEh3"} << false;
  QTest::newRow("员工管理") << QStringList{"SBYGGLClick"} << "" << none << QStringList{"DBGridEh4"} << false;
  // 修改 opens the edit panel above the list.
  QTest::newRow("员工管理, 修改") << QStringList{"SBYGGLClick", "row:DBGridEh4", "click:Button_change"} << "" << none
                            << QStringList{"DBGridEh4"} << false;
  QTest::newRow("其他收支, 最终收益") << QStringList{"SBSZClick"} << "" << none << QStringList{"DBGridEh6", "DBGridEh7"}
                                << false;
  QTest::newRow("月销售统计") << QStringList{"N1Click"} << "" << none << QStringList{"DBGridEh9"} << false;
  QTest::newRow("日销售统计") << QStringList{"NRXSTJClick"} << "" << none << QStringList{"DBGridEh11"} << false;
  QTest::newRow("员工销售统计") << QStringList{"N2Click"} << "" << none << QStringList{"DBGridEh8"} << false;
  QTest::newRow("客户销售统计") << QStringList{"NKHXSTJClick"} << "" << none << QStringList{"DBGridEh10"} << false;
  QTest::newRow("客户利润") << QStringList{"MenuKHLRClick"} << "" << none << QStringList{"DGkhlr", "DGkhlrmx"} << false;
  QTest::newRow("员工销售业绩") << QStringList{"MenuYGLRClick"} << "" << none << QStringList{"DGYGLR", "DGYGlrmx"}
                          << false;
  QTest::newRow("员工提成") << QStringList{"BTYGTCClick"} << "TFrmYGTC" << none << QStringList{"DBYGTC"} << false;
  QTest::newRow("客户欠款还款统计") << QStringList{"KHQKTJClick"} << "TFrmKHqkhk"
                            << QStringList{"TFrmKHqkhk:row=DBGridEh1"} << QStringList{"DBGridEh1", "DBGridEh2"} << false;
  QTest::newRow("供货商欠款还款统计") << QStringList{"GHSQKTJClick"} << "TFrmGHSqkhk"
                             << QStringList{"TFrmGHSqkhk:row=DBGridEh1"} << QStringList{"DBGridEh1", "DBGridEh2"}
                             << false;
  QTest::newRow("还款记录") << QStringList{"KHQKTJClick"} << "TFrmKHqkhk" << QStringList{"TFrmKHqkhk:page=1"}
                        << QStringList{"DBhkjl"} << false;
  QTest::newRow("群发短信") << QStringList{"NQFDXClick"} << "TFrmQFDXPT" << none << QStringList{"DBKH!手机"} << false;
  QTest::newRow("常用短信") << QStringList{"NQFDXClick"} << "TFrmCYDX" << QStringList{"TFrmQFDXPT:BtnEditCK"}
                        << QStringList{"DBGridEh1"} << false;
  QTest::newRow("活动管理") << QStringList{"SBSZClick", "click:spSkinSpeedButton3"} << "TFrmHdlx" << none
                        << QStringList{"DBGridEh7"} << false;
  QTest::newRow("客户还款") << QStringList{"SBXschClick", "btnhyhkClick"} << "TFrmHK"
                        << QStringList{"TFrmHK:hykh=" + kCustomer} << QStringList{"DBqkhk"} << false;
  QTest::newRow("查找商品") << QStringList{"SBCgjhClick", "spSkinSpeedButton1Click"} << "Frm_findcode" << none
                        << QStringList{"DBGridEhCX"} << false;
  QTest::newRow("批量修改销售单") << QStringList{"SBXschClick", "row:DBGridEh2", "XSEDITPLMenuClick"} << "TFplch"
                           << none << QStringList{"DBGridEh2"} << false;
  QTest::newRow("批量修改进货单") << QStringList{"SBCgjhClick", "row:DBGridEh1", "CGEDITPLMenuClick"} << "TFpljh"
                           << none << QStringList{"DBGridEh2"} << false;
  QTest::newRow("批量选择商品") << QStringList{"SBCgjhClick", "CGADDPLMenuClick"} << "TFrm_findcodepl"
                          << QStringList{"TFpljh:btnPLXZSP"} << QStringList{"DBGridEhCX"} << false;
}

void TestGridWidths::everyGridFits() {
  QFETCH(QStringList, steps);
  QFETCH(QString, dialog);
  QFETCH(QStringList, drive);
  QFETCH(QStringList, grids);
  QFETCH(bool, layouts);
  if (layouts) {
    // The first start, on the empty shop, saves every list's layout.
    TFrm_shopmanage *w = start(false);
    for (const char *h : {"SBCgjhClick", "MenuItem2Click", "SBXschClick", "MenuItem4Click", "SBKhglClick",
                          "MenuItem6Click", "MenuwldwClick"}) {
      QVERIFY(w->runHandler(QString::fromLatin1(h)));
      // The empty list's titles read as they show.
      for (DataGrid *g : w->pagecontrol_xz()->currentWidget()->findChildren<DataGrid *>())
        if (g->isVisible()) {
          const QStringList unread = gridcheck::unreadable(g);
          QVERIFY2(unread.isEmpty(), qPrintable(QString(h) + ": " + unread.join("; ")));
        }
    }
    m_login.reset();
    m_messages->clear(); // the hints of an empty shop
    QVERIFY(QFile::exists(m_folder->file("jxcplcolumn/cgthcolumn.ini")));
    QVERIFY(QFile::exists(m_folder->file("jxcplcolumn/wldwcolumn.ini")));
  }
  TFrm_shopmanage *w = start(true);
  bool seen = dialog.isEmpty();
  Navigation::setModalRunner([&](QDialog *d) {
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    for (const QString &step : drive) {
      const QString target = step.section(':', 0, 0), action = step.section(':', 1);
      if (target != d->objectName())
        continue;
      if (action.contains('=')) {
        const QString name = action.section('=', 0, 0), text = action.section('=', 1);
        if (name == "page") {
          auto *tabs = d->findChild<QTabWidget *>();
          QVERIFY(tabs);
          tabs->setCurrentIndex(text.toInt());
        } else if (name == "row") {
          // A click on the first row of a grid (a party, to list its lines).
          auto *g = d->findChild<DataGrid *>(text);
          QVERIFY2(g && g->rowCount() > 0, qPrintable(text));
          QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
        } else {
          auto *combo = d->findChild<ComboBox *>(name);
          QVERIFY2(combo, qPrintable(name));
          combo->setText(text);
        }
      } else {
        auto *b = d->findChild<QAbstractButton *>(action);
        QVERIFY2(b, qPrintable(action));
        b->click();
      }
    }
    if (d->objectName() == dialog) {
      seen = true;
      check(d, grids, dialog);
      // A dialog opens within the screen, at its own size.
    }
    d->hide();
  });
  for (const QString &step : steps) {
    if (step.startsWith("row:")) {
      auto *g = w->findChild<DataGrid *>(step.mid(4));
      QVERIFY(g && g->rowCount() > 0);
      // Clicked, as a user picks it.
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
      g->setCurrentRow(0);
      g->selectRow(0);
    } else if (step.startsWith("click:")) {
      auto *b = w->findChild<QAbstractButton *>(step.mid(6));
      QVERIFY2(b, qPrintable(step));
      b->click();
    } else {
      QVERIFY2(w->runHandler(step), qPrintable(step));
    }
  }
  QVERIFY2(seen, qPrintable(dialog + " did not open"));
  if (!dialog.isEmpty())
    return;
  QWidget *sheet = w->pagecontrol_xz()->currentWidget();
  check(sheet, grids, QTest::currentDataTag());
  w->resize(1024, 768);
  QTRY_COMPARE(w->width(), 1024);
  check(sheet, grids, QTest::currentDataTag());
  QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join("; ")));
}

QTEST_MAIN(TestGridWidths)
#include "tst_gridwidths.moc"
