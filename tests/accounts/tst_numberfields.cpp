// Every field a user types a number into, with the texts that reach it by
// typing or pasting ("1,000", "1..5", ".", a minus sign, letters): each is
// refused in Chinese, naming the field that is wrong, never with a
// conversion's English text, and a negative amount is not stored.
#include "accounts/commission.h"
#include "accounts/incomeexpense.h"
#include "accounts/repayment.h"
#include "accounts/salesstats.h"
#include "accounts/staffcuststats.h"
#include "documents/addline.h"
#include "documents/stockprofit.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QtTest>
#include <functional>

namespace {

// The message a field's rule gives for a typed text.
using Typed = std::function<QString(const QString &text)>;

// A sale (or purchase, or return) of a known product, every field valid
// except the one set by `field`.
Typed lineField(Side side, int mode, QString addline::Entry::*field) {
  // The lambda captures side, mode and the member pointer by value, so each Typed stays usable
  // after lineField returns and can be stored in the data table.
  return [=](const QString &text) {
    addline::Entry e;
    // Mode 2 builds a return line: the caption becomes 退货数量 and paid/owed become 200/0, against
    // 150/50 for mode 1, so paid plus owed still equals the total 200 (2 × 100) in both modes.
    e.quantityCaption = mode == 2 ? QStringLiteral("退货数量") : QStringLiteral("数量");
    e.productClass = "电器";
    e.product = "电视机";
    e.spec = "39寸";
    e.code = "DSJ";
    e.date = "2024-03-04";
    e.clerk = "艾米";
    e.quantity = "2";
    e.price = "100";
    e.total = "200";
    e.paid = mode == 2 ? "200" : "150";
    e.owed = mode == 2 ? "0" : "50";
    // The typed text overwrites only the chosen field, after every default is set, so any refusal
    // comes from that field alone.
    e.*field = text;
    addline::Context c;
    c.side = side;
    c.mode = mode;
    c.dqyhm = "艾米";
    c.today = QDate(2024, 3, 5);
    // Only the message of the result is kept; an empty or different text fails the QTEST
    // comparison in refusedNamingTheField.
    return addline::add(e, c).message;
  };
}

// Runs a callable and returns the message of any Error it throws, or "(accepted)" when it returns
// normally. This lets rules that throw share one expected-message column with rules that return a
// message. Exceptions of other types are not caught.
template <typename F>
QString thrown(F run) {
  try {
    run();
  } catch (const Error &e) {
    return e.message();
  }
  return QStringLiteral("(accepted)");
}

} // namespace

// Declaring the metatype lets QTest::addColumn<Typed> and QFETCH carry the std::function through
// the test data.
Q_DECLARE_METATYPE(Typed)

