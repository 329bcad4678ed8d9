// A shop file with odd dates: the year 9999 (the date fields take it), the
// year 1, empty, missing and malformed date texts of an old file, dates with
// a time. Every list of years ends and lists the years the lines can be
// found under, on every sheet and dialog that offers them; the last year,
// month and day find their lines in every view of a period.
#include "accounts/commission.h"
#include "accounts/debtstats.h"
#include "accounts/finalincome.h"
#include "accounts/incomeexpense.h"
#include "accounts/profitstats.h"
#include "accounts/salesstats.h"
#include "accounts/staffcuststats.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/periodfilter.h"
#include "documents/querylists.h"
#include "documents/recordlists.h"
#include "documents/stockprofit.h"
#include "platform/dbconn.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// One purchase per purchase date, one sale and one repayment per sales date;
// a null date leaves the column NULL.
void seedDates(const QVariantList &purchases, const QVariantList &sales) {
  for (const QVariant &d : sales)
    seed::insertRow("hkjl", {{"PeoHYcode", "客甲"}, {"HKJE", 1.0}, {"HKRQ", d}, {"HDLX", "客户还款"}});
  for (const QVariant &d : purchases)
    seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                             {"入库数量", 1.0}, {"入库单价", 10.0}, {"合计", 10.0}, {"已付金额", 10.0},
                             {"欠款金额", 0.0}, {"入库日期", d}});
  for (const QVariant &d : sales)
    seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                             {"出库数量", 1.0}, {"出库单价", 15.0}, {"合计", 15.0}, {"已付金额", 15.0},
                             {"欠款金额", 0.0}, {"出库日期", d}});
}

QStringList sortedUnion(const QStringList &a, const QStringList &b) {
  QList<int> years;
  for (const QString &y : a + b)
    if (!years.contains(y.toInt()))
      years << y.toInt();
  std::sort(years.begin(), years.end());
  QStringList out;
  for (int y : years)
    out << QString::number(y);
  return out;
}

QStringList itemsOf(QWidget *w) {
  if (auto *c = qobject_cast<ComboBox *>(w))
    return c->items();
  QStringList out;
  if (auto *c = qobject_cast<QComboBox *>(w))
    for (int i = 0; i < c->count(); ++i)
      out << c->itemText(i);
  return out;
}

// The rows of a statement.
int rowsOf(const QString &sql, const QVariantList &binds) {
  QSqlQuery q = db::exec(sql, binds);
  int n = 0;
  while (q.next())
    ++n;
  return n;
}

// The sum of one column over the rows of a statement.
double sumOf(const QString &sql, const QVariantList &binds, const QString &column) {
  QSqlQuery q = db::exec(sql, binds);
  double sum = 0;
  while (q.next())
    sum += q.value(q.record().indexOf(column)).toDouble();
  return sum;
}

// The value of one column in the row whose first column is `key`.
double valueAt(const QString &sql, const QVariantList &binds, int key, const QString &column) {
  QSqlQuery q = db::exec(sql, binds);
  while (q.next())
    if (q.value(0).toInt() == key)
      return q.value(q.record().indexOf(column)).toDouble();
  return -1;
}

} // namespace

using Dates = QVariantList;

class TestOddDates : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void yearWalk_data();
  void yearWalk();
  void everyYearList_data();
  void everyYearList();
  void lastPeriods_data();
  void lastPeriods();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
};

void TestOddDates::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  seed::freshDatabase();
}

void TestOddDates::cleanup() {
  resetHooks();
  m_messages.reset();
  m_folder.reset();
}

// The years of the purchases and of the sales, walked over the date index.
// A text without four leading digits names no year and is passed over, also
// where readable dates follow it.
void TestOddDates::yearWalk_data() {
  QTest::addColumn<Dates>("purchases");
  QTest::addColumn<Dates>("sales");
  QTest::addColumn<QStringList>("purchaseYears");
  QTest::addColumn<QStringList>("salesYears");
  QTest::newRow("nothing") << Dates{} << Dates{} << QStringList{} << QStringList{};
  QTest::newRow("the year 9999") << Dates{"2024-05-06", "9999-01-01"} << Dates{"9999-12-31 23:59:59"}
                                 << QStringList{"2024", "9999"} << QStringList{"9999"};
  QTest::newRow("the year 1 before 1999") << Dates{"0001-02-03"} << Dates{"0001-01-01", "1999-06-01"}
                                          << QStringList{"1"} << QStringList{"1", "1999"};
  QTest::newRow("empty, missing and malformed texts")
      << Dates{"1-2-3", "1999-01-01", "0000-01-01"}
      << Dates{"", QVariant(), "abc", "20 4-01-01", "2023-06-01", "2x24-01-01", "2025/7/8"}
      << QStringList{"1999"} << QStringList{"2023", "2025"};
  QTest::newRow("dates with a time") << Dates{"2024-05-06 00:00:00", "2025-01-01 08:00:00"}
                                     << Dates{"2024-05-06 10:11:12"} << QStringList{"2024", "2025"}
                                     << QStringList{"2024"};
}

