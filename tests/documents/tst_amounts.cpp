// The money side of the entry panels: totals, paid and owed, the debt offset
// of returns, the debt texts and the partner's accumulated debt.
#include "documents/amounts.h"
#include "platform/numtext.h"
#include "support/fixtures.h"

#include <QtTest>

using namespace amounts;

namespace {

// P is the button label that offers to apply the offset. The rows show it whenever no offset is
// applied.
const QString P = QStringLiteral("抵扣欠款");
// U is the label that offers to undo the offset. It is shown while the offset is applied, and also
// in the rows with the option on and no debt.
const QString U = QStringLiteral("不抵扣欠款");

// 0 means the purchase side and any other number means sales.
Side sideOf(int s) { return s == 0 ? Side::Purchase : Side::Sales; }

// Builds a Panel value with no UI. yyqk and ljqk both start at the given debt, and a row's owed
// amount is added to ljqk only in showDebtAfterLoad.
Panel panel(int side, int mode, bool option = false, const QString &partner = {}, double debt = 0) {
  Panel p;
  p.side = sideOf(side);
  p.mode = mode;
  p.zddkqkflag = option;
  p.partner = partner;
  p.yyqk = p.ljqk = debt;
  return p;
}

void line(const QString &table, const QString &partner, double owed, double paid = 0) {
  // Any table name starting with yprk counts as purchase, including yprktemp, so the partner goes
  // into the supplier column. Every other table gets the customer column.
  const bool purchase = table.startsWith(QStringLiteral("yprk"));
  // The total is written as owed + paid, so a seeded line with paid 0 owes its whole total.
  seed::insertRow(table, {{purchase ? "供货商" : "客户", partner},
                          {"合计", owed + paid},
                          {"已付金额", paid},
                          {"欠款金额", owed}});
}

} // namespace

class TestAmounts : public QObject {
  Q_OBJECT
private slots:
  void entry_data();
  void entry();
  void numberChecks_data();
  void numberChecks();
  void unreadableAmounts();
  void afterLoad_data();
  void afterLoad();

  void partnerDebt_data();
  void partnerDebt();
  void partnerDebtWithoutLoadedLine();
  void partnerChange_data();
  void partnerChange();
  void partnerFilter_data();
  void partnerFilter();
  void newPriceOffsetsAgainstNewDebt();
  void storedLineKeepsPaid_data();
  void storedLineKeepsPaid();

private:
  void seedDatabase();
  std::unique_ptr<TempProgramFolder> m_folder;
  // The id of the first seeded line. partnerDebtWithoutLoadedLine passes it to leave that line out
  // of the sum.
  qint64 m_firstLine = 0;
};