class TestNumberFields : public QObject {
  Q_OBJECT
private slots:
  // No case stores anything: one shop serves them all.
  void initTestCase() {
    // The folder and database are made once for all rows, not per row; this holds because
    // refusedNamingTheField checks that no row changes the stored tables.
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    // The one purchase of product DSJ is the stock the sale lines built by lineField refer to.
    seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                             {"入库单价", 80.0}, {"入库数量", 7.0}, {"合计", 560.0}, {"入库日期", "2024-03-01"}});
  }
  void cleanupTestCase() { m_folder.reset(); }
  void refusedNamingTheField_data();
  void refusedNamingTheField();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestNumberFields::refusedNamingTheField_data() {
  QTest::addColumn<Typed>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  using E = addline::Entry;
  // Mode 1 lines on the sales side, plus one purchase line; each Typed fixes which field receives
  // the text.
  const Typed saleQty = lineField(Side::Sales, 1, &E::quantity), salePrice = lineField(Side::Sales, 1, &E::price);
  const Typed buyQty = lineField(Side::Purchase, 1, &E::quantity);
  const Typed saleTotal = lineField(Side::Sales, 1, &E::total), salePaid = lineField(Side::Sales, 1, &E::paid);
  // Mode 2 lines: the refund is the paid field, which a return reports as 退还客户金额.
  const Typed refund = lineField(Side::Sales, 2, &E::paid), returnQty = lineField(Side::Sales, 2, &E::quantity);
  QTest::newRow("出货数量 -2") << saleQty << "-2" << "出货数量不能小于0，请重新输入";
  QTest::newRow("出货数量 1,000") << saleQty << "1,000" << "出货数量输入有误,应为数字！";
  QTest::newRow("出货数量 1..5") << saleQty << "1..5" << "出货数量输入有误,应为数字！";
  // This text starts with the minus sign U+2212, not a hyphen, so it is refused as not a number
  // rather than as a negative amount.
  QTest::newRow("进货数量 −2 (minus sign)") << buyQty << "−2" << "进货数量输入有误,应为数字！";
  QTest::newRow("进货数量 -2") << buyQty << "-2" << "进货数量不能小于0，请重新输入";
  QTest::newRow("退货数量 -2") << returnQty << "-2" << "退货数量不能小于0，请重新输入";
  QTest::newRow("出货单价 -1") << salePrice << "-1" << "出货单价不能小于0，请重新输入";
  QTest::newRow("出货单价 .") << salePrice << "." << "出货单价输入有误,应为数字！";
  QTest::newRow("合计 -200") << saleTotal << "-200" << "合计不能小于0，请重新输入";
  QTest::newRow("合计 1,000") << saleTotal << "1,000" << "合计输入有误,应为数字！";
  QTest::newRow("已付金额 -5") << salePaid << "-5" << "已付金额不能小于0，请重新输入";
  QTest::newRow("已付金额 abc") << salePaid << "abc" << "已付金额输入有误,应为数字！";
  QTest::newRow("退还客户金额 1,0") << refund << "1,0" << "退还客户金额输入有误,应为数字！";

  const Typed amount = [](const QString &t) {
    // The typed text is the fifth value of the record; every other value is fixed and valid.
    return incomeexpense::check({"房租(经营支出)", "", "超级用户", QDate(2026, 5, 3), t, ""}).text;
  };
  QTest::newRow("收支金额 -5") << amount << "-5" << "金额不能小于0，请重新输入";
  QTest::newRow("收支金额 1,000") << amount << "1,000" << "金额有误,应为数字！";

  const Typed repaid = [](const QString &t) {
    repayment::Request r;
    // One unpaid line of 100 for 张三 matching the listed debt, so only the amount text can fail.
    r.rows = {{qlonglong(1), 100.0, true, "张三"}};
    r.listedDebt = 100;
    r.party = "张三";
    r.amountText = t;
    return repayment::check(r).message;
  };
  QTest::newRow("还款金额 1..5") << repaid << "1..5" << "还款金额输入有误,应为数字！";
  QTest::newRow("还款金额 -2") << repaid << "-2" << "还款金额不能小于0,请重新输入还款金额";

  const Typed ratio = [](const QString &t) {
    commission::Query q;
    q.period = commission::Period::All;
    q.ratio = t;
    // The commission check throws instead of returning a message; thrown converts either outcome
    // into text.
    return thrown([&] { commission::statement(q); });
  };
  QTest::newRow("提成比例 1..5") << ratio << "1..5" << "提成比例输入有误,应为数字！";
  QTest::newRow("提成比例 .") << ratio << "." << "提成比例输入有误,应为数字！";
  QTest::newRow("提成比例 abc") << ratio << "abc" << "提成比例输入有误,应为数字！";
  QTest::newRow("提成比例 -0.05") << ratio << "-0.05" << "提成比例不能小于0，请重新输入";
  // The one accepted row shows the lambda does not report every text as refused.
  QTest::newRow("提成比例 0.05") << ratio << "0.05" << "(accepted)";
  const Typed commissionMonth = [](const QString &t) {
    commission::Query q;
    q.period = commission::Period::Month;
    q.month = t;
    q.year = "2024";
    return thrown([&] { commission::statement(q); });
  };
  QTest::newRow("提成 月份 x") << commissionMonth << "x" << "月份输入有误,应为整数！";

  const Typed dailyYear = [](const QString &t) { return thrown([&] { salesstats::dailyStatement(t, "3"); }); };
  const Typed dailyMonth = [](const QString &t) { return thrown([&] { salesstats::dailyStatement("2024", t); }); };
  // Chinese numerals are refused as not an integer, like letters.
  QTest::newRow("日销售 年份 二〇二四") << dailyYear << "二〇二四" << "年份输入有误,应为整数！";
  QTest::newRow("日销售 月份 3.5") << dailyMonth << "3.5" << "月份输入有误,应为整数！";
  const Typed staffYear = [](const QString &t) {
    return thrown([&] { staffcuststats::partyStatement(staffcuststats::Staff, t, staffcuststats::allMonths()); });
  };
  QTest::newRow("员工销售 年份 abc") << staffYear << "abc" << "年份输入有误,应为整数！";
  const Typed stockMonth = [](const QString &t) {
    StockQuery q;
    q.kind = StockPeriodKind::Month;
    q.month = t;
    q.year = "2024";
    return thrown([&] { stockStatement(q); });
  };
  QTest::newRow("库存 月份 x") << stockMonth << "x" << "月份输入有误,应为整数！";
  // 13 parses as an integer and passes that check, then is refused as an impossible month, with a
  // message quoting the year and month.
  QTest::newRow("库存 月份 13") << stockMonth << "13" << "“2024年13月”不是合法的月份";
}

void TestNumberFields::refusedNamingTheField() {
  QFETCH(Typed, field);
  QFETCH(QString, text);
  // A snapshot of the purchase, sales and income/expense tables taken before the call; comparing
  // it afterwards proves that the check, refused or accepted, stored nothing.
  const QString before = seed::dump("yprk") + seed::dump("ypck") + seed::dump("zjsz");
  // QTEST compares the returned text with the row's "message" column.
  QTEST(field(text), "message");
  QCOMPARE(seed::dump("yprk") + seed::dump("ypck") + seed::dump("zjsz"), before);
}

QTEST_MAIN(TestNumberFields)
#include "tst_numberfields.moc"
