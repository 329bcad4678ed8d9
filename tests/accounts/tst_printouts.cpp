// Every printout the program makes from a shown list, in the program as a
// user gets it, over a shop with large, negative and long values (1e9 and
// -1.8e9 amounts, 16-character names, 13-character notes, phone numbers):
// painted as the printer and the preview paint them, every text lies whole
// inside its box and every figure prints with all its digits and its sign.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportwindows.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/printcheck.h"
#include "support/program.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTabWidget>
#include <QtTest>

namespace {

// The customer text is reused as the contact code in KhGHS, the customer of every sale, the
// supplier of the purchase and the party of the expense and the repayment, so every list that
// names a party prints it.
const QString customer = QStringLiteral("华东区域总经销商一号门市部甲乙丙"); // 16 characters
const QString clerk = QStringLiteral("销售部第一小组组长兼任仓库管理员"); // 16 characters
// Also 16 characters, and the name on every seeded sale and purchase line.
const QString product = QStringLiteral("超薄液晶平板电视机一百寸旗舰型号");
// Used on the sales, the contact memo, the expense and the repayment, so each list with a note
// column prints it.
const QString note = QStringLiteral("月底前结清请勿再赊欠货款谢谢"); // 13 characters

// Each seeded date is the current day in yyyy-MM-dd form, so every row falls in the current day,
// month and year.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Stores one sales line whose unit price is total / quantity and whose paid amount is total -
// owed, so quantity must not be zero. For saleLine(10, 1500003000.55, 1500003000.55) the price is
// 150000300.055 and the paid amount 0.
void saleLine(double quantity, double total, double owed) {
  seed::insertRow(QStringLiteral("ypck"), {{"商品大类", "电器"},
                                            {"商品名称", product},
                                            {"商品规格", "100寸"},
                                            {"商品编码", "DSJ100"},
                                            {"出库数量", quantity},
                                            {"出库单价", total / quantity},
                                            {"合计", total},
                                            {"已付金额", total - owed},
                                            {"欠款金额", owed},
                                            {"出库日期", today()},
                                            {"出库人", clerk},
                                            {"客户", customer},
                                            {"单据号", "202612100001A"},
                                            {"备注", note}});
}

void seedShop() {
  seed::insertRow(QStringLiteral("KhGHS"), {{"Peocode", customer},
                                             {"Peotype", "1"},
                                             {"PeoContPeoname", "张三丰"},
                                             {"PeoCompanyname", "华东区域总经销商一号门市部有限公司"},
                                             {"PeoTel", "010-77778888"},
                                             {"Peomobil", "13800000000"},
                                             {"Peofax", "010-66667777"},
                                             {"PeoEmail", "zhangsan@example.com"},
                                             {"PeoQQ", "1234567890"},
                                             {"PeoAddr", "北京市朝阳区建国路八十八号现代城五号楼十层"},
                                             {"Peopostcode", "100022"},
                                             {"Peowww", "www.huadong-zongjingxiao.com"},
                                             {"PeoMemo", note}});
  // Net of the three sales: 1500003000.55 - 1800819643.05 + 1500003000.55 = 1199186358.05, the
  // figure the sales statistics must print; the two positive lines add up to 3000006001.1.
  saleLine(1000, 1500003000.55, 0);               // paid
  saleLine(-1200, -1800819643.05, 0);             // a return, paid back
  saleLine(10, 1500003000.55, 1500003000.55);     // owed
  // A fully paid purchase of 1000 at 999999.99999, total 999999999.99, whose supplier is the
  // customer text.
  seed::insertRow(QStringLiteral("ypRk"), {{"商品大类", "电器"},
                                            {"商品名称", product},
                                            {"商品规格", "100寸"},
                                            {"商品编码", "DSJ100"},
                                            {"入库数量", 1000.0},
                                            {"入库单价", 999999.99999},
                                            {"合计", 999999999.99},
                                            {"已付金额", 999999999.99},
                                            {"欠款金额", 0.0},
                                            {"入库日期", today()},
                                            {"入库人", clerk},
                                            {"供货商", customer}});
  // An expense of -1234567.89; the income and expense list must print it with its sign, the final
  // income without one.
  seed::insertRow(QStringLiteral("zjsz"), {{"日期", today()},
                                            {"活动名称", "房租(经营支出)"},
                                            {"往来单位", customer},
                                            {"金额", -1234567.89},
                                            {"经手人", clerk},
                                            {"备注", note}});
  // A customer repayment of 123456789.12, which the repayment history must print together with the
  // note and the clerk.
  seed::insertRow(QStringLiteral("hkjl"), {{"PeoHYcode", customer},
                                            {"HKRQ", today()},
                                            {"HKJE", 123456789.12},
                                            {"HDLX", "客户还款"},
                                            {"JSR", clerk},
                                            {"spmc", product},
                                            {"spgg", "100寸"},
                                            {"spbm", "DSJ100"},
                                            {"rq", today()},
                                            {"djh", "202612100001A"},
                                            {"bz", note}});
}

// Returns the first button of that object name that is visible within the widget's window, so a
// visible button wins over a hidden one with the same name. Otherwise it falls back to any child
// of that name, or nullptr when there is none.
QAbstractButton *buttonIn(QWidget *w, const QString &name) {
  for (QAbstractButton *b : w->findChildren<QAbstractButton *>(name))
    if (b->isVisibleTo(w->window()))
      return b;
  return w->findChild<QAbstractButton *>(name);
}

} // namespace