// Amounts typed in order: quantity and price (the price last), then the paid
// field when the row gives one, then the offset button pressed `clicks` times.
void TestAmounts::entry_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("option");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<double>("debt");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<int>("clicks");
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("paidOut");
  QTest::addColumn<QString>("owed");
  QTest::addColumn<QString>("debtText");
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("buttonShown");

  // A null QString, unlike "", marks a row where paid is not typed. entry tells the two apart with
  // isNull.
  const QString none;
  // Trade: the paid field follows the total, owed is what is left unpaid.
  QTest::newRow("3 x 2.5") << 0 << 1 << false << "" << 0.0 << "3" << "2.5" << none << 0 << "7.5" << "7.5" << "0"
                           << "" << P << false;
  // 3 × 2.5 = 7.5 with 5 paid leaves 2.5 owed. The text shows the 2.5 and the supplier's earlier
  // 100.
  QTest::newRow("paid 5 of 7.5") << 0 << 1 << false << "甲" << 100.0 << "3" << "2.5" << "5" << 0 << "7.5" << "5"
                                 << "2.5" << "本单欠款:2.5\n该供货商原有欠款:100" << P << false;
  // Paid 9 above the total 7.5 stays 9 and owed is 0, so only the earlier debt is shown.
  QTest::newRow("paid above total") << 0 << 1 << false << "甲" << 100.0 << "3" << "2.5" << "9" << 0 << "7.5" << "9"
                                    << "0" << "该供货商原有欠款:100" << P << false;
  QTest::newRow("sale paid 5") << 1 << 1 << true << "乙" << 100.0 << "3" << "2.5" << "5" << 0 << "7.5" << "5" << "2.5"
                               << "本单欠款:2.5\n该客户原有欠款:100" << P << false;
  // 3 × 0.1 is 0.30000000000000004 as a double, yet the total reads "0.3", and 0.3 - 0.1 reads
  // "0.2".
  QTest::newRow("owed in ten-thousandths") << 1 << 1 << false << "" << 0.0 << "3" << "0.1" << "0.1" << 0 << "0.3"
                                           << "0.1" << "0.2" << "" << P << false;
  // Owed 1.00005 is rounded to four decimals with half to even: 1.0000|5 keeps the even 0 and
  // shows as "1". The total keeps all its digits.
  QTest::newRow("half a ten-thousandth to even, down") << 0 << 1 << false << "" << 0.0 << "1" << "1.00005" << "0"
                                                       << 0 << "1.00005" << "0" << "1" << "" << P << false;
  // 1.00015 ends in an odd 1 before the half, so it rounds up to 1.0002.
  QTest::newRow("half a ten-thousandth to even, up") << 0 << 1 << false << "" << 0.0 << "1" << "1.00015" << "0" << 0
                                                     << "1.00015" << "0" << "1.0002" << "" << P << false;

  // Returns with automatic offset.
  QTest::newRow("sales return 30, debt 100") << 1 << 2 << true << "乙" << 100.0 << "1" << "30" << none << 0 << "30"
                                             << "0" << "30" << "本单退货抵扣欠款：30\n该客户原有欠款：100" << U << true;
  // One press undoes the offset: paid returns to 30 and only the earlier debt is shown.
  QTest::newRow("sales return 30, debt 100, pressed") << 1 << 2 << true << "乙" << 100.0 << "1" << "30" << none << 1
                                                      << "30" << "30" << "0" << "该客户原有欠款：100" << P << true;
  // 130 against 100 caps the offset at 100, and the remaining 30 is paid.
  QTest::newRow("sales return 130, debt 100") << 1 << 2 << true << "乙" << 100.0 << "1" << "130" << none << 0 << "130"
                                              << "30" << "100" << "本单退货抵扣欠款：100\n该客户原有欠款：100" << U
                                              << true;
  // 2 × 50 = 100 equals the debt, so all of it is offset and nothing is paid.
  QTest::newRow("return equal to the debt") << 1 << 2 << true << "乙" << 100.0 << "2" << "50" << none << 0 << "100"
                                            << "0" << "100" << "本单退货抵扣欠款：100\n该客户原有欠款：100" << U << true;
  // A debt of 0 leaves nothing to offset. Paid stays at the total, yet the button shows U and
  // stays visible.
  QTest::newRow("debt 0") << 1 << 2 << true << "乙" << 0.0 << "1" << "30" << none << 0 << "30" << "30" << "0"
                          << "该客户原有欠款：0" << U << true;
  // A negative debt, paid in advance, is treated like zero: no offset, with the -50 shown.
  QTest::newRow("paid in advance") << 1 << 2 << true << "乙" << -50.0 << "1" << "30" << none << 0 << "30" << "30"
                                   << "0" << "该客户原有欠款：-50" << U << true;
  QTest::newRow("purchase return 30, debt 100") << 0 << 2 << true << "甲" << 100.0 << "1" << "30" << none << 0 << "30"
                                                << "0" << "30" << "本单退货抵扣欠款:30\n该供货商原有欠款：100" << U
                                                << true;
  // 100.0000004 rounds to 100 at six decimals, so it is not above the debt of 100 and the whole
  // amount is offset.
  QTest::newRow("offset compared at six decimals")
      << 0 << 2 << true << "甲" << 100.0 << "1" << "100.0000004" << none << 0 << "100.0000004" << "0"
      << "100.0000004" << "本单退货抵扣欠款:100.0000004\n该供货商原有欠款：100" << U << true;
  // With no partner there is no offset, no text and no button, whatever the option and debt.
  QTest::newRow("return without partner") << 1 << 2 << true << "" << 100.0 << "1" << "30" << none << 0 << "30" << "30"
                                          << "0" << "" << P << false;

  // Returns without the option: the button applies and removes the offset.
  QTest::newRow("no option") << 0 << 2 << false << "甲" << 100.0 << "1" << "30" << none << 0 << "30" << "30" << "0"
                             << "该供货商原有欠款：100" << P << true;
  // One press offsets the whole 30 within the debt of 100.
  QTest::newRow("no option, pressed") << 0 << 2 << false << "甲" << 100.0 << "1" << "30" << none << 1 << "30" << "0"
                                      << "30" << "本单退货抵扣欠款:30\n该供货商原有欠款：100" << U << true;
  QTest::newRow("no option, pressed twice") << 0 << 2 << false << "甲" << 100.0 << "1" << "30" << none << 2 << "30"
                                            << "30" << "0" << "该供货商原有欠款：100" << P << true;
  // A press with 130 against 100 caps the offset at 100, the same as the option does.
  QTest::newRow("no option, 130 pressed") << 1 << 2 << false << "乙" << 100.0 << "1" << "130" << none << 1 << "130"
                                          << "30" << "100" << "本单退货抵扣欠款：100\n该客户原有欠款：100" << U << true;
  // 10 paid back on a return of 30 leaves 20 offset. Typing paid keeps the button at P.
  QTest::newRow("return, paid back typed") << 1 << 2 << false << "乙" << 100.0 << "1" << "30" << "10" << 0 << "30"
                                           << "10" << "20" << "本单退货抵扣欠款：20\n该客户原有欠款：100" << P << true;
}