void TestOddDates::yearWalk() {
  QFETCH(Dates, purchases);
  QFETCH(Dates, sales);
  QFETCH(QStringList, purchaseYears);
  QFETCH(QStringList, salesYears);
  seedDates(purchases, sales);
  using periodfilter::YearsOf;
  QCOMPARE(periodfilter::years(YearsOf::Purchases), purchaseYears);
  QCOMPARE(periodfilter::years(YearsOf::Sales), salesYears);
  QCOMPARE(periodfilter::years(YearsOf::SalesAndPurchases), sortedUnion(purchaseYears, salesYears));
  // The monthly statistics, the query panels and the repayment history
  // offer the same years.
  QCOMPARE(salesstats::salesYears(), salesYears);
  QCOMPARE(debtstats::historyYears(), salesYears);
  QCOMPARE(querylists::yearKindYears(Side::Purchase), purchaseYears);
  QCOMPARE(querylists::monthKindYears(), sortedUnion(purchaseYears, salesYears));
}

// The program as a user gets it: every period choice of every sheet and
// dialog is clicked, and each list of years holds exactly the years of the
// lines (the month lists and "所有年" aside).
void TestOddDates::everyYearList_data() {
  QTest::addColumn<Dates>("dates");
  QTest::addColumn<QStringList>("years");
  QTest::newRow("the year 9999") << Dates{"2024-05-06", "9999-12-31 23:59:59"} << QStringList{"2024", "9999"};
  QTest::newRow("the year 1 and the texts of an old file")
      << Dates{"", QVariant(), "abc", "20 4-01-01", "0001-01-01", "1999-06-01 10:11:12"} << QStringList{"1", "1999"};
}

