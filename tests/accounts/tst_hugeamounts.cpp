// A shop file that already holds amounts far beyond what may be typed (a
// barcode scanned into the quantity before entries were checked, a damaged
// row): every sheet of the main window opens, lists, sums and paints them,
// the dialogs over them open, and nothing aborts.
#include "accounts/TFrmHK.h"
#include "accounts/TFrmYGTC.h"
#include "accounts/TFrmqkhk.h"
#include "accounts/accountsheets.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/xssheet.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <limits>

namespace {

QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

// A line with quantity, price, total and owed as given (paid = total - owed).
void tradeLine(bool purchase, const QString &partner, double qty, double price, double total, double owed) {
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
                                               {purchase ? "入库人" : "出库人", "超级用户"},
                                               {purchase ? "供货商" : "客户", partner}});
}

void seedHugeShop() {
  const double inf = std::numeric_limits<double>::infinity();
  tradeLine(true, "老供货商", 10, 8, 80, 0);
  // 9999999999 x 99999, stored before the entry checks.
  tradeLine(true, "老供货商", 9999999999.0, 99999, 999989999900001.0, 999989999900001.0);
  tradeLine(true, "老供货商", -1e300, 1e300, -inf, 1e20);
  tradeLine(false, "李四", 1, 15, 15, 5);
  tradeLine(false, "李四", 9999999999.0, 99999, 999989999900001.0, 1e15);
  tradeLine(false, "李四", 9e14, 9e14, 8.1e29, -9e14);
  tradeLine(false, "王五", -9999999999.0, 99999, -999989999900001.0, -1e15);
  seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -1e18}, {"日期", today()}, {"经手人", "超级用户"}});
  seed::insertRow("zjsz", {{"活动名称", "奖金分红收入(日常收入)"}, {"金额", 1e300}, {"日期", today()}, {"经手人", "超级用户"}});
  seed::insertRow("hkjl", {{"PeoHYcode", "李四"}, {"HKJE", 1e16}, {"HKRQ", today()}, {"HDLX", "客户还款"}});
}

} // namespace

class TestHugeAmounts : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void everySheetOpens();
  void salesFootersShowHugeSums();

private:
  std::unique_ptr<TFrm_shopmanage> open();

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  int m_dialogs = 0;
};

void TestHugeAmounts::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
  seedHugeShop();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
  m_dialogs = 0;
  // Each dialog shows and paints; the repayment dialog also pays everything
  // it lists, which names the line it cannot pay.
  Navigation::setModalRunner([this](QDialog *d) {
    ++m_dialogs;
    d->show();
    QVERIFY(!d->grab().isNull());
    if (auto *hk = qobject_cast<TFrmHK *>(d)) {
      hk->findChild<ComboBox *>("hykh")->setItemIndex(0);
      hk->findChild<QPushButton *>("btnqbhq")->click(); // the listed debt, summed as well as it goes
      QVERIFY(!hk->findChild<QLineEdit *>("hkje")->text().isEmpty());
      hk->findChild<QLineEdit *>("hkje")->setText("5");
      hk->findChild<QPushButton *>("btnbc")->click();
      QVERIFY(!hk->grab().isNull());
    }
    d->hide();
  });
}

void TestHugeAmounts::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestHugeAmounts::open() {
  auto w = openMainWindow(m_login.get(), {"all"});
  installRepayment(w.get());
  installDebtStats(w.get());
  installCommission(w.get());
  showWindow(w.get(), Shown::Visible);
  return w;
}

// Every page painted, then the handlers that list, sum or chart the file.
void TestHugeAmounts::everySheetOpens() {
  auto w = open();
  QTabWidget *pages = w->pagecontrol_xz();
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QApplication::processEvents();
    QVERIFY(!w->grab().isNull());
  }
  const QStringList handlers{"SBCgjhClick",  "MenuItem2Click", "SBXschClick",  "MenuItem4Click", "SBKCCKClick",
                             "SBKCLRClick",  "sbqbspbytjClick", "SBKhglClick", "szallbtnClick",  "N1Click",
                             "NRXSTJClick",  "N2Click",        "NKHXSTJClick", "BTQBKHLRClick",  "BTQBYGLRClick",
                             "btnhyhkClick", "btncghkClick",   "KHQKTJClick",  "GHSQKTJClick",   "BTYGTCClick"};
  for (const QString &h : handlers) {
    QVERIFY2(w->runHandler(h), qPrintable(h));
    QApplication::processEvents();
    QVERIFY2(!w->grab().isNull(), qPrintable(h));
  }
  QVERIFY(m_dialogs >= 4);
  // The values are shown, never refused by a conversion.
  for (const QString &t : m_messages->texts())
    QVERIFY2(!t.contains("金额超出范围"), qPrintable(t));
  QVERIFY(m_messages->texts().contains("勾取的记录中有超出范围的欠款金额1E15，不能还款"));
  QVERIFY(m_messages->texts().contains("勾取的记录中有超出范围的欠款金额999989999900001，不能还款"));
}

// The sales list shows the values and sums them as well as it goes; its
// footers paint.
void TestHugeAmounts::salesFootersShowHugeSums() {
  auto w = open();
  QVERIFY(w->runHandler("SBXschClick"));
  QVERIFY(w->runHandler("qbxsjlClick"));
  DataGrid *g = XsSheet::of(w.get())->DBGridEh2();
  QVERIFY(g->rowCount() >= 3);
  for (const char *f : {"出货数量", "合计", "已付金额", "欠款金额"})
    QVERIFY(!g->footerText(QString::fromUtf8(f)).isEmpty());
  QVERIFY(g->footerValue("合计") > 8e29);
  QVERIFY(!w->grab().isNull());
  QCOMPARE(m_messages->texts(), QStringList());
}

QTEST_MAIN(TestHugeAmounts)
#include "tst_hugeamounts.moc"