void TestAmounts::entry() {
  QFETCH(int, side);
  QFETCH(int, mode);
  QFETCH(bool, option);
  QFETCH(QString, partner);
  QFETCH(double, debt);
  QFETCH(QString, quantity);
  QFETCH(QString, price);
  QFETCH(QString, paid);
  QFETCH(int, clicks);

  // The debt given here also becomes yyqk, which the last check in entry expects unchanged.
  Panel p = panel(side, mode, option, partner, debt);
  p.quantity = quantity;
  p.price = price;
  // Only the price handler runs for the amounts. It computes the total from quantity × price and
  // must raise no message or error for any row.
  Result r = priceChanged(p);
  QCOMPARE(r.message, QString());
  QCOMPARE(r.error, QString());
  p = r.panel;
  // Paid is applied only in rows that give it, after the total exists, so paidChanged sees the
  // computed total.
  if (!paid.isNull()) {
    p.paid = paid;
    p = paidChanged(p).panel;
  }
  // Each click works on the panel returned by the one before, so two clicks toggle the offset and
  // then toggle it back.
  for (int i = 0; i < clicks; ++i) {
    r = offsetClicked(p);
    QCOMPARE(r.error, QString());
    p = r.panel;
  }

  QTEST(p.total, "total");
  QTEST(p.paid, "paidOut");
  QTEST(p.owed, "owed");
  QTEST(p.debtText, "debtText");
  QTEST(p.offsetButton, "button");
  QTEST(p.offsetVisible, "buttonShown");
  // In these rows the partner name is red exactly when a partner is set.
  QCOMPARE(p.partnerRed, !partner.isEmpty());
  // None of these handlers changes yyqk. It keeps the debt the panel started with.
  QCOMPARE(p.yyqk, debt);
}

void TestAmounts::numberChecks_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("focus");

  // The Field values are stored as ints in the data columns and compared as ints after the cast.
  const int q = int(Field::Quantity), pr = int(Field::Price), no = int(Field::None);
  QTest::newRow("lone point as price") << 0 << 1 << "priceChanged" << "1" << "." << "进货单价输入有误,应为合法的数字值"
                                       << pr;
  QTest::newRow("sales price") << 1 << 1 << "priceChanged" << "1" << "." << "出货单价输入有误,应为合法的数字值" << pr;
  QTest::newRow("return price") << 0 << 2 << "priceChanged" << "1" << "." << "退货单价输入有误,应为合法的数字值" << pr;
  QTest::newRow("lone point as quantity") << 0 << 1 << "quantityChanged" << "." << "2" << "进货数量输入有误,应为合法的数字值"
                                          << q;
  // "1..2" has two points and fails like a lone point. The message wording depends on mode 2.
  QTest::newRow("sales return quantity") << 1 << 2 << "quantityChanged" << "1..2" << "2"
                                         << "退货数量输入有误,应为合法的数字值" << q;
  QTest::newRow("sales quantity") << 1 << 1 << "quantityChanged" << "." << "2" << "出货数量输入有误,应为合法的数字值" << q;
  QTest::newRow("leaving the price") << 1 << 1 << "priceExit" << "1" << "." << "出货单价输入有误,应为合法的数字值" << pr;
  QTest::newRow("leaving the quantity") << 0 << 1 << "quantityExit" << "." << "2" << "进货数量输入有误,应为合法的数字值"
                                        << q;
  // Entering the total checks the price, so a lone point in the price is reported from the total.
  QTest::newRow("entering the total") << 0 << 1 << "totalEnter" << "1" << "." << "进货单价输入有误,应为合法的数字值" << pr;
  // An empty price is not reported, and nothing takes the focus.
  QTest::newRow("empty price passes") << 0 << 1 << "priceChanged" << "2" << "" << "" << no;
  // ".5" is a number, so a point first followed by digits passes. With quantity 2 the total
  // becomes 1.
  QTest::newRow("point first, then digits") << 0 << 1 << "priceChanged" << "2" << ".5" << "" << no;
}