void TestOddDates::everyYearList() {
  QFETCH(Dates, dates);
  QFETCH(QStringList, years);
  seedDates(dates, dates);
  const QStringList kinds{"按月查询", "按年查询", "按月提成", "按年提成"};
  const QStringList months = periodfilter::months();
  QStringList checked;
  auto check = [&](QWidget *root) {
    for (QRadioButton *r : root->findChildren<QRadioButton *>())
      if (kinds.contains(r->text()))
        r->click();
    for (QWidget *c : root->findChildren<QWidget *>()) {
      const QString name = c->objectName();
      if (!name.contains("year", Qt::CaseInsensitive) && !name.contains("seltime", Qt::CaseInsensitive))
        continue;
      if (!qobject_cast<ComboBox *>(c) && !qobject_cast<QComboBox *>(c))
        continue;
      QStringList items = itemsOf(c);
      items.removeAll("所有年");
      if (items == months)
        continue;
      QVERIFY2(items == years, qPrintable(name + ": " + items.join(',')));
      checked << name;
    }
  };
  Navigation::setModalRunner([&](QDialog *d) {
    d->show();
    check(d);
    d->hide();
  });
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  // The sales statistics fill their years when shown; the dialogs are
  // checked while they are open.
  for (const char *h : {"N1Click", "NRXSTJClick", "N2Click", "NKHXSTJClick", "BTYGTCClick", "KHQKTJClick",
                        "GHSQKTJClick", "SBKCCKClick"})
    QVERIFY2(w->runHandler(h), h);
  check(w);
  // Stock and profit, the two query panels, final income, income and
  // expense, the four sales statistics, customer profit and staff
  // performance, commission and the debt statistics.
  for (const char *name : {"cbbcomyear", "com_seltimeXSTJ", "cgcbbcomyear", "com_seltime1", "xscbbcomyear",
                           "com_seltime", "lrcomyear", "com_seltimeLR", "jycomyear", "com_seltimesz", "Com_year",
                           "comdayyear", "Com_peryear", "comkhtjyear", "cbbcomyearKHLR", "cbbcomyearYGLR",
                           "com_seltimeYGLR"})
    QVERIFY2(checked.contains(name), name);
  QVERIFY2(checked.size() >= 20, qPrintable(checked.join(',')));
  QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

// A line of the last day of 9999 (a purchase of 10, a sale of 2 for 30 with
// 5 owed, an expense) among lines of 2024: the last year, its December and
// its last day find it in every view of a period.
void TestOddDates::lastPeriods_data() {
  QTest::addColumn<QString>("view");
  QTest::addColumn<QStringList>("periods"); // of the view: year, month, day
  QTest::addColumn<double>("found");
  const QStringList all{"year", "month", "day"};
  QTest::newRow("sales list by period") << "sales list" << all << 1.0;
  QTest::newRow("sales query panel") << "query panel" << all << 1.0;
  QTest::newRow("monthly and daily statistics: December, the 31st") << "sales statistics" << QStringList{"month", "day"}
                                                                   << 30.0;
  QTest::newRow("staff and customer statistics") << "party statistics" << QStringList{"year", "month"} << 30.0;
  QTest::newRow("stock and profit: sold") << "stock sold" << all << 2.0;
  QTest::newRow("stock and profit: bought") << "stock bought" << all << 10.0;
  QTest::newRow("customer profit") << "customer profit" << all << 30.0;
  QTest::newRow("commission") << "commission" << all << 30.0;
  QTest::newRow("final income: paid for sales") << "final income" << all << 25.0;
  QTest::newRow("owed lines") << "owed lines" << all << 1.0;
  QTest::newRow("income and expense") << "income and expense" << all << 1.0;
}

void TestOddDates::lastPeriods() {
  QFETCH(QString, view);
  QFETCH(QStringList, periods);
  QFETCH(double, found);
  for (const char *d : {"2024-05-06", "9999-12-31"})
    seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                             {"入库数量", 10.0}, {"入库单价", 10.0}, {"合计", 100.0}, {"已付金额", 100.0},
                             {"欠款金额", 0.0}, {"入库日期", d}, {"单据号", ""}, {"备注", ""}});
  for (const char *d : {"2024-05-06 09:00:00", "9999-12-31 23:59:59"})
    seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                             {"出库数量", 2.0}, {"出库单价", 15.0}, {"合计", 30.0}, {"已付金额", 25.0},
                             {"欠款金额", 5.0}, {"客户", "客甲"}, {"出库人", "超级用户"}, {"出库日期", d},
                             {"单据号", ""}, {"备注", ""}});
  for (const char *d : {"2024-05-06", "9999-12-31"})
    seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -50.0}, {"日期", d}, {"经手人", "超级用户"}});

  const QDate last(9999, 12, 31);
  for (const QString &period : periods) {
    const int kind = period == "day" ? 0 : period == "month" ? 1 : 2; // the radio items' order
    StockQuery stock;
    stock.kind = StockPeriodKind(kind);
    stock.year = "9999";
    stock.month = "12";
    stock.day = last;
    double got = -1;
    if (view == "sales list") {
      ListOptions o;
      o.side = Side::Sales;
      o.period = {"9999", kind == 2 ? "0" : kind == 1 ? "12" : "12-31"};
      const ListStatement s = listStatement(o);
      got = rowsOf(s.sql, s.binds);
    } else if (view == "query panel") {
      querylists::Query q;
      q.period = querylists::PeriodKind(kind);
      q.year = "9999";
      q.month = "12";
      q.day = last;
      const ListStatement s = querylists::queryStatement(q);
      got = rowsOf(s.sql, s.binds);
    } else if (view == "sales statistics") {
      const salesstats::Statement s =
          kind == 1 ? salesstats::monthlyStatement("9999") : salesstats::dailyStatement("9999", "12");
      got = valueAt(s.sql, s.binds, kind == 1 ? 12 : 31, "销售出货金额");
    } else if (view == "party statistics") {
      for (const auto party : {staffcuststats::Staff, staffcuststats::Customer}) {
        const salesstats::Statement s =
            staffcuststats::partyStatement(party, "9999", kind == 1 ? QString("12") : staffcuststats::allMonths());
        QCOMPARE(sumOf(s.sql, s.binds, "销售金额"), found);
      }
      continue;
    } else if (view.startsWith("stock")) {
      const StockStatement s = stockStatement(stock);
      got = sumOf(s.sql, s.binds, view == "stock bought" ? "进货数量" : "出货数量");
    } else if (view == "customer profit") {
      profitstats::Query q;
      q.kind = stock.kind;
      q.year = stock.year;
      q.month = stock.month;
      q.day = last;
      const profitstats::Statement s = profitstats::master(profitstats::By::Customer, q);
      got = sumOf(s.sql, s.binds, "销售金额合计");
    } else if (view == "commission") {
      commission::Query q;
      q.period = commission::Period(kind);
      q.year = "9999";
      q.month = "12";
      q.day = last;
      const commission::Statement s = commission::statement(q);
      got = sumOf(s.sql, s.binds, "销售金额合计");
    } else if (view == "final income") {
      got = finalincome::compute(stock).sales;
    } else if (view == "owed lines") {
      debtstats::Filter f;
      f.period = querylists::PeriodKind(kind);
      f.year = "9999";
      f.month = "12";
      f.day = last;
      const debtstats::Statement s = debtstats::lines(debtstats::Kind::Customer, f);
      got = rowsOf(s.sql, s.binds);
    } else if (view == "income and expense") {
      incomeexpense::Query q;
      q.period = incomeexpense::PeriodKind(kind);
      q.year = 9999;
      q.month = 12;
      q.day = last;
      const ListStatement s = incomeexpense::queryStatement(q);
      got = rowsOf(s.sql, s.binds);
    }
    QVERIFY2(got == found, qPrintable(QString("%1: %2").arg(period).arg(got)));
  }
}

QTEST_MAIN(TestOddDates)
#include "tst_odddates.moc"