class TestPrintouts : public QObject {
  Q_OBJECT
private slots:
  // Runs resetHooks after each data row, because every row installs modal runners whose lambdas
  // refer to that row's locals.
  void cleanup() { resetHooks(); }
  void nothingIsCut_data();
  void nothingIsCut();
};

void TestPrintouts::nothingIsCut_data() {
  QTest::addColumn<QString>("opener");     // the main window's handler that shows the list
  QTest::addColumn<QString>("button");     // the print button
  QTest::addColumn<int>("page");           // the dialog's page of the button (-1: no dialog)
  QTest::addColumn<QStringList>("figures"); // texts that must print whole

  // With page -1 the button is pressed on the main window right after the opener has run.
  QTest::newRow("customer list") << "SBKhglClick" << "SBKHGLPrint" << -1
                                 << QStringList{"010-77778888", "13800000000", "zhangsan@example.com", customer};
  QTest::newRow("income and expense list") << "SBSZClick" << "szprintbtn" << -1
                                           << QStringList{"-1234567.89", note, customer};
  QTest::newRow("final income") << "SBSZClick" << "SBPrintZZSY" << -1
                                << QStringList{"1234567.89", "1500003000.55", "2802054210.93", "-1302051210.38"};
  // The net 1199186358.05 of the three sales, the sum 3000006001.1 of the two positive ones, and
  // the return on its own.
  QTest::newRow("monthly sales") << "N1Click" << "spSkinButton12" << -1
                                 << QStringList{"1199186358.05", "3000006001.1", "-1800819643.05"};
  QTest::newRow("daily sales") << "NRXSTJClick" << "BTDAYTJPRINT" << -1
                               << QStringList{"1199186358.05", "3000006001.1", "-1800819643.05"};
  QTest::newRow("staff sales") << "N2Click" << "spSkinButton6" << -1 << QStringList{clerk, "1199186358.05"};
  QTest::newRow("customer sales") << "NKHXSTJClick" << "spSkinButton16" << -1
                                  << QStringList{customer, "1199186358.05"};
  // With a page of 0 or more, the opener shows a dialog. That page's tab is made current before
  // the button is pressed.
  QTest::newRow("staff commission") << "BTYGTCClick" << "BTPrintYGLR" << 0
                                    << QStringList{clerk, "-300816642.5", "59959317.9025"};
  QTest::newRow("customer debt lines") << "KHQKTJClick" << "spSkinButton8" << 0
                                       << QStringList{customer, product, "1500003000.55"};
  // Same opener as the row above, with the button on the dialog's second tab.
  QTest::newRow("repayment history") << "KHQKTJClick" << "btxfprint" << 1
                                     << QStringList{customer, "123456789.12", note, clerk};
}

void TestPrintouts::nothingIsCut() {
  QFETCH(QString, opener);
  QFETCH(QString, button);
  QFETCH(int, page);
  QFETCH(QStringList, figures);

  TempProgramFolder folder;
  MessageRecorder messages;
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  // The shop is seeded after the login and before the opener shows any list.
  seedShop();

  QList<PreparedPage> pages;
  // Report windows run no modal loop here. A preview hands over its prepared pages, a later
  // preview replaces an earlier one's, and any other dialog is ignored.
  reportwindows::setModalRunner([&](QDialog *d) {
    if (auto *preview = qobject_cast<ReportPreviewWindow *>(d))
      pages = preview->document().preparedPages();
  });
  bool clicked = false;
  // QVERIFY2 inside the lambda only returns from the lambda. When the button is missing, clicked
  // stays false and the check after the opener fails the row.
  auto press = [&](QWidget *in) {
    QAbstractButton *b = buttonIn(in, button);
    QVERIFY2(b, qPrintable(button));
    b->click();
    clicked = true;
  };
  // A dialog shown by the opener is displayed and set to the row's tab when it has a tab widget
  // and page is not negative. Its button is then pressed and the dialog is hidden again.
  Navigation::setModalRunner([&](QDialog *d) {
    d->show();
    if (auto *tabs = d->findChild<QTabWidget *>(); tabs && page >= 0)
      tabs->setCurrentIndex(page);
    press(d);
    d->hide();
  });
  QVERIFY(w->runHandler(opener));
  if (page < 0)
    press(w);
  QVERIFY(clicked);
  // Any message text fails the row, and all recorded texts are shown in the failure.
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
  QVERIFY(!pages.isEmpty());

  QStringList printed;
  // Gathers every text of every page. contains() needs an element equal to the figure, so a figure
  // printed shortened, rounded or without its sign fails.
  for (const PreparedPage &p : pages)
    printed << p.allTexts();
  for (const QString &figure : figures)
    QVERIFY2(printed.contains(figure), qPrintable(figure + QStringLiteral(" not among: ") + printed.join('|')));
  // printcheck then lists every text that does not fit inside its box on the page.
  const QStringList cut = printcheck::cutTexts(pages);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

QTEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