void TestAmounts::numberChecks() {
  QFETCH(int, side);
  QFETCH(int, mode);
  QFETCH(QString, handler);
  QFETCH(QString, quantity);
  QFETCH(QString, price);
  QFETCH(QString, message);

  Panel p = panel(side, mode);
  p.quantity = quantity;
  p.price = price;
  // Total and paid are preset to 9, so a check that wrote nothing can be told apart from a handler
  // that recomputed.
  p.total = QStringLiteral("9");
  p.paid = QStringLiteral("9");
  // Any handler name not matched earlier falls to totalEnter.
  const Result r = handler == "priceChanged"      ? priceChanged(p)
                   : handler == "quantityChanged" ? quantityChanged(p)
                   : handler == "priceExit"       ? priceExit(p)
                   : handler == "quantityExit"    ? quantityExit(p)
                                                  : totalEnter(p);
  QCOMPARE(r.message, message);
  QTEST(int(r.focus), "focus");
  QCOMPARE(r.error, QString());
  // A reported error, any exit handler and totalEnter all leave the panel as it was. Only a
  // passing change with a price recomputes, as in 2 × 0.5 = 1.
  if (!message.isEmpty() || handler.endsWith("Exit") || handler == "totalEnter") {
    // A check writes nothing.
    QCOMPARE(r.panel.total, QString("9"));
    QCOMPARE(r.panel.paid, QString("9"));
  } else if (!price.isEmpty()) {
    QCOMPARE(r.panel.total, QString("1"));
  }
}

// A total or paid text of no number reaches the error box, naming the field
// just changed; the chain stops where it stood. A bad text in another field
// was told when it was typed: the chain stops without a word.
void TestAmounts::unreadableAmounts() {
  Panel p = panel(0, 1, false, "甲", 100);
  p.total = QStringLiteral("1..2");
  p.paid = QStringLiteral("7");
  p.owed = QStringLiteral("5");
  // The total "1..2" goes through totalChanged. Paid has already taken the total's text when the
  // chain stops, while owed keeps its 5.
  Result r = totalChanged(p);
  QCOMPARE(r.error, QString("合计输入有误,应为数字！"));
  QCOMPARE(r.message, QString());
  QCOMPARE(r.panel.paid, QString("1..2"));
  QCOMPARE(r.panel.owed, QString("5"));

  // A quantity left unreadable stops the total when the price changes.
  p = panel(1, 1);
  p.quantity = QStringLiteral(".");
  p.price = QStringLiteral("2");
  r = priceChanged(p);
  QCOMPARE(r.error, QString());
  QCOMPARE(r.message, QString());
  QCOMPARE(r.panel.total, QString());

  // The paid amount typed while the total is bad: nothing more is said.
  p = panel(0, 1, false, "甲", 100);
  p.total = QStringLiteral("1..2");
  p.paid = QStringLiteral("7");
  r = paidChanged(p);
  QCOMPARE(r.error, QString());
  p.total = QStringLiteral("9");
  p.paid = QStringLiteral("7,0");
  r = paidChanged(p);
  QCOMPARE(r.error, QString("已付金额输入有误,应为数字！"));
}

void TestAmounts::afterLoad_data() {
  QTest::addColumn<int>("side");
  // others is the partner debt before the row; lineOwed is the loaded row's owed amount. yyqk
  // becomes their sum: 80.0000004 + 20 rounds to 100.
  QTest::addColumn<double>("others");
  QTest::addColumn<double>("lineOwed");
  QTest::addColumn<QString>("owedLabel");
  QTest::addColumn<QString>("debtText");
  QTest::addColumn<bool>("buttonShown");
  QTest::addColumn<double>("yyqk");

  QTest::newRow("purchase line") << 0 << 80.0000004 << 20.0 << "20" << "本单欠款:20\n该供货商累计欠款:100" << false
                                 << 100.0;
  // Nothing owed on the row leaves only the accumulated line, 80.
  QTest::newRow("purchase line paid") << 0 << 80.0 << 0.0 << "0" << "该供货商累计欠款:80" << false << 80.0;
  // A return row has a negative owed amount. -30 shows as 30 in the offset line, the debt drops to
  // 100 - 30 = 70, and the button appears.
  QTest::newRow("purchase return") << 0 << 100.0 << -30.0 << "30" << "本单退货抵扣欠款:30\n该供货商累计欠款：70"
                                   << true << 70.0;
  QTest::newRow("sales return") << 1 << 100.0 << -30.0 << "30" << "本单退货抵扣欠款：30\n该客户累计欠款：70" << true
                                << 70.0;
  QTest::newRow("sales line") << 1 << 100.0 << 25.0 << "25" << "本单欠款:25\n该客户累计欠款:125" << false << 125.0;
  // An empty owed label drops the row's line from the text, yet the row's 5 still counts: 100 + 5
  // = 105.
  QTest::newRow("empty owed label") << 1 << 100.0 << 5.0 << "" << "该客户累计欠款:105" << false << 105.0;
}

void TestAmounts::afterLoad() {
  QFETCH(int, side);
  QFETCH(double, others);
  QFETCH(double, lineOwed);
  QFETCH(QString, owedLabel);

  // The starting debt of 999 must not leak into the result. ljqk is replaced by others before the
  // call.
  Panel p = panel(side, 1, false, "甲", 999);
  p.ljqk = others;
  p.owed = owedLabel;
  const Result r = showDebtAfterLoad(p, lineOwed);
  QTEST(r.panel.debtText, "debtText");
  QTEST(r.panel.offsetVisible, "buttonShown");
  QTEST(r.panel.yyqk, "yyqk");
  // ljqk comes back rounded to six decimals, so 80.0000004 reads 80.
  QCOMPARE(r.panel.ljqk, numtext::round6(others));
  QVERIFY(r.panel.partnerRed);
}

// --- over a database --------------------------------------------------------

void TestAmounts::seedDatabase() {
  // Each call starts a new folder and database, so every data row of the database tests sees the
  // same seed.
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
  // These five names are suppliers (type 2). The three below are customers (type 1).
  for (const char *s : {"甲公司", "甲乙商行", "乙", "Abc", "丁"})
    seed::insertRow("KhGHS", {{"Peocode", s}, {"Peotype", "2"}});
  for (const char *c : {"张三丰", "张三", "李四"})
    seed::insertRow("KhGHS", {{"Peocode", c}, {"Peotype", "1"}});

  // 甲公司: two purchases partly owed, a return set off, a line repaid.
  m_firstLine = seed::insertRow("yprk", {{"供货商", "甲公司"}, {"合计", 100}, {"已付金额", 0}, {"欠款金额", 100}});
  line("yprk", "甲公司", 50.5, 20);
  line("yprk", "甲公司", -30, 0);
  line("yprk", "甲公司", 0, 80);
  line("yprktemp", "甲公司", 999); // a staged batch line is no debt yet
  // The remaining purchase lines set up the rows of partnerDebt: 0 owed, 10, 10.00005, and 0 then
  // -20, which sum to -20.
  line("yprk", "乙", 0, 60);
  line("yprk", "Abc", 10);
  line("yprk", "丙", 10.00005);
  line("yprk", "丁", 0, 40);
  line("yprk", "丁", -20);
  // 张三: a sale owed, a return set off; 甲公司 bought too, as a customer.
  line("ypck", "张三", 200);
  line("ypck", "张三", -50);
  line("ypck", "甲公司", 7);
  line("ypcktemp", "张三", 999);
  line("ypck", "老客户", 40); // a customer removed from the partner list
}

void TestAmounts::partnerDebt_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<double>("debt");

  // Only yprk lines count: 100 + 50.5 - 30 + 0 = 120.5, and the yprktemp 999 is left out.
  QTest::newRow("purchases, returns, repayments") << 0 << "甲公司" << 120.5;
  // Blanks around the name are trimmed before the lines are matched.
  QTest::newRow("trimmed") << 0 << " 甲公司 " << 120.5;
  QTest::newRow("all repaid") << 0 << "乙" << 0.0;
  // "abc" matches the lines of Abc, so the match ignores letter case.
  QTest::newRow("letter case ignored") << 0 << "abc" << 10.0;
  // 10.00005 rounds to four decimals with half to even, giving 10.
  QTest::newRow("four decimals, half to even") << 0 << "丙" << 10.0;
  QTest::newRow("return after full pay") << 0 << "丁" << -20.0;
  QTest::newRow("no lines") << 0 << "无此人" << 0.0;
  QTest::newRow("no partner") << 0 << "" << 0.0;
  QTest::newRow("customer") << 1 << "张三" << 150.0;
  QTest::newRow("customer side only") << 1 << "甲公司" << 7.0;
  // "张%" is matched as a plain name and not as a LIKE pattern, so no customer's lines are summed.
  QTest::newRow("not a name pattern") << 1 << "张%" << 0.0;
  // The lines count even though the name is no longer in KhGHS.
  QTest::newRow("lines of a removed partner") << 1 << "老客户" << 40.0;
}

void TestAmounts::partnerDebt() {
  // Seeds the database again for each row, since init here does not.
  seedDatabase();
  QFETCH(int, side);
  QFETCH(QString, partner);
  QTEST(amounts::partnerDebt(sideOf(side), partner), "debt");
}

void TestAmounts::partnerDebtWithoutLoadedLine() {
  seedDatabase();
  // The excluded first line owed 100, so 120.5 - 100 = 20.5. The other supplier has no line with
  // that id and still owes 0.
  QCOMPARE(amounts::partnerDebt(Side::Purchase, "甲公司", m_firstLine), 20.5);
  QCOMPARE(amounts::partnerDebt(Side::Purchase, "乙", m_firstLine), 0.0);
}

// The partner chosen after a return (or a line) of 30 was typed. With a
// previous partner, that partner owed 1000: yyqk, ljqk and the debt text are
// its own, and in return mode with the option its offset is applied.
void TestAmounts::partnerChange_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("option");
  QTest::addColumn<QString>("previous");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QString>("owed");
  QTest::addColumn<QString>("debtText");
  QTest::addColumn<bool>("buttonShown");
  QTest::addColumn<QString>("button");
  QTest::addColumn<double>("debt");
  QTest::addColumn<bool>("red");

  // The previous partner's name. partnerChange gives it a debt of 1000, which must not survive the
  // switch.
  const QString old = QStringLiteral("旧伙伴");
  // In trade mode the supplier's own 120.5 replaces the old text. The button stays hidden and the
  // name is not red.
  QTest::newRow("supplier owing") << 0 << 1 << true << old << "甲公司" << "30" << "0" << "该供货商欠款:120.5" << false
                                  << P << 120.5 << false;
  QTest::newRow("customer owing") << 1 << 1 << false << old << "张三" << "30" << "0" << "该客户欠款:150" << false << P
                                  << 150.0 << false;
  // With no previous partner, the return of 30 is offset against the customer's 150: paid 0, owed
  // 30, and the name is red.
  QTest::newRow("customer return, option") << 1 << 2 << true << "" << "张三" << "0" << "30"
                                           << "本单退货抵扣欠款：30\n该客户原有欠款：150" << true << U << 150.0 << true;
  // The paid field already reads 0, so no debt text replaces the partner's.
  QTest::newRow("customer return, option, switched") << 1 << 2 << true << old << "张三" << "0" << "30"
                                                     << "该客户欠款:150" << true << U << 150.0 << false;
  QTest::newRow("customer return, no option") << 1 << 2 << false << old << "张三" << "30" << "0" << "该客户欠款:150"
                                              << true << P << 150.0 << false;
  // A customer with no lines has no text, yet the button is shown with U and the name is red.
  QTest::newRow("customer owing nothing") << 1 << 2 << true << old << "李四" << "30" << "0" << "" << false << U << 0.0
                                          << true;
  // A supplier owed -20 gets its earlier-debt line with the -20 and no offset.
  QTest::newRow("supplier paid in advance") << 0 << 2 << true << old << "丁" << "30" << "0" << "该供货商原有欠款：-20"
                                            << true << U << -20.0 << true;
  QTest::newRow("unknown supplier, return") << 0 << 2 << true << old << "无此人" << "30" << "0" << "" << false << U
                                            << 0.0 << true;
  QTest::newRow("unknown customer, sale") << 1 << 1 << false << old << "无此人" << "30" << "0" << "" << false << P
                                          << 0.0 << false;
  // Not in the partner list, yet its lines owe: the debt is its own.
  QTest::newRow("removed customer owing") << 1 << 1 << false << old << "老客户" << "30" << "0" << "该客户欠款:40"
                                          << false << P << 40.0 << false;
}

void TestAmounts::partnerChange() {
  seedDatabase();
  QFETCH(int, side);
  QFETCH(int, mode);
  QFETCH(bool, option);
  QFETCH(QString, previous);
  QFETCH(QString, partner);

  // The previous partner, if there is one, owes 1000. priceChanged then makes the total 1 × 30 =
  // 30 and writes a debt text only when a partner is set, as 994 checks.
  Panel p = panel(side, mode, option, previous, previous.isEmpty() ? 0 : 1000);
  p.quantity = QStringLiteral("1");
  p.price = QStringLiteral("30");
  p = priceChanged(p).panel;
  QCOMPARE(p.debtText.isEmpty(), previous.isEmpty());

  p.partner = partner;
  QStringList asked;
  // Lines without a partner were last sold at 18.
  const PartnerResult r = partnerChanged(p, true, [&](const QString &who) {
    // Records every name the look-up receives. The callback returns 18 only for the empty name,
    // and no row asks for it, so the price stays 30.
    asked << who;
    return who.isEmpty() ? std::optional<double>(18) : std::optional<double>();
  });
  QCOMPARE(r.error, QString());
  QCOMPARE(r.panel.total, QString("30"));
  QTEST(r.panel.paid, "paid");
  QTEST(r.panel.owed, "owed");
  QTEST(r.panel.debtText, "debtText");
  QTEST(r.panel.offsetVisible, "buttonShown");
  QTEST(r.panel.offsetButton, "button");
  QTEST(r.panel.yyqk, "debt");
  // After the switch, yyqk and ljqk both hold the new partner's debt.
  QTEST(r.panel.ljqk, "debt");
  QTEST(r.panel.partnerRed, "red");
  // A name the partner list does not hold gets no price look-up: the price stays.
  const bool listed = partner != "无此人" && partner != "老客户";
  QCOMPARE(asked, listed ? QStringList{partner} : QStringList{});
  QCOMPARE(r.panel.price, QString("30"));
}

void TestAmounts::partnerFilter_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<bool>("typing");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("replaced");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<int>("dropDown");
  QTest::addColumn<bool>("fillFlag");
  QTest::addColumn<QString>("pricePartner");

  // The DropDown values are stored as ints for the data column.
  const int keep = int(PartnerResult::DropDown::Keep), close = int(PartnerResult::DropDown::Close),
            open = int(PartnerResult::DropDown::Open);
  QTest::newRow("exact name") << 0 << true << "甲公司" << true << QStringList{"甲公司"} << close << true << "甲公司";
  // " 甲 " is trimmed to "甲" and matches two suppliers, so the list opens with both and the price
  // is looked up under the trimmed text.
  QTest::newRow("part of names") << 0 << true << " 甲 " << true << QStringList{"甲公司", "甲乙商行"} << open << true
                                 << "甲";
  QTest::newRow("other letter case") << 0 << true << "abc" << true << QStringList{"Abc"} << open << true << "abc";
  // No partner matches: no price is looked up ("-").
  QTest::newRow("no match") << 0 << true << "无此人" << false << QStringList{} << close << true << "-";
  // A typed "%" matches nothing, so it is not used as a wildcard.
  QTest::newRow("wildcard typed") << 0 << true << "%" << false << QStringList{} << close << true << "-";
  QTest::newRow("suppliers are no customers") << 1 << true << "乙" << false << QStringList{} << close << true << "-";
  // Emptying the text restores every customer and closes the list. fillFlag is false, and the
  // price is still looked up under the empty name.
  QTest::newRow("emptied") << 1 << true << "" << true << QStringList{"李四", "张三", "张三丰"} << close << false << "";
  // Outside typing the list is left as it is, with Keep, yet the price is still looked up under
  // the text.
  QTest::newRow("not typing") << 0 << false << "甲" << false << QStringList{} << keep << false << "甲";
}

void TestAmounts::partnerFilter() {
  seedDatabase();
  QFETCH(int, side);
  QFETCH(bool, typing);
  QFETCH(QString, text);
  QFETCH(bool, replaced);

  Panel p = panel(side, 1);
  p.partner = text;
  // The value starts at "-", so a row where the callback is never called keeps "-". The callback
  // returns no price, so the panel's price never changes here.
  QString asked = QStringLiteral("-");
  const PartnerResult r = partnerChanged(p, typing, [&](const QString &who) {
    asked = who;
    return std::optional<double>();
  });
  QCOMPARE(r.error, QString());
  QCOMPARE(r.items.has_value(), replaced);
  if (replaced)
    QTEST(*r.items, "items");
  QTEST(int(r.dropDown), "dropDown");
  QTEST(r.fillFlag, "fillFlag");
  QTEST(asked, "pricePartner");
}

// The last price found for the new partner runs through the total before
// the new debt is read: the return is offset against the new partner's debt,
// never the previous one's.
void TestAmounts::newPriceOffsetsAgainstNewDebt() {
  seedDatabase();
  // The return tab with the option on, and a previous partner owing 1000.
  Panel p = panel(1, 2, true, QStringLiteral("旧伙伴"), 1000);
  p.price = QStringLiteral("30");
  p = priceChanged(p).panel;
  p.partner = QStringLiteral("张三");
  // The new price 200 makes a total of 200. Against the new customer's 150 the offset is 150 and
  // paid is 50. Had the old debt of 1000 been used, all 200 would have been offset and paid would
  // be 0.
  PartnerResult r = partnerChanged(p, true, [](const QString &) { return std::optional<double>(200); });
  QCOMPARE(r.error, QString());
  QCOMPARE(r.panel.price, QString("200"));
  QCOMPARE(r.panel.total, QString("200"));
  QCOMPARE(r.panel.paid, QString("50"));
  QCOMPARE(r.panel.owed, QString("150"));
  QCOMPARE(r.panel.debtText, QString("本单退货抵扣欠款：150\n该客户原有欠款：150"));

  // In trade mode the new price fills total and paid.
  p = panel(0, 1, false, QString(), 0);
  p.quantity = QStringLiteral("3");
  p.price = QStringLiteral("2");
  p = priceChanged(p).panel;
  p.partner = QStringLiteral("甲公司");
  // With typing false the look-up still runs, and 3 × 2.5 = 7.5 fills both total and paid. The
  // text then shows the company's purchase debt of 120.5.
  r = partnerChanged(p, false, [](const QString &) { return std::optional<double>(2.5); });
  QCOMPARE(r.panel.total, QString("7.5"));
  QCOMPARE(r.panel.paid, QString("7.5"));
  QCOMPARE(r.panel.debtText, QString("该供货商欠款:120.5"));
}

// A stored line of 100 loaded with 70 paid (a return: 70 paid back, 30 set
// off; the partner owes 100 elsewhere). Steps in order: a field typed
// ("total=120"), the offset button ("offset"), a partner chosen
// ("partner=李四"). The paid amount stays as kept, lowered only to the
// total; a typed one or the button's becomes the kept one.
void TestAmounts::storedLineKeepsPaid_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("option");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("after"); // total, paid, owed
  QTest::addColumn<double>("kept");
  using L = QStringList;
  // 120 minus the kept 70 leaves 50 owed.
  QTest::newRow("total typed above") << 0 << 1 << false << L{"total=120"} << L{"120", "70", "50"} << 70.0;
  // A total of 60 below 70 lowers paid to 60 and owed to 0, yet the kept 70 stays.
  QTest::newRow("total typed below") << 0 << 1 << false << L{"total=60"} << L{"60", "60", "0"} << 70.0;
  // Raising the total back to 120 restores paid to the kept 70.
  QTest::newRow("below, then above again") << 1 << 1 << false << L{"total=60", "total=120"} << L{"120", "70", "50"}
                                           << 70.0;
  // An empty total empties paid and leaves owed at 0.
  QTest::newRow("total emptied") << 1 << 1 << false << L{"total="} << L{"", "", "0"} << 70.0;
  // 12 × 10 = 120, the same as typing the total.
  QTest::newRow("quantity and price") << 0 << 1 << false << L{"quantity=12", "price=10"} << L{"120", "70", "50"}
                                      << 70.0;
  // A typed 80 becomes the kept amount, so a total of 110 leaves 30 owed.
  QTest::newRow("paid typed stands") << 1 << 1 << false << L{"paid=80", "total=110"} << L{"110", "80", "30"} << 80.0;
  QTest::newRow("return, option") << 1 << 2 << true << L{"total=120"} << L{"120", "70", "50"} << 70.0;
  // Undoing the offset of the stored return sets paid to 100 and makes that the kept amount. A
  // total of 120 then leaves 20 owed.
  QTest::newRow("return, offset undone by the button")
      << 0 << 2 << false << L{"offset", "total=120"} << L{"120", "100", "20"} << 100.0;
  // Choosing a partner keeps 100, 70 and 30 as loaded, whether the partner owes nothing or owes.
  QTest::newRow("return, partner owing nothing") << 1 << 2 << true << L{"partner=李四"} << L{"100", "70", "30"} << 70.0;
  QTest::newRow("return, partner owing, option") << 1 << 2 << true << L{"partner=张三"} << L{"100", "70", "30"}
                                                 << 70.0;
}

void TestAmounts::storedLineKeepsPaid() {
  seedDatabase();
  QFETCH(int, side);
  QFETCH(int, mode);
  QFETCH(bool, option);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, after);
  QFETCH(double, kept);
  // Each side has its own partner name and a debt of 100. The button text matches the mode, as a
  // loaded line would show it.
  Panel p = panel(side, mode, option, side == 0 ? "甲" : "乙", 100);
  p.quantity = QStringLiteral("10");
  p.price = QStringLiteral("10");
  p.total = QStringLiteral("100");
  p.paid = QStringLiteral("70");
  p.owed = QStringLiteral("30");
  p.offsetButton = mode == 2 ? U : P;
  // keptPaid 70 stands for the loaded line's stored paid amount, which the steps must preserve.
  p.keptPaid = 70;
  for (const QString &step : steps) {
    const QString value = step.section('=', 1);
    Result r;
    // "offset" presses the button. Each field step writes the field and then calls its change
    // handler, and any step not matched earlier is taken as a price.
    if (step == "offset") {
      r = offsetClicked(p);
    } else if (step.startsWith("partner=")) {
      p.partner = value;
      // The partner step runs outside typing and gets an empty look-up function.
      r = partnerChanged(p, false, {});
    } else if (step.startsWith("total=")) {
      p.total = value;
      r = totalChanged(p);
    } else if (step.startsWith("paid=")) {
      p.paid = value;
      r = paidChanged(p);
    } else if (step.startsWith("quantity=")) {
      p.quantity = value;
      r = quantityChanged(p);
    } else {
      p.price = value;
      r = priceChanged(p);
    }
    QCOMPARE(r.message, QString());
    QCOMPARE(r.error, QString());
    p = r.panel;
  }
  QCOMPARE(QStringList({p.total, p.paid, p.owed}), after);
  // keptPaid is compared as an optional, so a value the handlers dropped fails as well.
  QCOMPARE(p.keptPaid, std::optional<double>(kept));
}

// Only Panel values and the database are used here, so no widgets are needed.
QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
